// The main window's arrangement: value ranges, the sizes the layout keeps at
// 120 pixels per inch (scaled to the screen), the places of the group
// switches on their groups' top edges, the Tab order, and the first size and
// position.
//
// The window uses the width of a laptop screen rather than its height: the
// text, font, colour and preview groups make the main column; the effect
// panel (Edges and later effects, one tab each), the Image group and the
// style gallery make the side column beside it; the buttons run under both.
#include "app/MainForms.h"

#include "app/Controls.h"
#include "app/EffectPanel.h"
#include "app/TextLayoutControls.h"
#include "app/ListRowDelegate.h"
#include "app/MainFormImage.h"

#include <QEvent>
#include <QGridLayout>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {
struct ValueBoxSetting {
    TSpinEdit* TMainForm::*Box;
    int Min;
    int Max;
    int MaxLength; // typed characters
    int Value;     // before FormCreate and ShowSettings
};

// The size a control keeps at least, at 120 pixels per inch.
struct MinimumSize {
    QWidget* Control;
    int Width;
    int Height;
};

// Where a group switch sits on its group's top edge, from the group's left.
struct GroupSwitchPlace {
    QCheckBox* TMainForm::*Switch;
    QGroupBox* TMainForm::*Group;
    int LeftAt120;
};

constexpr GroupSwitchPlace GroupSwitchPlaces[] = {
    {&TMainForm::TextureCheckBox, &TMainForm::TextureGroupBox, 10},
    {&TMainForm::GradualCheckBox, &TMainForm::GradualGroupBox, 14},
    {&TMainForm::ShadowCheckBox, &TMainForm::ShadowGroupBox, 12},
    {&TMainForm::StrokeCheckBox, &TMainForm::StrokeGroupBox, 12},
    {&TMainForm::GlowCheckBox, &TMainForm::GlowGroupBox, 12},
};

// The top of a group box's frame line, in the group box's coordinates.
int FrameTop(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!box->title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, box).top();
}

// The switch that lies on a group's top edge; null for a group without one.
QCheckBox* SwitchOf(const TMainForm& form, const QGroupBox* group)
{
    for (const GroupSwitchPlace& place : GroupSwitchPlaces)
        if (form.*place.Group == group)
            return form.*place.Switch;
    return nullptr;
}

void CollectTabStops(const TMainForm& form, const QLayout& layout, QList<QWidget*>& stops);

void CollectTabStops(const TMainForm& form, QWidget& widget, QList<QWidget*>& stops)
{
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        if (QCheckBox* groupSwitch = SwitchOf(form, group))
            stops << groupSwitch; // it is in no layout: it lies across the group's top edge
    if (const auto* panel = qobject_cast<const TEffectPanel*>(&widget)) {
        // The tab bar, then each page's controls in turn.
        stops << panel->TabBar();
        for (int i = 0; i < panel->Count(); ++i)
            CollectTabStops(form, *panel->PageAt(i), stops);
        return;
    }
    if (widget.focusPolicy() & Qt::TabFocus)
        stops << &widget;
    else if (const QLayout* inner = widget.layout())
        CollectTabStops(form, *inner, stops);
}

// The controls a layout holds, as a person reads them: a row left to right,
// a column top to bottom, a grid row by row.
void CollectTabStops(const TMainForm& form, const QLayout& layout, QList<QWidget*>& stops)
{
    struct Cell {
        int row;
        int column;
        QLayoutItem* item;
    };
    std::vector<Cell> cells;
    const auto* grid = qobject_cast<const QGridLayout*>(&layout);
    for (int i = 0; i < layout.count(); ++i) {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        if (grid)
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        cells.push_back({row, column, layout.itemAt(i)});
    }
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Cell& cell : cells) {
        if (const QLayout* inner = cell.item->layout())
            CollectTabStops(form, *inner, stops);
        else if (QWidget* widget = cell.item->widget())
            CollectTabStops(form, *widget, stops);
    }
}
} // namespace

void TMainForm::BuildSideColumn()
{
    FEffectPanel = new TEffectPanel(this);
    SideColumn->addWidget(FEffectPanel);
}

void TMainForm::FinishSideColumn()
{
    if (FImage)
        FImage->ImageGroupBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (FImage)
        FTextLayout->PlaceInImageGroup(*FImage->ImageGroupBox, *FImage->SizeModeComboBox);
    // Empty until the gallery shows in it; it takes what height is left.
    GalleryPlace = new QWidget(this);
    GalleryPlace->setObjectName(QStringLiteral("GalleryPlace"));
    GalleryPlace->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* place = new QVBoxLayout(GalleryPlace);
    place->setContentsMargins(0, 0, 0, 0);
    SideColumn->addWidget(GalleryPlace, 1);
}

