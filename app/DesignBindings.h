// The binding table: each control of the main window that edits the design
// once, with the design's field it holds (its row of the field table,
// document/DesignTable.h) and how it reads and writes it. The window's
// transfer, its project load and save, undo and crash recovery all move
// values through here.
//
// Rows come in the window's order: top to bottom as the controls stand, each
// group's switch before its colours, the texture's picture last. An undo step
// is named after its first differing row in this order, which is not the
// project file's.
//
// Writing comes in two kinds:
//   - as a person's change (a load, a style): through the controls' own
//     setters with their events on, in the order a load has always set them
//     (LoadOrder), so each switch parks and restores its colours and each
//     change runs its own transfer, drawing from the window's random
//     generator in the same sequence as ever;
//   - as a restore (undo): with the controls' events held, each value box
//     given back its exact text and each swatch its parked colour, and then
//     one transfer.
#pragma once

#include "engine/Design.h"
#include "platform/Types.h"

#include <QString>

#include <functional>
#include <span>
#include <vector>

class QWidget;
class TIniFile;
class TMainForm;
struct TDesignRow;

enum class TBindingKind {
    TextBox,           // the text box of lines (TextBox.h) or a QLineEdit: its text
    FaceList,          // FontCombox: the face asked for (TMainForm::FontFaceName, SelectFontFace)
    ValueBox,          // a TSpinEdit: its value; its exact text is kept for undo
    ImageValueBox,     // a value box of the image part: its value within the row's range
    CheckBox,          // a QCheckBox: ticked or not
    ListItem,          // a QComboBox: the item's index, -1 for none
    SizeModeList,      // the image's size mode list: its item, no selection as the first
    ScaleList,         // the image's scale list: item k is the scale k + 1
    Swatch,            // a TShape: its colour; a switched group's swatch also parks one in its tag
    BackgroundSwatch,  // the background's TShape: its colour is parked while Transparent is ticked
    TexturePath,       // the picture box's hint: the texture's file
    TexturePicture,    // the label's texture picture (the picture box shows the same)
    BackgroundPath,    // the image part's background picture file
    BackgroundMode,    // the image part's background placement list, no selection as the first
    BackgroundPicture, // the label's background picture
    FontFile,          // the window's font file (TMainForm::FontFile)
};

struct TDesignBinding {
    const TDesignRow* Row; // the design's field, named as a person reads it
    TBindingKind Kind;
    // The control; null for the pictures, which live in the label.
    QWidget* (*Control)(const TMainForm&);
    // A swatch that parks its colour in its tag: while its group's switch is
    // off, or (the background's) while Transparent is ticked.
    bool Parks = false;
};

// Every binding, in the window's order.
std::span<const TDesignBinding> DesignBindings();

// Whether the binding's control is there: a part added to the window after
// its first steps (the print size row) holds nothing until then, and its
// field keeps its start-up value.
bool ControlPresent(const TDesignBinding& binding, const TMainForm& form);

// The design as the controls show it: what a save writes and the transfer
// sets the label from. A disabled swatch shows, and gives, the window colour;
// the background's colour is the person's, parked or not.
TDesign DesignShown(const TMainForm& form);

// What only the window holds of a binding: a value box's exact text ("", "-",
// "007" as typed) and a swatch's parked colour. Empty (0) for the others.
QString ExactText(const TDesignBinding& binding, const TMainForm& form);
TColor ParkedColour(const TDesignBinding& binding, const TMainForm& form);

// Writes a design into the controls as a project load does, with every
// control's events on (see above). `holds` says whether the source holds a
// row whose missing key keeps the window's value (the effect's first five);
// a row it does not hold is left as the control shows it.
void ShowDesignAsLoaded(TMainForm& form, const TDesign& design, const std::function<bool(const TDesignRow&)>& holds);

// Writes one binding's value with the control's events held, for a restore:
// value boxes take `exact` when given (the text as it was typed), switched
// swatches `parked` as their tag.
void RestoreBinding(const TDesignBinding& binding, TMainForm& form, const TDesign& design, const QString& exact,
                    TColor parked);
