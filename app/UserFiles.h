// Where the program keeps files of its own, apart from anything the person
// saves: its settings (recent projects, the window's place) under the user's
// configuration folder, and crash recovery under the user's data folder
// (QStandardPaths::AppConfigLocation and AppDataLocation).
//
// Folders that hold what the program writes on its own (crash recovery, the
// user's styles) are private: made 0700, and used only while they belong to
// the user and no one else may write in them, since a link someone else put
// there would have the program write the user's files for them. Files in
// them are read and written without following a link (ReadPrivateFile and
// TRefuseLinkTargets).
//
// Tests point settings and recovery at a folder of their own with
// SetUserFilesRoot.
#pragma once

#include "platform/PrivateFiles.h"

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
