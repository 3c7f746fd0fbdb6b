// lettrivex-render's work: designs drawn by the engine, written by the export.
#include "cli/RenderJob.h"

#include "engine/ArtImageLimits.h"
#include "engine/Render.h"
#include "document/ProjectDesign.h"
#include "document/ProjectPictures.h"
#include "document/StyleDesign.h"
#include "document/StyleList.h"
#include "document/TextLines.h"
#include "export/DesignExport.h"
#include "export/ImageExport.h"
#include "export/ImageFormats.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/LargeBuffers.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"
#include "cli/BatchNames.h"
#include "cli/BatchRender.h"
#include "cli/RenderDesign.h"
#include "cli/TextLayoutOptions.h"
#include "cli/RunInputs.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {


// Far beyond any real list of texts, and a bound on what a mistaken name (a
// log, a disk image) can cost.
constexpr qint64 kMaxBatchFileBytes = 64 * 1024 * 1024;

// Opens a file the render reads, which must be a regular file: a FIFO would
// block and a device might never end. Opening without blocking and checking
// the opened file itself leaves no moment for another kind to slip in.
std::unique_ptr<QFile> OpenRegularFile(const QString& fileName, const char* what)
{
    const std::string prefix = std::string("Cannot read ") + what + " " + Utf8(fileName) + ": ";
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw EPlatformError(prefix + (errno == ENOENT ? "no such file" : std::strerror(errno)));
    struct stat info {};
    const int statError = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (statError || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw EPlatformError(prefix + (statError           ? std::strerror(statError)
                                       : S_ISDIR(info.st_mode) ? "it is a folder, not a file"
                                                               : "it is not a regular file"));
    }
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EPlatformError(prefix + Utf8(file->errorString()));
    }
    return file;
}

// A batch's own file, whole: a regular file of at most kMaxBatchFileBytes.
// `what` names it in messages ("batch file").
QByteArray ReadBatchInput(const QString& fileName, const char* what)
{
    const std::unique_ptr<QFile> file = OpenRegularFile(fileName, what);
    QByteArray content = file->read(kMaxBatchFileBytes + 1);
    const std::string prefix = std::string("Cannot read ") + what + " " + Utf8(fileName) + ": ";
    if (file->error() != QFileDevice::NoError)
        throw EPlatformError(prefix + Utf8(file->errorString()));
    if (content.size() > kMaxBatchFileBytes)
        throw EPlatformError(prefix + "it is larger than " + std::to_string(kMaxBatchFileBytes / (1024 * 1024)) +
                             " MiB, the most a " + what + " may hold");
    return content;
}

void RequireReadableFile(const QString& fileName, const char* what)
{
    OpenRegularFile(fileName, what);
}

// The project's text is drawn and saved whole or not at all: a longer one is
// refused rather than cut.
void RequireProjectTextFits(const TIniFile& project, const QString& title)
{
    const qsizetype length = project.ValueLength(u"text", u"Text");
    if (length > kTextLengthMax)
        throw TUsageError("the text of " + Utf8(title) + " is " + std::to_string(length) +
                          " characters long; a text has at most " + std::to_string(kTextLengthMax) +
                          " (shorten it, or give --text)");
}

// Preview size at scale 1: the preview's own size, or the text's with --auto-size.
bool IsPlain(const TDesign& design)
{
    return design.SizeMode == TDesignSizeMode::Preview && design.ImageScale == 1;
}

// --auto-size takes the image's size from the text, so nothing else bounds it:
// measured before rendering, at scale 1. Every format's own limit (GIF 65535,
// JPEG 65500 pixels a side) lies above this one.
// Returns the size measured.
QSize RequireAutoSizeFits(const TDesign& design, TImageRenderOptions render, const std::string& whose)
{
    render.Scale = 1;
    const QSize image = RenderSize(design, render);
    if (image.width() > kMaxRenderSide || image.height() > kMaxRenderSide)
        throw TUsageError("--auto-size: " + whose + " needs an image of " + std::to_string(image.width()) + "x" +
                          std::to_string(image.height()) + " pixels, more than " + std::to_string(kMaxRenderSide) +
                          " a side (use a smaller font or a shorter text)");
    return image;
}

// The image's size, measured without drawing; refused before anything is
// drawn when beyond the largest side (a plain image is the preview's size,
// within range already, or --auto-size's, which RequireAutoSizeFits bounds).
QSize CheckedPlannedSize(const TDesign& design, const TImageRenderOptions& render)
{
    if (IsPlain(design))
        return render.AutoSize ? RenderSize(design, render) : render.ClientSize;
    return CheckedImageSize(RenderSize(design, render));
}

