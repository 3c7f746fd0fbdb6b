// The main window: creation, start-up values, wiring and the guarded transfer.
#include "app/TextLayoutControls.h"
#include "app/MainForms.h"

#include "app/AboutBox.h"
#include "app/ControlTips.h"
#include "app/Controls.h"
#include "app/DesignState.h"
#include "app/DesignHistory.h"
#include "app/DepthEffectsPages.h"
#include "app/EffectPanel.h"
#include "app/FontFeaturesPage.h"
#include "app/MainFormGuards.h"
#include "app/MainFormImage.h"
#include "app/MainFormStyles.h"
#include "app/MenuBar.h"
#include "app/PrintSizeBox.h"
#include "engine/ArtLabel.h"
#include "platform/QtBridge.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QUrl>

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent)
    , FDialogs(std::make_unique<TQtFormDialogs>(this))
{
    setupUi(this);
    BuildSideColumn();
    ConfigureControls();
    BuildStrokeGlowControls();
    FTextLayout = new TTextLayoutControls(*this);
    ArrangeLayout();
    ConnectEvents();
    FormCreate();
    FinishSideColumn();
    SetUpUndo();
    SetUpFileActions();
    SetUpViewActions();
    InstallAboutBox(*this);
    BuildMenuBar(*this);
    InstallControlTips(*this);
    SizeAndCentreWindow(); // once every part and caption is in place
    OrderTabStops();
}

TMainForm::~TMainForm()
{
    // The image part watches the label; it goes first.
    FImage.reset();
}

void TMainForm::SetDialogs(std::unique_ptr<IFormDialogs> dialogs)
{
    FDialogs = std::move(dialogs);
}

void TMainForm::FormCreate()
{
    // The installed families, sorted as the font database gives them.
    FontCombox->addItems(QFontDatabase::families());
    {
        const TFlagGuard updating(FUpdating);

        // Qt paints every widget through a back buffer: MainPanel needs no
        // double buffering of its own.
        FArtLabel = new TArtLabel(MainPanel);
        FArtLabel->SetAutoSize(false);
        FArtLabel->SetAlign(alClient);

        FArtLabel->SetCaption(FromQString(QString::fromLatin1(LettrivexTitle)));
        TFont& font = FArtLabel->Font();
        font.SetCharset(DEFAULT_CHARSET);
        font.SetSize(33);
        font.SetName(u"Arial");
        font.SetStyle(0);
        SelectFontFace(ToQString(font.Name()));

        TArtFontEffect& effect = FArtLabel->Effect();
        effect.SetLayout(tlCenter);
        effect.SetAlignment(taCenter);
        font.SetColor(clBlack);
        effect.SetBackColor(clWhite);

        SizeSpinEdit->SetValue(font.Size());
        TextEdit->setText(ToQString(FArtLabel->Caption()));
        TextColorShape->SetBrushColor(clBlack);
        BackgroundColorShape->SetBrushColor(clWhite);
    }
    FFontFeatures = new TFontFeaturesPage(*this);
    EffectPanel().AddPage(FFontFeatures, tr("Features"));
    ShowSettings();
    FImage = std::make_unique<TMainFormImage>(*this);
    // The "Styles ..." button and its gallery (MainFormStyles.cpp).
    new TMainFormStyles(*this);
    TPrintSizeBox::AddTo(*this); // the print resolution and the Animate dialog
    TDepthEffectsPages::AddTo(*this); // bevel, inner effects, strokes, 3-D and stops
}

