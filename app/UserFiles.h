// Where the program keeps files of its own, apart from anything the person
// saves: its settings (recent projects, the window's place) under the user's
// configuration folder, and crash recovery under the user's data folder
// (QStandardPaths::AppConfigLocation and AppDataLocation).
//
// Tests point both at a folder of their own with SetUserFilesRoot.
#pragma once

#include <QString>

#include <memory>

class QSettings;

// The settings file, created on first write.
std::unique_ptr<QSettings> OpenUserSettings();
// The folder that holds the recovery files of running sessions.
QString RecoveryFolder();

// Puts settings and recovery under root (settings.ini, recovery/); an empty
// root goes back to the user's folders.
void SetUserFilesRoot(const QString& root);
