/*
 * Builds the page of font settings and keeps its line about variable axes up to date. The
 * constructor gives the controls their start-up values and connects them last; from then on their
 * changes go straight to the window's TextEditChange, and the page keeps no copy of the settings.
 * ShowAxesOf works the other way: given the drawn face, it looks up the axes and rewrites the
 * label.
 */
#include "app/FontFeaturesPage.h"

#include "app/Controls.h"
#include "app/MainForms.h"
#include "platform/ShapedText.h"
#include "platform/QtBridge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
TSpinEdit* AxisBox(QWidget* parent, const char* name)
{
    auto* box = new TSpinEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetMinValue(0);
    box->SetMaxValue(1000);
    // Four characters are what the largest value, 1000, needs.
    box->SetMaxLength(4);
    box->SetValue(0);
    box->setToolTip(QStringLiteral("0 to 1000: 0 keeps the font's own; a variable font takes any value its axis "
                                   "offers"));
    return box;
}
} // namespace

TFontFeaturesPage::TFontFeaturesPage(TMainForm& form)
    : QWidget(&form)
{
    setObjectName(QStringLiteral("FontFeaturesPage"));
    auto* rows = new QVBoxLayout(this);
    EmojiTakeFillCheckBox = new QCheckBox(QStringLiteral("Emoji take the fill"), this);
    EmojiTakeFillCheckBox->setObjectName(QStringLiteral("EmojiTakeFillCheckBox"));
    EmojiTakeFillCheckBox->setToolTip(
        QStringLiteral("Draws emoji in the text's colour, gradient or texture like letters, instead of in their own "
                       "colours"));
    rows->addWidget(EmojiTakeFillCheckBox);

    LigaturesCheckBox = new QCheckBox(QStringLiteral("Ligatures"), this);
    LigaturesCheckBox->setObjectName(QStringLiteral("LigaturesCheckBox"));
    LigaturesCheckBox->setChecked(true);
    LigaturesCheckBox->setToolTip(QStringLiteral("Joins letters such as \"fi\" and \"ffi\" where the font has a "
                                                 "ligature for them"));
    SmallCapsCheckBox = new QCheckBox(QStringLiteral("Small capitals"), this);
    SmallCapsCheckBox->setObjectName(QStringLiteral("SmallCapsCheckBox"));
    SmallCapsCheckBox->setToolTip(QStringLiteral("The font's small capitals in place of its lower-case letters"));
    rows->addWidget(LigaturesCheckBox);
    rows->addWidget(SmallCapsCheckBox);

    auto* form_ = new QFormLayout;
    form_->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    FiguresComboBox = new QComboBox(this);
    FiguresComboBox->setObjectName(QStringLiteral("FiguresComboBox"));
    // Filling an empty list selects its first item, so the page starts on the font's own figures.
    // A bound list is held by item index, so the order matters: an entry put before Tabular would
    // turn a stored 2 into another choice.
    FiguresComboBox->addItems({QStringLiteral("The font's own"), QStringLiteral("Old-style"), QStringLiteral("Tabular")});
    FiguresComboBox->setToolTip(QStringLiteral("The font's old-style figures (of varying height) or its tabular ones "
                                               "(all of one width), where it has them"));
    form_->addRow(QStringLiteral("Figures:"), FiguresComboBox);
    StylisticSetsEdit = new QLineEdit(this);
    StylisticSetsEdit->setObjectName(QStringLiteral("StylisticSetsEdit"));
    StylisticSetsEdit->setPlaceholderText(QStringLiteral("for example 1 3"));
    StylisticSetsEdit->setToolTip(QStringLiteral("The font's stylistic sets to turn on, by number (1 to 20)"));
    form_->addRow(QStringLiteral("Stylistic sets:"), StylisticSetsEdit);
    WeightSpinEdit = AxisBox(this, "WeightAxisSpinEdit");
    form_->addRow(QStringLiteral("Weight axis:"), WeightSpinEdit);
    WidthSpinEdit = AxisBox(this, "WidthAxisSpinEdit");
    form_->addRow(QStringLiteral("Width axis:"), WidthSpinEdit);
    rows->addLayout(form_);
    AxesLabel = new QLabel(this);
    AxesLabel->setObjectName(QStringLiteral("AxesLabel"));
    AxesLabel->setWordWrap(true);
    rows->addWidget(AxesLabel);
    // Takes the spare height, so the rows stay together at the top.
    rows->addStretch(1);

    // Connected after the start-up values are set: otherwise ticking Ligatures above would call
    // the form while the controls made after it are still null.
    for (QCheckBox* box : {EmojiTakeFillCheckBox, LigaturesCheckBox, SmallCapsCheckBox})
        connect(box, &QCheckBox::toggled, &form, &TMainForm::TextEditChange);
    // Unlike toggled and textChanged, activated comes only from the user's choice: setting the
    // index in code runs no transfer from here.
    connect(FiguresComboBox, &QComboBox::activated, &form, &TMainForm::TextEditChange);
    connect(StylisticSetsEdit, &QLineEdit::textChanged, &form, &TMainForm::TextEditChange);
    for (TSpinEdit* box : {WeightSpinEdit, WidthSpinEdit})
        connect(box, &TSpinEdit::Change, &form, &TMainForm::TextEditChange);
}

void TFontFeaturesPage::ShowAxesOf(const QString& family, bool bold, bool italic)
{
    // One key for the whole face: family Foo, bold and upright, gives "Foo10". An unchanged face
    // returns before the font lookup, which would otherwise run after every transfer.
    const QString key = family + QString::number(bold) + QString::number(italic);
    if (key == FAxesShownFor)
        return;
    FAxesShownFor = key;
    TLogFont log;
    log.FaceName = FromQString(family);
    log.Weight = bold ? FW_BOLD : FW_NORMAL;
    log.Italic = italic;
    QStringList axes;
    // An axis wght from 100 to 900 with default 400 reads "wght 100 to 900 (400)".
    for (const TFontAxis& axis : FontAxes(log))
        axes << QStringLiteral("%1 %2 to %3 (%4)").arg(axis.Tag).arg(axis.Min).arg(axis.Max).arg(axis.Default);
    // The second text takes both values in one arg call, so a family name containing %2 is not
    // mistaken for the next placeholder.
    AxesLabel->setText(axes.isEmpty() ? QStringLiteral("%1 has no variable axes.").arg(family)
                                      : QStringLiteral("Axes of %1: %2").arg(family, axes.join(QStringLiteral(", "))));
}
