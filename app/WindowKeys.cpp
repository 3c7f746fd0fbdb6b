#include "app/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace {
// The text a control lets a person select: its own, or a value box's field.
const QLineEdit* TextField(const QWidget& control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return edit;
    return control.findChild<const QLineEdit*>();
}
} // namespace

TWindowKeys::TWindowKeys(QWidget& window)
    : QObject(&window)
    , FWindow(window)
{
}

TWindowKeys* TWindowKeys::Install(QWidget& window)
{
    // On the application: a control's own claim comes after every filter of
    // the application, and this one also sees controls made later.
    auto* keys = new TWindowKeys(window);
    qApp->installEventFilter(keys);
    return keys;
}

bool TWindowKeys::IsWindowKey(const QKeyEvent& key) const
{
    // Actions are looked at as the key comes, so that one added later (F1)
    // counts too. A disabled action keeps its key: Ctrl+Z with nothing to
    // undo must not undo the box's own typing behind the window's history.
    const QKeySequence pressed(key.keyCombination());
    for (const QAction* action : FWindow.actions())
        if (action->shortcuts().contains(pressed))
            return true;
    return false;
}

bool TWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* control = qobject_cast<const QWidget*>(watched);
    if (!control || control->window() != &FWindow)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
        const QLineEdit* text = TextField(*control);
        const auto* lines = qobject_cast<const QPlainTextEdit*>(control);
        if ((text && text->hasSelectedText()) || (lines && lines->textCursor().hasSelection()))
            return false; // the box copies its selected text
    }
    if (!IsWindowKey(*key))
        return false;
    event->ignore(); // not overridden: the window's shortcut runs
    return true;
}
