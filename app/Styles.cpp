// Finding, applying and keeping styles.
//
// Applying reads the style as a partial design (document/StyleDesign.h),
// merges it onto the window's design and shows the result as a project load
// shows a design, so a style sets the controls exactly as loading a project
// does.
#include "app/Styles.h"

#include "app/DesignBindings.h"
#include "app/ImageProjectSections.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "app/ProjectFile.h"
#include "app/UserFiles.h"
#include "document/StyleDesign.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString kStyleSuffix = QStringLiteral(".art");
const TString kImageSection = u"image";
const TString kTextureSection = u"texture";
const TString kBackgroundSection = u"background";
const TString kFontFileSection = u"fontfile";

// Longer names make unwieldy file names and gallery captions.
constexpr int kMaxStyleNameLength = 60;

// Characters that would make a name show other than it reads, in the
// gallery or a terminal: C0 and C1 controls and DEL, line and paragraph
// separators, and the controls that embed, override or isolate a run of
// text direction.
bool IsControlInName(QChar c)
{
    const char16_t u = c.unicode();
    return c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

[[noreturn]] void StyleError(const QString& message)
{
    throw EPlatformError(message.toStdString());
}

QByteArray ReadWhole(const QString& fileName, const QString& what)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        StyleError(QStringLiteral("Cannot read %1: %2").arg(what, file.errorString()));
    // A style is a few hundred bytes; anything near the INI reader's own limit
    // is not one.
    const QByteArray content = file.read(TIniFile::MaxFileSize + 1);
    if (content.size() > qsizetype(TIniFile::MaxFileSize))
        StyleError(QStringLiteral("Cannot read %1: the file is too large to be a style").arg(what));
    return content;
}

QString StyleWhat(const TStyle& style)
{
    return QStringLiteral("style \"%1\" (%2)").arg(style.Name, style.File);
}

QByteArray StyleText(const TStyle& style)
{
    return StyleFileText(style.Name, style.File);
}

// A style copied to a real file that the project reader can open, with its
// relative picture paths made absolute beside the style's own file.
class TStyleCopy {
public:
    explicit TStyleCopy(const TStyle& style) : FStyle(style)
    {
        if (!FFolder.isValid())
            StyleError(QStringLiteral("Cannot apply %1: no temporary folder (%2)")
                           .arg(StyleWhat(style), FFolder.errorString()));
        FPath = FFolder.filePath(QStringLiteral("style.art"));
        QFile copy(FPath);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(StyleText(style)) < 0)
            StyleError(QStringLiteral("Cannot apply %1: %2").arg(StyleWhat(style), copy.errorString()));
        copy.close();
        FIni = std::make_unique<TIniFile>(FromQString(FPath));
        if (!FIni->Blank() && !FIni->SectionExists(u"font") && !FIni->SectionExists(u"color"))
            StyleError(QStringLiteral("Cannot apply %1: it is not a Lettrivex style").arg(StyleWhat(style)));
        AbsolutePicture(kTextureSection, u"Image");
        AbsolutePicture(kBackgroundSection, u"Picture");
        AbsolutePicture(kFontFileSection, u"File");
    }
    TIniFile& Ini() { return *FIni; }
    const QString& Path() const { return FPath; }

private:
    void AbsolutePicture(const TString& section, const TString& key)
    {
        const QString path = ToQString(FIni->ReadString(section, key, u""));
        // A built-in style's pictures (":/...") are read from the resources as they are.
        if (!path.isEmpty() && !QFileInfo(path).isAbsolute())
            FIni->WriteString(section, key, FromQString(QFileInfo(FStyle.File).dir().filePath(path)));
    }

    TStyle FStyle;
    QTemporaryDir FFolder;
    QString FPath;
    std::unique_ptr<TIniFile> FIni;
};

// Pictures a user style uses are copied under a name made from their content,
// so styles that use the same picture share one copy and a rename touches
// none of them. A built-in style's picture (a resource) is copied like any
// other: a user's style holds copies of every picture it uses.
QString CopyPicture(const QString& source, const QString& picturesFolder)
{
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return source; // nothing to copy: the path stays as it is
    const QByteArray content = ReadWhole(source, QStringLiteral("picture ") + source);
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().left(16));
    const QString suffix = QFileInfo(source).suffix().toLower();
    const QString target =
        QDir(picturesFolder).filePath(suffix.isEmpty() ? hash : hash + QLatin1Char('.') + suffix);
    // A copy already there has this content; anything else under its name
    // (a link, a FIFO) is refused by the save.
    if (!QFileInfo::exists(target) || !PlainFileProblem(target).isEmpty())
        SaveFileAtomically(target, content);
    return target;
}

// A project's text without its [text] section: the section is everything
// from its header to the next header.
QByteArray WithoutTextSection(const QByteArray& project)
{
    QList<QByteArray> kept;
    bool inText = false;
    for (const QByteArray& line : project.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('['))
            inText = trimmed.toLower().startsWith("[text]");
        if (!inText)
            kept << line;
    }
    return kept.join('\n');
}

QSet<QString> PicturesUsedByUserStyles()
{
    QSet<QString> used;
    for (const TStyle& style : UserStyles()) {
        if (!PlainFileProblem(style.File).isEmpty())
            continue; // not a style: read nothing through it
        const TIniFile ini(FromQString(style.File));
        used.insert(QFileInfo(ToQString(ini.ReadString(kTextureSection, u"Image", u""))).fileName());
        used.insert(QFileInfo(ToQString(ini.ReadString(kBackgroundSection, u"Picture", u""))).fileName());
        used.insert(QFileInfo(ToQString(ini.ReadString(kFontFileSection, u"File", u""))).fileName());
    }
    return used;
}

