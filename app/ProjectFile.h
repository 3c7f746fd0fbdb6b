// The project file (.art): an INI text file holding what the main window's
// controls show, so that a design can be saved and loaded again.
//
// TProjectSettings is the file's content as plain values; ProjectKeys lists
// its sections and keys in the order they are written, and both the writer
// and the reader walk that one table. A member's initial value is what a load
// gives a key that the file lacks or that does not parse.
//
// Sections, in order: text, font, texture, color, gradual, shadow, effect,
// stroke and glow.
// The first six are those every project file has always had; effect (the
// text's blur, alpha, angle, noise and spray) came later, so older files lack
// it and its values are optional: a load leaves those boxes as they are.
// Stroke, glow and LetterSpacing (in effect) came last; a file without them
// loads with all three off.
//
// Adding a section: members in TProjectSettings, its keys at the end of the
// table in ProjectFile.cpp (after every section already there, so older
// files read as before), and the lines that set its controls in
// MainFormProject.cpp. Its name then also makes a file a project.
//
// The window's value boxes clamp what they are given, so the ranges live
// there, not here. Colours are TColor values written as signed integers.
#pragma once

#include "app/MainForms.h"
#include "document/ProjectPictures.h" // ProjectPicturePath
#include "platform/Types.h"

#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <variant>

class TIniFile;
class TPicture;

struct TProjectSettings {
    // text
    QString text = QString::fromLatin1(LettrivexTitle);
    // font
    QString font = QStringLiteral("Arial"); // face name; empty for no selection
    int size = 33;
    bool bold = false;
    bool italic = false;
    bool outline = false;
    bool strikeOut = false;
    bool underline = false;
    bool horzMirror = false;
    bool vertMirror = false;
    // texture
    bool texture = false;
    QString image;  // full path of the texture picture's file; empty for none
    int style = 1;  // TextureComboBox item index: 0 Normal, 1 Tile, 2 Stretched, 3 Center, -1 none
    // color
    TColor textColor = clBlack;
    TColor backgroundColor = clWhite;
    bool transparent = false;
    // gradual
    bool gradual = false;
    TColor startColor = clWhite;
    TColor endColor = clBlack;
    int layout = 0; // GradualComboBox item index, -1 none
    // shadow
    bool shadow = false;
    TColor shadowColor = clBlack;
    int shadowBlur = 80;
    int shadowAlpha = 70;
    int offsetX = 2;
    int offsetY = 2;
    // effect: absent from older files
    std::optional<int> blur;
    std::optional<int> alpha;
    std::optional<int> angle;
    std::optional<int> noise;
    std::optional<int> spray;

    // Letter spacing (in effect), stroke and glow: absent from older files,
    // which load with all three off.
    int letterSpacing = 0;
    // stroke
    bool stroke = false;
    TColor strokeColor = 0x0000FF;
    int strokeWidth = 3;
    // glow
    bool glow = false;
    TColor glowColor = 0x00D7FF;
    int glowSize = 10;
    int glowStrength = 75;
};

// Where one key's value lives in TProjectSettings; the member's type is the
// key's type in the file.
using TProjectField = std::variant<QString TProjectSettings::*, int TProjectSettings::*, bool TProjectSettings::*,
                                   std::optional<int> TProjectSettings::*>;

struct TProjectKey {
    const char16_t* section;
    const char16_t* key;
    TProjectField field;
};

// Every key of a project file, in the order written.
std::span<const TProjectKey> ProjectKeys();

// Writes every key (an optional one only when it holds a value) into ini,
// which the caller then saves with UpdateFile.
void WriteProjectSettings(TIniFile& ini, const TProjectSettings& settings);

// Reads every key; a missing or unreadable one keeps its initial value.
TProjectSettings ReadProjectSettings(const TIniFile& ini);

// Reads the project file `fileName`. An empty file, or no file of that name,
// gives every default. Raises EPlatformError naming the file when it cannot
// be read, or when it holds text but none of the project's sections ("it is
// not a Lettrivex project"). A text longer than MaxTextLength comes back cut
// to that length (see RequireWholeText).
TProjectSettings ReadProjectFile(const QString& fileName);

// Raises EPlatformError naming the file and the limit when the project's text
// is longer than the text box holds (MaxTextLength), which ReadProjectFile
// would cut: the window refuses such a project rather than open it cut. (The
// command line makes its own check: there --text may take the text's place.)
void RequireWholeText(const QString& fileName);

// The texture picture a project names, decoded before anything changes.
struct TProjectPicture {
    std::unique_ptr<TPicture> picture; // null when there is none to show
    // Why the picture is left out ("Cannot read picture <path>: <reason>"),
    // empty when nothing is: a file that does not decode, or a missing one
    // while the texture is on (with it off, a missing picture shows nowhere).
    QString problem;
};
TProjectPicture ReadProjectPicture(const QString& projectFile, const TProjectSettings& settings);
