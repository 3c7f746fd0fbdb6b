/*
 * Builds the effect panel's pages for the depth effects from one static table and finds their
 * controls again by name. AddTo makes one object as a child of the form. Its constructor walks the
 * table page by page, group by group, makes a widget for each row, connects it to the form's
 * handlers and files it in FControls. Control finds that object among the form's children and
 * looks the name up in the same hash, which is how DesignBindings.cpp reaches the widgets. Ranges
 * come from the design table and start values from a default TDesign, so neither is repeated here.
 */
#include "app/DepthEffectsPages.h"

#include "app/Controls.h"
#include "app/EffectPanel.h"
#include "app/MainForms.h"
#include "document/DesignTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <vector>

namespace {
// The constructor gives the object this name and Control searches the form for it, so both must
// use this one constant.
constexpr char RegistryName[] = "DepthEffectsPages";

// One control of a page: its kind, object name, caption, tooltip and, for a
// value box, the field whose range it takes.
enum class TKind { Switch, Value, List, Swatch, Text };
// Kind decides which of the optional members are read. Value, List and Swatch use Field without a
// check and List also splits Items, so those rows must fill them in; Switch and Text rows leave
// both null.
struct TControlRow {
    TKind Kind;
    // This is the object name and the key in FControls, and DesignBindings.cpp asks for the
    // control by the same spelling. It must be unique over all the pages, as a second insert under
    // one name would replace the first.
    const char* Name;
    // A Switch shows it as its own text; the other kinds get it as a label beside the control.
    const char* Caption;
    const char* Tip;
    int TDesign::*Field = nullptr;    // Value: its range and start; List and Swatch: its start
    const char* Items = nullptr;      // List: "|" between the items
};

// A group of controls under its switch (the first control), in three columns.
struct TGroupRows {
    const char* Title;
    std::vector<TControlRow> Controls;
};

struct TPageRows {
    const char* Title;
    std::vector<TGroupRows> Groups;
};

// The table is built on the first call and kept, so the reference stays valid. Its order is the
// order of the pages and, within a group, of the cells in the grid. The texts pass through tr()
// only when the widgets are made, so the table itself is not tied to a language.
const std::vector<TPageRows>& Pages()
{
    using K = TKind;
    static const std::vector<TPageRows> pages{
        {"Bevel",
         {{"Bevel and emboss",
           {{K::Switch, "BevelCheckBox", "Bevel", "Shades the letters as a raised or sunk surface under a light"},
            {K::List, "BevelStyleComboBox", "Style:", "Where the slopes lie: inside the letters, round them, half and half, or a groove at the edge",
             &TDesign::BevelStyle, "Inner bevel|Outer bevel|Emboss|Pillow emboss"},
            {K::List, "BevelTechniqueComboBox", "Technique:", "Rounded (smooth) or straight (chisel) slopes",
             &TDesign::BevelTechnique, "Smooth|Chisel"},
            {K::Value, "BevelSizeSpinEdit", "Size (px):", "How wide the slopes are, 0 to 250 px", &TDesign::BevelSize},
            {K::Value, "BevelDepthSpinEdit", "Depth (%):", "How steep the slopes look, 1 to 1000%", &TDesign::BevelDepth},
            {K::Value, "BevelSoftenSpinEdit", "Soften (px):", "Blurs the surface, 0 to 16 px", &TDesign::BevelSoften},
            {K::List, "BevelDirectionComboBox", "Direction:", "Raised toward the light (up) or pushed in (down)",
             &TDesign::BevelDirection, "Up|Down"},
            {K::Value, "LightAngleSpinEdit", "Light (\u00b0):", "Where the light comes from, 0 to 360\u00b0: 0 from the right, 90 from above",
             &TDesign::LightAngle},
            {K::Value, "LightAltitudeSpinEdit", "Altitude (\u00b0):", "How high the light stands over the page, 0 to 90\u00b0",
             &TDesign::LightAltitude},
            {K::Swatch, "BevelHighlightColorShape", "Highlight:", "The colour of the lit slopes: click to choose it", &TDesign::BevelHighlightColor},
            {K::Value, "BevelHighlightOpacitySpinEdit", "Highlight (%):", "The highlight's opacity, 0 to 100%",
             &TDesign::BevelHighlightOpacity},
            {K::Swatch, "BevelShadowColorShape", "Shadow:", "The colour of the slopes away from the light: click to choose it", &TDesign::BevelShadowColor},
            {K::Value, "BevelShadowOpacitySpinEdit", "Shadow (%):", "The bevel's shadow's opacity, 0 to 100%",
             &TDesign::BevelShadowOpacity}}}}},
        {"Inner",
         {{"Inner shadow",
           {{K::Switch, "InnerShadowCheckBox", "Inner shadow", "A shadow the letters' edge casts into them, away from its light"},
            {K::Swatch, "InnerShadowColorShape", "Color:", "The inner shadow's colour: click to choose it", &TDesign::InnerShadowColor},
            {K::Value, "InnerShadowOpacitySpinEdit", "Opacity (%):", "The inner shadow's opacity, 0 to 100%", &TDesign::InnerShadowOpacity},
            {K::Value, "InnerShadowAngleSpinEdit", "Angle (\u00b0):", "Where its light comes from, 0 to 360\u00b0", &TDesign::InnerShadowAngle},
            {K::Value, "InnerShadowDistanceSpinEdit", "Distance (px):", "How far the edge casts it, 0 to 100 px",
             &TDesign::InnerShadowDistance},
            {K::Value, "InnerShadowSizeSpinEdit", "Blur (px):", "How far it is blurred, 0 to 250 px", &TDesign::InnerShadowSize},
            {K::Value, "InnerShadowChokeSpinEdit", "Choke (%):", "How much of its blur is solid instead, 0 to 100%",
             &TDesign::InnerShadowChoke}}},
          {"Inner glow",
           {{K::Switch, "InnerGlowCheckBox", "Inner glow", "A glow inside the letters, from their edge in or from their middle out"},
            {K::Swatch, "InnerGlowColorShape", "Color:", "The inner glow's colour: click to choose it", &TDesign::InnerGlowColor},
            {K::Value, "InnerGlowOpacitySpinEdit", "Opacity (%):", "The inner glow's opacity, 0 to 100%", &TDesign::InnerGlowOpacity},
            {K::Value, "InnerGlowSizeSpinEdit", "Reach (px):", "How far in it reaches, 0 to 250 px", &TDesign::InnerGlowSize},
            {K::Value, "InnerGlowChokeSpinEdit", "Choke (%):", "How much of its reach is solid, 0 to 100%",
             &TDesign::InnerGlowChoke},
            {K::List, "InnerGlowSourceComboBox", "Source:", "Glowing from the edge inward, or from the centre outward",
             &TDesign::InnerGlowSource, "Edge|Centre"}}}}},
        {"Strokes",
         {{"Stroke position",
           {{K::List, "StrokePositionComboBox", "Position:", "Where the Edges page's stroke lies against the letters' edge",
             &TDesign::StrokePosition, "Outside|Centre|Inside"}}},
          {"Second stroke",
           {{K::Switch, "Stroke2CheckBox", "Second stroke", "A second band round the first stroke (or round the letters without one)"},
            {K::Swatch, "Stroke2ColorShape", "Color:", "The second stroke's colour: click to choose it", &TDesign::Stroke2Color},
            {K::Value, "Stroke2WidthSpinEdit", "Width (px):", "The second band's width, 1 to 64 px", &TDesign::Stroke2Width}}}}},
        {"3-D",
         {{"Extrusion",
           {{K::Switch, "ExtrudeCheckBox", "Extrude", "Depth behind the letters: they and their depth cast the shadow"},
            {K::Value, "ExtrudeLengthSpinEdit", "Length (px):", "How deep, 0 to 200 px", &TDesign::ExtrudeLength},
            {K::Value, "ExtrudeAngleSpinEdit", "Angle (\u00b0):", "The direction it goes, 0 to 360\u00b0: 0 to the right, 90 up",
             &TDesign::ExtrudeAngle},
            {K::Swatch, "ExtrudeFrontColorShape", "Front:", "Its colour at the letters: click to choose it", &TDesign::ExtrudeFrontColor},
            {K::Swatch, "ExtrudeBackColorShape", "Back:", "Its colour at the far end: click to choose it", &TDesign::ExtrudeBackColor},
            {K::List, "ExtrudeShadingComboBox", "Sides:", "Flat, or lit by the Bevel page's light", &TDesign::ExtrudeShading,
             "Flat|Lit"}}},
          {"Reflection",
           {{K::Switch, "ReflectionCheckBox", "Reflection", "The drawing mirrored below itself, fading out; fit to text makes room"},
            {K::Value, "ReflectionHeightSpinEdit", "Height (%):", "How much of the drawing it mirrors, 0 to 100%",
             &TDesign::ReflectionHeight},
            {K::Value, "ReflectionGapSpinEdit", "Gap (px):", "Between the letters and the reflection, 0 to 200 px",
             &TDesign::ReflectionGap},
            {K::Value, "ReflectionOpacitySpinEdit", "Opacity (%):", "At its top, 0 to 100%, fading to nothing",
             &TDesign::ReflectionOpacity}}}}},
        {"Stops",
         {{"Gradient stops",
           {{K::Text, "GradientStopsEdit", "Stops:",
             "With Gradual ticked: 2 to 8 colours at positions in percent, as #RRGGBB@0,#RRGGBB@50,...; empty for the layout's two colours"},
            {K::Value, "GradientAngleSpinEdit", "Angle (\u00b0):", "The stops' direction, 0 to 360\u00b0: 0 left to right, 90 upward",
             &TDesign::GradientAngle},
            {K::Switch, "GradientRadialCheckBox", "Radial", "The stops round a centre instead of along the angle"},
            {K::Value, "GradientCentreXSpinEdit", "Centre X (%):", "The radial centre across the text, 0 to 100%",
             &TDesign::GradientCentreX},
            {K::Value, "GradientCentreYSpinEdit", "Centre Y (%):", "The radial centre down the text, 0 to 100%",
             &TDesign::GradientCentreY},
            {K::Value, "GradientRadiusSpinEdit", "Radius (%):", "The radial reach, 1 to 1000% of half the text's diagonal",
             &TDesign::GradientRadius}}}}},
    };
    return pages;
}

// Counts the characters a number takes up when written out, the minus sign included: 250 gives 3,
// 0 gives 1, and -15 starts at 2 for the sign and first digit and ends at 3.
int Digits(int value)
{
    int digits = value < 0 ? 2 : 1;
    for (int v = value < 0 ? -value : value; v >= 10; v /= 10)
        ++digits;
    return digits;
}
} // namespace

