/*
 * Runs the window's image controls: size mode, margin, scale, background picture and view zoom,
 * and the picture that is copied, dragged or exported. The controls themselves hold the settings;
 * Settings reads them and SetSettings writes them. A change to them ends in DesignChanged, which
 * either lets the art label stand as the preview or starts a timer for ShowPreview to draw an
 * overlay over it. The background lives in the label's effect, with its path kept beside it in
 * FBackgroundPath. Copy and drag both take their picture from CurrentImage, so the two give the
 * same image. The view zoom changes what is shown, not what is exported.
 */
#include "app/MainFormImage.h"

#include "export/VectorExport.h"

#include "app/Controls.h"
#include "app/CutNotice.h"
#include "app/ImagePreview.h"
#include "app/ImageRender.h"
#include "app/MainFormGuards.h"
#include "app/DesignBindings.h"
#include "app/DesignHistory.h"
#include "app/MainForms.h"
#include "app/PngEncoder.h"
#include "engine/ArtLabel.h"
#include "engine/Render.h"
#include "platform/QtBridge.h"

#include <QClipboard>
#include <QComboBox>
#include <QDrag>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace {
// The limits go in before the value, so the value is set against the final range. The parent owns
// the box.
TSpinEdit* MakeValueBox(QWidget* parent, int min, int max, int maxLength, int value)
{
    auto* box = new TSpinEdit(parent);
    box->SetMinValue(min);
    box->SetMaxValue(max);
    box->SetMaxLength(maxLength);
    box->SetValue(value);
    return box;
}

// The buddy gets the focus when a mnemonic in the text is used; the text is read as Latin-1, so it
// must stay within that set.
QLabel* MakeLabel(QWidget* parent, const char* text, QWidget* buddy)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setBuddy(buddy);
    return label;
}

QString SizeText(QSize size) { return QStringLiteral("%1 x %2 px").arg(size.width()).arg(size.height()); }
} // namespace

// The order matters: the timer must exist before BuildControls, whose closing SetSettings reaches
// DesignChanged. Signals are connected after the first values are in, so filling the controls runs
// no handlers. The event filter comes later still, since it touches the preview and the notice.
// The form's art label must already exist, because FLabel is bound to it here.
TMainFormImage::TMainFormImage(TMainForm& form)
    : QObject(&form)
    , FForm(form)
    , FLabel(*form.ArtLabel())
{
    FPreviewTimer = new QTimer(this);
    FPreviewTimer->setSingleShot(true);
    // With a zero interval the timer fires once the event loop has dealt with its waiting events,
    // so a run of restarts within one handler ends in a single render.
    FPreviewTimer->setInterval(0);
    connect(FPreviewTimer, &QTimer::timeout, this, &TMainFormImage::ShowPreview);
    BuildControls();
    ConnectControls();
    FLabel.installEventFilter(this);
    new TImageDragSource(&FLabel, [this] { StartDrag(); });
    ShowPreview();
}

TMainFormImage::~TMainFormImage() = default;

