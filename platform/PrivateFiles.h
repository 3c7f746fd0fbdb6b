// Private folders and the files in them: folders only their owner may write
// in (0700), and files read without following a link and without waiting on
// a FIFO. The program keeps what it writes on its own (crash recovery, the
// user's styles) in such folders, since a link someone else put there would
// have the program write or read the user's files for them.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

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
