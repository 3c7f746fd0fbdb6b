#include "document/StyleDesign.h"

#include "document/DesignTable.h"
#include "document/ProjectDesign.h"
#include "document/ProjectPictures.h"
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "platform/PrivateFiles.h"
#include "platform/QtBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
const TString ImageSection = u"image";

[[noreturn]] void StyleError(const QString& message)
{
    throw EPlatformError(message.toStdString());
}

QString StyleWhat(const QString& name, const QString& file)
{
    return QStringLiteral("style \"%1\" (%2)").arg(name, file);
}

// A built-in style's bytes, read through QFile from the program's resources.
QByteArray ReadResourceStyle(const QString& file, const QString& what)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        StyleError(QStringLiteral("Cannot read %1: %2").arg(what, source.errorString()));
    // A style is a few hundred bytes; anything near the INI reader's own limit
    // is not one.
    const QByteArray content = source.read(TIniFile::MaxFileSize + 1);
    if (content.size() > qsizetype(TIniFile::MaxFileSize))
        StyleError(QStringLiteral("Cannot read %1: the file is too large to be a style").arg(what));
    return content;
}

// A relative path is the style's own: beside its file.
QString BesideStyle(const QString& styleFile, const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    return QFileInfo(styleFile).dir().filePath(path);
}

// What a style sets: what a project load sets, less the text, the effect
// values the file does not hold, and the image unless the file has its own.
bool StyleSets(const TIniFile& ini, const TDesignRow& row)
{
    if (row.Member == TDesignMember(&TDesign::Text))
        return false;
    if (row.Missing == TMissingKey::KeepsValue || row.Missing == TMissingKey::FromDesign)
        return HoldsValue(ini, row);
    if (row.IsKey() && ImageSection == row.Section)
        return ini.SectionExists(ImageSection);
    return true;
}
} // namespace

QByteArray StyleFileText(const QString& name, const QString& file)
{
    const QString what = StyleWhat(name, file);
    if (file.startsWith(QStringLiteral(":/")))
        return ReadResourceStyle(file, what);
    // A user's style lies in a private folder: never read through a link.
    const std::optional<QByteArray> text = ReadPrivateFile(file, qint64(TIniFile::MaxFileSize), what);
    if (!text)
        StyleError(QStringLiteral("Cannot read %1: no such file").arg(what));
    return *text;
}

bool TStyleDesign::Sets(const TDesignRow& row) const
{
    return std::ranges::find(Set, &row) != Set.end();
}

TStyleDesign ReadStyleDesign(const QString& name, const QString& file, int maxScale)
{
    const QString what = StyleWhat(name, file);
    const TIniFile ini = TIniFile::FromBytes(FromQString(file), StyleFileText(name, file));
    if (!ini.Blank() && !ini.SectionExists(u"font") && !ini.SectionExists(u"color"))
        StyleError(QStringLiteral("Cannot apply %1: it is not a Lettrivex style").arg(what));

    TStyleDesign style;
    style.Values = ReadProjectDesign(ini, TDesign{}, maxScale);
    style.Values.TexturePath = BesideStyle(file, style.Values.TexturePath);
    style.Values.BackgroundPath = BesideStyle(file, style.Values.BackgroundPath);
    style.Values.FontFile = BesideStyle(file, style.Values.FontFile);
    style.PictureProblem = ReadDesignPictures(style.Values, file);
    for (const TDesignRow& row : DesignRows())
        if (StyleSets(ini, row))
            style.Set.push_back(&row);
    return style;
}

TDesign ApplyStyleTo(const TDesign& current, const TStyleDesign& style)
{
    TDesign design = current;
    for (const TDesignRow* row : style.Set)
        VisitField(*row, design, [&](auto& value) {
            using T = std::decay_t<decltype(value)>;
            value = style.Values.*std::get<T TDesign::*>(row->Member);
        });
    KeepParkedBackgroundColour(current, design);
    return design;
}