void TMainForm::ConnectEvents()
{
    // One transfer for every control that only needs one.
    connect(TextEdit, &QPlainTextEdit::textChanged, this, &TMainForm::TextEditChange);
    connect(FontCombox, &QComboBox::activated, this, &TMainForm::FontFaceChosen);
    connect(FontCombox, &QComboBox::activated, this, &TMainForm::TextEditChange);
    connect(FontCombox, &QComboBox::activated, this, [this] { FRequestedFace.clear(); }); // a person's choice
    for (TSpinEdit* box : {SizeSpinEdit, AngleSpinEdit, BlurSpinEdit, NoiseSpinEdit, AlphaSpinEdit, SpraySpinEdit,
                           ShadowBlurSpinEdit, ShadowAlphaSpinEdit, OffsetXSpinEdit, OffsetYSpinEdit})
        connect(box, &TSpinEdit::Change, this, &TMainForm::TextEditChange);
    for (QCheckBox* box : {BoldCheckBox, ItalicCheckBox, UnderlineCheckBox, StrikeOutCheckBox, OutlineCheckBox,
                           HorzMirrorCheckBox, VertMirrorCheckBox})
        connect(box, &QCheckBox::toggled, this, &TMainForm::TextEditChange);
    // A new choice in either list shows at once in the preview.
    connect(GradualComboBox, &QComboBox::activated, this, &TMainForm::TextEditChange);
    connect(TextureComboBox, &QComboBox::activated, this, &TMainForm::TextEditChange);

    for (QCheckBox* groupSwitch : {ShadowCheckBox, GradualCheckBox, TextureCheckBox})
        connect(groupSwitch, &QCheckBox::toggled, this, [this, groupSwitch] { ShadowCheckBoxClick(groupSwitch); });
    connect(TransparentCheckBox, &QCheckBox::toggled, this, &TMainForm::TransparentCheckBoxClick);

    for (TShape* swatch : {TextColorShape, BackgroundColorShape, StartColorShape, EndColorShape, ShadowColorShape})
        connect(swatch, &TShape::MouseDown, this, &TMainForm::TextColorShapeMouseDown);

    connect(FontButton, &QPushButton::clicked, this, &TMainForm::FontButtonClick);
    connect(ImagePanel, &TPanel::Clicked, this, &TMainForm::ImageClick);
    connect(Image, &TImage::Clicked, this, &TMainForm::ImageClick);
    connect(WebLabel, &TClickLabel::Clicked, this, &TMainForm::WebLabelClick);
    connect(CloseButton, &QPushButton::clicked, this, &TMainForm::CloseButtonClick);
    connect(LoadButton, &QPushButton::clicked, this, &TMainForm::LoadButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TMainForm::SaveButtonClick);
    connect(SaveasButton, &QPushButton::clicked, this, &TMainForm::SaveasButtonClick);
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // Escape that no control of the window used runs Load, the first of the
    // window's cancel buttons. An open drop-down list is a window of its own
    // and keeps Escape for closing itself.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        LoadButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMainForm::RefreshArt()
{
    if (FUpdating)
        return;
    if (FHistory)
        FHistory->ChangeSeen(); // an undo step once the change is complete
    {
        const TFlagGuard updating(FUpdating);
        const TRefreshBracket bracket(*FArtLabel);
        ApplySettings();
    }
    if (FImage)
        FImage->DesignChanged();
}

void TMainForm::ShowArtOnly()
{
    {
        const TFlagGuard updating(FUpdating);
        const TRefreshBracket bracket(*FArtLabel);
        ApplySettings();
    }
    if (FImage)
        FImage->DesignChanged();
}

void TMainForm::TextEditChange()
{
    RefreshArt();
}

void TMainForm::CloseButtonClick()
{
    close();
}

void TMainForm::WebLabelClick()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(LettrivexWebPage)));
}

void TMainForm::SelectFontFace(const QString& faceName)
{
    const int item = FontFamilyIndex(*FontCombox, FaceShownFor(faceName));
    FontCombox->setCurrentIndex(item);
    // A face this machine lacks renders with its substitute, but the design
    // keeps its own face, so that it finds it again where it is installed.
    const bool shownItself = item >= 0 && FontCombox->itemText(item).compare(faceName, Qt::CaseInsensitive) == 0;
    FRequestedFace = shownItself ? QString() : faceName;
    FRequestedFaceItem = item;
}

QString TMainForm::FontFaceName() const
{
    if (!FRequestedFace.isEmpty() && FontCombox->currentIndex() == FRequestedFaceItem)
        return FRequestedFace;
    return FontCombox->currentText();
}
