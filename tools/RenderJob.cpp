// lettrivex-render's work, done by a main window that is never shown.
#include "tools/RenderJob.h"

#include "app/ImageExport.h"
#include "export/ImageFormats.h"
#include "app/ImageProjectSections.h"
#include "app/ImageRender.h"
#include "app/MainFormImage.h"
#include "app/ProjectFile.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "app/MainForms.h"
#include "artfont/ArtLabel.h"
#include "platform/AtomicFile.h"
#include "platform/Random.h"
#include "app/Controls.h"
#include "tools/BatchNames.h"
#include "tools/RunInputs.h"
#include "app/Styles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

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

void RequireReadableFile(const QString& fileName, const char* what)
{
    OpenRegularFile(fileName, what);
}

// The text box holds at most its maximum length and would cut a longer text
// without a word, in the image and in the saved project alike.
void RequireTextFits(const QString& text, const TMainForm& form)
{
    const int limit = form.TextEdit->maxLength();
    if (text.size() > limit)
        throw TUsageError("--text is " + std::to_string(text.size()) + " characters long; a text has at most " +
                          std::to_string(limit));
}

// The project reader keeps no more of a text than the text box holds, so a
// longer project text would be drawn and saved cut, without a word.
void RequireProjectTextFits(const QString& project)
{
    const qsizetype length = TIniFile(FromQString(project)).ValueLength(u"text", u"Text");
    if (length > MaxTextLength)
        throw TUsageError("the text of project " + Utf8(project) + " is " + std::to_string(length) +
                          " characters long; a text has at most " + std::to_string(MaxTextLength) +
                          " (shorten it, or give --text)");
}

void RequireBatchLinesFit(const std::vector<TBatchLine>& lines, const QString& batchFile, const TMainForm& form)
{
    const int limit = form.TextEdit->maxLength();
    for (const TBatchLine& line : lines)
        if (line.Text.size() > limit)
            throw EPlatformError("Cannot read batch file " + Utf8(batchFile) + ": line " +
                                 std::to_string(line.Number) + " is " + std::to_string(line.Text.size()) +
                                 " characters long; a text has at most " + std::to_string(limit));
}

// --auto-size takes the image's size from the text, so nothing else bounds it:
// measured before rendering. Every format's own limit (GIF 65535, JPEG 65500
// pixels a side) lies above this one.
void RequireAutoSizeFits(TArtLabel& label, QSize clientSize, const std::string& whose)
{
    const TSize image = label.ImageSize(clientSize.width(), clientSize.height());
    if (image.cx > kMaxRenderSide || image.cy > kMaxRenderSide)
        throw TUsageError("--auto-size: " + whose + " needs an image of " + std::to_string(image.cx) + "x" +
                          std::to_string(image.cy) + " pixels, more than " + std::to_string(kMaxRenderSide) +
                          " a side (use a smaller font or a shorter text)");
}

