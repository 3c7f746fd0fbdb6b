// Styles: ready designs to start from. A style is a project file without the
// text (and without the image size unless the style needs one); applying it
// sets every control the file names and keeps the window's text.
//
// Built-in styles live in the program's resources (":/styles/NAME.art", their
// pictures in ":/styles/pictures", drawn by cli/StylePictures.cpp). The
// user's own live in QStandardPaths::AppDataLocation/styles as NAME.art; the
// pictures and font file a saved style uses are copied into its "pictures" folder there,
// so the style keeps working when the original picture moves or goes. Both
// folders are private (UserFiles.h): made 0700, and not used while another
// user owns them or may write in them; no style or picture is written, and
// no style read, through a link.
// A built-in style's pictures are read from the resources where they are
// (":/styles/pictures/NAME.png", which a design saved afterwards names):
// applying one writes nothing, so styles work without a writable data folder.
//
// A style's name is its file's name without ".art"; names are compared
// without regard to case, and a user's style cannot take a built-in name.
// Errors raise EPlatformError with a message naming the style and the reason.
#pragma once

#include "app/ImageSettings.h"
#include "document/StyleList.h" // TStyle, the styles there are and where they are kept

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TMainForm;
struct TProjectLoad;

// The one entry point that applies a style to the window: every setting the
// style holds, the window's text kept, the image size kept unless the style
// has one. A picture the style names that cannot be read is left out and
// reported in the result, as a project load does.
TProjectLoad ApplyStyle(TMainForm& form, const TStyle& style);

// The image settings a style holds, when it holds any.
std::optional<TImageSettings> StyleImageSettings(const TStyle& style, int maxScale);

// Why `name` cannot name a new user style (empty when it can): empty, too
// long, a character a file name cannot hold, a control character (C0, C1,
// DEL, line and paragraph separators, text direction controls), or the name
// of a style already there. `except` is the style being renamed, which may keep its own name in
// another case.
QString StyleNameProblem(const QString& name, const QString& except = QString());

// Saves the window's design (without its text) as the user's style `name`,
// copying the pictures it uses beside it. Raises EPlatformError for a name
// StyleNameProblem refuses or a file that cannot be written.
TStyle SaveUserStyle(TMainForm& form, const QString& name);
TStyle RenameUserStyle(const TStyle& style, const QString& newName);
// Removes the style and the copied pictures no other style uses.
void DeleteUserStyle(const TStyle& style);
