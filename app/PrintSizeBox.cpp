/*
 * Links the image's pixel size to its size on paper through the DPI box, in both directions.
 * Outward, paint and resize events on the art label and the preview start a short timer, and its
 * timeout runs ShowPrintSize, which reads the image settings and fills either the text label or,
 * for a fixed size, the two print boxes. Inward, a finished entry in a print box is turned into
 * pixels by PrintSizeTyped, written to the image's own width or height box and then shown back.
 * The unit box affects only the print boxes, because the label gives both units at once.
 */
#include "app/PrintSizeBox.h"

#include "app/AnimateDialog.h"
#include "app/Controls.h"
#include "app/ImagePreview.h"
#include "app/ImageRender.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "engine/ArtLabel.h"
#include "engine/Design.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

// Pixels divided by dots per inch give inches, and 25.4 mm make an inch. For 685 x 130 pixels at
// 96 dpi, 685 / 96 is 7.135 in or 181.2 mm, and 130 / 96 is 1.354 in or 34.4 mm.
QString PrintSizeText(QSize pixels, int dpi)
{
    // Without this a DPI of 0 would print infinite sizes; the caller gets an empty text instead.
    if (dpi <= 0)
        return {};
    // The cast keeps the fraction: in whole numbers 685 / 96 would be 7.
    const double inchesWide = double(pixels.width()) / dpi;
    const double inchesHigh = double(pixels.height()) / dpi;
    return QStringLiteral("%1 x %2 mm \u00b7 %3 x %4 in")
        .arg(inchesWide * 25.4, 0, 'f', 1)
        .arg(inchesHigh * 25.4, 0, 'f', 1)
        .arg(inchesWide, 0, 'f', 2)
        .arg(inchesHigh, 0, 'f', 2);
}

TPrintSizeBox::TPrintSizeBox(TMainForm& form, QWidget* parent)
    : QWidget(parent)
    , FForm(form)
{
    setObjectName(QStringLiteral("PrintSizeBox"));
    DpiSpinEdit = new TSpinEdit(this);
    DpiSpinEdit->setObjectName(QStringLiteral("DpiSpinEdit"));
    DpiSpinEdit->SetMinValue(kDpiMin);
    DpiSpinEdit->SetMaxValue(kDpiMax);
    DpiSpinEdit->SetMaxLength(4);
    DpiSpinEdit->SetValue(kDefaultDpi);
    DpiSpinEdit->setToolTip(tr("The dots per inch the image prints at, written into PNG, JPEG and PDF files"));
    PrintSizeLabel = new QLabel(this);
    PrintSizeLabel->setObjectName(QStringLiteral("PrintSizeLabel"));
    const auto printBox = [this](const char* name, const QString& tip) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setDecimals(2);
        box->setRange(0.01, 100000);
        box->setKeyboardTracking(false);
        box->setToolTip(tip);
        return box;
    };
    PrintWidthSpinBox = printBox("PrintWidthSpinBox", tr("The fixed image's printed width: sets its pixels at the DPI"));
    PrintHeightSpinBox = printBox("PrintHeightSpinBox", tr("The fixed image's printed height: sets its pixels at the DPI"));
    PrintUnitComboBox = new QComboBox(this);
    PrintUnitComboBox->setObjectName(QStringLiteral("PrintUnitComboBox"));
    PrintUnitComboBox->addItems({QStringLiteral("mm"), QStringLiteral("in")});
    PrintUnitComboBox->setToolTip(tr("The unit the printed size is typed in"));
    AnimateButton = new QPushButton(tr("Animate ..."), this);
    AnimateButton->setObjectName(QStringLiteral("AnimateButton"));
    AnimateButton->setToolTip(tr("Preview and export an animated GIF or WebP of the design"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(tr("Print:"), this);
    label->setBuddy(DpiSpinEdit);
    row->addWidget(label);
    row->addWidget(DpiSpinEdit);
    row->addWidget(new QLabel(tr("dpi"), this));
    row->addWidget(PrintSizeLabel);
    row->addWidget(PrintWidthSpinBox);
    FTimesLabel = new QLabel(QStringLiteral("x"), this);
    row->addWidget(FTimesLabel);
    row->addWidget(PrintHeightSpinBox);
    row->addWidget(PrintUnitComboBox);
    row->addStretch(1);
    row->addWidget(AnimateButton);

    // Starting a running timer begins its 100 ms again, so the measuring waits until the events
    // pause.
    FMeasureTimer = new QTimer(this);
    FMeasureTimer->setSingleShot(true);
    FMeasureTimer->setInterval(100);
    connect(FMeasureTimer, &QTimer::timeout, this, &TPrintSizeBox::ShowPrintSize);
    // Slots run in the order they are connected, so the form handles a new DPI before the print
    // size is shown again.
    connect(DpiSpinEdit, &TSpinEdit::Change, &form, &TMainForm::TextEditChange);
    connect(DpiSpinEdit, &TSpinEdit::Change, this, &TPrintSizeBox::ShowPrintSize);
    connect(AnimateButton, &QPushButton::clicked, this, [this] { ShowAnimateDialog(FForm); });
    connect(PrintUnitComboBox, &QComboBox::currentIndexChanged, this, &TPrintSizeBox::ShowPrintSize);
    // editingFinished comes with Enter or when the box loses focus, so a half-typed number does
    // not resize the image.
    connect(PrintWidthSpinBox, &QDoubleSpinBox::editingFinished, this,
            [this] { PrintSizeTyped(PrintWidthSpinBox, FForm.ImagePart().WidthSpinEdit); });
    connect(PrintHeightSpinBox, &QDoubleSpinBox::editingFinished, this,
            [this] { PrintSizeTyped(PrintHeightSpinBox, FForm.ImagePart().HeightSpinEdit); });
    // The label is drawn again after every change that can change the image's size.
    form.ArtLabel()->installEventFilter(this);
    if (form.HasImagePart())
        form.ImagePart().Preview->installEventFilter(this);
}

// The group owns the new box as its parent, so the returned pointer is not for the caller to
// delete. ShowPrintSize is called directly because no paint event has started the timer yet.
TPrintSizeBox* TPrintSizeBox::AddTo(TMainForm& form)
{
    QGroupBox* group = form.ImagePart().ImageGroupBox;
    auto* box = new TPrintSizeBox(form, group);
    if (auto* rows = qobject_cast<QBoxLayout*>(group->layout()))
        rows->addWidget(box);
    box->ShowPrintSize();
    return box;
}

bool TPrintSizeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint || event->type() == QEvent::Resize)
        FMeasureTimer->start();
    // The base filter lets the event through, so the watched widgets still paint and resize
    // themselves.
    return QWidget::eventFilter(watched, event);
}

