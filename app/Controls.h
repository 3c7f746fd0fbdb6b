// The small control kinds of the main window whose behaviour differs from
// Qt's own widgets:
//
// - TSpinEdit, the value box: its text is the truth. Reading parses the text
//   (the minimum for text that is not an integer, never clamped); writing
//   clamps; losing the focus clamps an out-of-range text. The typed-character
//   limit binds the person typing, not the program. Every text change, typed,
//   stepped or written, emits Change. Every step is 1 (arrows, keys, wheel);
//   the wheel steps only a box that has the focus; the focus moving to
//   another control clamps, the window losing its activation does not.
// - TShape, the colour swatch: a 20 x 20 (at 120 pixels per inch) rectangle
//   in a TColor, with an integer Tag where the window parks a colour.
// - TPanel and TImage, the clickable frame and the stretched picture box.
//
// The swatch and the picture box take the keyboard focus (Tab reaches them),
// show a focus frame while they have it, and treat Space or Enter as a left
// click, so that every colour and the texture can be chosen without a mouse.
// - TClickLabel, a label that reports clicks (the web address).
// - TFontFamilyDelegate, which draws each font family in its own face.
//
// Sizes given "at 120 pixels per inch" go through ScaleFrom120, which scales
// them to the screen's logical density.
#pragma once

#include "platform/Graphics.h"
#include "platform/IntegerText.h" // ParseInteger, how a value box reads its text
#include "platform/Types.h"

#include <QAbstractSpinBox>
#include <QFrame>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class QComboBox;

// A length laid out at 120 pixels per inch, at the widget's logical density.
int ScaleFrom120(int pixels, const QWidget* widget);


class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return FMinValue; }
    int MaxValue() const { return FMaxValue; }
    // Keeps MinValue <= MaxValue by moving the other bound.
    void SetMinValue(int value);
    void SetMaxValue(int value);
    // The most characters a person may type; 0 for no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length) { FMaxLength = length; }

    // The text read as an integer, or MinValue when it is not one; unclamped.
    int Value() const;
    // Clamps into [MinValue, MaxValue] and shows the result.
    void SetValue(int value);
    // SetValue for a value a person chose elsewhere (the font dialog's size):
    // a value outside the range is shown clamped with a note saying so.
    void SetChosenValue(int value);
    QString Text() const;
    // A program write: neither filtered nor limited in length.
    void SetText(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Change();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void TextChanged(const QString& text);
    // Leaving the box or pressing Enter: a number outside the range is shown clamped.
    void CorrectRange();
    void SayClamped(int asked);

    int FMinValue = 0;
    int FMaxValue = 100;
    int FMaxLength = 0;
    // The text before the edit being validated: the length limit refuses
    // growth beyond it, never a deletion.
    QString FLastText;
    bool FProgramWrite = false;
};

class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    // May be a system colour; it is resolved only for drawing.
    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor color);
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // Qt delivers no mouse events to a disabled widget, so neither is this.
    // Space or Enter on the focused swatch reports a left button at its centre.
    void MouseDown(TShape* sender, Qt::MouseButton button, QPoint position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TColor FBrushColor = clWhite;
    int FTag = 0;
};

// A frame that reports a left click (press and release inside it).
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool FPressed = false;
};

// A picture box that stretches its picture to its own size. Its hint (the
// tooltip) shows only while ShowHint is on.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    TPicture& Picture() { return FPicture; }
    const TPicture& Picture() const { return FPicture; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show);
    QString Hint() const { return FHint; }
    void SetHint(const QString& hint);

signals:
    // A left click, or Space or Enter while it has the focus.
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateToolTip();

    TPicture FPicture;
    bool FShowHint = false;
    QString FHint;
    bool FPressed = false;
};

// A label that reports a left click.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool FPressed = false;
};

// The font an item of the font list is drawn in: the base font (size and the
// rest as the list gives them) in that family, with no style, bold when the
// family's name contains " Black".
QFont FontListItemFont(const QString& family, const QFont& base);

// Draws each family of a font list in its own face, 2 pixels from the item's
// left edge, with a fixed item height given at 120 pixels per inch.
class TFontFamilyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TFontFamilyDelegate(int itemHeightAt120, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int FItemHeightAt120;
};

// The item of a font list for a face name: the item equal to it (case aside),
// else the item of the family the system's font matcher draws that name with
// (Liberation Sans for Arial on most Linux systems); -1 when neither is listed.
// The list's items are families: platform/FontFamily.h chooses among them.
int FontFamilyIndex(const QComboBox& list, const QString& faceName);
