/*
 * Builds the version line and the usage text, and scans the raw argument array for the options
 * that ask for them. The first such option decides: its text goes to standard output and 0 comes
 * back as the exit status.
 */
#include "app/ProgramInfo.h"

#include "app/Version.h"

#include <cstdio>
#include <cstring>

QString LettrivexVersionLine(const char* programName)
{
    // Both placeholders are filled in one pass, so a "%2" inside the program name would stay as it
    // is.
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(programName), QString::fromLatin1(LettrivexVersion));
}

QString LettrivexUsage()
{
    return QStringLiteral(
        "Usage: lettrivex [options] [PROJECT.art]\n"
        "Opens the Lettrivex window, which turns one line of text into a decorated image.\n"
        "\n"
        "  PROJECT.art       a project file to open\n"
        "  --version         prints the version and exits\n"
        "  --help            shows this text and exits\n"
        "\n"
        "Qt's standard options (-platform NAME, -style NAME, ...) are accepted as well.\n"
        "F1 in the window shows the version. lettrivex-render makes the same images without\n"
        "a window; see lettrivex-render --help.\n");
}

std::optional<int> AnswerInformationOptions(int argc, char** argv)
{
    // Entry 0 is the program's own name. Given --help --version, only the usage is printed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break; // what follows are file names
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", qPrintable(LettrivexVersionLine("lettrivex")));
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(qPrintable(LettrivexUsage()), stdout);
            return 0;
        }
    }
    return std::nullopt;
}