// Creates the controls, names them and places them in the form's layouts. The values set here are
// plain starting values; handlers are attached afterwards in ConnectControls.
void TMainFormImage::BuildControls()
{
    ImageGroupBox = new QGroupBox(QStringLiteral("Image"), &FForm);
    ImageGroupBox->setObjectName(QStringLiteral("ImageGroupBox"));
    QWidget* group = ImageGroupBox;

    SizeModeComboBox = new QComboBox(group);
    // The item order must match the values of TImageSizeMode, because Settings casts the index
    // straight to it.
    SizeModeComboBox->addItems({QStringLiteral("Preview size"), QStringLiteral("Fit to text"), QStringLiteral("Fixed")});
    WidthSpinEdit = MakeValueBox(group, 1, kImageSideMax, 5, TImageSettings{}.Width);
    HeightSpinEdit = MakeValueBox(group, 1, kImageSideMax, 5, TImageSettings{}.Height);
    MarginSpinEdit = MakeValueBox(group, 0, kImageMarginMax, 4, kImageDefaultMargin);
    ScaleComboBox = new QComboBox(group);
    // Item k - 1 stands for scale k: "3x" sits at index 2, and Settings adds the 1 back.
    for (int k = 1; k <= kWindowScaleMax; ++k)
        ScaleComboBox->addItem(QStringLiteral("%1x").arg(k));
    ZoomLabel = new QLabel(group);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));

    BackgroundButton = new QPushButton(QStringLiteral("Picture ..."), group);
    // The thumbnail fits the button's own height: choosing a picture must not
    // grow the row and so shrink the preview (and the preview-size image).
    const int buttonHeight = BackgroundButton->sizeHint().height();
    BackgroundButton->setFixedHeight(buttonHeight);
    // A button 28 pixels high gives an 18 pixel thumbnail, 27 wide at 3:2. One 16 high would leave
    // 6, so the floor of 8 applies and the width is 12.
    const int thumbnailHeight = std::max(buttonHeight - 10, 8);
    BackgroundButton->setIconSize(QSize(thumbnailHeight * 3 / 2, thumbnailHeight));
    BackgroundModeComboBox = new QComboBox(group);
    BackgroundModeComboBox->addItems(
        {QStringLiteral("Tile"), QStringLiteral("Stretched"), QStringLiteral("Centered"), QStringLiteral("Normal")});
    BackgroundModeComboBox->setCurrentIndex(FLabel.Effect().BackGroundMode());
    BackgroundRemoveButton = new QPushButton(QStringLiteral("Remove"), group);
    BackgroundRemoveButton->setEnabled(false);
    CopyButton = new QPushButton(QStringLiteral("Copy"), group);
    CopyButton->setToolTip(QStringLiteral("Copies the image to the clipboard (Ctrl+C)"));
    const std::pair<QWidget*, const char*> names[] = {
        {SizeModeComboBox, "SizeModeComboBox"}, {WidthSpinEdit, "WidthSpinEdit"},
        {HeightSpinEdit, "HeightSpinEdit"},     {MarginSpinEdit, "MarginSpinEdit"},
        {ScaleComboBox, "ScaleComboBox"},       {BackgroundButton, "BackgroundButton"},
        {BackgroundModeComboBox, "BackgroundModeComboBox"}, {BackgroundRemoveButton, "BackgroundRemoveButton"},
        {CopyButton, "CopyButton"},
    };
    for (const auto& [control, name] : names)
        control->setObjectName(QString::fromLatin1(name));

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(MakeLabel(group, "Size:", SizeModeComboBox));
    sizeRow->addWidget(SizeModeComboBox);
    sizeRow->addWidget(WidthSpinEdit);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), group));
    sizeRow->addWidget(HeightSpinEdit);
    sizeRow->addSpacing(ScaleFrom120(8, &FForm));
    sizeRow->addWidget(MakeLabel(group, "Margin:", MarginSpinEdit));
    sizeRow->addWidget(MarginSpinEdit);
    sizeRow->addSpacing(ScaleFrom120(8, &FForm));
    sizeRow->addWidget(MakeLabel(group, "Scale:", ScaleComboBox));
    sizeRow->addWidget(ScaleComboBox);
    sizeRow->addStretch(1);

    auto* backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(MakeLabel(group, "Background:", BackgroundButton));
    backgroundRow->addWidget(BackgroundButton);
    backgroundRow->addWidget(BackgroundModeComboBox);
    backgroundRow->addWidget(BackgroundRemoveButton);
    backgroundRow->addStretch(1);
    backgroundRow->addWidget(CopyButton);

    auto* rows = new QVBoxLayout(group);
    rows->addLayout(sizeRow);
    rows->addLayout(backgroundRow);

    // In the side column, under the effect panel; the zoom and size under the preview.
    FForm.SideColumn->addWidget(ImageGroupBox);
    CutNotice = new TCutNotice(&FForm);
    FForm.PreviewStatusRow->insertWidget(0, CutNotice);
    FForm.PreviewStatusRow->addWidget(ZoomLabel);

    Preview = new TImagePreview(FForm.MainPanel);
    Preview->setObjectName(QStringLiteral("ImagePreview"));
    Preview->hide();
    // Must stay last: it runs ControlsChanged and DesignChanged, which use the zoom label, the cut
    // notice and the preview made above.
    SetSettings(TImageSettings{});
}

