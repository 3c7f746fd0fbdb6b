// The styles there are: the built-in ones in the program's resources
// (":/styles/NAME.art", their pictures in ":/styles/pictures") and the user's
// own in QStandardPaths::AppDataLocation/styles, with the pictures they use in
// its "pictures" folder. A style's name is its file's name without ".art";
// names are compared without regard to case. The user's folders are used only
// while they are private (PrivateFolderProblem, platform/PrivateFiles.h).
//
// Listing reads no style; reading one is StyleDesign.h, saving one the
// window's (app/Styles.h).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TStyle {
    QString Name;
    QString File; // the .art file (a resource path for a built-in style)
    bool BuiltIn = false;
};

// Built-in styles by name, then the user's by name.
std::vector<TStyle> AllStyles();
QStringList StyleNames();
std::optional<TStyle> FindStyle(const QString& name);

// The user's styles by name, whether or not their folder is private.
std::vector<TStyle> UserStyles();

// Where the user's styles are kept (created when a style is saved), and the
// copies of the pictures they use.
QString UserStylesFolder();
QString UserStylePicturesFolder();
// Why the user's styles are not used (empty when they are): their folder or
// its pictures folder is not private. Meanwhile only the built-in styles are
// listed and saving a style fails.
QString UserStylesFolderProblem();
