// The window's keys wherever the focus is. Text and value boxes claim some
// keys for themselves before any shortcut sees them (Ctrl+E moves to the end
// of the line on Linux desktops, Ctrl+Z undoes the box's own typing), so a
// key the window documents would do nothing, or something else, while such a
// box has the focus. TWindowKeys gives every key that one of the window's
// actions carries to that action, whichever control of the window has the
// focus, including controls added later.
//
// One exception: Ctrl+C in a box with selected text copies that text, as in
// every text box; anywhere else it is the window's (it copies the image).
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

class TWindowKeys : public QObject {
public:
    // Starts routing the keys of window; window owns the result.
    static TWindowKeys* Install(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TWindowKeys(QWidget& window);
    // Whether one of the window's actions, enabled or not, carries the key.
    bool IsWindowKey(const QKeyEvent& key) const;

    QWidget& FWindow;
};