// Size and scale boxes report changes made by code as well as by hand, which is why SetSettings
// needs its FShowing guard.
void TMainFormImage::ConnectControls()
{
    connect(SizeModeComboBox, &QComboBox::currentIndexChanged, this, &TMainFormImage::ControlsChanged);
    connect(ScaleComboBox, &QComboBox::currentIndexChanged, this, &TMainFormImage::ControlsChanged);
    for (TSpinEdit* box : {WidthSpinEdit, HeightSpinEdit, MarginSpinEdit})
        connect(box, &TSpinEdit::Change, this, &TMainFormImage::ControlsChanged);
    connect(BackgroundButton, &QPushButton::clicked, this, &TMainFormImage::BackgroundButtonClick);
    // The activated signal comes from a person's choice, not from setCurrentIndex. Loading a
    // design can therefore set this box without running BackgroundModeChange, and has to set the
    // label's mode itself.
    connect(BackgroundModeComboBox, &QComboBox::activated, this, &TMainFormImage::BackgroundModeChange);
    connect(BackgroundRemoveButton, &QPushButton::clicked, this, &TMainFormImage::RemoveBackgroundPicture);
    connect(CopyButton, &QPushButton::clicked, this, &TMainFormImage::CopyImage);
    connect(Preview, &TImagePreview::DragRequested, this, &TMainFormImage::StartDrag);
    // Index 1 is "Fit to text"; changing the box runs ControlsChanged like a choice by hand.
    connect(CutNotice, &TCutNotice::FitRequested, this, [this] { SizeModeComboBox->setCurrentIndex(1); });
    connect(Preview, &TImagePreview::ZoomRequested, this, &TMainFormImage::ZoomBy);
    connect(Preview, &TImagePreview::ZoomToggleRequested, this, &TMainFormImage::ToggleZoom);
}

// Builds the settings afresh from the controls at each call. A box with no selection has index -1,
// which is raised to 0 for the mode; the result is clamped before anyone uses it.
TImageSettings TMainFormImage::Settings() const
{
    TImageSettings s;
    s.Mode = static_cast<TImageSizeMode>(std::max(SizeModeComboBox->currentIndex(), 0));
    s.Width = WidthSpinEdit->Value();
    s.Height = HeightSpinEdit->Value();
    s.Margin = MarginSpinEdit->Value();
    s.Scale = ScaleComboBox->currentIndex() + 1;
    return ClampImageSettings(s, kWindowScaleMax);
}

// Writes all five controls under FShowing, so their change signals return early and one
// ControlsChanged does the work for the whole set. The inner block ends the guard first; inside
// it, that last call would return at once too.
void TMainFormImage::SetSettings(const TImageSettings& settings)
{
    const TImageSettings s = ClampImageSettings(settings, kWindowScaleMax);
    {
        const TFlagGuard showing(FShowing);
        SizeModeComboBox->setCurrentIndex(static_cast<int>(s.Mode));
        WidthSpinEdit->SetValue(s.Width);
        HeightSpinEdit->SetValue(s.Height);
        MarginSpinEdit->SetValue(s.Margin);
        ScaleComboBox->setCurrentIndex(s.Scale - 1);
    }
    ControlsChanged();
}

// Width and height can be edited in Fixed mode and the margin in Fit mode; a disabled box keeps
// its value for when its mode comes back.
void TMainFormImage::ControlsChanged()
{
    if (FShowing)
        return;
    const TImageSizeMode mode = Settings().Mode;
    WidthSpinEdit->setEnabled(mode == TImageSizeMode::Fixed);
    HeightSpinEdit->setEnabled(mode == TImageSizeMode::Fixed);
    MarginSpinEdit->setEnabled(mode == TImageSizeMode::Fit);
    DesignChanged();
}

QSize TMainFormImage::PreviewSize() const { return QSize(FLabel.Width(), FLabel.Height()); }

// True when the label already looks like the result: plain settings and no view zoom other than
// 100 %. The exact comparison with 1.0 works because ZoomToActual and the stop in ZoomBy store
// exactly that value.
bool TMainFormImage::LabelIsThePreview() const
{
    return Settings().IsPlain() && (!FViewZoom || *FViewZoom == 1.0);
}

// Compares the preview-size image with the size Fit mode would give at margin 0, both at the same
// scale. An image of 400 x 100 against a drawing of 450 x 90 is cut, since 450 > 400; one side is
// enough. The other modes report no cut.
bool TMainFormImage::DrawingIsCut()
{
    TImageSettings settings = Settings();
    if (settings.Mode != TImageSizeMode::Preview)
        return false;
    try {
        const QSize picture = ArtImageSize(FLabel, settings, PreviewSize());
        settings.Mode = TImageSizeMode::Fit;
        settings.Margin = 0;
        const QSize drawing = ArtImageSize(FLabel, settings, PreviewSize());
        return drawing.width() > picture.width() || drawing.height() > picture.height();
    } catch (const std::exception&) {
        return false; // too large to measure: the preview says so itself
    }
}

