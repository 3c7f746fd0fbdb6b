// The Animate dialog: an animation of the window's design, previewed as it
// plays and exported as an animated WebP or GIF (export/Animation.h says
// how the frames are made). One setting sweeps from a value to another (and
// back, for a pulse), or the text is typed out, or nothing changes and only
// spray and noise sparkle; frames, rate and looping as the command line's
// --frames, --fps and --loop.
//
// The dialog reads the design when it opens and when Preview is pressed; it
// changes nothing in the window.
#pragma once

#include "export/Animation.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class TMainForm;
class TSpinEdit;

class TAnimateDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAnimateDialog(TMainForm& form);

    // The animation the controls describe.
    TAnimationPlan Plan() const;
    // Renders the frames again and plays them.
    void Preview();
    // Writes the animation; the format by the name's extension (.webp or
    // .gif), WebP for any other name, which then gets .webp. Raises the
    // export's errors.
    void ExportTo(const QString& fileName);
    // The frames the preview plays (smaller than the export's when large).
    const std::vector<QImage>& PreviewFrames() const { return FFrames; }

    QComboBox* SettingComboBox = nullptr;
    TSpinEdit* FromSpinEdit = nullptr;
    TSpinEdit* ToSpinEdit = nullptr;
    QCheckBox* BackCheckBox = nullptr;
    TSpinEdit* FramesSpinEdit = nullptr;
    TSpinEdit* FpsSpinEdit = nullptr;
    QCheckBox* LoopCheckBox = nullptr;
    QComboBox* FormatComboBox = nullptr;
    QLabel* PreviewLabel = nullptr;
    QPushButton* PreviewButton = nullptr;
    QPushButton* ExportButton = nullptr;

private:
    void SettingChanged();
    void ShowNextFrame();
    void ExportClick();

    TMainForm& FForm;
    QTimer* FPlayTimer = nullptr;
    std::vector<QImage> FFrames;
    std::size_t FShown = 0;
};

// Opens the dialog over the window (modal) with a first preview.
void ShowAnimateDialog(TMainForm& form);