void TDepthEffectsPages::AddTo(TMainForm& form)
{
    // The form is the parent and deletes the object, so the pointer need not be kept. A second
    // call would build a second set of pages.
    new TDepthEffectsPages(form);
}

QWidget* TDepthEffectsPages::Control(const TMainForm& form, const QString& name)
{
    // Only the form's direct children are searched, which is enough because the object is parented
    // straight to the form. The hash gives a null pointer for a name it does not hold.
    const auto* pages =
        form.findChild<const TDepthEffectsPages*>(QLatin1String(RegistryName), Qt::FindDirectChildrenOnly);
    return pages ? pages->FControls.value(name) : nullptr;
}

TDepthEffectsPages::TDepthEffectsPages(TMainForm& form)
    : QObject(&form)
{
    setObjectName(QLatin1String(RegistryName));
    // A default design supplies the start values, so the controls and a newly made TDesign agree
    // from the beginning.
    const TDesign startUp;
    for (const TPageRows& pageRows : Pages()) {
        auto* page = new QWidget;
        // The name is made from the untranslated title, so it is the same in every language:
        // "Bevel" gives "BevelPage" and "3-D" gives "3DPage".
        page->setObjectName(QStringLiteral("%1Page").arg(QString::fromLatin1(pageRows.Title).remove(u'-')));
        auto* column = new QVBoxLayout(page);
        for (const TGroupRows& groupRows : pageRows.Groups) {
            auto* group = new QGroupBox(tr(groupRows.Title), page);
            auto* grid = new QGridLayout(group);
            QCheckBox* groupSwitch = nullptr;
            std::vector<QWidget*> governed;
            // Counts the cells filled below the switch's row; the switch itself takes none.
            int cell = 0;
            for (const TControlRow& entry : groupRows.Controls) {
                // Each TKind has a case below that sets this. A new kind without one would leave
                // it null for the setObjectName call after the switch.
                QWidget* control = nullptr;
                switch (entry.Kind) {
                case TKind::Switch: {
                    auto* box = new QCheckBox(tr(entry.Caption), group);
                    // QCheckBox emits toggled for a change made by code as well as by a click, so
                    // ticking the box during a load also reaches TextEditChange.
                    connect(box, &QCheckBox::toggled, &form, &TMainForm::TextEditChange);
                    control = box;
                    break;
                }
                case TKind::Value: {
                    auto* box = new TSpinEdit(group);
                    // The row is dereferenced as it comes, so a Value's field must have an entry
                    // in the design table.
                    const TDesignRow& row = *DesignRowOf(entry.Field);
                    box->SetMinValue(row.Min);
                    box->SetMaxValue(row.Max);
                    // The longer of the two limits sets the length, because a negative minimum can
                    // need more room than the maximum: -100 to 100 needs 4 characters, 0 to 250
                    // needs 3.
                    box->SetMaxLength(std::max(Digits(row.Min), Digits(row.Max)));
                    box->SetValue(startUp.*entry.Field);
                    // Connected after the start value is in, so filling the box does not run the
                    // form's handler.
                    connect(box, &TSpinEdit::Change, &form, &TMainForm::TextEditChange);
                    control = box;
                    break;
                }
                case TKind::List: {
                    auto* list = new QComboBox(group);
                    // The position in the list is the number the design stores: for the bevel's
                    // style, 0 is "Inner bevel" and 3 is "Pillow emboss". The whole string is
                    // translated before it is split, so a translation must keep the bars and the
                    // order.
                    list->addItems(tr(entry.Items).split(u'|'));
                    list->setCurrentIndex(startUp.*entry.Field);
                    // QComboBox emits activated only when a person picks an item, not for
                    // setCurrentIndex, so a selection made by code does not come through here.
                    connect(list, &QComboBox::activated, &form, &TMainForm::TextEditChange);
                    control = list;
                    break;
                }
                case TKind::Swatch: {
                    auto* swatch = new TShape(group);
                    swatch->SetBrushColor(startUp.*entry.Field);
                    connect(swatch, &TShape::MouseDown, &form, &TMainForm::TextColorShapeMouseDown);
                    control = swatch;
                    break;
                }
                case TKind::Text: {
                    auto* edit = new QLineEdit(group);
                    // The placeholder only shows the format. It is not the box's text, so an
                    // untouched box still reads as empty.
                    edit->setPlaceholderText(QStringLiteral("#FFFFFF@0,#FFD700@50,#8B4513@100"));
                    connect(edit, &QLineEdit::textChanged, &form, &TMainForm::TextEditChange);
                    control = edit;
                    break;
                }
                }
                control->setObjectName(QLatin1String(entry.Name));
                control->setToolTip(tr(entry.Tip));
                // The hash only points at the widgets; each belongs to its group box.
                FControls.insert(QLatin1String(entry.Name), control);
                // The group's switch across the top; the others in label and
                // control pairs, three pairs a row.
                if (entry.Kind == TKind::Switch && !groupSwitch) {
                    // The switch spans all six columns of row 0 and skips the governed list, so
                    // turning it off never disables the switch itself.
                    groupSwitch = static_cast<QCheckBox*>(control);
                    grid->addWidget(control, 0, 0, 1, 6);
                    continue;
                }
                // Each pair takes two grid columns, below the switch in row 0. Cell 4 lands in row
                // 2 with its label in column 2 and its control in column 3; the twelve controls
                // under the Bevel switch fill rows 1 to 4.
                const int row = 1 + cell / 3, col = 2 * (cell % 3);
                ++cell;
                if (entry.Kind == TKind::Switch) {
                    grid->addWidget(control, row, col, 1, 2);
                } else {
                    auto* label = new QLabel(tr(entry.Caption), group);
                    label->setBuddy(control);
                    grid->addWidget(label, row, col);
                    // Left alignment keeps a swatch at its own width; the empty alignment lets the
                    // other controls fill their cell.
                    grid->addWidget(control, row, col + 1, entry.Kind == TKind::Swatch ? Qt::AlignLeft : Qt::Alignment());
                    // The label is enabled and disabled along with its control.
                    governed.push_back(label);
                }
                governed.push_back(control);
            }
            // A group without a switch, such as "Stroke position", is left enabled throughout.
            if (groupSwitch) {
                // The list is captured by value because the slot outlives this pass of the loop.
                const auto follow = [governed](bool on) {
                    for (QWidget* w : governed)
                        w->setEnabled(on);
                };
                // The box starts unticked and toggled fires only on a change, so the first state
                // has to be set by hand.
                follow(false);
                // This slot is connected after the form's, and Qt calls slots in the order of
                // connection, so TextEditChange has already run when the controls change state.
                connect(groupSwitch, &QCheckBox::toggled, this, follow);
            }
            column->addWidget(group);
        }
        // The stretch takes the spare height, which keeps the groups together at the top of the
        // page.
        column->addStretch(1);
        form.EffectPanel().AddPage(page, tr(pageRows.Title));
    }
}
