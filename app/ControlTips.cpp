/*
 * Applies two tables to a window that is already built. The first finds controls by object name
 * and gives them tooltips, adding the range and unit when the control is a TSpinEdit; the second
 * finds labels by their group and present text and replaces that text. A row that matches nothing
 * is skipped without a message, so a renamed control or a reworded label quietly loses its tip or
 * unit.
 */
#include "app/ControlTips.h"

#include "app/Controls.h"
#include "app/MainForms.h"

#include <QLabel>

namespace {
// One tooltip. Name is read as Latin-1, but Tip and Unit as UTF-8, because a unit can be the
// degree sign.
struct ControlTip {
    const char* Name; // the control's object name, "Group/Name" where another part of the window uses it too
    const char* Tip;
    // Has an effect on a TSpinEdit alone; for any other control it is not read.
    const char* Unit; // a value box's unit, shown with its range; "" for none
};

// A name without a group is looked up in the whole window and the first match gets the tip, so a
// name used in several places needs its group in front. Leave ranges out of the tips, as they are
// added at run time: with limits of 1 to 200, SizeSpinEdit would read "Font size: 1 to 200 pt".
const ControlTip ControlTips[] = {
    {"TextEdit", "The text to draw, one line", ""},
    {"FontCombox", "The typeface of the text", ""},
    {"FontButton", "Choose face, style and size in the font dialog", ""},
    {"BoldCheckBox", "Bold letters", ""},
    {"ItalicCheckBox", "Slanted letters", ""},
    {"StrikeOutCheckBox", "A line through the text", ""},
    {"UnderlineCheckBox", "A line under the text", ""},
    {"VertMirrorCheckBox", "Mirrors the drawing top to bottom", ""},
    {"HorzMirrorCheckBox", "Mirrors the drawing left to right", ""},
    {"OutlineCheckBox", "Draws only the letters' outlines", ""},
    {"SizeSpinEdit", "Font size", "pt"},
    {"AngleSpinEdit", "Turns the text counter-clockwise", "\u00b0"},
    {"SpacingSpinEdit", "Extra room between letters; negative moves them closer", "px"},
    {"BlurSpinEdit", "Softens the letters: the strength of the blur", ""},
    {"NoiseSpinEdit", "Grain added to the text's colour: how far each pixel may stray, in grey levels", ""},
    {"AlphaSpinEdit", "How opaque the text is", "%"},
    {"SpraySpinEdit", "Scatters the letters' pixels up to this far", "px"},
    {"TextureCheckBox", "Fills the letters with a picture instead of a colour", ""},
    {"ImagePanel", "The texture's picture: click to choose one", ""},
    {"Image", "The texture's picture: click to choose one", ""},
    {"TextureComboBox", "How the texture's picture fills the letters", ""},
    {"TextColorShape", "The text's colour: click to choose", ""},
    {"BackgroundColorShape", "The colour behind the text: click to choose", ""},
    {"TransparentCheckBox", "Exports and copies with a transparent background", ""},
    {"GradualCheckBox", "Fills the letters with a gradient from the start to the end colour", ""},
    {"StartColorShape", "The gradient's first colour: click to choose", ""},
    {"EndColorShape", "The gradient's last colour: click to choose", ""},
    {"GradualComboBox", "The gradient's direction", ""},
    {"ShadowCheckBox", "Casts a shadow behind the text", ""},
    {"ShadowColorShape", "The shadow's colour: click to choose", ""},
    {"ShadowBlurSpinEdit", "Softens the shadow: the strength of the blur", ""},
    {"ShadowAlphaSpinEdit", "How opaque the shadow is", "%"},
    {"OffsetXSpinEdit", "Moves the shadow right (negative: left)", "px"},
    {"OffsetYSpinEdit", "Moves the shadow down (negative: up)", "px"},
    {"StrokeCheckBox", "A band of colour round the letters' outside edge", ""},
    {"StrokeColorShape", "The stroke's colour: click to choose", ""},
    {"StrokeWidthSpinEdit", "The stroke's width", "px"},
    {"GlowCheckBox", "A soft halo round the letters", ""},
    {"GlowColorShape", "The glow's colour: click to choose", ""},
    {"GlowSizeSpinEdit", "Glow size: how far the halo reaches", "px"},
    {"GlowStrengthSpinEdit", "How strong the halo is at the letters", "%"},
    {"ImageGroupBox/SizeModeComboBox", "Image size: the preview's, fitted to the text (plus the margin), or fixed", ""},
    {"ImageGroupBox/WidthSpinEdit", "The fixed image's width", "px"},
    {"ImageGroupBox/HeightSpinEdit", "The fixed image's height", "px"},
    {"ImageGroupBox/MarginSpinEdit", "Room round the text when the image is fitted to it", "px"},
    {"ImageGroupBox/ScaleComboBox", "Draws everything this many times larger, for dense screens and print", ""},
    {"ImageGroupBox/BackgroundButton", "Choose a picture to put behind the text", ""},
    {"ImageGroupBox/BackgroundModeComboBox", "How the background picture fills the image", ""},
    {"ImageGroupBox/BackgroundRemoveButton", "Takes the background picture away", ""},
    {"ImageGroupBox/CopyButton", "Copies the image to the clipboard (Ctrl+C)", ""},
    {"WebLabel", "Opens the program's web page", ""},
    {"EffectTabBar", "Pages of effect settings", ""},
    {"FiguresComboBox", "How the font draws digits: its own way, old-style or tabular", ""},
};

// The labels that name a unit or tell a size apart, by the group they are in
// and their text.
struct LabelText {
    // The object name of the enclosing widget. It is needed because the text alone is ambiguous:
    // "Size:" occurs in the font, glow and image groups, and each gets a different new text.
    const char* Group;
    // Must equal the label's text exactly, colon included, as it stands before the change.
    const char* Text;
    const char* Shown;
};

// No new text is also an old text of the same group, so a second pass over the window finds
// nothing left to change.
const LabelText LabelTexts[] = {
    {"FontGroupBox", "Size:", "Font size (pt):"},
    {"FontGroupBox", "Angle:", "Angle (\u00b0):"},
    {"FontGroupBox", "Alpha:", "Alpha (%):"},
    {"FontGroupBox", "Spray:", "Spray (px):"},
    {"FontGroupBox", "Spacing:", "Spacing (px):"},
    {"ShadowGroupBox", "Alpha:", "Alpha (%):"},
    {"StrokeGroupBox", "Width:", "Width (px):"},
    {"GlowGroupBox", "Size:", "Glow size (px):"},
    {"GlowGroupBox", "Strength:", "Strength (%):"},
    {"ImageGroupBox", "Size:", "Image size:"},
    {"ImageGroupBox", "Margin:", "Margin (px):"},
};

// Sets a word-like unit off with a space and joins a sign to the number: "-50 to 50 px", but "0 to
// 100%". Without a unit the gap is empty too, so the text does not end in a space.
QString RangeText(const TSpinEdit& box, const QString& unit)
{
    const QString gap = unit.isEmpty() || unit == QStringLiteral("\u00b0") || unit == QStringLiteral("%")
                            ? QString()
                            : QStringLiteral(" ");
    // Gap and unit go in together as the last step, so a unit of "%" is not scanned again for
    // markers.
    return QStringLiteral("%1 to %2%3%4").arg(box.MinValue()).arg(box.MaxValue()).arg(gap, unit);
}
} // namespace

