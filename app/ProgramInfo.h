// What `lettrivex --version` and `lettrivex --help` print. Both are answered
// before the application object exists, so they work without a display.
#pragma once

#include <QString>

#include <optional>

// "lettrivex 1.2.3": the program's name and the version from the build.
QString LettrivexVersionLine(const char* programName);

// The usage shown by lettrivex --help.
QString LettrivexUsage();

// Prints the version (--version) or the usage (--help, -h) to standard output
// when one of them is among the arguments and gives the exit status; nullopt
// when neither is, and the program starts as usual.
std::optional<int> AnswerInformationOptions(int argc, char** argv);
