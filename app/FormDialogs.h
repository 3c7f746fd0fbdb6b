// The dialogs of the main window (font, colour, open picture, open project,
// save project, save picture, error message, yes-or-no question, a style's
// name) behind one small interface, so
// that the window never runs a modal loop of its own and tests can answer in
// its place. TQtFormDialogs is the real thing; each of its dialogs is created
// on first use, keeps its object name (FontDialog, ColorDialog, ...) and
// remembers its last folder and choice for the next use.
#pragma once

#include "platform/Font.h"
#include "platform/Types.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QColorDialog;
class QFileDialog;
class QFontDialog;
class QWidget;

// What the font dialog gives back.
struct FontChoice {
    QString face;
    int size = 0; // points
    TFontStyles style = 0;
    TColor color = clBlack;
    // A font file chosen with "From file ...", whose family `face` is; empty
    // for an installed face.
    QString fontFile;
};

// Where and as what the preview is to be saved: the file name and the
// 1-based index of the chosen format in the dialog's filter list.
struct ImageTarget {
    QString name;
    int filterIndex = 1;
};

class IFormDialogs {
public:
    virtual ~IFormDialogs() = default;
    // Each returns nullopt when the person cancels.
    virtual std::optional<TColor> PickColor(TColor initial) = 0;
    virtual std::optional<FontChoice> PickFont(const TFont& initial) = 0;
    virtual std::optional<QString> OpenPicture() = 0;
    virtual std::optional<QString> OpenProject() = 0;
    virtual std::optional<QString> SaveProject() = 0;
    virtual std::optional<ImageTarget> SavePicture(const QString& suggestedName) = 0;
    // Tells the person why something they asked for did not happen.
    virtual void ShowError(const QString& message) = 0;
    // Asks a yes-or-no question ("x.png already exists. Replace it?"); true
    // for yes. Dialogs that cannot ask answer no, which keeps what is there.
    virtual bool AskYesNo(const QString& question)
    {
        (void)question;
        return false;
    }
    // Asks "Save changes to <name>?" before unsaved work would be set aside.
    // Dialogs made before this question existed go on as they did then
    // (Discard); the window's own dialogs always ask.
    enum class UnsavedAnswer { Save, Discard, Cancel };
    virtual UnsavedAnswer AskSaveChanges(const QString& question)
    {
        (void)question;
        return UnsavedAnswer::Discard;
    }
    // Offers to restore a design from a session that did not end cleanly;
    // true for Restore, false for Discard.
    virtual bool AskRestore(const QString& question)
    {
        (void)question;
        return false;
    }
    // Asks the name of a new style ("Save as style ..."); dialogs that cannot
    // ask cancel.
    virtual std::optional<QString> AskStyleName() { return std::nullopt; }
    // PickColor that calls `showing` with each colour the person tries while
    // the dialog is open, so the preview can show it. Dialogs that cannot
    // show one pick as PickColor does.
    virtual std::optional<TColor> PickColorLive(TColor initial, const std::function<void(TColor)>& showing)
    {
        (void)showing;
        return PickColor(initial);
    }
    // Asks the quality of a JPEG about to be saved (1 to 100, `initial` at
    // first); dialogs that cannot ask keep `initial`.
    virtual std::optional<int> AskJpegQuality(int initial) { return initial; }
};

// The open-picture filter: one entry for every format Qt's image readers can
// load, preceded by one that shows them all.
QString PictureOpenFilter();

class TQtFormDialogs : public IFormDialogs {
public:
    // The dialogs are children of parent, which must outlive this object.
    explicit TQtFormDialogs(QWidget* parent);
    ~TQtFormDialogs() override;

    std::optional<TColor> PickColor(TColor initial) override;
    std::optional<FontChoice> PickFont(const TFont& initial) override;
    std::optional<QString> OpenPicture() override;
    std::optional<QString> OpenProject() override;
    std::optional<QString> SaveProject() override;
    std::optional<ImageTarget> SavePicture(const QString& suggestedName) override;
    void ShowError(const QString& message) override;
    bool AskYesNo(const QString& question) override;
    UnsavedAnswer AskSaveChanges(const QString& question) override;
    bool AskRestore(const QString& question) override;
    std::optional<QString> AskStyleName() override;
    std::optional<TColor> PickColorLive(TColor initial, const std::function<void(TColor)>& showing) override;
    std::optional<int> AskJpegQuality(int initial) override;

private:
    QFileDialog* FileDialog(QPointer<QFileDialog>& dialog, const char* name);
    // "From file ...": a font file read, its family registered, and the font
    // dialog closed with it (FPickedFontFile); a file that cannot be read is
    // said and the dialog stays open.
    void PickFontFile();

    QWidget* FParent;
    QPointer<QFontDialog> FFontDialog;
    QPointer<QFileDialog> FFontFileDialog;
    QString FPickedFontFile;
    QString FPickedFontFamily;
    QPointer<QColorDialog> FColorDialog;
    QPointer<QFileDialog> FOpenPictureDialog;
    QPointer<QFileDialog> FOpenDialog;
    QPointer<QFileDialog> FSaveDialog;
    QPointer<QFileDialog> FSavePictureDialog;
};