// The render service's own limits (TRenderOptions::MaxImageSide and
// MaxImagePixels), before drawing.
void CheckServiceLimits(QSize planned, const TRenderOptions& options)
{
    if (options.MaxImageSide <= 0 && options.MaxImagePixels <= 0)
        return;
    const bool sideOver = options.MaxImageSide > 0 &&
                          (planned.width() > options.MaxImageSide || planned.height() > options.MaxImageSide);
    const bool areaOver = options.MaxImagePixels > 0 && qint64(planned.width()) * planned.height() > options.MaxImagePixels;
    if (sideOver || areaOver)
        throw EImageOverLimit("the image would be " + std::to_string(planned.width()) + " x " +
                              std::to_string(planned.height()) + " pixels, over the limit of " +
                              std::to_string(options.MaxImageSide) + " a side and " +
                              std::to_string(options.MaxImagePixels) + " pixels");
}

// --style: the style of that name, read, or a usage error that lists the names.
std::optional<TStyleDesign> RequestedStyle(const TRenderOptions& options)
{
    if (options.Style.isEmpty())
        return std::nullopt;
    const std::optional<TStyle> style = FindStyle(options.Style);
    if (!style) {
        const QString folderProblem = UserStylesFolderProblem();
        throw TUsageError("--style: there is no style named \"" + Utf8(options.Style) +
                          "\"; the styles are: " + Utf8(StyleNames().join(QStringLiteral(", "))) +
                          (folderProblem.isEmpty() ? "" : "; your own styles are not used: " + Utf8(folderProblem)));
    }
    return ReadStyleDesign(style->Name, style->File, kRenderScaleMax);
}

// The project a job renders: a file, a text that came with a request, or
// none (the start-up design).
struct TJobProject {
    QString File;                  // the project file
    const TIniFile* Text = nullptr; // a project's text, its pictures named where they are read
    QString Title;                 // how messages name it: "project FILE"
    bool InMemory = false;         // the image is kept, not written to a file

    bool Given() const { return !File.isEmpty() || Text; }

    // Its design read onto the start-up design, with its pictures; a picture
    // it cannot read fails the job.
    TDesign Design() const
    {
        if (!Given())
            return TDesign{};
        TProjectDesign read;
        if (Text) {
            if (!Text->Blank() && !HoldsProjectSection(*Text))
                throw EPlatformError("Cannot read " + Utf8(Title) + ": it is not a Lettrivex project");
            read.Design = ReadProjectDesign(*Text, TDesign{}, kRenderScaleMax);
            read.PictureProblem = ReadDesignPictures(read.Design, QString());
        } else {
            read = ReadProjectDesignFile(File, TDesign{}, kRenderScaleMax);
        }
        if (!read.PictureProblem.isEmpty())
            throw EPlatformError(read.PictureProblem.toStdString());
        return std::move(read.Design);
    }
};

// The pictures the design draws with: its texture (named as the project
// names it, so looked up as its load looked it up) and its background.
void AddPicturesShown(TRunInputs& inputs, const TDesign& design, const QString& project)
{
    if (!design.TexturePath.isEmpty())
        inputs.Add(ProjectPicturePath(project, design.TexturePath), "texture picture");
    inputs.Add(design.BackgroundPath, "background picture");
    inputs.Add(design.FontFile, "font file");
}

// --write-project: saved as the Save button saves it, except for one name.
// A load names a background picture by the path it found it at, so a project
// that named it relative to itself would be saved naming it absolutely; it
// keeps its own relative name, as it keeps its texture's.
void WriteProject(TDesign saved, const TRenderOptions& options)
{
    if (!options.Project.isEmpty()) {
        const QString stored =
            ToQString(TIniFile(FromQString(options.Project)).ReadString(u"background", u"Picture", u""));
        // Neither a style nor --background replaced it.
        if (!stored.isEmpty() && QFileInfo(stored).isRelative() && saved.BackgroundPath != stored &&
            saved.BackgroundPath == ProjectPicturePath(options.Project, stored))
            saved.BackgroundPath = stored;
    }
    SaveProjectDesign(options.WriteProject, saved);
}

// Where each image goes: `writeTo` writes it to a target; the output's name.
using TImageWriter = std::function<void(const TImageTarget&)>;
using TImageSink = std::function<void(const TImageWriter& writeTo, const QString&)>;

