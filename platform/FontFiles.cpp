/*
 * Loads font files into Qt's font database and remembers the outcome for each file, failures
 * included. FontFileFamily checks the path, then answers from the registry or has Register read
 * the file; RegisteredFontFile searches the same registry from family back to file. One mutex
 * covers both.
 */
#include "platform/FontFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>

#include <mutex>

namespace {
// A file as it was registered: its family, or why it cannot be used.
struct TRegistered {
    // Size and Modified are compared on later calls to notice a changed file; an empty Reason
    // marks a usable entry.
    qint64 Size = -1;
    QDateTime Modified;
    QString Family;
    QString Reason;
};

std::mutex RegistryLock;
QHash<QString, TRegistered>& Registry()
{
    static QHash<QString, TRegistered> registry;
    return registry;
}

QString TooLarge()
{
    return QStringLiteral("it is larger than %1 MiB").arg(kFontFileMaxBytes >> 20);
}

// Reads the file and gives its bytes to the font database (which guards
// itself: any thread may add to it).
TRegistered Register(const QFileInfo& info)
{
    TRegistered registered{info.size(), info.lastModified(), QString(), QString()};
    if (info.size() > kFontFileMaxBytes) {
        registered.Reason = TooLarge();
        return registered;
    }
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        registered.Reason = file.errorString();
        return registered;
    }
    // One byte past the limit is asked for, so a file that grew after the size check is still
    // caught without reading all of it.
    const QByteArray bytes = file.read(kFontFileMaxBytes + 1);
    if (bytes.size() > kFontFileMaxBytes) {
        registered.Reason = TooLarge();
        return registered;
    }
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty())
        registered.Reason = QStringLiteral("it is not a font file (TrueType, OpenType or a collection of them)");
    else
        registered.Family = families.front();
    return registered;
}

TFontFileFamily Failed(const QString& path, const QString& reason)
{
    return {QString(), QStringLiteral("Cannot read font file %1: %2").arg(path, reason)};
}
} // namespace

TFontFileFamily FontFileFamily(const QString& path)
{
    if (path.isEmpty())
        return Failed(path, QStringLiteral("no file named"));
    const QFileInfo info(path);
    if (!info.exists())
        return Failed(path, QStringLiteral("no such file"));
    if (!info.isFile())
        return Failed(path, QStringLiteral("it is not a regular file"));
    // Links to one file share an entry, since the canonical path is the key.
    const QString key = info.canonicalFilePath();
    const std::lock_guard lock(RegistryLock);
    auto known = Registry().find(key);
    // A failed file is not read again until its size or time changes. The lock is held through the
    // read, so two threads cannot register the same file twice.
    if (known == Registry().end() || known->Size != info.size() || known->Modified != info.lastModified())
        known = Registry().insert(key, Register(info));
    if (!known->Reason.isEmpty())
        return Failed(path, known->Reason);
    return {known->Family, QString()};
}

QString RegisteredFontFile(const QString& family)
{
    const std::lock_guard lock(RegistryLock);
    // QHash has no fixed order: if several files gave this family, any of them may be returned.
    for (auto it = Registry().cbegin(); it != Registry().cend(); ++it)
        if (it->Reason.isEmpty() && it->Family.compare(family, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}
