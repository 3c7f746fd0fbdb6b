// Pictures a request may name.
#include "service/PictureFolder.h"

#include <QDir>
#include <QFileInfo>

TPictureFolder::TPictureFolder(const QString& folder)
{
    if (!folder.isEmpty())
        FRoot = QFileInfo(folder).canonicalFilePath();
}

std::optional<QString> TPictureFolder::Resolve(const QString& path) const
{
    // Only the resources' own tree: a resource path never reaches a file.
    if (path.startsWith(QLatin1String(":/styles/pictures/")) && !path.contains(QLatin1String("/..")) &&
        QFileInfo(path).isFile())
        return path;
    if (FRoot.isEmpty() || path.isEmpty())
        return std::nullopt;
    const QString joined = QFileInfo(path).isAbsolute() ? path : QDir(FRoot).filePath(path);
    // Empty when the file does not exist; every link on the way is followed.
    const QString resolved = QFileInfo(joined).canonicalFilePath();
    const QString rootWithSlash = FRoot == QLatin1String("/") ? FRoot : FRoot + u'/';
    if (resolved.isEmpty() || !resolved.startsWith(rootWithSlash))
        return std::nullopt;
    return resolved;
}

QString TPictureFolder::RelativeNames(QString message) const
{
    // Under "/" every path is inside, and already names itself from the folder.
    if (!FRoot.isEmpty() && FRoot != QLatin1String("/"))
        message.replace(FRoot + u'/', QString());
    return message;
}

QString OutsideMessage(const TPictureFolder& folder, const QString& picture)
{
    return folder.Exists() ? QStringLiteral("picture %1 is not a file inside the pictures folder").arg(picture)
                           : QStringLiteral("picture %1 refused: this service reads no pictures (start it with "
                                            "--pictures DIR)")
                                 .arg(picture);
}

QString OutsideFontMessage(const TPictureFolder& folder, const QString& font)
{
    return folder.Exists() ? QStringLiteral("font file %1 is not a file inside the fonts folder").arg(font)
                           : QStringLiteral("font file %1 refused: this service reads no font files (start it "
                                            "with --fonts DIR)")
                                 .arg(font);
}
