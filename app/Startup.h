// Start-up of the program, kept out of main() so tests can reach the checks.
#pragma once

#include <QString>

// Why the program cannot open a window here, or an empty string when it can:
// without a display (and without an explicit QT_QPA_PLATFORM) Qt would abort.
QString MissingDisplayReason();

int RunLettrivex(int argc, char** argv);