// A window that has never been shown has not laid itself out, so its label
// still has its first size. Show it once off the screen to lay it out; the
// label stays hidden meanwhile, so it neither paints nor starts rendering on
// every change.
QSize LaidOutLabelSize(TMainForm& form)
{
    TArtLabel& label = *form.ArtLabel();
    label.hide();
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    // Showing also queues the window's first paint, which the layout does not
    // need and which costs a render at this size a quarter of its time.
    QCoreApplication::removePostedEvents(&form, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents();
    const QSize size(label.Width(), label.Height());
    form.hide();
    label.show();
    return size;
}

// The image's own settings: the command line's size options, else the
// project's (which older projects lack: preview size at 1x).
TImageSettings ImageSettingsFor(const TRenderOptions& options, const std::optional<TStyle>& style)
{
    TImageSettings settings;
    if (!options.Project.isEmpty())
        settings = ReadImageSections(TIniFile(FromQString(options.Project)), kRenderScaleMax).Image;
    if (style)
        settings = StyleImageSettings(*style, kRenderScaleMax).value_or(settings);
    if (options.Size || options.AutoSize) {
        // The label's size or its own auto-size: the preview size.
        settings.Mode = TImageSizeMode::Preview;
    } else if (options.Fit) {
        settings.Mode = TImageSizeMode::Fit;
    }
    if (options.Margin)
        settings.Margin = *options.Margin;
    if (options.Scale)
        settings.Scale = *options.Scale;
    return settings;
}

// Refuses, before anything is drawn, an image beyond the largest side.
void CheckImageSize(TArtLabel& label, const TImageSettings& settings, QSize previewSize)
{
    if (!settings.IsPlain()) // else the label's size, already within range
        CheckedArtImageSize(label, settings, previewSize);
}

// --style: the style of that name, or a usage error that lists the names.
std::optional<TStyle> RequestedStyle(const TRenderOptions& options)
{
    if (options.Style.isEmpty())
        return std::nullopt;
    std::optional<TStyle> style = FindStyle(options.Style);
    if (!style) {
        const QString folderProblem = UserStylesFolderProblem();
        throw TUsageError("--style: there is no style named \"" + Utf8(options.Style) +
                          "\"; the styles are: " + Utf8(StyleNames().join(QStringLiteral(", "))) +
                          (folderProblem.isEmpty() ? "" : "; your own styles are not used: " + Utf8(folderProblem)));
    }
    return style;
}

// The render service's own limits (TRenderOptions::MaxImageSide and
// MaxImagePixels), measured as CheckImageSize measures, before drawing.
void CheckServiceLimits(TArtLabel& label, const TImageSettings& settings, QSize previewSize,
                        const TRenderOptions& options)
{
    if (options.MaxImageSide <= 0 && options.MaxImagePixels <= 0)
        return;
    QSize planned = previewSize;
    if (!settings.IsPlain())
        planned = ArtImageSize(label, settings, previewSize);
    else if (options.AutoSize)
        planned = QSize(label.Width(), label.Height());
    const bool sideOver = options.MaxImageSide > 0 &&
                          (planned.width() > options.MaxImageSide || planned.height() > options.MaxImageSide);
    const bool areaOver = options.MaxImagePixels > 0 && qint64(planned.width()) * planned.height() > options.MaxImagePixels;
    if (sideOver || areaOver)
        throw EImageOverLimit("the image would be " + std::to_string(planned.width()) + " x " +
                              std::to_string(planned.height()) + " pixels, over the limit of " +
                              std::to_string(options.MaxImageSide) + " a side and " +
                              std::to_string(options.MaxImagePixels) + " pixels");
}

// The pictures the window draws with now: its texture (named as the project
// names it, so resolved as its load resolved it) and its background.
void AddPicturesShown(TRunInputs& inputs, TMainForm& form, const QString& project)
{
    if (!form.Image->Hint().isEmpty())
        inputs.Add(ProjectPicturePath(project, form.Image->Hint()), "texture picture");
    inputs.Add(form.ImagePart().ProjectSections().BackgroundPicture, "background picture");
}

// --write-project: saved as the Save button saves it, except for one name.
// The window's load names a background picture by the path it found it at,
// so a project that named it relative to itself would be saved naming it
// absolutely; it keeps its own relative name, as it keeps its texture's.
void WriteProject(TMainForm& form, const TRenderOptions& options)
{
    QString ownName; // read before the save, which may replace the project itself
    if (!options.Project.isEmpty()) {
        const QString stored =
            ReadImageSections(TIniFile(FromQString(options.Project)), kRenderScaleMax).BackgroundPicture;
        const QString shown = form.ImagePart().ProjectSections().BackgroundPicture;
        // Neither a style nor --background replaced it.
        if (!stored.isEmpty() && QFileInfo(stored).isRelative() && shown != stored &&
            shown == ProjectPicturePath(options.Project, stored))
            ownName = stored;
    }
    form.SaveProject(options.WriteProject);
    if (ownName.isEmpty())
        return;
    TIniFile saved(FromQString(options.WriteProject));
    saved.WriteString(u"background", u"Picture", FromQString(ownName));
    saved.UpdateFile();
}

} // namespace

