// The main window: every control that edits the one art label, the live
// preview, and the project and export buttons.
//
// The controls come from MainForm.ui; each is a member under its own name
// (TextEdit, ShadowBlurSpinEdit, ...), and each that edits the design has one
// row in the binding table (DesignBindings.h), which names its design field
// (engine/Design.h). A change of a control reaches the label through
// RefreshArt, the one transfer from the controls to the label (ApplySettings:
// the design read through the table, then set on the label); ShowSettings
// shows the start-up design in the controls once, at start-up. FUpdating is
// up while the window itself moves values, so the change events its own
// writes fire do nothing.
//
// Files: MainForms.cpp (creation, wiring, the transfer), MainFormLayout.cpp
// (ranges, sizes, the group switches' places), MainFormSettings.cpp (the two
// transfers), MainFormHandlers.cpp (the event handlers), MainFormProject.cpp
// (project files), MainFormExport.cpp (image export), MainFormStrokeGlow.cpp
// (the Stroke and Glow groups and the Spacing box, built in code),
// MainFormImage.cpp (the image's size, scale and background), MainFormUndo.cpp
// (undo and redo), MainFormFile.cpp (the current file, shortcuts, closing).
#pragma once

#include "app/FormDialogs.h"
#include "ui_MainForm.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class TArtEffect;
class TArtLabel;
class TMainFormImage;
class TFontFeaturesPage;
class TSpinEdit;
class TShape;
class TCrashRecovery;
class TDesignHistory;
class TEffectPanel;
struct TDesign;
struct TDesignState;
struct TStyleDesign;

// The application title, which is also the preview's first text.
inline constexpr char LettrivexTitle[] = "Lettrivex";
// The program's web page, shown and opened by WebLabel.
inline constexpr char LettrivexWebPage[] = "https://lettrivex.org/";
// The longest text the text box takes; a project file keeps it whole.
inline constexpr int MaxTextLength = 32767;

// What a project load left out: the texture picture it names, when that
// cannot be read (everything else is loaded).
struct TProjectLoad {
    QString pictureProblem; // "Cannot read picture <path>: <reason>"; empty when nothing is left out
    bool Complete() const { return pictureProblem.isEmpty(); }
    // For callers that need every part (the command line): raises
    // EPlatformError with the problem unless the load was complete.
    void RequireComplete() const;
};

class TTextLayoutControls;
class TMainForm : public QWidget, public Ui::MainFormLayout {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    TArtLabel* ArtLabel() const { return FArtLabel; }
    // The image's own size, scale and background, its preview and the
    // clipboard (MainFormImage.cpp).
    TMainFormImage& ImagePart() const { return *FImage; }
    // The image part is made last at start-up.
    bool HasImagePart() const { return FImage != nullptr; }
    // The side column's pages of effect settings (EffectPanel.h): a new
    // effect's controls are one page, added with EffectPanel().AddPage.
    TEffectPanel& EffectPanel() const { return *FEffectPanel; }
    // The side column's room under the Image group, where the style gallery
    // shows (MainFormStyles.h).
    QWidget* GalleryPlace = nullptr;
    // Tab follows the layout: top to bottom, left to right. Again whenever a
    // part is added once the window is made (the gallery).
    void OrderTabStops();
    // Lines, path, warp and fitting (TextLayoutControls.h).
    TTextLayoutControls& TextLayout() const { return *FTextLayout; }
    bool Updating() const { return FUpdating; }

    // Selects the FontCombox item for a face name: the equal item, else the
    // family the system draws that name with, else no item at all.
    void SelectFontFace(const QString& faceName);
    // The face the design asks for, which a save writes: the list's text, or
    // the name last given to SelectFontFace when the list shows a substitute
    // (or nothing) for it, until a person picks a face in the list.
    QString FontFaceName() const;
    // The font file the text is drawn with, empty for none (MainFormFonts.cpp):
    // setting one lists its family with the installed ones; a file that
    // cannot be read keeps its name, and the list shows the design's face.
    const QString& FontFile() const { return FFontFile; }
    // The Features page (FontFeaturesPage.h).
    TFontFeaturesPage* FontFeatures() const { return FFontFeatures; }
    void SetFontFile(const QString& path);

    // Assigns the texture picture inside an update bracket, so the picture's
    // own change notification does not rebuild ahead of the transfer.
    void AssignTexturePicture(const TPicture* picture);

    IFormDialogs& Dialogs() { return *FDialogs; }
    void SetDialogs(std::unique_ptr<IFormDialogs> dialogs);

