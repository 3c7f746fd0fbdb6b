/*
 * Finds the folders for the settings file and for crash recovery anew at each call, from one
 * shared override root that leaves the choice to QStandardPaths while it is empty.
 */
#include "app/UserFiles.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>


namespace {
QString& OverrideRoot()
{
    // Built on first use, so a call during another file's static initialisation still finds it.
    static QString root;
    return root;
}
} // namespace

std::unique_ptr<QSettings> OpenUserSettings()
{
    const QString folder = OverrideRoot().isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        : OverrideRoot();
    return std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
}

QString RecoveryFolder()
{
    const QString folder = OverrideRoot().isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        : OverrideRoot();
    return QDir(folder).filePath(QStringLiteral("recovery"));
}

void SetUserFilesRoot(const QString& root)
{
    OverrideRoot() = root;
}