// The meeting point for whatever alters the image: settings, background, zoom, and the label's
// size or position. The notice and the label case are handled at once, while an overlay render
// waits for the timer.
void TMainFormImage::DesignChanged()
{
    if (CutNotice)
        CutNotice->SetCut(DrawingIsCut());
    if (LabelIsThePreview()) {
        // The label is the preview, exactly as it always was.
        FPreviewTimer->stop();
        Preview->hide();
        // ZoomBy starts from this value, so the next step must leave from the 100 % the label
        // shows.
        FShownZoom = 1.0;
        ZoomLabel->setText(QStringLiteral("100 % \u00b7 ") + SizeText(PreviewSize()));
        return;
    }
    // Edits come in bursts (a project load runs many): show the last one.
    FPreviewTimer->start();
}

// Draws the overlay now. Size and geometry are read from the label each time, so the overlay
// follows it when it moves or grows.
void TMainFormImage::ShowPreview()
{
    const TImageSettings settings = Settings();
    // The settings may have become plain since the timer was started. DesignChanged then takes its
    // label branch and does not come back here, so the two cannot call each other endlessly.
    if (LabelIsThePreview()) {
        DesignChanged();
        return;
    }
    Preview->setGeometry(FLabel.geometry());
    Preview->show();
    Preview->raise();
    QPalette panel = Preview->palette();
    panel.setColor(QPalette::Window, ToQColor(ColorToRGB(clBtnFace)));
    Preview->setPalette(panel);
    try {
        const QSize full = CheckedArtImageSize(FLabel, settings, PreviewSize());
        const QSize room = Preview->size();
        // Fitting shrinks but does not enlarge: a 2000 x 500 image in a 500 x 250 room gives
        // min(1, 0.25, 0.5) = 0.25. An empty image skips the divisions and stays at 1.
        double zoom = 1.0;
        if (!full.isEmpty())
            zoom = std::min({1.0, double(room.width()) / full.width(), double(room.height()) / full.height()});
        // A chosen zoom replaces the fitted one and may exceed the room. The shown pixels grow
        // with the square of the zoom, hence the root: an image with four times kMaxViewPixels is
        // held to 0.5.
        if (FViewZoom && !full.isEmpty()) {
            const double area = double(full.width()) * full.height();
            zoom = std::min(*FViewZoom, std::sqrt(double(kMaxViewPixels) / area));
        }
        // Keeps the zoom after the cap, not the one asked for, so the next step starts from what
        // is on screen.
        FShownZoom = zoom;
        // Rendered at the size it is shown: a large image costs what the preview shows.
        const QImage picture = RenderArtPreview(FLabel, settings, PreviewSize(), settings.Scale * zoom,
                                                FForm.TransparentCheckBox->isChecked(), clBtnFace);
        Preview->SetNaturalSize(FViewZoom.has_value());
        Preview->SetImage(picture, full);
        // A fitted zoom is rounded down, so 0.996 reads 99 % and not a false 100 %; a chosen one
        // is rounded to the nearest. The small addition keeps products such as 0.29 * 100, which
        // falls just under 29 in floating point, from losing a whole percent. The text does not go
        // below 1 %.
        const int percent = FViewZoom ? std::max(1, int(std::lround(zoom * 100)))
                                      : std::max(1, int(std::floor(zoom * 100 + 1e-9)));
        ZoomLabel->setText(QStringLiteral("%1 % \u00b7 ").arg(percent) + SizeText(full));
    } catch (const std::exception& error) {
        Preview->SetMessage(QString::fromUtf8(error.what()));
        ZoomLabel->setText(QStringLiteral("too large"));
    }
}

// No value means fit to the room. A running timer after DesignChanged tells that an overlay is
// needed; it is stopped and the drawing done here, so the same picture is not rendered twice.
void TMainFormImage::SetViewZoom(std::optional<double> zoom)
{
    if (zoom)
        zoom = std::clamp(*zoom, kMinViewZoom, kMaxViewZoom);
    FViewZoom = zoom;
    DesignChanged();
    if (FPreviewTimer->isActive()) { // shown now: a key held down zooms step by step
        FPreviewTimer->stop();
        ShowPreview();
    }
}

