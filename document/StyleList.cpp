/*
 * Lists styles by scanning two folders for style files, without opening them. AllStyles puts the
 * built-in ones first and leaves out the user's while either user folder has a privacy problem.
 * StyleNames and FindStyle go through it, so they follow the same rule and scan again on each
 * call.
 */
#include "document/StyleList.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const QString kBuiltInFolder = QStringLiteral(":/styles");
const QString kStyleSuffix = QStringLiteral(".art");

std::vector<TStyle> StylesIn(const QString& folder, bool builtIn)
{
    std::vector<TStyle> styles;
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("*") + kStyleSuffix}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    // The name is cut by the suffix's length, so Neon.art gives Neon.
    for (const QString& file : files)
        styles.push_back({file.chopped(kStyleSuffix.size()), dir.filePath(file), builtIn});
    return styles;
}

} // namespace

std::vector<TStyle> AllStyles()
{
    std::vector<TStyle> styles = StylesIn(kBuiltInFolder, true);
    if (!UserStylesFolderProblem().isEmpty())
        return styles;
    const std::vector<TStyle> user = UserStyles();
    styles.insert(styles.end(), user.begin(), user.end());
    return styles;
}

QStringList StyleNames()
{
    QStringList names;
    for (const TStyle& style : AllStyles())
        names << style.Name;
    return names;
}

std::optional<TStyle> FindStyle(const QString& name)
{
    // The first match wins, so a built-in style hides a user's style whose name differs at most in
    // case.
    for (const TStyle& style : AllStyles())
        if (style.Name.compare(name, Qt::CaseInsensitive) == 0)
            return style;
    return std::nullopt;
}

std::vector<TStyle> UserStyles()
{
    return StylesIn(UserStylesFolder(), false);
}

QString UserStylesFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("styles"));
}

QString UserStylePicturesFolder()
{
    return QDir(UserStylesFolder()).filePath(QStringLiteral("pictures"));
}

QString UserStylesFolderProblem()
{
    const QString problem = PrivateFolderProblem(UserStylesFolder());
    // The pictures folder is checked only once the styles folder has no problem.
    return problem.isEmpty() ? PrivateFolderProblem(UserStylePicturesFolder()) : problem;
}
