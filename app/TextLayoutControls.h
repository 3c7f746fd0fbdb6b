// The window's controls for lines, paths, warps and fitting: alignment and
// line spacing beside the text box, a Path page and a Warp page in the
// effect panel, Shrink to fit and Wrap in the Image group. Each control is
// bound to its design field (DesignBindings.cpp) and hands every change to
// the window's one transfer; the controls a choice does not use are greyed
// (a radius for a wave, an amount without a warp, alignment on an arc or a
// circle, fitting without a fixed size).
#pragma once

#include <QObject>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QWidget;
class TMainForm;
class TSpinEdit;

class TTextLayoutControls : public QObject {
    Q_OBJECT
public:
    // Builds the controls: the text's beside the text box, the pages in the
    // effect panel. The switches wait for the Image group (PlaceInImageGroup).
    explicit TTextLayoutControls(TMainForm& form);

    // `sizeMode` is the group's size list: the switches are on for Fixed only.
    void PlaceInImageGroup(QGroupBox& imageGroup, QComboBox& sizeMode);

    QComboBox* AlignComboBox = nullptr;
    TSpinEdit* LineSpacingSpinEdit = nullptr;
    QComboBox* PathShapeComboBox = nullptr;
    TSpinEdit* PathRadiusSpinEdit = nullptr;
    QComboBox* PathSideComboBox = nullptr;
    TSpinEdit* StartAngleSpinEdit = nullptr;
    TSpinEdit* WaveAmplitudeSpinEdit = nullptr;
    TSpinEdit* WaveLengthSpinEdit = nullptr;
    QComboBox* WarpComboBox = nullptr;
    TSpinEdit* WarpAmountSpinEdit = nullptr;
    QCheckBox* ShrinkToFitCheckBox = nullptr;
    QCheckBox* WrapCheckBox = nullptr;

    // Greys what the current choices do not use.
    void UpdateEnabled();

private:
    void BuildTextControls();
    QWidget* BuildPathPage();
    QWidget* BuildWarpPage();

    TMainForm& FForm;
};
