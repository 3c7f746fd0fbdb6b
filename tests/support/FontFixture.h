// Font names as this machine's font set answers them.
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

// The face the window shows for the default "Arial": Arial itself where it
// is installed, otherwise the installed family the system draws it with, or
// empty when there is none.
inline QString ExpectedFaceForArial()
{
    const QStringList families = QFontDatabase::families();
    if (families.contains("Arial"))
        return "Arial";
    const QString substitute = QFontInfo(QFont("Arial")).family();
    return families.contains(substitute) ? substitute : QString();
}
