// lettrivex-render: renders Lettrivex art text to image files without a
// display. Exit status 0 on success, 1 when a file cannot be read or written,
// 2 for a command line it does not understand; every failure is one line on
// standard error.
#include "app/ProgramInfo.h"
#include "engine/ArtImageLimits.h"
#include "document/StyleList.h"
#include "platform/AtomicFile.h"
#include "cli/HiddenCharacters.h"
#include "cli/RenderJob.h"
#include "cli/RenderOptions.h"
#include "service/ServiceModule.h"
#include "service/ServiceOptions.h"
#include "service/RenderWorker.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

namespace {

enum ExitCode { kSuccess = 0, kFileFailure = 1, kUsageFailure = 2 };

void PrintError(const QString& message)
{
    QString line = message.simplified(); // one line, whatever the message holds
    std::fprintf(stderr, "lettrivex-render: %s\n", line.toLocal8Bit().constData());
}

// Qt's own notes (missing runtime folders, platform plugin remarks) say
// nothing about the render; only its errors are passed on.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        PrintError(message);
}

// The files a render reads and writes, for a failure that no file's code
// reported (running out of memory).
QString JobFiles(const TRenderOptions& options)
{
    QStringList files;
    for (const QString& name : {options.Project, options.BatchFile, options.CsvFile, options.Output, options.WriteProject})
        if (!name.isEmpty())
            files << name;
    return files.join(QStringLiteral(", "));
}

#ifndef __SANITIZE_ADDRESS__
// Ends the process once a render is done, leaving the application and the
// font caches to the operating system: nothing of theirs is still to be
// written (every file the render writes is complete, synced and closed by
// then). So do --version, --help and --list-styles, whose teardown would
// otherwise load the whole font configuration only to release it.
[[noreturn]] void EndWithoutTeardown(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}
#endif

// Everything a command line asks for but the service: a render, a batch, the
// version, the help or the styles' names. Returns the exit status.
int RunCommandLine(const QStringList& arguments)
{
    TRenderOptions options;
    try {
        options = ParseRenderArguments(arguments);
    } catch (const std::exception& error) {
        PrintError(QString::fromUtf8(error.what()));
        return kUsageFailure;
    }
    if (options.Version) {
        std::printf("%s\n", qPrintable(LettrivexVersionLine("lettrivex-render")));
        return kSuccess;
    }
    if (options.ListStyles) {
        if (const QString problem = UserStylesFolderProblem(); !problem.isEmpty())
            PrintError(QStringLiteral("your own styles are not used: %1").arg(problem));
        // A name that holds a control or bidirectional character would show as
        // another name, or break the one-a-line list: such characters are escaped.
        for (const QString& name : StyleNames())
            std::printf("%s\n", EscapeHiddenCharacters(name).toLocal8Bit().constData());
        return kSuccess;
    }
    if (options.Help) {
        std::fputs(RenderUsage().toLocal8Bit().constData(), stdout);
        return kSuccess;
    }
    int status = kSuccess;
    try {
        RunRenderJob(options);
    } catch (const EImageTooLarge& error) {
        // Asked for more than can be made: a request to change, like a bad option.
        PrintError(QString::fromUtf8(error.what()));
        status = kUsageFailure;
    } catch (const TUsageError& error) {
        PrintError(QString::fromUtf8(error.what()));
        status = kUsageFailure;
    } catch (const std::bad_alloc&) {
        PrintError(QStringLiteral("not enough memory to render %1").arg(JobFiles(options)));
        status = kFileFailure;
    } catch (const std::exception& error) {
        PrintError(QString::fromUtf8(error.what()));
        status = kFileFailure;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // No window is ever shown: no display needed, whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // An interrupted export leaves no hidden temporary file behind.
    RemoveTemporaryFilesOnTermination();
    qInstallMessageHandler(QuietQtMessages);
    // The command line is the render's own: Qt would take --style as the
    // name of a widget style and drop it before the render saw it.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int qtArgc = 1;
    // Fonts and the window colour need the toolkit's application, but no
    // window is ever made.
    QGuiApplication app(qtArgc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Lettrivex"));

    // The render service and its worker processes have command lines of their own.
    const QStringList& serviceArguments = arguments;
    if (IsRenderWorker(serviceArguments))
        return RunRenderWorker(serviceArguments);
    if (AsksForService(serviceArguments))
        return RunServiceFromModule(serviceArguments);

    const int status = RunCommandLine(arguments);
#ifdef __SANITIZE_ADDRESS__
    return status; // taken down as usual, so the leak check at exit sees the whole run
#else
    EndWithoutTeardown(status);
#endif
}
