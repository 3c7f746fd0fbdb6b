// The Stroke and Glow groups and the Spacing box, built in code in the Shadow
// group's manner: each group's switch lies across its top edge (placed with
// the other switches, MainFormLayout.cpp), and while a switch is off its
// group's controls are disabled and its swatch parks its colour
// (ShadowCheckBoxClick). Both groups sit in an "Edges" group of their own,
// the effect panel's first page; Spacing goes under Alpha.
#include "app/MainForms.h"

#include "app/Controls.h"
#include "app/EffectPanel.h"
#include "engine/ArtGlow.h"
#include "engine/ArtStroke.h"
#include "engine/ArtStrokeGlowParams.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
TSpinEdit* NewValueBox(QWidget* parent, int min, int max, int maxLength, const QString& name)
{
    auto* box = new TSpinEdit(parent);
    box->setObjectName(name);
    box->SetMinValue(min);
    box->SetMaxValue(max);
    box->SetMaxLength(maxLength);
    return box;
}

QLabel* NewLabel(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// A group whose switch (a sibling, so it can lie across the frame) is made
// beside it; the column leaves half the switch's height free above the group.
QGroupBox* NewSwitchedGroup(const QString& name, QWidget* row, QHBoxLayout* rowLayout, QCheckBox*& groupSwitch,
                            const QString& switchText)
{
    auto* group = new QGroupBox(row);
    group->setObjectName(name);
    groupSwitch = new QCheckBox(switchText, row);
    groupSwitch->setObjectName(switchText + QStringLiteral("CheckBox"));
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, groupSwitch->sizeHint().height() / 2, 0, 0);
    column->addWidget(group);
    rowLayout->addLayout(column);
    return group;
}
} // namespace

void TMainForm::BuildStrokeGlowControls()
{
    // Spacing, under Alpha: the fourth row costs no height beside the four
    // rows of style boxes, and keeps the Font group narrow.
    SpacingLabel = NewLabel(tr("Spacing:"), FontGroupBox);
    SpacingSpinEdit = NewValueBox(FontGroupBox, LetterSpacingMin, LetterSpacingMax, 3, QStringLiteral("SpacingSpinEdit"));
    SpacingSpinEdit->SetValue(0);
    FontValueGrid->addWidget(SpacingLabel, 3, 0);
    FontValueGrid->addWidget(SpacingSpinEdit, 3, 1);

    auto* row = new QGroupBox(tr("Edges"), this);
    row->setObjectName(QStringLiteral("EdgesGroupBox"));
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* rowLayout = new QHBoxLayout(row);

    StrokeGroupBox = NewSwitchedGroup(QStringLiteral("StrokeGroupBox"), row, rowLayout, StrokeCheckBox, tr("Stroke"));
    auto* strokeGrid = new QGridLayout(StrokeGroupBox);
    StrokeColorShape = new TShape(StrokeGroupBox);
    StrokeColorShape->setObjectName(QStringLiteral("StrokeColorShape"));
    StrokeWidthSpinEdit =
        NewValueBox(StrokeGroupBox, StrokeWidthMin, StrokeWidthMax, 2, QStringLiteral("StrokeWidthSpinEdit"));
    strokeGrid->addWidget(NewLabel(tr("Stroke Color:"), StrokeGroupBox), 0, 0);
    strokeGrid->addWidget(StrokeColorShape, 0, 1, Qt::AlignLeft);
    strokeGrid->addWidget(NewLabel(tr("Width:"), StrokeGroupBox), 1, 0);
    strokeGrid->addWidget(StrokeWidthSpinEdit, 1, 1);

    GlowGroupBox = NewSwitchedGroup(QStringLiteral("GlowGroupBox"), row, rowLayout, GlowCheckBox, tr("Glow"));
    auto* glowGrid = new QGridLayout(GlowGroupBox);
    GlowColorShape = new TShape(GlowGroupBox);
    GlowColorShape->setObjectName(QStringLiteral("GlowColorShape"));
    GlowSizeSpinEdit = NewValueBox(GlowGroupBox, GlowSizeMin, GlowSizeMax, 2, QStringLiteral("GlowSizeSpinEdit"));
    GlowStrengthSpinEdit =
        NewValueBox(GlowGroupBox, GlowStrengthMin, GlowStrengthMax, 3, QStringLiteral("GlowStrengthSpinEdit"));
    glowGrid->addWidget(NewLabel(tr("Glow Color:"), GlowGroupBox), 0, 0);
    glowGrid->addWidget(GlowColorShape, 0, 1, Qt::AlignLeft);
    glowGrid->addWidget(NewLabel(tr("Size:"), GlowGroupBox), 1, 0);
    glowGrid->addWidget(GlowSizeSpinEdit, 1, 1);
    glowGrid->addWidget(NewLabel(tr("Strength:"), GlowGroupBox), 1, 2);
    glowGrid->addWidget(GlowStrengthSpinEdit, 1, 3);
    rowLayout->addStretch(1);

    EffectPanel().AddPage(row, tr("Edges"));

    for (TSpinEdit* box : {SpacingSpinEdit, StrokeWidthSpinEdit, GlowSizeSpinEdit, GlowStrengthSpinEdit})
        connect(box, &TSpinEdit::Change, this, &TMainForm::TextEditChange);
    for (QCheckBox* groupSwitch : {StrokeCheckBox, GlowCheckBox})
        connect(groupSwitch, &QCheckBox::toggled, this, [this, groupSwitch] { ShadowCheckBoxClick(groupSwitch); });
    for (TShape* swatch : {StrokeColorShape, GlowColorShape})
        connect(swatch, &TShape::MouseDown, this, &TMainForm::TextColorShapeMouseDown);
}