// What the file holds besides the picture: the print resolution (once given
// or set in the project; files without one stay as they always were), WebP's
// quality, outlines only, an animation.
TDesignOutput DesignOutputFor(const TRenderOptions& options, const TDesign& design, ExportFormat format,
                              const TImageRenderOptions& render)
{
    TDesignOutput output;
    output.Encoding = TImageEncoding{format, design.Transparent, render.Backdrop};
    if (options.Outputs.Dpi || design.Dpi != kDefaultDpi)
        output.Encoding.Dpi = design.Dpi;
    output.Encoding.Quality = options.Outputs.Quality;
    output.OutlinesOnly = options.Outputs.OutlinesOnly;
    const TOutputOptions& o = options.Outputs;
    if (o.Animated())
        output.Animation = MakeAnimationPlan(o.Frames.value_or(kDefaultFrames), o.Fps.value_or(kDefaultFps), o.Loop,
                                             o.Animate);
    return output;
}

void RunJob(const TRenderOptions& options, const TJobProject& project, const TImageSink& write)
{
    // Everything that can fail without writing is checked before anything is.
    const bool toFiles = !project.InMemory;
    std::optional<ExportFormat> format;
    if (!options.Output.isEmpty())
        format = FormatFromExtension(options.Output);
    if (format == ExportFormat::Png && options.AlphaChannel)
        format = ExportFormat::PngAlpha;
    // A batch's file and its names' template are read and checked first.
    const bool batch = !options.BatchFile.isEmpty() || !options.CsvFile.isEmpty();
    std::vector<TBatchLine> lines;
    std::optional<TCsvTable> table;
    if (!options.BatchFile.isEmpty()) {
        CheckBatchOutput(options.Output);
        lines = ReadBatchFile(options.BatchFile);
    } else if (!options.CsvFile.isEmpty()) {
        TBatchNames::ForTable(options.Output);
        table = ReadCsvFile(options.CsvFile);
    }
    if (project.Given()) {
        if (!project.File.isEmpty())
            RequireReadableFile(project.File, "project");
        if (!options.Text && options.BatchFile.isEmpty()) // else its text is not used
            RequireProjectTextFits(project.Text ? *project.Text : TIniFile(FromQString(project.File)), project.Title);
    }
    if (!options.Background.isEmpty())
        RequireReadableFile(options.Background, "background picture");
    if (!options.FontFile.isEmpty())
        RequireReadableFile(options.FontFile, "font file");
    const std::optional<TStyleDesign> style = RequestedStyle(options);
    if (toFiles && format && !batch)
        CheckSaveTarget(options.Output); // a batch checks each of its names below
    if (!options.WriteProject.isEmpty())
        CheckSaveTarget(options.WriteProject);

    // What the run reads, which nothing it writes may replace.
    TRunInputs inputs;
    inputs.Add(project.File, "project");
    inputs.Add(options.BatchFile, "batch file");
    inputs.Add(options.CsvFile, "table");
    const TDesign projectDesign = project.Design();
    AddPicturesShown(inputs, projectDesign, project.File);
    const TRequestedDesign requested = RequestedDesign(options, projectDesign, style ? &*style : nullptr);
    TDesign design = requested.Drawn;
    AddPicturesShown(inputs, design, project.File); // a style's or --background's
    if (toFiles && format && !batch)
        inputs.RequireNotReplacedBy(options.Output);
    // Saving over its own project is how an older project is upgraded.
    if (!options.WriteProject.isEmpty() &&
        (options.Project.isEmpty() || ResolvedFilePath(options.WriteProject) != ResolvedFilePath(options.Project)))
        inputs.RequireNotReplacedBy(options.WriteProject);

    if (format) {
        const TImageRenderOptions render = ImageRenderOptionsFor(options, design);
        const bool limited = options.MaxImageSide > 0 || options.MaxImagePixels > 0;
        TDesignOutput file = DesignOutputFor(options, design, *format, render);
        // The render service's own area limit holds for the frames together.
        if (file.Animation && options.MaxImagePixels > 0)
            file.Animation->MaxPixels = std::min(file.Animation->MaxPixels, options.MaxImagePixels);
        const auto writer = [&](const TImageTarget& target) {
            try {
                ExportDesign(design, render, file, target);
            } catch (const EAnimationTooLarge& error) {
                if (limited)
                    throw EImageOverLimit(error.what());
                throw TUsageError(error.what());
            }
        };
        // Each image from a new generator (render.Random is none), so a
        // line's image does not depend on the lines before it.
        if (batch) {
            // The names come from the entries' texts: none may write through
            // a link that someone put in the folder, now or while the batch runs.
            const TRefuseLinkTargets noLinks;
            const std::vector<TBatchEntry> entries =
                table ? RowEntries(*table, options.CsvFile, design.Text, options.Output)
                      : LineEntries(lines, options.BatchFile, options.Output);
            const int jobs = BatchJobs(options.Jobs, entries.size());
            const TOneThreadPerDrawing oneThreadEach(jobs);
            std::vector<QSize> measured(entries.size());
            if (options.AutoSize) {
                for (std::size_t k = 0; k < entries.size(); ++k) {
                    design.Text = entries[k].Text;
                    measured[k] = RequireAutoSizeFits(design, render, entries[k].Where);
                }
            }
            // Every entry has taken its name, so a shard's names are the whole run's.
            std::vector<const TBatchEntry*> taken;
            for (const TBatchEntry& entry : entries) {
                CheckSaveTarget(entry.Output);
                if (!options.Shard || options.Shard->Takes(entry.Number)) {
                    inputs.RequireNotReplacedBy(entry.Output);
                    taken.push_back(&entry);
                }
            }
            // A run killed before it could clean up left its named temporaries.
            RemoveStaleTemporaries(QFileInfo(options.Output).path());
            RenderBatch(taken, std::min(jobs, int(taken.size())), design,
                        [&](const TDesign& entryDesign, const TBatchEntry& entry) {
                            // A plain entry's size is bounded already (RequireAutoSizeFits).
                            if (!IsPlain(entryDesign) || limited)
                                CheckServiceLimits(CheckedPlannedSize(entryDesign, render), options);
                            TEntryImage image;
                            // Said in the entry's turn, as a one-job run says it.
                            if (const QString cut = CutTextNote(entryDesign, "the text of " + Utf8(entry.Output));
                                !cut.isEmpty())
                                image.Notes << cut;
                            ExportDesign(entryDesign, render, DesignOutputFor(options, entryDesign, *format, render),
                                         TImageTarget::InMemory(image.Bytes, entry.Output));
                            return image;
                        },
                        // What each image will measure, for the memory the drawings may take at once.
                        [&](const TBatchEntry& entry) {
                            if (IsPlain(design))
                                return options.AutoSize ? measured[std::size_t(&entry - entries.data())]
                                                        : render.ClientSize;
                            TDesign entryDesign = design;
                            entryDesign.Text = entry.Text;
                            return RenderSize(entryDesign, render);
                        });
        } else {
            const QSize planned = CheckedPlannedSize(design, render);
            if (options.AutoSize)
                RequireAutoSizeFits(design, render, "the text");
            CheckServiceLimits(planned, options);
            ReportCutText(design, "the text");
            // One still drawn by a run that ends after it: its large buffers
            // need not wait in the heap for a next drawing (LargeBuffers.h).
            const TLargeBuffersFromSystem drawsOnce(!project.InMemory && !file.Animation);
            write(writer, options.Output);
        }
    }
    if (!options.WriteProject.isEmpty())
        WriteProject(requested.Saved, options);
}

} // namespace