void TMainForm::ConfigureControls()
{
    static const ValueBoxSetting valueBoxes[] = {
        {&TMainForm::SizeSpinEdit, 1, 200, 3, 1},
        {&TMainForm::AngleSpinEdit, -360, 360, 3, 0},
        {&TMainForm::BlurSpinEdit, 0, 100, 3, 0},
        {&TMainForm::NoiseSpinEdit, 0, 255, 3, 0},
        {&TMainForm::AlphaSpinEdit, 0, 100, 3, 0},
        {&TMainForm::SpraySpinEdit, 0, 255, 3, 0},
        {&TMainForm::ShadowBlurSpinEdit, 0, 100, 3, 0},
        {&TMainForm::ShadowAlphaSpinEdit, 0, 100, 3, 0},
        {&TMainForm::OffsetXSpinEdit, -20, 20, 2, 0},
        {&TMainForm::OffsetYSpinEdit, -20, 20, 2, 0},
    };
    for (const ValueBoxSetting& setting : valueBoxes) {
        TSpinEdit* box = this->*setting.Box;
        box->SetMinValue(setting.Min);
        box->SetMaxValue(setting.Max);
        box->SetMaxLength(setting.MaxLength);
        box->SetValue(setting.Value);
    }

    TextEdit->setMaxLength(MaxTextLength);
    TextureComboBox->setCurrentIndex(0); // "Normal"
    GradualComboBox->setCurrentIndex(0); // "Left to Right"
    TextureComboBox->setItemDelegate(new TListRowDelegate(16, TextureComboBox));
    GradualComboBox->setItemDelegate(new TListRowDelegate(16, GradualComboBox));

    FontCombox->setItemDelegate(new TFontFamilyDelegate(20, FontCombox));
    // The list holds every installed family: size the box by its own
    // minimum, not by the longest name.
    FontCombox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    WebLabel->setText(QString::fromLatin1(LettrivexWebPage));
    WebLabel->setCursor(Qt::PointingHandCursor);
    QFont webFont = WebLabel->font();
    webFont.setUnderline(true);
    WebLabel->setFont(webFont);
    WebLabel->setForegroundRole(QPalette::Link);

    ImagePanel->setCursor(Qt::PointingHandCursor);
    ImagePanel->setAutoFillBackground(true);
    QPalette white = ImagePanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    ImagePanel->setPalette(white);

    // The panel shows the button face, the colour a transparent export puts
    // behind the text and keys out (clBtnFace), so preview and export agree
    // under any theme.
    MainPanel->setBackgroundRole(QPalette::Button);
    MainPanel->setAutoFillBackground(true);
}

void TMainForm::ArrangeLayout()
{
    const MinimumSize minimumSizes[] = {
        {FontCombox, 160, 0},
        {FontButton, 94, 31},
        {ImagePanel, 107, 96},
        {TextureComboBox, 112, 0},
        {GradualComboBox, 129, 0},
        {MainPanel, 0, 60},
        {LoadButton, 94, 31},
        {SaveButton, 94, 31},
        {SaveasButton, 140, 31},
        {CloseButton, 94, 31},
    };
    for (const MinimumSize& size : minimumSizes) {
        // Never below what the control itself needs with the system's fonts.
        const QSize designed(ScaleFrom120(size.Width, this), ScaleFrom120(size.Height, this));
        size.Control->setMinimumSize(designed.expandedTo(size.Control->minimumSizeHint()));
    }

    // Each switch lies across its group's top edge, half above it: its
    // column leaves that half free.
    for (const GroupSwitchPlace& place : GroupSwitchPlaces) {
        QCheckBox* groupSwitch = this->*place.Switch;
        QGroupBox* group = this->*place.Group;
        groupSwitch->setAutoFillBackground(true); // hides the frame line behind the caption
        groupSwitch->resize(groupSwitch->sizeHint());
        groupSwitch->raise();
        group->installEventFilter(this);
    }
    const int halfSwitch = TextureCheckBox->sizeHint().height() / 2;
    for (QBoxLayout* column : {TextureColumn, GradualColumn, ShadowColumn})
        column->setContentsMargins(0, halfSwitch, 0, 0);
    PlaceGroupSwitches();
}

void TMainForm::PlaceGroupSwitches()
{
    for (const GroupSwitchPlace& place : GroupSwitchPlaces) {
        QCheckBox* groupSwitch = this->*place.Switch;
        const QGroupBox* group = this->*place.Group;
        // The switch is a sibling of its group: map the group's corner into
        // the switch's parent.
        const QPoint corner = group->mapTo(groupSwitch->parentWidget(), QPoint(0, FrameTop(group)));
        groupSwitch->move(corner.x() + ScaleFrom120(place.LeftAt120, this), corner.y() - groupSwitch->height() / 2);
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && (watched == TextureGroupBox || watched == GradualGroupBox || watched == ShadowGroupBox
            || watched == StrokeGroupBox || watched == GlowGroupBox))
        PlaceGroupSwitches();
    return QWidget::eventFilter(watched, event);
}

void TMainForm::OrderTabStops()
{
    // Taken from the layout once every part of the window is built, so that
    // Tab goes top to bottom and left to right, each group whole before the
    // next, whichever part of the window made a control.
    QList<QWidget*> stops;
    CollectTabStops(*this, *layout(), stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        setTabOrder(stops[i - 1], stops[i]);
}

void TMainForm::SizeAndCentreWindow()
{
    // The window's first size at 120 pixels per inch, grown where the
    // system's fonts need more room.
    // The preview starts at least at its designed size, however much room
    // the controls above it take; afterwards it may shrink again.
    const QSize designed(ScaleFrom120(662, this), ScaleFrom120(715, this));
    const QSize panelMinimum = MainPanel->minimumSize();
    MainPanel->setMinimumSize(ScaleFrom120(594, this), ScaleFrom120(165, this));
    const QSize needed = minimumSizeHint();
    MainPanel->setMinimumSize(panelMinimum);
    resize(designed.expandedTo(needed));
    if (const QScreen* screen = this->screen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