// The limits are copied into the text here, so a box whose range is changed later keeps its old
// tip until this runs again.
void InstallControlTips(TMainForm& form)
{
    for (const ControlTip& row : ControlTips) {
        // "ImageGroupBox/CopyButton" splits into the group to search in and the control's name. A
        // plain name gives one part, which is then both first and last, and the search starts at
        // the window.
        const QStringList path = QString::fromLatin1(row.Name).split(u'/');
        const QWidget* within = path.size() > 1 ? form.findChild<QWidget*>(path.first()) : &form;
        // The search goes through all levels below, so a control may sit deeper than directly in
        // its group. A missing group ends as a null control and is skipped like a missing control.
        auto* control = within ? within->findChild<QWidget*>(path.last()) : nullptr;
        if (!control)
            continue;
        QString tip = QString::fromUtf8(row.Tip);
        // The cast gives null for anything but a TSpinEdit, and the tip then stays as the table
        // has it.
        if (const auto* box = qobject_cast<const TSpinEdit*>(control))
            tip += QStringLiteral(": ") + RangeText(*box, QString::fromUtf8(row.Unit));
        control->setToolTip(tip);
    }
    for (const LabelText& row : LabelTexts) {
        const auto* group = form.findChild<QWidget*>(QString::fromLatin1(row.Group));
        if (!group)
            continue;
        // Changes every label in the group that has this text, at any depth, and not just the
        // first.
        for (QLabel* label : group->findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8(row.Text))
                label->setText(QString::fromUtf8(row.Shown));
    }
}
