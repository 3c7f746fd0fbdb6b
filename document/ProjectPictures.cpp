/*
 * Works out which files a project's paths mean and decodes its pictures, returning a failure as a
 * message beside a null picture instead of letting the decoder's exception end the load.
 * ReadDesignPictures joins the parts: it resolves the texture's path on the way, but expects the
 * background's and the font's to be resolved already.
 */
#include "document/ProjectPictures.h"

#include "platform/FontFiles.h"
#include "platform/Graphics.h"
#include "platform/QtBridge.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {
const QString CannotRead = QStringLiteral("Cannot read picture ");

// Decodes the file, or gives the decoder's reason.
TReadPicture Decode(const QString& path)
{
    TReadPicture result;
    auto picture = std::make_shared<TPicture>();
    try {
        picture->LoadFromFile(FromQString(path));
        // Handed over only after loading succeeds, so a throw leaves the result's picture null.
        result.Picture = std::move(picture);
    } catch (const std::exception& error) {
        result.Problem = QString::fromUtf8(error.what());
    }
    return result;
}
} // namespace

QString ProjectPicturePath(const QString& projectFile, const QString& image)
{
    if (image.isEmpty() || QFileInfo(image).isAbsolute())
        return image;
    const QString beside = QFileInfo(projectFile).absoluteDir().filePath(image);
    // When nothing lies beside the project the name is returned unchanged, and a relative name is
    // then looked up from the current folder.
    return QFileInfo::exists(beside) ? beside : image;
}

QString ProjectFontPath(const QString& projectFile, const QString& fontFile)
{
    if (fontFile.isEmpty() || QFileInfo(fontFile).isAbsolute() || projectFile.isEmpty())
        return fontFile;
    return QDir::cleanPath(QFileInfo(projectFile).absoluteDir().filePath(fontFile));
}

QString ProjectRelativePath(const QString& projectFile, const QString& path)
{
    if (path.isEmpty())
        return path;
    // A relative path is taken from the current folder here, not from the project's.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString relative = QFileInfo(projectFile).absoluteDir().relativeFilePath(absolute);
    // For a project in /a, /a/fonts/x.ttf becomes fonts/x.ttf, while /b/x.ttf would be ../b/x.ttf
    // and so stays absolute. The last test covers a path on another drive, which Qt returns as
    // absolute.
    const bool inside = !relative.isEmpty() && relative != QLatin1String("..") &&
                        !relative.startsWith(QLatin1String("../")) && QFileInfo(relative).isRelative();
    return inside ? relative : absolute;
}

TReadPicture ReadTexturePicture(const QString& projectFile, const QString& image, bool textureOn)
{
    if (image.isEmpty())
        return {};
    const QString path = ProjectPicturePath(projectFile, image);
    if (!QFileInfo::exists(path))
        return {nullptr, textureOn ? CannotRead + image + QStringLiteral(": no such file") : QString()};
    TReadPicture result = Decode(path);
    // A reason that already starts with the prefix is kept, so the message does not carry it
    // twice.
    if (!result.Problem.isEmpty() && !result.Problem.startsWith(CannotRead))
        result.Problem = CannotRead + path + QStringLiteral(": ") + result.Problem;
    return result;
}

TReadPicture ReadBackgroundPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (!QFileInfo::exists(path))
        return {nullptr, CannotRead + path + QStringLiteral(": no such file")};
    return Decode(path);
}

QString ReadDesignPictures(TDesign& design, const QString& projectFile)
{
    TReadPicture texture = ReadTexturePicture(projectFile, design.TexturePath, design.Texture);
    TReadPicture background = ReadBackgroundPicture(design.BackgroundPath);
    design.TexturePicture = std::move(texture.Picture);
    design.BackgroundPicture = std::move(background.Picture);
    // Called even when a picture has failed, because this call also registers the font.
    const QString fontProblem = design.FontFile.isEmpty() ? QString() : FontFileFamily(design.FontFile).Problem;
    if (!texture.Problem.isEmpty())
        return texture.Problem;
    return background.Problem.isEmpty() ? fontProblem : background.Problem;
}
