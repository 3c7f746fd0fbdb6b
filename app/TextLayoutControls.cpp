/*
 * Builds the controls for alignment, line spacing, path, warp and fitting, and connects them to
 * the window. The constructor puts two of them beside the text box and the path and warp ones on
 * pages of the effect panel; the two fitting check boxes stay children of the form until
 * PlaceInImageGroup moves them. A change in a control goes to the form's TextEditChange, and
 * UpdateEnabled greys out what the chosen path shape or warp does not use. The form's text box,
 * its group layout and the effect panel must exist before construction.
 */
#include "app/TextLayoutControls.h"

#include "app/Controls.h"
#include "app/EffectPanel.h"
#include "app/MainForms.h"
#include "engine/Design.h"
#include "engine/TextShape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Makes a number box limited to min..max. The longest entry is the digits of the bound with the
// larger magnitude, plus one for a minus sign when min is negative: -360 to 360 gives 3 + 1 = 4
// characters.
TSpinEdit* NewValueBox(QWidget* parent, const char* name, int min, int max, int value, const QString& tip)
{
    auto* box = new TSpinEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetMinValue(min);
    box->SetMaxValue(max);
    box->SetMaxLength(int(QString::number(std::max(std::abs(min), std::abs(max))).size()) + (min < 0 ? 1 : 0));
    box->SetValue(value);
    box->setToolTip(tip);
    return box;
}

// Makes a drop-down list with `item` as the index chosen at first. Callers pass a design value as
// that index, so the order of the items must match the design's numbering.
QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items, int item, const QString& tip)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    list->setCurrentIndex(item);
    list->setToolTip(tip);
    return list;
}

// A caption, the control and its unit in a grid row.
void AddRow(QGridLayout& grid, int row, int column, const QString& caption, QWidget* control, const QString& unit = {})
{
    // The label shares the control's parent, so the control must have been created on the widget
    // that the grid lays out.
    auto* label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    grid.addWidget(label, row, column);
    grid.addWidget(control, row, column + 1);
    if (!unit.isEmpty())
        grid.addWidget(new QLabel(unit, control->parentWidget()), row, column + 2);
}

} // namespace

TTextLayoutControls::TTextLayoutControls(TMainForm& form)
    : QObject(&form)
    , FForm(form)
{
    BuildTextControls();
    form.EffectPanel().AddPage(BuildPathPage(), tr("Path"));
    form.EffectPanel().AddPage(BuildWarpPage(), tr("Warp"));

    // Both check boxes are made here, so that they can be connected below, but they get their
    // place in a layout only in PlaceInImageGroup.
    ShrinkToFitCheckBox = new QCheckBox(tr("Shrink to fit"), &form);
    ShrinkToFitCheckBox->setObjectName(QStringLiteral("ShrinkToFitCheckBox"));
    ShrinkToFitCheckBox->setToolTip(tr("With a fixed size, a text of any length fits inside the margins: the font "
                                       "gets smaller, down to 6 pt, then the text is cut"));
    WrapCheckBox = new QCheckBox(tr("Wrap"), &form);
    WrapCheckBox->setObjectName(QStringLiteral("WrapCheckBox"));
    WrapCheckBox->setToolTip(tr("With a fixed size, lines too long for the width are broken at spaces"));

    // activated is sent only when a person picks an item, so a list set by the program does not
    // report an edit through this connection.
    for (QComboBox* list : {AlignComboBox, PathShapeComboBox, PathSideComboBox, WarpComboBox})
        connect(list, &QComboBox::activated, &form, &TMainForm::TextEditChange);
    for (TSpinEdit* box : {LineSpacingSpinEdit, PathRadiusSpinEdit, StartAngleSpinEdit, WaveAmplitudeSpinEdit,
                           WaveLengthSpinEdit, WarpAmountSpinEdit})
        connect(box, &TSpinEdit::Change, &form, &TMainForm::TextEditChange);
    for (QCheckBox* box : {ShrinkToFitCheckBox, WrapCheckBox})
        connect(box, &QCheckBox::toggled, &form, &TMainForm::TextEditChange);
    // currentIndexChanged also comes when the program sets a list, so the enabled state follows
    // either way. It is connected only now because UpdateEnabled uses boxes of both pages, and
    // filling the lists would have called it before they were all made.
    for (QComboBox* list : {PathShapeComboBox, WarpComboBox})
        connect(list, &QComboBox::currentIndexChanged, this, &TTextLayoutControls::UpdateEnabled);
    UpdateEnabled();
}

