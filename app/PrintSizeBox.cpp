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
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <exception>

QString PrintSizeText(QSize pixels, int dpi)
{
    if (dpi <= 0)
        return {};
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
    row->addStretch(1);
    row->addWidget(AnimateButton);

    FMeasureTimer = new QTimer(this);
    FMeasureTimer->setSingleShot(true);
    FMeasureTimer->setInterval(100);
    connect(FMeasureTimer, &QTimer::timeout, this, &TPrintSizeBox::ShowPrintSize);
    connect(DpiSpinEdit, &TSpinEdit::Change, &form, &TMainForm::TextEditChange);
    connect(DpiSpinEdit, &TSpinEdit::Change, this, &TPrintSizeBox::ShowPrintSize);
    connect(AnimateButton, &QPushButton::clicked, this, [this] { ShowAnimateDialog(FForm); });
    // The label is drawn again after every change that can change the image's size.
    form.ArtLabel()->installEventFilter(this);
    if (form.HasImagePart())
        form.ImagePart().Preview->installEventFilter(this);
}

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
    return QWidget::eventFilter(watched, event);
}

void TPrintSizeBox::ShowPrintSize()
{
    TArtLabel& label = *FForm.ArtLabel();
    const QSize preview(label.Width(), label.Height());
    const TImageSettings settings = FForm.ImagePart().Settings();
    try {
        const QSize pixels = settings.IsPlain() ? preview : CheckedArtImageSize(label, settings, preview);
        PrintSizeLabel->setText(PrintSizeText(pixels, DpiSpinEdit->Value()));
    } catch (const std::exception&) {
        PrintSizeLabel->setText(tr("too large"));
    }
}
