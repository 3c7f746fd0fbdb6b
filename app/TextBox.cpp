/*
 * Keeps a plain-text edit within a character limit and as tall as its lines. Text set by the
 * program and text pasted or dropped go through TextWithLines and are then cut to FMaxLength,
 * while keys are checked before the base class sees them. A change in the number of lines leads to
 * FitHeight, which fixes the same height that sizeHint reports.
 */
#include "app/TextBox.h"

#include "document/TextLines.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

TTextBox::TTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(tr("The text. Enter starts a new line; the lines are aligned and spaced by the boxes beside."));
    document()->setDocumentMargin(2);
    connect(document(), &QTextDocument::blockCountChanged, this, &TTextBox::FitHeight);
    // The signal tells only of later changes, so the first height is set here.
    FitHeight();
}

void TTextBox::setText(const QString& text)
{
    const QString lines = TextWithLines(text).left(FMaxLength);
    // Setting equal text again would move the cursor and drop the undo history.
    if (lines == toPlainText())
        return;
    setPlainText(lines);
    moveCursor(QTextCursor::End);
}

void TTextBox::setMaxLength(int length)
{
    FMaxLength = std::max(0, length);
    if (toPlainText().size() > FMaxLength)
        setPlainText(toPlainText().left(FMaxLength));
}

int TTextBox::cursorPosition() const { return textCursor().position(); }

void TTextBox::end(bool mark)
{
    moveCursor(QTextCursor::End, mark ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
}

bool TTextBox::hasSelectedText() const { return textCursor().hasSelection(); }

QString TTextBox::selectedText() const
{
    // The cursor gives a paragraph separator for each break.
    return TextWithLines(textCursor().selectedText());
}

void TTextBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    // The selection is about to be replaced, so its length counts as free: with a limit of 10, 8
    // characters held and 3 of them selected, 5 fit. A negative room becomes 0, because left()
    // returns the whole string for a negative count.
    const int room = FMaxLength - int(toPlainText().size()) + int(textCursor().selectedText().size());
    QString text = TextWithLines(source->text()).left(std::max(0, room));
    textCursor().insertText(text);
    ensureCursorVisible();
}

void TTextBox::keyPressEvent(QKeyEvent* event)
{
    // Typing past the longest text is refused, as the one-line box refused it.
    const bool inserts = !event->text().isEmpty() && event->text().at(0).isPrint();
    // Enter's text is a carriage return, which isPrint() rejects, so it is recognised by its key.
    const bool breaks = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((inserts || breaks) && !textCursor().hasSelection() && toPlainText().size() >= FMaxLength) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

int TTextBox::HeightForLines(int lines) const
{
    const int line = fontMetrics().lineSpacing();
    const int margins = contentsMargins().top() + contentsMargins().bottom() +
                        int(std::ceil(2 * document()->documentMargin()));
    return lines * line + margins + 2;
}

void TTextBox::FitHeight()
{
    // Without wrapping one block is one line: six blocks show as four and scroll.
    const int lines = std::clamp(document()->blockCount(), 1, MaxShownLines);
    setFixedHeight(HeightForLines(lines));
}

QSize TTextBox::sizeHint() const
{
    return QSize(QPlainTextEdit::sizeHint().width(), HeightForLines(std::clamp(document()->blockCount(), 1, MaxShownLines)));
}

QSize TTextBox::minimumSizeHint() const { return QSize(QPlainTextEdit::minimumSizeHint().width(), HeightForLines(1)); }
