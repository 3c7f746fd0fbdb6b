// One worker process of the render service.
#include "tools/RenderWorker.h"

#include "app/ImageRender.h"
#include "app/ProjectFile.h"
#include "platform/IniFile.h"
#include "platform/Persistent.h"
#include "platform/QtBridge.h"
#include "tools/PictureFolder.h"
#include "tools/RenderJob.h"
#include "tools/RenderOptions.h"

#include <QFile>

#include <cstdint>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Runs a child process that answers render requests one at a time, reading them from standard
// input and writing replies to standard output. For each request the project text goes to a file
// in a scratch folder, its picture paths are confined, the arguments pass through the command
// line's own parser, and the finished image is read back as bytes. Failures during a render become
// replies with a status, so the loop goes on to the next request. The file paths, limits and
// starting random seed are kept between requests; the limits are set once, before the first
// render.
constexpr QLatin1StringView kWorkerFlag("--render-worker");

// Every key of a project that names a picture file: the texture, and the
// background picture of projects that have one.
constexpr std::pair<const char16_t*, const char16_t*> kPictureKeys[] = {
    {u"texture", u"Image"},
    {u"background", u"Picture"},
};

// A failure the client caused, answered with its own status.
struct TRequestFault {
    // The service uses this number unchanged as the HTTP status of its answer.
    int Status;
    QString Message;
};

class TWorker {
public:
    TWorker(const QString& pictureFolder, const QString& scratch)
        : FPictures(pictureFolder),
          FProject(scratch + QStringLiteral("/request.art")),
          FOutputStem(scratch + QStringLiteral("/image"))
    {
    }

    TWorkerReply Render(const TWorkerRequest& request)
    {
        // The client's text and image stay no longer than its request.
        const QString output = FOutputStem + request.Extension;
        const TRemovedAtEnd project(FProject);
        const TRemovedAtEnd image(output);
        try {
            QStringList arguments;
            if (!request.Project.isEmpty()) {
                WriteProject(request.Project);
                ConfinePictures();
                arguments << FProject;
            }
            arguments << output << request.Arguments;
            TRenderOptions options;
            try {
                options = ParseRenderArguments(arguments);
            } catch (const TUsageError& error) {
                throw TRequestFault{400, QString::fromUtf8(error.what())};
            }
            options.MaxImageSide = FMaxSide;
            options.MaxImagePixels = FMaxPixels;
            try {
                // The job's window is new, and with it the generator its
                // label draws from: every request starts where a freshly
                // started lettrivex-render does.
                RunRenderJob(options);
            } catch (const EImageOverLimit& error) {
                throw TRequestFault{413, QString::fromUtf8(error.what())};
            } catch (const EImageTooLarge& error) {
                throw TRequestFault{413, QString::fromUtf8(error.what())};
            } catch (const EPlatformError& error) {
                // The project's own content (a picture that does not decode, a size too large).
                throw TRequestFault{400, QString::fromUtf8(error.what())};
            }
            return {200, ReadImage(output)};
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
    void WriteProject(const QByteArray& text)
    {
        QFile file(FProject);
        // The flush brings a write error, such as a full disk, to light here instead of when the
        // file closes. This is not the client's fault, so it ends as a 500.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush())
            throw std::runtime_error("cannot keep the project text: " + file.errorString().toStdString());
    }

    // Pictures are read only from the pictures folder, and by their resolved
    // paths, so the loader opens exactly the files that were checked.
    void ConfinePictures()
    {
        try {
            ReadProjectFile(FProject); // a text that is not a project is the client's fault
        } catch (const std::exception& error) {
            throw TRequestFault{400, QString::fromUtf8(error.what())};
        }
        TIniFile ini(FromQString(FProject));
        bool changed = false;
        for (const auto& [section, key] : kPictureKeys) {
            const QString named = ToQString(ini.ReadString(section, key, u""));
            if (named.isEmpty())
                continue;
            const std::optional<QString> resolved = FPictures.Resolve(named);
            if (!resolved)
                throw TRequestFault{400, OutsideMessage(FPictures, named)};
            ini.WriteString(section, key, FromQString(*resolved));
            changed = true;
        }
        // A project that names no picture stays exactly as the client sent it.
        if (changed)
            ini.UpdateFile();
    }

    static QByteArray ReadImage(const QString& output)
    {
        QFile file(output);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the image back: " + file.errorString().toStdString());
        return file.readAll();
    }

    // Messages name the worker's own files and the pictures by their paths on
    // this machine; the client knows them by other names.
    QString Scrubbed(QString message) const
    {
        message.replace(QStringLiteral("project ") + FProject, QStringLiteral("the project text"));
        message.replace(FProject, QStringLiteral("the project text"));
        message.replace(FOutputStem, QStringLiteral("the image"));
        return FPictures.RelativeNames(message).simplified();
    }

    struct TRemovedAtEnd {
        QString Path;
        ~TRemovedAtEnd() { QFile::remove(Path); }
    };

    TPictureFolder FPictures;
    QString FProject;
    QString FOutputStem;
    int FMaxSide = kMaxRenderSide;
    qint64 FMaxPixels = qint64(kMaxRenderSide) * kMaxRenderSide;
};

// Knows only the "=" form, and the first match wins: "--max-side=800" gives "800". An absent
// option gives a null string, which converts to 0 as a number.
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

// Only the first word counts; the flag anywhere else does not start a worker.
bool IsRenderWorker(const QStringList& arguments)
{
    return !arguments.isEmpty() && arguments.first() == kWorkerFlag;
}

int RunRenderWorker(const QStringList& arguments)
{
    EndWithTheService();
    // A folder of its own, made by the service, which removes it once the worker has ended.
    const QString scratch = ValueOf(arguments, QLatin1StringView("--scratch"));
    if (scratch.isEmpty())
        return 1;
    TWorker worker(ValueOf(arguments, QLatin1StringView("--pictures")), scratch);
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
