// One worker process of the render service.
#include "service/RenderWorker.h"

#include "engine/ArtImageLimits.h"
#include "document/ProjectDesign.h"
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"
#include "service/PictureFolder.h"
#include "cli/RenderJob.h"
#include "cli/RenderOptions.h"

#include <cstdint>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr QLatin1StringView kWorkerFlag("--render-worker");

// Every key of a project that names a picture file: the texture, and the
// background picture of projects that have one.
constexpr std::pair<const char16_t*, const char16_t*> kPictureKeys[] = {
    {u"texture", u"Image"},
    {u"background", u"Picture"},
};

// The key of a project that names a font file.
constexpr std::pair<const char16_t*, const char16_t*> kFontFileKey{u"fontfile", u"File"};

// A failure the client caused, answered with its own status.
struct TRequestFault {
    int Status;
    QString Message;
};

// How the request's project is named inside the worker, and so in the
// messages of the reader and the job before they reach the client.
const QString kRequestProject = QStringLiteral("<request>");

class TWorker {
public:
    TWorker(const QString& pictureFolder, const QString& fontFolder)
        : FPictures(pictureFolder)
        , FFonts(fontFolder)
    {
    }

    // The request's project is read and its image encoded in memory: the
    // worker writes no file.
    TWorkerReply Render(const TWorkerRequest& request)
    {
        try {
            std::optional<TIniFile> project;
            if (!request.Project.isEmpty())
                project = ConfinedProject(request.Project);
            QStringList arguments{QStringLiteral("image") + request.Extension};
            arguments << request.Arguments;
            TRenderOptions options;
            try {
                options = ParseRenderArguments(arguments);
            } catch (const TUsageError& error) {
                throw TRequestFault{400, QString::fromUtf8(error.what())};
            }
            options.MaxImageSide = FMaxSide;
            options.MaxImagePixels = FMaxPixels;
            try {
                // The job draws from a new generator: every request starts
                // where a freshly started lettrivex-render does.
                return {200, RenderJobToBytes(options, project ? &*project : nullptr,
                                              QStringLiteral("project ") + kRequestProject)};
            } catch (const EImageOverLimit& error) {
                throw TRequestFault{413, QString::fromUtf8(error.what())};
            } catch (const EImageTooLarge& error) {
                throw TRequestFault{413, QString::fromUtf8(error.what())};
            } catch (const EPlatformError& error) {
                // The project's own content (a picture that does not decode, a size too large).
                throw TRequestFault{400, QString::fromUtf8(error.what())};
            }
        } catch (const TRequestFault& fault) {
            return {fault.Status, Scrubbed(fault.Message).toUtf8()};
        } catch (const std::exception& error) {
            return {500, Scrubbed(QString::fromUtf8(error.what())).toUtf8()};
        }
    }

    void SetLimits(int maxSide, qint64 maxPixels)
    {
        FMaxSide = maxSide;
        FMaxPixels = maxPixels;
    }

private:
    // The request's project, its pictures read only from the pictures folder
    // and by their resolved paths, so the job opens exactly the files that
    // were checked. A text that is not a project is the client's fault.
    TIniFile ConfinedProject(const QByteArray& text) const
    {
        std::optional<TIniFile> ini;
        try {
            ini = TIniFile::FromBytes(FromQString(kRequestProject), text);
        } catch (const std::exception& error) {
            throw TRequestFault{400, QString::fromUtf8(error.what())};
        }
        if (!ini->Blank() && !HoldsProjectSection(*ini))
            throw TRequestFault{400, QStringLiteral("Cannot read project %1: it is not a Lettrivex project")
                                         .arg(kRequestProject)};
        for (const auto& [section, key] : kPictureKeys) {
            const QString named = ToQString(ini->ReadString(section, key, u""));
            if (named.isEmpty())
                continue;
            const std::optional<QString> resolved = FPictures.Resolve(named);
            if (!resolved)
                throw TRequestFault{400, OutsideMessage(FPictures, named)};
            ini->WriteString(section, key, FromQString(*resolved));
        }
        // A font file only from the fonts folder, in the same way.
        const QString font = ToQString(ini->ReadString(kFontFileKey.first, kFontFileKey.second, u""));
        if (!font.isEmpty()) {
            const std::optional<QString> resolved = FFonts.Resolve(font);
            if (!resolved)
                throw TRequestFault{400, OutsideFontMessage(FFonts, font)};
            ini->WriteString(kFontFileKey.first, kFontFileKey.second, FromQString(*resolved));
        }
        return std::move(*ini);
    }

    // Messages name the request's project by the worker's name for it and
    // the pictures by their paths on this machine; the client knows them by
    // other names.
    QString Scrubbed(QString message) const
    {
        message.replace(QStringLiteral("project ") + kRequestProject, QStringLiteral("the project text"));
        message.replace(kRequestProject, QStringLiteral("the project text"));
        return FFonts.RelativeNames(FPictures.RelativeNames(message)).simplified();
    }

    TPictureFolder FPictures;
    TPictureFolder FFonts;
    int FMaxSide = kMaxRenderSide;
    qint64 FMaxPixels = qint64(kMaxRenderSide) * kMaxRenderSide;
};

QString ValueOf(const QStringList& arguments, QLatin1StringView option)
{
    const QString prefix = option + u'=';
    for (const QString& argument : arguments)
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return {};
}

// A worker never outlives its service: the service holds the only writing
// end of the worker's input, which the system closes however the service
// ends, so a closed input means the service is gone. Watched on a thread of
// its own, as a render may run long after that.
void EndWithTheService()
{
    std::thread([] {
        pollfd input{STDIN_FILENO, 0, 0}; // only the end of the input, never its data
        while (::poll(&input, 1, -1) <= 0 || !(input.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        }
        ::_exit(0);
    }).detach();
}

} // namespace

bool IsRenderWorker(const QStringList& arguments)
{
    return !arguments.isEmpty() && arguments.first() == kWorkerFlag;
}

int RunRenderWorker(const QStringList& arguments)
{
    EndWithTheService();
    TWorker worker(ValueOf(arguments, QLatin1StringView("--pictures")), ValueOf(arguments, QLatin1StringView("--fonts")));
    worker.SetLimits(ValueOf(arguments, QLatin1StringView("--max-side")).toInt(),
                     ValueOf(arguments, QLatin1StringView("--max-pixels")).toLongLong());

    if (!WriteMessage(STDOUT_FILENO, EncodeWorkerReply({200, QByteArrayLiteral("ready")})))
        return 1;
    QByteArray message;
    while (ReadMessage(STDIN_FILENO, message)) {
        TWorkerRequest request;
        const TWorkerReply reply = DecodeWorkerRequest(message, request)
                                       ? worker.Render(request)
                                       : TWorkerReply{500, QByteArrayLiteral("unreadable request")};
        if (!WriteMessage(STDOUT_FILENO, EncodeWorkerReply(reply)))
            return 1;
    }
    return 0;
}
