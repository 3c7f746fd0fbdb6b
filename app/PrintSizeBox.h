// The image's print resolution in the Image group: a DPI value box (the
// design's Dpi, 72 to 1200, 96 at start-up) and the size the image prints at
// in millimetres and inches, and the button that opens the Animate dialog.
// With a Fixed size the print size is two boxes instead, in millimetres or
// inches: typing one sets the fixed width or height to the pixels that
// print so at the DPI (rounded, within the image's limits).
//
// TPrintSizeBox::AddTo puts the row under the Image group's own and connects
// it: a change of the DPI is an undo step of its own like any value box's,
// and the print size follows the image's size (measured a moment after the
// preview is drawn, so a burst of edits measures once).
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTimer;
class TMainForm;
class TSpinEdit;

// The print size of `pixels` at `dpi`: "181.2 x 34.4 mm · 7.14 x 1.35 in".
QString PrintSizeText(QSize pixels, int dpi);

class TPrintSizeBox : public QWidget {
    Q_OBJECT
public:
    static TPrintSizeBox* AddTo(TMainForm& form);

    TSpinEdit* DpiSpinEdit = nullptr;
    QLabel* PrintSizeLabel = nullptr;
    QDoubleSpinBox* PrintWidthSpinBox = nullptr;
    QDoubleSpinBox* PrintHeightSpinBox = nullptr;
    QComboBox* PrintUnitComboBox = nullptr; // millimetres, inches
    QPushButton* AnimateButton = nullptr;

    // Measures the image again and shows its print size.
    void ShowPrintSize();

private:
    explicit TPrintSizeBox(TMainForm& form, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A print width or height typed: the fixed size's pixels follow.
    void PrintSizeTyped(QDoubleSpinBox* box, TSpinEdit* pixels);
    double UnitsPerInch() const;

    TMainForm& FForm;
    QTimer* FMeasureTimer = nullptr;
    QLabel* FTimesLabel = nullptr; // between the printed width and height; shown with them
};