void TTextLayoutControls::BuildTextControls()
{
    QWidget* group = FForm.TextEdit->parentWidget();
    // A default design supplies the first values, so the controls start out showing what a new
    // design holds. The two page builders do the same.
    const TDesign startUp;
    AlignComboBox = NewList(group, "AlignComboBox",
                            {tr("Left"), tr("Centre"), tr("Right"), tr("Justified")}, startUp.TextAlign,
                            tr("How the lines are aligned (justified stretches the spaces of every line but the "
                               "last)"));
    LineSpacingSpinEdit = NewValueBox(group, "LineSpacingSpinEdit", kLineSpacingMin, kLineSpacingMax,
                                      startUp.LineSpacing, tr("Line spacing, in percent of the font's line height"));
    auto* column = new QGridLayout;
    column->setContentsMargins(0, 0, 0, 0);
    AddRow(*column, 0, 0, tr("Align:"), AlignComboBox);
    // The alignment list has no unit, so column 2 is free for this caption; the box lands in
    // column 3 and its percent sign in column 4.
    AddRow(*column, 0, 2, tr("Spacing:"), LineSpacingSpinEdit, tr("%"));
    FForm.TextGroupLayout->addLayout(column);
    // Keeps the row level with the top when the group is taller than it.
    FForm.TextGroupLayout->setAlignment(column, Qt::AlignTop);
}

// Builds the page with the boxes of all path shapes at once; UpdateEnabled then decides which can
// be used. The items' positions matter there: 0 is straight, 1 arc, 2 circle and 3 wave.
QWidget* TTextLayoutControls::BuildPathPage()
{
    const TDesign startUp;
    auto* page = new QGroupBox(tr("Path"), &FForm);
    page->setObjectName(QStringLiteral("PathGroupBox"));
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PathShapeComboBox = NewList(page, "PathShapeComboBox", {tr("Straight"), tr("Arc"), tr("Circle"), tr("Wave")},
                                startUp.PathShape, tr("The path the text follows; each line on a path of its own"));
    PathRadiusSpinEdit = NewValueBox(page, "PathRadiusSpinEdit", kPathRadiusMin, kPathRadiusMax, startUp.PathRadius,
                                     tr("The radius of the arc or circle, in pixels, to the first line's baseline"));
    PathSideComboBox = NewList(page, "PathSideComboBox", {tr("Over"), tr("Under"), tr("Over and under")},
                               startUp.PathSide,
                               tr("The arc over the top of its circle, under its bottom, or both: the first line "
                                  "over and the others under, as on a round badge"));
    // A full turn is allowed either way, so -90 and 270 name the same point.
    StartAngleSpinEdit = NewValueBox(page, "StartAngleSpinEdit", -360, 360, startUp.PathStartAngle,
                                     tr("Where the circle's text begins, in degrees clockwise from the top"));
    WaveAmplitudeSpinEdit = NewValueBox(page, "WaveAmplitudeSpinEdit", 0, kWaveAmplitudeMax, startUp.WaveAmplitude,
                                        tr("How high the wave rises and falls, in pixels"));
    WaveLengthSpinEdit = NewValueBox(page, "WaveLengthSpinEdit", kWaveLengthMin, kWaveLengthMax, startUp.WaveLength,
                                     tr("The length of one wave, in pixels"));
    auto* grid = new QGridLayout(page);
    AddRow(*grid, 0, 0, tr("Shape:"), PathShapeComboBox);
    AddRow(*grid, 0, 3, tr("Side:"), PathSideComboBox);
    AddRow(*grid, 1, 0, tr("Radius:"), PathRadiusSpinEdit, tr("px"));
    AddRow(*grid, 1, 3, tr("Start:"), StartAngleSpinEdit, tr("°"));
    AddRow(*grid, 2, 0, tr("Amplitude:"), WaveAmplitudeSpinEdit, tr("px"));
    AddRow(*grid, 2, 3, tr("Wavelength:"), WaveLengthSpinEdit, tr("px"));
    // Each group takes three columns (caption, control, unit), the second starting at 3, so
    // columns 0 to 5 are in use. The empty column 6 takes the spare width and keeps the rows
    // packed to the left.
    grid->setColumnStretch(6, 1);
    return page;
}