// Positive steps enlarge and negative ones shrink, each by a factor of kViewZoomStep, starting
// from the zoom shown. This also works out of fit mode, where FViewZoom is empty. The comparisons
// with 1.0 are strict, so a step that starts at 100 % is not held there.
void TMainFormImage::ZoomBy(int steps)
{
    if (steps == 0)
        return;
    const double from = FShownZoom;
    double to = from * std::pow(kViewZoomStep, steps);
    // A step across 100 % stops there: the zoom a person most often wants.
    if ((from < 1.0 && to > 1.0) || (from > 1.0 && to < 1.0))
        to = 1.0;
    SetViewZoom(to);
}

void TMainFormImage::ZoomToFit() { SetViewZoom(std::nullopt); }

void TMainFormImage::ZoomToActual() { SetViewZoom(1.0); }

// Any chosen zoom goes back to fit, 100 % included; from fit it goes to 100 %.
void TMainFormImage::ToggleZoom()
{
    if (FViewZoom)
        ZoomToFit();
    else
        ZoomToActual();
}

// An alpha request wins over the transparency box; without it the box decides between a
// colour-keyed and an opaque render. Random is not set here: RenderDesign adds it.
TImageRenderOptions TMainFormImage::ExportRenderOptions(bool alpha) const
{
    TImageRenderOptions options;
    options.ClientSize = PreviewSize();
    options.Kind = alpha ? TRenderKind::Alpha
                         : (FForm.TransparentCheckBox->isChecked() ? TRenderKind::ColorKeyed : TRenderKind::Opaque);
    // MainPanel paints the button face; a transparent design shows it.
    options.Backdrop = clBtnFace;
    return options;
}

// Returns 0 when the size is refused, so CopyImage then takes its direct path, where an error can
// be shown. The width is widened before multiplying: 60000 x 60000 is 3.6 billion, past a 32-bit
// int.
qint64 TMainFormImage::ExportPixels() const
{
    try {
        const QSize size = CheckedArtImageSize(FLabel, Settings(), PreviewSize());
        return qint64(size.width()) * size.height();
    } catch (const std::exception&) {
        return 0;
    }
}

QImage TMainFormImage::RenderDesign(bool alpha)
{
    TImageRenderOptions options = ExportRenderOptions(alpha);
    // The window's renders go on with one sequence of random draws.
    options.Random = &FLabel.ArtFont().Random();
    return Render(DesignShown(FForm), options);
}

// Plain settings take the label's own picture; others are rendered without alpha into a 24-bit
// bitmap.
void TMainFormImage::TakePicture(TBitmap& picture)
{
    if (Settings().IsPlain()) {
        FLabel.CaptureImage(picture, clBtnFace);
        return;
    }
    picture.SetPixelFormat(pf24bit);
    picture.LoadFromImage(RenderDesign(false));
}

// Goes through the renderer for plain settings too, where TakePicture would capture the label.
QImage TMainFormImage::AlphaImage()
{
    return RenderDesign(true);
}

// The design is taken once, so the resolution passed on belongs to the same state that is drawn.
// Errors go to the caller.
void TMainFormImage::ExportOutlines(const QString& fileName, bool pdf)
{
    TImageRenderOptions options;
    options.ClientSize = PreviewSize();
    options.Backdrop = clBtnFace;
    const TDesign design = DesignShown(FForm);
    const TVectorOptions vector{false, design.Dpi};
    (pdf ? ExportDesignPdf : ExportDesignSvg)(design, options, vector, fileName);
}

QImage TMainFormImage::CurrentImage()
{
    if (FForm.TransparentCheckBox->isChecked())
        return AlphaImage();
    TBitmap picture;
    TakePicture(picture);
    return BitmapToImage(picture);
}

// A large image is handed to the form to copy in the background. Plain settings stay here whatever
// their size, as does anything up to kBackgroundPixels.
void TMainFormImage::CopyImage()
{
    if (!Settings().IsPlain() && ExportPixels() > kBackgroundPixels) {
        FForm.CopyInBackground();
        return;
    }
    try {
        QGuiApplication::clipboard()->setImage(CurrentImage());
    } catch (const std::exception& error) {
        FForm.Dialogs().ShowError(QString::fromUtf8(error.what()));
    }
}

