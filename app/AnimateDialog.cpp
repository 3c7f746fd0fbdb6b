/*
 * Turns the dialog's controls into an animation plan, then either plays it in a label or writes it
 * to a file. Preview and ExportTo both read the window's design afresh, call Plan for the controls
 * and take the render size from WindowRenderOptions, so they differ mainly in zoom and render
 * kind. Preview fills FFrames and starts FPlayTimer, whose ticks make ShowNextFrame step FShown
 * through them. The items of SettingComboBox are tied by position to SweepableRows, an order that
 * the constructor and RowAt both rely on.
 */
#include "app/AnimateDialog.h"

#include "app/Controls.h"
#include "app/DesignBindings.h"
#include "app/FormDialogs.h"
#include "app/MainForms.h"
#include "document/DesignTable.h"
#include "engine/ArtLabel.h"
#include "export/DesignExport.h"
#include "export/ImageFormats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// The preview's room: a large image is drawn smaller to fit.
constexpr QSize kPreviewRoom(480, 200);

// The setting list's first two items, before the numeric settings.
constexpr int kNothingItem = 0;
// The numeric settings start one item after this, so list item 2 is the first of SweepableRows.
constexpr int kTypingItem = 1;

TSpinEdit* NewBox(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* box = new TSpinEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->SetMinValue(min);
    box->SetMaxValue(max);
    box->SetMaxLength(5);
    box->SetValue(value);
    return box;
}

// The row behind the chosen item, or null when it has none. Item 2 gives index 0; items 0 and 1
// give -2 and -1, and an empty selection (-1) gives -3, all of which fail the range check.
const TDesignRow* RowAt(const QComboBox* list)
{
    const int item = list->currentIndex() - kTypingItem - 1;
    const std::vector<const TDesignRow*> rows = SweepableRows();
    return item >= 0 && item < int(rows.size()) ? rows[std::size_t(item)] : nullptr;
}

bool IsGif(const QString& fileName) { return FileNameExtension(fileName) == QLatin1String(".gif"); }

} // namespace

// Builds the controls, connects them, then picks a starting setting. It renders nothing itself:
// the first frames come from a call to Preview.
TAnimateDialog::TAnimateDialog(TMainForm& form)
    : QDialog(&form)
    , FForm(form)
{
    setObjectName(QStringLiteral("AnimateDialog"));
    setWindowTitle(tr("Animate"));

    SettingComboBox = new QComboBox(this);
    SettingComboBox->setObjectName(QStringLiteral("SettingComboBox"));
    SettingComboBox->addItem(tr("Nothing (spray and noise sparkle)"));
    SettingComboBox->addItem(tr("Typing (one character a frame)"));
    // Same order as SweepableRows, since RowAt finds the row by the item's position and not by its
    // name.
    for (const TDesignRow* row : SweepableRows())
        SettingComboBox->addItem(QString::fromStdU16String(row->Name));
    // The range 0 to 0 is a placeholder; SettingChanged gives both boxes the limits of the chosen
    // setting.
    FromSpinEdit = NewBox(this, "FromSpinEdit", 0, 0, 0);
    ToSpinEdit = NewBox(this, "ToSpinEdit", 0, 0, 0);
    BackCheckBox = new QCheckBox(tr("and back"), this);
    BackCheckBox->setObjectName(QStringLiteral("BackCheckBox"));
    BackCheckBox->setChecked(true);
    FramesSpinEdit = NewBox(this, "FramesSpinEdit", 2, kFramesMax, kDefaultFrames);
    FpsSpinEdit = NewBox(this, "FpsSpinEdit", 1, kFpsMax, kDefaultFps);
    LoopCheckBox = new QCheckBox(tr("Loop"), this);
    LoopCheckBox->setObjectName(QStringLiteral("LoopCheckBox"));
    LoopCheckBox->setChecked(true);
    FormatComboBox = new QComboBox(this);
    FormatComboBox->setObjectName(QStringLiteral("FormatComboBox"));
    // The order matters: ExportClick takes index 1 for GIF. The item texts also serve as the save
    // dialog's filters, so they must keep the "name (*.ext)" form.
    FormatComboBox->addItems({tr("Animated WebP (*.webp)"), tr("Animated GIF (*.gif)")});
    PreviewLabel = new QLabel(this);
    PreviewLabel->setObjectName(QStringLiteral("PreviewLabel"));
    PreviewLabel->setMinimumSize(kPreviewRoom);
    PreviewLabel->setAlignment(Qt::AlignCenter);
    PreviewLabel->setWordWrap(true);
    PreviewButton = new QPushButton(tr("Preview"), this);
    PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    ExportButton = new QPushButton(tr("Export ..."), this);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    auto* closeButton = new QPushButton(tr("Close"), this);

    auto* grid = new QGridLayout;
    // The buddy is what makes the letter marked with & in a label's text move the focus to the
    // control beside it.
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("&Changes:"), SettingComboBox), 0, 0);
    grid->addWidget(SettingComboBox, 0, 1, 1, 5);
    grid->addWidget(label(tr("&From:"), FromSpinEdit), 1, 0);
    grid->addWidget(FromSpinEdit, 1, 1);
    grid->addWidget(label(tr("&To:"), ToSpinEdit), 1, 2);
    grid->addWidget(ToSpinEdit, 1, 3);
    grid->addWidget(BackCheckBox, 1, 4, 1, 2);
    grid->addWidget(label(tr("F&rames:"), FramesSpinEdit), 2, 0);
    grid->addWidget(FramesSpinEdit, 2, 1);
    grid->addWidget(label(tr("Frames a &second:"), FpsSpinEdit), 2, 2);
    grid->addWidget(FpsSpinEdit, 2, 3);
    grid->addWidget(LoopCheckBox, 2, 4);
    grid->addWidget(label(tr("F&ile type:"), FormatComboBox), 3, 0);
    grid->addWidget(FormatComboBox, 3, 1, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PreviewButton);
    buttons->addStretch(1);
    buttons->addWidget(ExportButton);
    buttons->addWidget(closeButton);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(grid);
    rows->addWidget(PreviewLabel, 1);
    rows->addLayout(buttons);

    FPlayTimer = new QTimer(this);
    connect(FPlayTimer, &QTimer::timeout, this, &TAnimateDialog::ShowNextFrame);
    connect(SettingComboBox, &QComboBox::currentIndexChanged, this, &TAnimateDialog::SettingChanged);
    connect(PreviewButton, &QPushButton::clicked, this, &TAnimateDialog::Preview);
    connect(ExportButton, &QPushButton::clicked, this, &TAnimateDialog::ExportClick);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // A glow pulses when there is one; otherwise the text turns a little.
    const TDesign design = DesignShown(form);
    const TDesignRow* start = DesignRowOf(design.Glow ? &TDesign::GlowSize : &TDesign::Angle);
    const std::vector<const TDesignRow*> sweepable = SweepableRows();
    const auto at = std::find(sweepable.begin(), sweepable.end(), start);
    // A row at index 4 becomes item 6. Were the row not in the list, the index would lie one past
    // the last item, which Qt treats as no selection, and RowAt would then give null.
    SettingComboBox->setCurrentIndex(kTypingItem + 1 + int(at - sweepable.begin()));
    SettingChanged();
}

