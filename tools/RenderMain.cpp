// lettrivex-render: renders Lettrivex art text to image files without a
// display. Exit status 0 on success, 1 when a file cannot be read or written,
// 2 for a command line it does not understand; every failure is one line on
// standard error.
#include "tools/RenderJob.h"
#include "tools/RenderOptions.h"
#include "tools/RenderService.h"
#include "tools/ServiceOptions.h"
#include "tools/RenderWorker.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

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

} // namespace

int main(int argc, char** argv)
{
    // No window is ever shown: no display needed, whatever the environment says.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtMessages);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lettrivex"));

    // The render service and its worker processes have command lines of their own.
    const QStringList serviceArguments = QApplication::arguments().mid(1);
    if (IsRenderWorker(serviceArguments))
        return RunRenderWorker(serviceArguments);
    if (AsksForService(serviceArguments))
        return RunRenderService(serviceArguments);

    TRenderOptions options;
    try {
        options = ParseRenderArguments(QApplication::arguments().mid(1));
    } catch (const std::exception& error) {
        PrintError(QString::fromUtf8(error.what()));
        return kUsageFailure;
    }
    if (options.Help) {
        std::fputs(RenderUsage().toLocal8Bit().constData(), stdout);
        return kSuccess;
    }
    try {
        RunRenderJob(options);
    } catch (const std::exception& error) {
        PrintError(QString::fromUtf8(error.what()));
        return kFileFailure;
    }
    return kSuccess;
}
