// Start-up of the program, kept out of main() so tests can reach the checks.
#pragma once

#include <QString>
#include <QStringList>

// Why the program cannot open a window here, or an empty string when it can:
// without a display (and without an explicit QT_QPA_PLATFORM) Qt would abort.
QString MissingDisplayReason();

// The project named on the command line (`lettrivex FILE.art`, as the
// desktop entry passes a file), with its full path; empty when none is named.
QString ProjectToOpen(const QStringList& arguments);

int RunLettrivex(int argc, char** argv);
