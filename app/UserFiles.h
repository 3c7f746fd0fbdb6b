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

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

// The settings file, created on first write.
std::unique_ptr<QSettings> OpenUserSettings();
// The folder that holds the recovery files of running sessions.
QString RecoveryFolder();

// Puts settings and recovery under root (settings.ini, recovery/); an empty
// root goes back to the user's folders.
void SetUserFilesRoot(const QString& root);

// Why `folder` cannot hold private files (empty when it can, and when it
// does not exist yet): not a folder, another user's, or one that others may
// write in. The message names the folder and what to do.
QString PrivateFolderProblem(const QString& folder);
// Creates `folder` where it is missing (the folders above it as usual, itself
// 0700), then answers as PrivateFolderProblem.
QString MakePrivateFolder(const QString& folder);

// Why the name is not a plain file (empty when it is one or does not exist):
// "it is a symbolic link", "it is not a regular file". Never follows a link.
QString PlainFileProblem(const QString& path);

// The content of a regular file in a private folder, read without following
// a link and without waiting on a FIFO; nullopt when there is no such file.
// Raises EPlatformError "Cannot read <what>: <reason>" (what is the path
// unless given) for a link, anything but a regular file, a file larger than
// maxBytes, or a read that fails.
std::optional<QByteArray> ReadPrivateFile(const QString& path, qint64 maxBytes, const QString& what = QString());