// Fits the From and To boxes to the newly chosen setting, starting from the design's present
// value. For Nothing and Typing it disables them and leaves their numbers alone, as Plan does not
// read them then.
void TAnimateDialog::SettingChanged()
{
    const TDesignRow* row = RowAt(SettingComboBox);
    for (QWidget* w : std::initializer_list<QWidget*>{FromSpinEdit, ToSpinEdit, BackCheckBox})
        w->setEnabled(row != nullptr);
    if (!row)
        return;
    const TDesign design = DesignShown(FForm);
    // std::get asks for a pointer to an int member, so SweepableRows must hold rows of that kind.
    // The clamp keeps a design value outside the row's range from becoming the start of the sweep.
    const int value = std::clamp(design.*std::get<int TDesign::*>(row->Member), row->Min, row->Max);
    for (TSpinEdit* box : {FromSpinEdit, ToSpinEdit}) {
        box->SetMinValue(row->Min);
        box->SetMaxValue(row->Max);
    }
    FromSpinEdit->SetValue(value);
    // Half way to the far end of the range: a visible change that stays in it.
    const int far = value - row->Min > row->Max - value ? row->Min : row->Max;
    // With a range of 0 to 100, a value of 20 is farther from 100 and gives 20 + 80 / 2 = 60; a
    // value of 80 is farther from 0 and gives 80 - 80 / 2 = 40. A value in the exact middle goes
    // towards the maximum.
    ToSpinEdit->SetValue(value + (far - value) / 2);
}

// Writes the choice as sweep text for MakeAnimationPlan: "typing", or a setting's name with its
// stops. From 10 to 40 gives "=10..40" after the name, and "=10..40..10" with "and back" checked.
// For Nothing the list stays empty.
TAnimationPlan TAnimateDialog::Plan() const
{
    QStringList sweeps;
    if (SettingComboBox->currentIndex() == kTypingItem) {
        sweeps << QStringLiteral("typing");
    } else if (const TDesignRow* row = RowAt(SettingComboBox)) {
        QString sweep = SweepName(*row) + QStringLiteral("=%1..%2").arg(FromSpinEdit->Value()).arg(ToSpinEdit->Value());
        if (BackCheckBox->isChecked())
            sweep += QStringLiteral("..%1").arg(FromSpinEdit->Value());
        sweeps << sweep;
    }
    // The same limits as the boxes have, applied again so that the plan is asked for at least 2
    // frames and a rate of at least 1, whatever the boxes report.
    return MakeAnimationPlan(std::clamp(FramesSpinEdit->Value(), 2, kFramesMax),
                             std::clamp(FpsSpinEdit->Value(), 1, kFpsMax), LoopCheckBox->isChecked(), sweeps);
}

