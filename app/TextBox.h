// The design's text box: the text with its lines. Enter inserts a line
// break; the box grows with its lines up to MaxShownLines and then scrolls;
// Tab moves on to the next control, as in every other box.
//
// Whatever enters the box, typed, pasted, dropped or set by the program,
// keeps its line breaks as LF (TextLines.h) and is cut at maxLength
// characters, so the box holds exactly the design's text. The interface is
// the one-line box's (text, setText, maxLength, cursorPosition,
// hasSelectedText), so the window's bindings and keys treat it alike.
#pragma once

#include <QPlainTextEdit>

class TTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int MaxShownLines = 4;

    explicit TTextBox(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    int maxLength() const { return FMaxLength; }
    void setMaxLength(int length);
    int cursorPosition() const;
    void end(bool mark);
    bool hasSelectedText() const;
    QString selectedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The height of `lines` lines with the frame.
    int HeightForLines(int lines) const;
    void FitHeight();
    int FMaxLength = 32767;
};