TCsvTable ReadCsvFile(const QString& fileName)
{
    const QByteArray content = ReadBatchInput(fileName, "table");
    try {
        return ParseCsvTable(content);
    } catch (const ECsvError& error) {
        throw EPlatformError("Cannot read table " + Utf8(fileName) + ": " + error.what());
    }
}

std::vector<TBatchLine> ReadBatchFile(const QString& fileName)
{
    QByteArray content = ReadBatchInput(fileName, "batch file");
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);

    std::vector<TBatchLine> lines;
    const QList<QByteArray> rawLines = content.split('\n');
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QByteArray raw = rawLines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(raw);
        if (decoder.hasError())
            throw EPlatformError("Cannot read batch file " + Utf8(fileName) + ": line " + std::to_string(i + 1) +
                                 " is not UTF-8 text");
        if (!text.trimmed().isEmpty())
            lines.push_back({static_cast<int>(i + 1), text});
    }
    return lines;
}

void RunRenderJob(const TRenderOptions& options)
{
    // A new image whose name a power loss takes is as if the render had not
    // run, and it is run again: only a replaced file's folder is synced.
    RunJob(options, {options.Project, nullptr, QStringLiteral("project ") + options.Project, false},
           [](const TImageWriter& writeTo, const QString& output) {
               TImageTarget target(output);
               target.FolderSync = TAtomicFile::TFolderSync::WhenRenamed;
               writeTo(target);
           });
}

QByteArray RenderJobToBytes(const TRenderOptions& options, const TIniFile* project, const QString& title)
{
    if (!options.WriteProject.isEmpty() || !options.BatchFile.isEmpty() || !options.CsvFile.isEmpty())
        throw std::invalid_argument("an image in memory writes no project and renders no batch");
    QByteArray bytes;
    RunJob(options, {QString(), project, title, true}, [&](const TImageWriter& writeTo, const QString&) {
        writeTo(TImageTarget::InMemory(bytes, QStringLiteral("the image")));
    });
    return bytes;
}
