// The one folder whose pictures a project sent over the network may name
// (and, as a second such folder, the one whose font files it may name).
//
// A path is inside when the file it names, with every symbolic link resolved,
// lies under the folder (itself resolved). A relative path is taken inside the
// folder. The built-in styles' pictures, compiled into the program
// (":/styles/pictures/NAME"), are no files and may always be named: a project
// saved after applying such a style names them. Anything else, and every other
// path when there is no folder, is refused, so a request can make the service
// read none of its other files.
#pragma once

#include <QString>

#include <optional>

class TPictureFolder {
public:
    // folder: empty for none.
    explicit TPictureFolder(const QString& folder);

    // The resolved absolute path of the picture `path` names (a built-in
    // style's picture as it is named), or nothing when it is outside the
    // folder or does not exist.
    std::optional<QString> Resolve(const QString& path) const;

    bool Exists() const { return !FRoot.isEmpty(); }

    // message with every path inside the folder (as Resolve gives it) named
    // relative to the folder, so a client never learns where the folder lies.
    QString RelativeNames(QString message) const;

private:
    QString FRoot; // canonical, without a trailing "/"; empty: no folder
};

// Why `picture` is refused, for the client.
QString OutsideMessage(const TPictureFolder& folder, const QString& picture);

// Why the font file `font` is refused, `folder` being the fonts folder.
QString OutsideFontMessage(const TPictureFolder& folder, const QString& font);