// Offers the image both as picture data and as a PNG file, for targets that accept one or the
// other. The caller owns the result.
QMimeData* TMainFormImage::DragData()
{
    const QImage image = CurrentImage();
    // One folder serves all drags and is kept as a member, because a target may read the file
    // after the drag has ended. Each drag writes to the same file name.
    if (!FDragFolder)
        FDragFolder = std::make_unique<QTemporaryDir>();
    const QString fileName = FDragFolder->filePath(QStringLiteral("Lettrivex.png"));
    if (image.hasAlphaChannel()) {
        WritePngWithAlpha(image, fileName);
    } else {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.LoadFromImage(image);
        WritePng(bitmap, fileName, std::nullopt);
    }
    auto* data = new QMimeData;
    data->setImageData(image);
    data->setUrls({QUrl::fromLocalFile(fileName)});
    return data;
}

void TMainFormImage::StartDrag()
{
    try {
        // Held here until setMimeData takes ownership, so an exception while the drag picture is
        // made does not leak it.
        std::unique_ptr<QMimeData> data(DragData());
        const QImage image = qvariant_cast<QImage>(data->imageData());
        auto* drag = new QDrag(&FForm);
        // Scaled to fit 160 x 80 with its proportions kept: 1000 x 250 becomes 160 x 40.
        drag->setPixmap(
            QPixmap::fromImage(image.scaled(QSize(160, 80), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        drag->setMimeData(data.release());
        drag->exec(Qt::CopyAction);
    } catch (const std::exception& error) {
        FForm.Dialogs().ShowError(QString::fromUtf8(error.what()));
    }
}

void TMainFormImage::BackgroundButtonClick()
{
    const std::optional<QString> fileName = FForm.Dialogs().OpenPicture();
    if (!fileName)
        return;
    try {
        SetBackgroundPicture(*fileName);
    } catch (const std::exception& error) {
        FForm.Dialogs().ShowError(QString::fromUtf8(error.what()));
    }
}

// Throws when the file cannot be read; the button handler shows that error and
// ApplyProjectSections returns it as text. Unlike UseBackgroundPicture, this also tells the
// history.
void TMainFormImage::SetBackgroundPicture(const QString& fileName)
{
    // Decoded before anything changes: a picture that cannot be read keeps the previous one.
    TPicture picture;
    picture.LoadFromFile(FromQString(fileName));
    UseBackgroundPicture(picture, fileName);
    BackgroundEdited();
}

// Takes a picture already decoded and does not touch the history. The bracket closes before
// Changed, so the rebuild is requested once the label is out of its update.
void TMainFormImage::UseBackgroundPicture(const TPicture& picture, const QString& fileName)
{
    {
        const TUpdateBracket<TArtLabel> bracket(FLabel);
        FLabel.Effect().SetBackGround(&picture);
    }
    FLabel.Changed();
    FBackgroundPath = fileName;
    ShowBackgroundThumbnail();
    DesignChanged();
}

// The form may not have its history yet, so that is asked first.
void TMainFormImage::BackgroundEdited()
{
    if (FForm.HasHistory())
        FForm.History().ChangeSeen();
}

// Clears the path together with the picture. Callers that need to keep an unreadable path set it
// again afterwards and refresh the thumbnail.
void TMainFormImage::RemoveBackgroundPicture()
{
    {
        const TUpdateBracket<TArtLabel> bracket(FLabel);
        FLabel.Effect().SetBackGround(nullptr);
    }
    FLabel.Changed();
    FBackgroundPath.clear();
    ShowBackgroundThumbnail();
    DesignChanged();
    BackgroundEdited();
}

void TMainFormImage::BackgroundModeChange()
{
    FLabel.Effect().SetBackGroundMode(std::max(BackgroundModeComboBox->currentIndex(), 0));
    DesignChanged();
    BackgroundEdited();
}

// Brings the icon, tooltip and Remove button in line with the label's picture and FBackgroundPath,
// so it must run after either changes. Remove stays enabled for a path without a picture, which
// lets a person drop a file that could not be read.
void TMainFormImage::ShowBackgroundThumbnail()
{
    const TGraphic* graphic = FLabel.Effect().BackGround().Graphic();
    const bool shown = graphic && !graphic->Empty();
    BackgroundButton->setIcon(shown ? QIcon(QPixmap::fromImage(graphic->Raster().scaled(
                                          BackgroundButton->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)))
                                    : QIcon());
    BackgroundButton->setToolTip(FBackgroundPath.isEmpty()
                                     ? QStringLiteral("Choose a picture to put behind the text")
                                     : QStringLiteral("Background picture: %1").arg(FBackgroundPath));
    BackgroundRemoveButton->setEnabled(shown || !FBackgroundPath.isEmpty());
}

// The path comes from FBackgroundPath and not from the picture, so a missing file's path is saved
// again.
TImageProjectSections TMainFormImage::ProjectSections() const
{
    TImageProjectSections sections;
    sections.Image = Settings();
    sections.BackgroundPicture = FBackgroundPath;
    sections.BackgroundMode = std::max(BackgroundModeComboBox->currentIndex(), 0);
    return sections;
}

// Returns an empty string on success, or the reason the picture could not be used. A bad picture
// does not stop the rest: the mode and the image settings are applied either way.
QString TMainFormImage::ApplyProjectSections(const TImageProjectSections& sections)
{
    const QString& path = sections.BackgroundPicture;
    QString problem;
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        try {
            SetBackgroundPicture(path);
        } catch (const std::exception& error) {
            problem = QString::fromUtf8(error.what());
        }
    } else if (!path.isEmpty()) {
        problem = QStringLiteral("Cannot read picture %1: no such file").arg(path);
    }
    // Reached for no picture and for a failed one. With an empty path the assignment below changes
    // nothing; with a failed one it puts back what the removal cleared.
    if (path.isEmpty() || !problem.isEmpty()) {
        RemoveBackgroundPicture();
        // A picture that cannot be read keeps its path for the next save.
        FBackgroundPath = path;
        ShowBackgroundThumbnail();
    }
    BackgroundModeComboBox->setCurrentIndex(sections.BackgroundMode);
    FLabel.Effect().SetBackGroundMode(sections.BackgroundMode);
    // Comes last, so the refresh it causes sees the new background and mode.
    SetSettings(sections.Image);
    return problem;
}

// Like ApplyProjectSections, but the picture comes already decoded in the design, so no file is
// read and there is no problem to report.
void TMainFormImage::ShowDesign(const TDesign& design)
{
    if (design.BackgroundPicture) {
        UseBackgroundPicture(*design.BackgroundPicture, design.BackgroundPath);
    } else {
        RemoveBackgroundPicture();
        // A picture that cannot be read keeps its path for the next save.
        FBackgroundPath = design.BackgroundPath;
        ShowBackgroundThumbnail();
    }
    BackgroundModeComboBox->setCurrentIndex(design.BackgroundMode);
    FLabel.Effect().SetBackGroundMode(design.BackgroundMode);
    TImageSettings settings;
    settings.Mode = static_cast<TImageSizeMode>(design.SizeMode);
    settings.Width = design.ImageWidth;
    settings.Height = design.ImageHeight;
    settings.Margin = design.ImageMargin;
    settings.Scale = design.ImageScale;
    SetSettings(settings);
}

// Puts back the background alone and leaves the image settings as they are. It requests no
// rebuild, redraws no preview and does not tell the history, so the caller has to refresh what is
// shown. A design without a picture passes null, which clears the old one.
void TMainFormImage::RestoreBackground(const TDesign& design)
{
    {
        const TUpdateBracket<TArtLabel> bracket(FLabel);
        FLabel.Effect().SetBackGround(design.BackgroundPicture.get());
        FLabel.Effect().SetBackGroundMode(design.BackgroundMode);
    }
    FBackgroundPath = design.BackgroundPath;
    BackgroundModeComboBox->setCurrentIndex(design.BackgroundMode);
    ShowBackgroundThumbnail();
}

bool TMainFormImage::eventFilter(QObject* watched, QEvent* event)
{
    // The label's size is the preview size and its geometry places the overlay, so both events
    // count as a change. They are still passed on to the label.
    if (watched == &FLabel && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        DesignChanged();
    // The label showing the image zooms as the picture over it does.
    if (watched == &FLabel && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A wheel notch is 120 units: 240 gives two steps, -120 one step back, and 60 gives
            // none. With Ctrl held the event is consumed even when no step results.
            if (const int steps = wheel->angleDelta().y() / 120)
                ZoomBy(steps);
            return true;
        }
    }
    if (watched == &FLabel && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ToggleZoom();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