namespace {

// Takes the size of the label on screen, so the frames are laid out for the same area as the
// window's own picture.
TImageRenderOptions WindowRenderOptions(const TMainForm& form, TRenderKind kind)
{
    TImageRenderOptions options;
    options.ClientSize = QSize(form.ArtLabel()->Width(), form.ArtLabel()->Height());
    options.Kind = kind;
    options.Backdrop = clBtnFace; // what the preview panel shows through
    return options;
}

} // namespace

void TAnimateDialog::Preview()
{
    // Stopping and clearing come before anything that can raise, so after a failed render no old
    // frames go on playing over the error message.
    FPlayTimer->stop();
    FFrames.clear();
    FShown = 0;
    try {
        const TDesign design = DesignShown(FForm);
        const TAnimationPlan plan = Plan();
        TImageRenderOptions options =
            WindowRenderOptions(FForm, design.Transparent ? TRenderKind::ColorKeyed : TRenderKind::Opaque);
        const QSize full = RenderSize(design, options);
        // The largest zoom that fits both ways without enlarging. A 960 by 200 image gives min(1,
        // 480/960, 200/200) = 0.5. An empty size would divide by zero, so it keeps 1.
        const double zoom = full.isEmpty() ? 1.0
                                           : std::min({1.0, double(kPreviewRoom.width()) / full.width(),
                                                       double(kPreviewRoom.height()) / full.height()});
        if (zoom < 1.0)
            options.Zoom = zoom;
        FFrames = RenderAnimation(design, options, plan);
        // Whole milliseconds, rounded down: 30 frames a second gives 33 ms.
        FPlayTimer->start(1000 / plan.Fps);
        // Shows the first frame now; the timer's first tick comes a full interval later.
        ShowNextFrame();
    } catch (const std::exception& error) {
        PreviewLabel->setText(QString::fromUtf8(error.what()));
    }
}

// FShown is the index of the frame to show next. With three frames it reaches 3 after the last
// one, then either wraps to 0 or stops the timer and leaves the last frame in view. Loop is read
// at that moment, so changing it affects a preview already playing.
void TAnimateDialog::ShowNextFrame()
{
    if (FFrames.empty())
        return;
    if (FShown >= FFrames.size()) {
        if (!LoopCheckBox->isChecked()) {
            FPlayTimer->stop();
            return;
        }
        FShown = 0;
    }
    PreviewLabel->setPixmap(QPixmap::fromImage(FFrames[FShown++]));
}

void TAnimateDialog::ExportTo(const QString& fileName)
{
    const bool gif = IsGif(fileName);
    const QString name = gif || FileNameExtension(fileName) == QLatin1String(".webp")
                             ? fileName
                             : CorrectExportFileName(fileName, FilterIndexOf(ExportFormat::Webp));
    // Design and plan are read now and not taken from the preview, so controls changed since the
    // last Preview count in the file. No zoom is set either, so the frames are not shrunk to the
    // preview's room.
    const TDesign design = DesignShown(FForm);
    // A GIF keys out the panel's colour as a still GIF does; a WebP keeps true alpha.
    const TRenderKind kind = !design.Transparent ? TRenderKind::Opaque
                             : gif               ? TRenderKind::ColorKeyed
                                                 : TRenderKind::Alpha;
    TDesignOutput output;
    output.Encoding = TImageEncoding(gif ? ExportFormat::Gif : ExportFormat::Webp, design.Transparent, clBtnFace);
    output.Animation = Plan();
    ExportDesign(design, WindowRenderOptions(FForm, kind), output, name);
}

void TAnimateDialog::ExportClick()
{
    const bool gif = FormatComboBox->currentIndex() == 1;
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Export Animation"),
                                                          gif ? QStringLiteral("animation.gif")
                                                              : QStringLiteral("animation.webp"),
                                                          FormatComboBox->currentText());
    // An empty name means the file dialog was cancelled.
    if (fileName.isEmpty())
        return;
    try {
        // ExportTo falls back to WebP for an unknown extension, so a name without a usable one
        // must be given the GIF extension here when GIF is chosen. A typed .gif or .webp wins over
        // the chosen type: "clip.webp" is written as WebP even with GIF selected.
        ExportTo(gif && !IsGif(fileName) && FileNameExtension(fileName) != QLatin1String(".webp")
                     ? CorrectExportFileName(fileName, FilterIndexOf(ExportFormat::Gif))
                     : fileName);
    } catch (const std::exception& error) {
        // The error is shown and the dialog stays open, so another name or setting can be tried.
        FForm.Dialogs().ShowError(QString::fromUtf8(error.what()));
    }
}

void ShowAnimateDialog(TMainForm& form)
{
    // Lives on the stack, so it is destroyed on return, before its parent window could delete it.
    // The frames are rendered before exec() and start moving once its event loop delivers the
    // timer's ticks.
    TAnimateDialog dialog(form);
    dialog.Preview();
    dialog.exec();
}
