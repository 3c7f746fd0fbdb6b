/*
 * Takes the program from its command line to the end of its message loop. Requests for information
 * and the check for a display come first, because creating the application object without a
 * display would abort. After that the application, the main window and its extras are built in
 * turn, and a project named on the command line is opened once the window shows.
 * DescribeCommandLine serves both parsers, so they agree on the arguments.
 */
#include "app/Startup.h"

#include "app/AboutBox.h"
#include "app/MainForms.h"
#include "app/ProgramInfo.h"
#include "app/Version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace {
// The default error handler: every error that reaches the message loop is
// shown to the person and the program goes on.
class LettrivexApplication : public QApplication {
public:
    using QApplication::QApplication;
    // Qt delivers events through here, so an exception from a handler is caught before it reaches
    // Qt's own loop. The event then counts as not handled. Exceptions not derived from
    // std::exception still pass through.
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
        }
        return false;
    }

    static void ShowError(const QString& message)
    {
        QMessageBox::critical(activeWindow(), applicationDisplayName(), message);
    }
};

void DescribeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Turns one line of text into a decorated image."));
    parser.addPositionalArgument(QStringLiteral("project"), QStringLiteral("A project (.art) to open."),
                                 QStringLiteral("[project]"));
}
} // namespace

QString ProjectToOpen(const QStringList& arguments)
{
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    // parse() only collects, where process() could print a message and end the program. The first
    // argument is taken as the program's name, and files after the first are ignored. Run in
    // /work, "lettrivex a.art" gives "/work/a.art".
    parser.parse(arguments);
    const QStringList files = parser.positionalArguments();
    return files.isEmpty() ? QString() : QFileInfo(files.constFirst()).absoluteFilePath();
}

QString MissingDisplayReason()
{
    // An explicitly chosen platform, such as offscreen, may need no display, so it is checked
    // first. A variable set to an empty text counts as unset.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral(
        "Lettrivex needs a graphical display, but neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
        "Start it from a desktop session, or without a screen run: xvfb-run -a lettrivex\n"
        "(lettrivex-render makes images without any display.)");
}

int RunLettrivex(int argc, char** argv)
{
    // --version and --help need no display.
    if (const std::optional<int> answered = AnswerInformationOptions(argc, argv))
        return *answered;
    const QString reason = MissingDisplayReason();
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 2;
    }
    LettrivexApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(LettrivexTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(LettrivexTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(LettrivexVersion));
    // Ties the window to lettrivex.desktop, whose icon the desktop shows.
    QApplication::setDesktopFileName(QStringLiteral("lettrivex"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lettrivex.svg")));
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.addHelpOption();
    // An unknown option also ends the program here, before any window is made.
    parser.process(app); // --help answers and ends here
    // Declared after app, so the window is destroyed before the application object, as Qt widgets
    // require.
    TMainForm mainForm;
    MainForm = &mainForm;
    InstallAboutBox(mainForm);
    mainForm.RestoreWindowGeometry();
    mainForm.show();
    mainForm.OfferRecovery();
    const QString project = ProjectToOpen(QApplication::arguments());
    if (!project.isEmpty())
        mainForm.OpenProjectFile(project);
    const int code = app.exec();
    // The global pointer refers to a local object, so it is cleared before that object goes.
    MainForm = nullptr;
    return code;
}
