// lettrivex-render's work, done by a main window that is never shown.
#include "tools/RenderJob.h"

#include "app/ImageExport.h"
#include "app/ImageFormats.h"
#include "app/MainForms.h"
#include "artfont/ArtLabel.h"
#include "platform/Random.h"
#include "tools/BatchNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdint>
#include <optional>
#include <string>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

void RequireReadableFile(const QString& fileName, const char* what)
{
    const QFileInfo info(fileName);
    const std::string prefix = std::string("Cannot read ") + what + " " + Utf8(fileName) + ": ";
    if (!info.exists())
        throw EPlatformError(prefix + "no such file");
    if (info.isDir())
        throw EPlatformError(prefix + "it is a folder, not a file");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EPlatformError(prefix + Utf8(file.errorString()));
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
    QCoreApplication::sendPostedEvents();
    const QSize size(label.Width(), label.Height());
    form.hide();
    label.show();
    return size;
}

} // namespace

std::vector<TBatchLine> ReadBatchFile(const QString& fileName)
{
    RequireReadableFile(fileName, "batch file");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EPlatformError("Cannot read batch file " + Utf8(fileName) + ": " + Utf8(file.errorString()));
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EPlatformError("Cannot read batch file " + Utf8(fileName) + ": " + Utf8(file.errorString()));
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
    if (!options.Project.isEmpty())
        RequireReadableFile(options.Project, "project");

    TMainForm form;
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

    if (!options.Project.isEmpty())
        form.LoadProject(options.Project).RequireComplete(); // a picture it cannot read fails the job
    // Through the controls, so the window's own transfer carries them.
    if (options.Text)
        form.TextEdit->setText(*options.Text);
    if (options.Transparent)
        form.TransparentCheckBox->setChecked(true);

    if (format) {
        TExportRequest request;
        request.FileName = options.Output;
        request.Format = *format;
        request.ColorKeyed = form.TransparentCheckBox->isChecked();
        request.Backdrop = clBtnFace; // the preview panel's colour
        request.Size = size;
        if (names) {
            // Every line starts from the same random draws, so a line's image
            // does not depend on the lines before it.
            const std::uint32_t seed = RandSeed();
            for (const TBatchLine& line : lines) {
                // Every line takes its name, so a shard's names are the whole run's.
                request.FileName = names->NameFor(line.Number, line.Text);
                if (options.Shard && !options.Shard->Takes(line.Number))
                    continue;
                form.TextEdit->setText(line.Text);
                SetRandSeed(seed);
                ExportArtImage(label, request);
            }
        } else {
            ExportArtImage(label, request);
        }
    }
    if (!options.WriteProject.isEmpty())
        form.SaveProject(options.WriteProject);
}