TStyle RequireUserStyle(const TStyle& style)
{
    if (style.BuiltIn)
        StyleError(QStringLiteral("The style \"%1\" comes with Lettrivex and cannot be changed; save it under a "
                                  "name of your own instead")
                       .arg(style.Name));
    return style;
}

} // namespace

TProjectLoad ApplyStyle(TMainForm& form, const TStyle& style)
{
    // Read whole, pictures included, before anything changes.
    const TStyleDesign read = ReadStyleDesign(style.Name, style.File, kWindowScaleMax);
    form.ShowStyle(ApplyStyleTo(DesignShown(form), read), read);
    return TProjectLoad{read.PictureProblem};
}

std::optional<TImageSettings> StyleImageSettings(const TStyle& style, int maxScale)
{
    TStyleCopy copy(style);
    if (!copy.Ini().SectionExists(kImageSection))
        return std::nullopt;
    return ReadImageSections(copy.Ini(), maxScale).Image;
}

QString StyleNameProblem(const QString& name, const QString& except)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A style needs a name.");
    if (name != name.trimmed())
        return QStringLiteral("A style's name cannot start or end with a blank.");
    if (name.size() > kMaxStyleNameLength)
        return QStringLiteral("A style's name has at most %1 characters.").arg(kMaxStyleNameLength);
    if (name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\'))
        return QStringLiteral("A style's name cannot start with \".\" or hold \"/\" or \"\\\".");
    const auto control = std::find_if(name.begin(), name.end(), IsControlInName);
    if (control != name.end())
        return QStringLiteral("A style's name cannot hold control characters such as line breaks or text direction "
                              "controls (it holds U+%1).")
            .arg(QString::number(control->unicode(), 16).toUpper().rightJustified(4, u'0'));
    const std::optional<TStyle> existing = FindStyle(name);
    if (existing && existing->Name.compare(except, Qt::CaseInsensitive) != 0)
        return existing->BuiltIn ? QStringLiteral("\"%1\" is the name of a built-in style.").arg(existing->Name)
                                 : QStringLiteral("There is already a style named \"%1\".").arg(existing->Name);
    return {};
}

TStyle SaveUserStyle(TMainForm& form, const QString& name)
{
    const QString problem = StyleNameProblem(name);
    if (!problem.isEmpty())
        StyleError(QStringLiteral("Cannot save the style: %1").arg(problem));
    const QDir folder(UserStylesFolder());
    for (const QString& made : {folder.path(), UserStylePicturesFolder()}) {
        const QString folderProblem = MakePrivateFolder(made);
        if (!folderProblem.isEmpty())
            StyleError(QStringLiteral("Cannot save the style: %1").arg(folderProblem));
    }
    // Neither the style nor a picture is written through a link put there.
    const TRefuseLinkTargets noLinks;

    // The window writes its design as a project; the style keeps all of it
    // but the text, with its pictures copied beside it.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        StyleError(QStringLiteral("Cannot save the style: no temporary folder (%1)").arg(scratch.errorString()));
    const QString projectPath = scratch.filePath(QStringLiteral("design.art"));
    form.SaveProject(projectPath);
    {
        TIniFile project(FromQString(projectPath));
        const QString pictures = UserStylePicturesFolder();
        for (const auto& [section, key] : {std::pair{kTextureSection, TString(u"Image")},
                                           std::pair{kBackgroundSection, TString(u"Picture")},
                                           std::pair{kFontFileSection, TString(u"File")}}) {
            const QString path = ToQString(project.ReadString(section, key, u""));
            if (!path.isEmpty())
                project.WriteString(section, key, FromQString(CopyPicture(path, pictures)));
        }
        project.UpdateFile();
    }
    const TStyle style{name, folder.filePath(name + kStyleSuffix), false};
    SaveFileAtomically(style.File, WithoutTextSection(ReadWhole(projectPath, projectPath)));
    return style;
}

TStyle RenameUserStyle(const TStyle& style, const QString& newName)
{
    RequireUserStyle(style);
    const QString problem = StyleNameProblem(newName, style.Name);
    if (!problem.isEmpty())
        StyleError(QStringLiteral("Cannot rename the style \"%1\": %2").arg(style.Name, problem));
    const TStyle renamed{newName, QFileInfo(style.File).dir().filePath(newName + kStyleSuffix), false};
    if (!QFile::rename(style.File, renamed.File))
        StyleError(QStringLiteral("Cannot rename the style \"%1\" to \"%2\" in %3")
                       .arg(style.Name, newName, QFileInfo(style.File).path()));
    return renamed;
}

void DeleteUserStyle(const TStyle& style)
{
    RequireUserStyle(style);
    QFile file(style.File);
    if (!file.remove())
        StyleError(QStringLiteral("Cannot delete the style \"%1\" (%2): %3").arg(style.Name, style.File, file.errorString()));
    // Copies that no remaining style uses go with it.
    const QSet<QString> used = PicturesUsedByUserStyles();
    const QDir pictures(UserStylePicturesFolder());
    for (const QString& picture : pictures.entryList(QDir::Files))
        if (!used.contains(picture))
            QFile::remove(pictures.filePath(picture));
}