    // What the Save and Load buttons do once a file is chosen
    // (MainFormProject.cpp). Errors propagate to the caller, and a load that
    // raises has changed nothing; a picture that cannot be read is left out of
    // an otherwise complete load and reported in the result.
    void SaveProject(const QString& fileName);
    TProjectLoad LoadProject(const QString& fileName);
    // Shows a design made by applying a style, as a load shows a project:
    // the effect values the style does not set keep their boxes' texts.
    void ShowStyle(const TDesign& design, const TStyleDesign& style);
    // Shows, without blocking, what a load left out (nothing when complete).
    void ReportLoadProblem(const TProjectLoad& load);
    // What "Save as Image ..." does once a name and format are chosen
    // (MainFormExport.cpp): the preview's pixels into that file.
    void ExportImage(const QString& fileName, int filterIndex);
    // What "Save as Image ..." does after its questions: ExportImage, or for
    // a large image the same on a thread of its own with a progress box and
    // Cancel (MainFormBackground.cpp); errors are shown.
    void StartExport(const QString& fileName, int filterIndex);
    // Copy for a large image: drawn and encoded as a PNG off the window's thread.
    void CopyInBackground();
    // The export or copy under way; null when none is.
    class TBackgroundJob* RunningJob() const;

public slots:
    void TextEditChange();
    void ShadowCheckBoxClick(QObject* sender);
    void CloseButtonClick();
    void FontButtonClick();
    void WebLabelClick();
    void TextColorShapeMouseDown(TShape* sender, Qt::MouseButton button, QPoint position);
    void TransparentCheckBoxClick();
    void ImageClick();
    void SaveButtonClick();
    void LoadButtonClick();
    void SaveasButtonClick();

public:
    // Stroke, glow and letter spacing (MainFormStrokeGlow.cpp): the groups
    // work as the Shadow group does; all are off in a new window.
    QLabel* SpacingLabel = nullptr;
    TSpinEdit* SpacingSpinEdit = nullptr;
    QGroupBox* StrokeGroupBox = nullptr;
    QCheckBox* StrokeCheckBox = nullptr;
    TShape* StrokeColorShape = nullptr;
    TSpinEdit* StrokeWidthSpinEdit = nullptr;
    QGroupBox* GlowGroupBox = nullptr;
    QCheckBox* GlowCheckBox = nullptr;
    TShape* GlowColorShape = nullptr;
    TSpinEdit* GlowSizeSpinEdit = nullptr;
    TSpinEdit* GlowStrengthSpinEdit = nullptr;

private:
    void FormCreate();
    void RefreshArt();
    // The transfer without an undo step: what a dialog shows while it is open.
    void ShowArtOnly();
    void ApplySettings();
    void ShowSettings();

    // MainFormLayout.cpp
    void ConfigureControls();
    // The side column beside the preview: the effect panel first.
    void BuildSideColumn();
    // Once every part is in it: what is left of its height goes below.
    void FinishSideColumn();
    void ArrangeLayout();
    void PlaceGroupSwitches();
    void SizeAndCentreWindow();
    void ConnectEvents();

    // MainFormStrokeGlow.cpp
    void BuildStrokeGlowControls();

    // The group a switch turns on and off; null for any other check box.
    QGroupBox* GroupOfSwitch(const QObject* sender) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // --- Undo and the current file (MainFormUndo.cpp, MainFormFile.cpp) ---
public:
    TDesignHistory& History() { return *FHistory; }
    bool HasHistory() const { return FHistory != nullptr; }
    // The project file last loaded or saved; empty before the first.
    QString CurrentFile() const { return FCurrentFile; }
    // Loads a project as the Load button does once a file is chosen (the
    // command line, a drop, a recent entry): after the unsaved-changes
    // question; errors are shown. True when it was loaded.
    bool OpenProjectFile(const QString& fileName);
    // Ctrl+S: to the current file, through the dialog while there is none.
    // Ctrl+Shift+S: always through the dialog. True when saved.
    bool SaveCurrentProject();
    // Ctrl+N: after the unsaved-changes question, the start-up design, untitled,
    // as one undo step. True when it was done.
    bool NewProject();
    bool SaveProjectAs();
    // With unsaved changes, asks "Save changes to <name>?": true when the
    // caller may go on (saved or discarded), false for Cancel.
    bool MayDiscardChanges();
    TCrashRecovery& Recovery() { return *FRecovery; }
    // At start-up: the size and place the window had when it last closed.
    void RestoreWindowGeometry();
    // At start-up: offers to restore the design of a session that did not
    // end cleanly (MainFormFile.cpp).
    void OfferRecovery();
    // Makes a picture file the texture, as ImageClick does once a file is
    // chosen, turning the texture on; errors are shown. True when it did.
    bool UseTexturePicture(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    // MainFormDrop.cpp: a project dropped anywhere loads; a picture dropped
    // on the texture group or the preview becomes the texture.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetUpUndo();
    void SetUpFileActions();
    // The View menu's actions (MainFormView.cpp).
    void SetUpViewActions();
    bool SaveProjectTo(const QString& fileName);
    // Bookkeeping after a load or save: the undo step, the clean state, the
    // title.
    void ProjectLoaded(const QString& fileName);
    void ProjectSaved(const QString& fileName);
    void ShowCurrentFile();

    TDesignHistory* FHistory = nullptr;
    std::unique_ptr<TDesignState> FStartUpDesign;
    TCrashRecovery* FRecovery = nullptr;
    QString FCurrentFile;

    bool FUpdating = false;
    TArtLabel* FArtLabel = nullptr;
    TEffectPanel* FEffectPanel = nullptr;
    std::unique_ptr<IFormDialogs> FDialogs;
    // The name the save-picture dialog offers next: the last corrected name
    // (at first, one made from the text).
    QString FSavePictureName;
    // The JPEG quality last chosen; 100, the quality JPEGs always had, at first.
    int FJpegQuality = 100;
    // A face asked for by name that the list shows as a substitute or not at
    // all, and the item shown for it (-1 for none); an empty name when the
    // list shows the face itself.
    QString FRequestedFace;
    int FRequestedFaceItem = -1;
    QString FFontFile;
    TFontFeaturesPage* FFontFeatures = nullptr;
    // A person's pick in the font list other than the font file's family
    // lets go of the file.
    void FontFaceChosen();
    // The family the list shows for a face: the font file's while it has one
    // that can be read (the design still asking for its own face), else the face.
    QString FaceShownFor(const QString& faceName) const;
    std::unique_ptr<TMainFormImage> FImage;
    TTextLayoutControls* FTextLayout = nullptr; // owned as a child
};

extern TMainForm* MainForm;
