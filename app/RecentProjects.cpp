/*
 * Keeps a list of file paths under one settings key. Each call reads the stored list afresh and
 * changes write the whole list back, so nothing is cached between calls.
 */
#include "app/RecentProjects.h"

#include "app/UserFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {
const QString Key = QStringLiteral("RecentProjects");

void Store(const QStringList& files)
{
    OpenUserSettings()->setValue(Key, files);
}
} // namespace

QStringList TRecentProjects::Files()
{
    return OpenUserSettings()->value(Key).toStringList().mid(0, Limit);
}

void TRecentProjects::Add(const QString& fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList files = Files();
    // Entries are compared as absolute paths, so a relative name matches its stored full form.
    files.removeAll(path);
    files.prepend(path);
    Store(files.mid(0, Limit));
}

void TRecentProjects::Remove(const QString& fileName)
{
    QStringList files = Files();
    files.removeAll(QFileInfo(fileName).absoluteFilePath());
    Store(files);
}
