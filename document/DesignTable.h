// The field table: every field of TDesign once, with what the rest of the
// program needs to know about it: its name as a person reads it ("Shadow
// Blur", as an undo step is named), where a project file keeps it (section
// and key), what kind of value it is, its range and what a file without the
// key gives. The project reader and writer walk it (ProjectDesign.h), and so
// can anything else that lists the settings (options, a JSON form): each row
// holds a pointer to its member, and VisitField hands the walker the field
// with its own type.
//
// Rows come in the order a project file holds its keys; the two pictures,
// which a file names only through their paths, come last.
//
// The start-up value of a field is TDesign{}'s. A file without the key gives
// that value, except where Missing says otherwise: the effect section's five
// values, which older files lack, keep the value of the design the file is
// read onto, and the colours of the five switched groups, whose start-up
// value is the window colour of a disabled swatch, take a colour of their
// own (white and black for the gradient, black for the shadow, the stroke's
// red and the glow's gold), and whether emoji take the fill, which files made
// before colour emoji lack, is what such a file drew: on when its text holds
// an emoji.
//
// Ranges are the window's value boxes' and lists'. A value box clamps what a
// file holds into its range; a list takes an index outside it as no
// selection (-1), which is how a file with such an index loads.
#pragma once

#include "engine/Design.h"
#include "platform/Types.h"

#include <QString>

#include <span>
#include <type_traits>
#include <variant>
#include <vector>

enum class TDesignFieldKind {
    Text,     // free text: the text itself, the font's face name
    Path,     // a picture's file, as the project names it; empty for none
    Switch,   // on or off
    Number,   // an integer within [Min, Max]; out of range it is clamped
    Colour,   // a TColor (0x00BBGGRR or a system colour), stored as a signed integer
    ListItem, // an item of a list within [Min, Max], -1 for none; out of range it is none
    Picture,  // a picture read from the file PicturePath names; not a key of the file
};

// What a project file without the key (or with a value that does not parse)
// gives the field.
enum class TMissingKey {
    StartUpValue, // TDesign{}'s value
    KeepsValue,   // the value of the design the file is read onto
    GivesColour,  // MissingColour
    // MissingSwitch(the design read so far): a switch that files made before
    // it lack, read as such a file was drawn. A style sets it only when it
    // holds it.
    FromDesign,
};

// When the writer writes the row's section.
enum class TWrittenWhen {
    Always,
    SectionChanged, // when one of the section's values differs from start-up ([image])
    SectionHasPath, // when the section's path is set ([background], [fontfile])
    UnlikeMissing,  // when the value differs from what a file without the key gives
    Never,          // a picture: the file names it by its path
};

using TDesignMember = std::variant<QString TDesign::*, bool TDesign::*, int TDesign::*, TDesignSizeMode TDesign::*,
                                   TDesignPicture TDesign::*>;

struct TDesignRow {
    const char16_t* Name;    // as a person reads it
    const char16_t* Section; // the project file's section; empty for a picture
    const char16_t* Key;     // the project file's key; empty for a picture
    TDesignMember Member;
    TDesignFieldKind Kind;
    int Min = 0; // Number and ListItem
    int Max = 0;
    TMissingKey Missing = TMissingKey::StartUpValue;
    TColor MissingColour = 0;
    TWrittenWhen Written = TWrittenWhen::Always;
    // Edited by typing (the text box and the value boxes): a burst of typing
    // in one field is one undo step.
    bool Typed = false;
    // For a picture: the field naming its file.
    QString TDesign::*PicturePath = nullptr;
    // For TMissingKey::FromDesign: what a file without the key gives.
    bool (*MissingSwitch)(const TDesign&) = nullptr;

    bool IsKey() const { return Kind != TDesignFieldKind::Picture; }
};

// Every row, keys in the project file's order, then the pictures.
std::span<const TDesignRow> DesignRows();

// The row of a member, or null for a member the table does not hold.
template <typename T>
const TDesignRow* DesignRowOf(T TDesign::*member)
{
    for (const TDesignRow& row : DesignRows())
        if (const auto* held = std::get_if<T TDesign::*>(&row.Member); held && *held == member)
            return &row;
    return nullptr;
}

// Calls visit with the row's field of `design` (const or not) as a reference
// of the field's own type, and returns what it returns.
template <typename Design, typename Visit>
decltype(auto) VisitField(const TDesignRow& row, Design& design, Visit&& visit)
{
    static_assert(std::is_same_v<std::remove_const_t<Design>, TDesign>);
    return std::visit([&](auto member) -> decltype(auto) { return visit(design.*member); }, row.Member);
}

// Whether the row's field holds the same value in both designs (pictures by
// their pixels, as TDesign's equality compares them).
bool SameField(const TDesignRow& row, const TDesign& a, const TDesign& b);

// The rows whose fields differ between a and b, in the table's order: what an
// undo step changes, named after one of them, and whether it is typing in a
// single field.
std::vector<const TDesignRow*> DifferingRows(const TDesign& a, const TDesign& b);