// Index 0 must stay the millimetres entry added first in the constructor; the other entry counts
// as inches.
double TPrintSizeBox::UnitsPerInch() const { return PrintUnitComboBox->currentIndex() == 0 ? 25.4 : 1.0; }

// Converts the printed length to inches, multiplies by the DPI and rounds to whole pixels: 100 mm
// at 300 dpi is 100 / 25.4 * 300 = 1181.1, so 1181. The result is held between 1 and
// kImageSideMax.
void TPrintSizeBox::PrintSizeTyped(QDoubleSpinBox* box, TSpinEdit* pixels)
{
    const int dpi = std::clamp(DpiSpinEdit->Value(), kDpiMin, kDpiMax);
    const long long wanted = std::llround(box->value() / UnitsPerInch() * dpi);
    const int side = int(std::clamp<long long>(wanted, 1, kImageSideMax));
    if (side != pixels->Value())
        pixels->SetValue(side); // a change of the fixed size, as if typed there
    // The box then shows what the whole pixels really print at: 1181 pixels at 300 dpi read 99.99
    // mm after 100 was typed.
    ShowPrintSize();
}

void TPrintSizeBox::ShowPrintSize()
{
    TArtLabel& label = *FForm.ArtLabel();
    const QSize preview(label.Width(), label.Height());
    const TImageSettings settings = FForm.ImagePart().Settings();
    // A fixed size is typed in the print's unit; any other is shown.
    const bool fixed = settings.Mode == TImageSizeMode::Fixed;
    for (QWidget* w : std::initializer_list<QWidget*>{PrintWidthSpinBox, FTimesLabel, PrintHeightSpinBox, PrintUnitComboBox})
        w->setVisible(fixed);
    PrintSizeLabel->setVisible(!fixed);
    if (fixed) {
        // A double, so that the divisions below keep their fractions.
        const double dpi = std::clamp(DpiSpinEdit->Value(), kDpiMin, kDpiMax);
        // These values come from the pixels and not from typing, so the boxes' signals stay
        // blocked until the return.
        const QSignalBlocker quietWidth(PrintWidthSpinBox);
        const QSignalBlocker quietHeight(PrintHeightSpinBox);
        PrintWidthSpinBox->setValue(settings.Width / dpi * UnitsPerInch());
        PrintHeightSpinBox->setValue(settings.Height / dpi * UnitsPerInch());
        return;
    }
    // Plain settings take the preview's own size; others are worked out by CheckedArtImageSize,
    // and an exception from it becomes a short text in the label instead of an error box.
    try {
        const QSize pixels = settings.IsPlain() ? preview : CheckedArtImageSize(label, settings, preview);
        PrintSizeLabel->setText(PrintSizeText(pixels, DpiSpinEdit->Value()));
    } catch (const std::exception&) {
        PrintSizeLabel->setText(tr("too large"));
    }
}