// The first warp item must stay the one without effect, since UpdateEnabled enables the amount for
// an index above 0.
QWidget* TTextLayoutControls::BuildWarpPage()
{
    const TDesign startUp;
    auto* page = new QGroupBox(tr("Warp"), &FForm);
    page->setObjectName(QStringLiteral("WarpGroupBox"));
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    WarpComboBox = NewList(page, "WarpComboBox", {tr("None"), tr("Arch"), tr("Bulge"), tr("Flag"), tr("Perspective")},
                           startUp.Warp, tr("Bends the outline of the whole text before it is filled"));
    WarpAmountSpinEdit = NewValueBox(page, "WarpAmountSpinEdit", kWarpAmountMin, kWarpAmountMax, startUp.WarpAmount,
                                     tr("How much, -100 to 100 %; below 0 bends the other way (perspective: above 0 "
                                        "narrows the top, below 0 the bottom)"));
    auto* grid = new QGridLayout(page);
    AddRow(*grid, 0, 0, tr("Warp:"), WarpComboBox);
    AddRow(*grid, 0, 3, tr("Amount:"), WarpAmountSpinEdit, tr("%"));
    grid->setColumnStretch(6, 1);
    return page;
}

// Moves the fitting check boxes into a row at the end of the image group and ties them to its size
// mode list.
void TTextLayoutControls::PlaceInImageGroup(QGroupBox& imageGroup, QComboBox& sizeMode)
{
    // Fitting is for a fixed size only (the list's third item).
    const auto fixedOnly = [this, &sizeMode] {
        // The index is compared with the enum's value, so the list must keep the enum's order.
        const bool fixed = sizeMode.currentIndex() == int(TDesignSizeMode::Fixed);
        ShrinkToFitCheckBox->setEnabled(fixed);
        WrapCheckBox->setEnabled(fixed);
    };
    // The lambda holds sizeMode by reference; Qt drops the connection when either the list or this
    // object is destroyed, so the slot does not outlive them.
    connect(&sizeMode, &QComboBox::currentIndexChanged, this, fixedOnly);
    auto* row = new QHBoxLayout;
    row->addWidget(ShrinkToFitCheckBox);
    row->addWidget(WrapCheckBox);
    row->addStretch(1);
    ShrinkToFitCheckBox->setParent(&imageGroup);
    WrapCheckBox->setParent(&imageGroup);
    if (auto* rows = qobject_cast<QVBoxLayout*>(imageGroup.layout()))
        rows->addLayout(row);
    // setParent hides a widget, so each box has to be shown again.
    ShrinkToFitCheckBox->show();
    WrapCheckBox->show();
    // The signal reports only later changes, so the present mode is applied once here.
    fixedOnly();
}

// Enables the boxes that the chosen path shape and warp use. Disabling a box leaves its value
// alone, so it is still there when the shape is chosen again. For a wave (3), `round` is false:
// alignment, amplitude and wavelength are on, while radius, side and start are off. With nothing
// selected the index is -1, which leaves only the alignment enabled.
void TTextLayoutControls::UpdateEnabled()
{
    const int shape = PathShapeComboBox->currentIndex();
    const bool round = shape == 1 || shape == 2;
    // An arc or a circle centres each line on its path.
    AlignComboBox->setEnabled(!round);
    PathRadiusSpinEdit->setEnabled(round);
    PathSideComboBox->setEnabled(shape == 1);
    StartAngleSpinEdit->setEnabled(shape == 2);
    WaveAmplitudeSpinEdit->setEnabled(shape == 3);
    WaveLengthSpinEdit->setEnabled(shape == 3);
    WarpAmountSpinEdit->setEnabled(WarpComboBox->currentIndex() > 0);
}