std::vector<TBatchLine> ReadBatchFile(const QString& fileName)
{
    const std::unique_ptr<QFile> file = OpenRegularFile(fileName, "batch file");
    QByteArray content = file->read(kMaxBatchFileBytes + 1);
    if (file->error() != QFileDevice::NoError)
        throw EPlatformError("Cannot read batch file " + Utf8(fileName) + ": " + Utf8(file->errorString()));
    if (content.size() > kMaxBatchFileBytes)
        throw EPlatformError("Cannot read batch file " + Utf8(fileName) + ": it is larger than " +
                             std::to_string(kMaxBatchFileBytes / (1024 * 1024)) + " MiB, the most a batch file may hold");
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

QSize DefaultLabelSize()
{
    TMainForm form;
    return LaidOutLabelSize(form);
}

void RunRenderJob(const TRenderOptions& options)
{
    std::unique_ptr<TMainForm> window;
    RunRenderJob(options, window);
}

void RunRenderJob(const TRenderOptions& options, std::unique_ptr<TMainForm>& window)
{
    // Everything that can fail without writing is checked before anything is.
    std::optional<ExportFormat> format;
    if (!options.Output.isEmpty())
        format = options.AlphaChannel ? ExportFormat::PngAlpha : FormatFromExtension(options.Output);
    std::optional<TBatchNames> names;
    std::vector<TBatchLine> lines;
    if (!options.BatchFile.isEmpty()) {
        names.emplace(options.Output);
        lines = ReadBatchFile(options.BatchFile);
    }
    if (!options.Project.isEmpty()) {
        RequireReadableFile(options.Project, "project");
        if (!options.Text && options.BatchFile.isEmpty()) // else its text is not used
            RequireProjectTextFits(options.Project);
    }
    if (!options.Background.isEmpty())
        RequireReadableFile(options.Background, "background picture");
    const std::optional<TStyle> style = RequestedStyle(options);
    const TImageSettings image = ImageSettingsFor(options, style);
    if (format && !names)
        CheckSaveTarget(options.Output); // a batch checks each of its names below
    if (!options.WriteProject.isEmpty())
        CheckSaveTarget(options.WriteProject);

    window = std::make_unique<TMainForm>();
    TMainForm& form = *window;
    TArtLabel& label = *form.ArtLabel();
    QSize size;
    if (options.Size)
        size = *options.Size;
    else if (!options.AutoSize)
        size = LaidOutLabelSize(form);
    else
        size = QSize(label.Width(), label.Height()); // the text's size replaces it
    if (options.AutoSize) {
        // As a label on its own with AutoSize: it takes the text's size plus
        // its border in both directions.
        label.SetAlign(alNone);
        label.SetAutoSize(true);
    }

    // What the run reads, which nothing it writes may replace.
    TRunInputs inputs;
    inputs.Add(options.Project, "project");
    inputs.Add(options.BatchFile, "batch file");
    if (!options.Project.isEmpty()) {
        form.LoadProject(options.Project).RequireComplete(); // a picture it cannot read fails the job
        AddPicturesShown(inputs, form, options.Project);
    }
    // Over the project's settings, keeping its text.
    if (style)
        ApplyStyle(form, *style).RequireComplete();
    // Through the controls, so the window's own transfer carries them.
    if (options.Text) {
        RequireTextFits(*options.Text, form);
        form.TextEdit->setText(*options.Text);
    }
    if (options.Transparent)
        form.TransparentCheckBox->setChecked(true);
    if (!options.Background.isEmpty())
        form.ImagePart().SetBackgroundPicture(options.Background);
    // Saved with --write-project as the window would save them.
    if (options.Fit || options.Margin || options.Scale)
        form.ImagePart().SetSettings(image);
    ApplyStrokeGlowOptions(form, options.StrokeGlow);
    AddPicturesShown(inputs, form, options.Project); // a style's or --background's
    if (format && !names)
        inputs.RequireNotReplacedBy(options.Output);
    // Saving over its own project is how an older project is upgraded.
    if (!options.WriteProject.isEmpty() &&
        (options.Project.isEmpty() || ResolvedFilePath(options.WriteProject) != ResolvedFilePath(options.Project)))
        inputs.RequireNotReplacedBy(options.WriteProject);

    if (format) {
        TExportRequest request;
        request.FileName = options.Output;
        request.Format = *format;
        request.ColorKeyed = form.TransparentCheckBox->isChecked();
        request.Backdrop = clBtnFace; // the preview panel's colour
        request.Size = size;
        request.Image = image;
        if (names) {
            RequireBatchLinesFit(lines, options.BatchFile, form);
            if (options.AutoSize) {
                for (const TBatchLine& line : lines) {
                    form.TextEdit->setText(line.Text);
                    RequireAutoSizeFits(label, size, "line " + std::to_string(line.Number) + " of " +
                                                         Utf8(options.BatchFile));
                }
            }
            // The names come from the lines' texts: none may write through a
            // link that someone put in the folder, now or while the batch runs.
            const TRefuseLinkTargets noLinks;
            std::vector<QString> outputs;
            for (const TBatchLine& line : lines) {
                outputs.push_back(names->NameFor(line.Number, line.Text));
                CheckSaveTarget(outputs.back());
                if (!options.Shard || options.Shard->Takes(line.Number))
                    inputs.RequireNotReplacedBy(outputs.back());
            }
            // Every line starts from the same random draws, so a line's image
            // does not depend on the lines before it.
            TRandom& random = label.ArtFont().Random();
            const std::uint32_t seed = random.Seed();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Every line has taken its name above, so a shard's names are the whole run's.
                if (options.Shard && !options.Shard->Takes(lines[i].Number))
                    continue;
                form.TextEdit->setText(lines[i].Text);
                request.FileName = outputs[i];
                random.SetSeed(seed);
                CheckImageSize(label, image, size);
                CheckServiceLimits(label, image, size, options);
                ExportArtImage(label, request);
            }
        } else {
            CheckImageSize(label, image, size);
            if (options.AutoSize)
                RequireAutoSizeFits(label, size, "the text");
            CheckServiceLimits(label, image, size, options);
            ExportArtImage(label, request);
        }
    }
    if (!options.WriteProject.isEmpty())
        WriteProject(form, options);
}
