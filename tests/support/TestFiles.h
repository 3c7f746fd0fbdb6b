// Reading, writing and listing the files a test makes in its own folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The whole file, or nothing when it cannot be opened: a file that should
// not have been written reads as empty.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The whole file, which the test expects to be there.
inline QByteArray ReadExisting(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Replaces the file's content; fails the test when it cannot be opened.
inline void WriteFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

// Every name in the folder, hidden ones included, sorted by name.
inline QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// As Entries, with sockets, pipes, devices and broken links as well, so a
// stray temporary of any kind shows.
inline QStringList EntriesWithSpecialFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every entry of the folder (as Entries) with its bytes: two runs that should
// write the same files compare whole.
inline QMap<QString, QByteArray> FolderContents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : Entries(folder))
        files[name] = ReadAll(QDir(folder).filePath(name));
    return files;
}
