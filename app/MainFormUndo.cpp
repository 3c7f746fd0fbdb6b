// Undo and redo of every change to the design: Ctrl+Z, Ctrl+Shift+Z and
// Ctrl+Y, over the window's design history (DesignHistory.h). The window's
// modified mark follows the history's clean state.
#include "app/MainForms.h"

#include "app/Controls.h"
#include "app/DesignHistory.h"
#include "app/MainFormImage.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// The text and value boxes have an undo of their own, which would take
// Ctrl+Z from the window and leave the window's history out of step: the
// window's keys win.
class TWindowUndoKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
                || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
                event->ignore(); // not overridden: the window's shortcut runs
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void TMainForm::SetUpUndo()
{
    FHistory = new TDesignHistory(*this);
    QUndoStack& stack = FHistory->Stack();

    QAction* undo = stack.createUndoAction(this, QStringLiteral("Undo"));
    undo->setObjectName(QStringLiteral("UndoAction"));
    undo->setShortcuts(QKeySequence::Undo);
    QAction* redo = stack.createRedoAction(this, QStringLiteral("Redo"));
    redo->setObjectName(QStringLiteral("RedoAction"));
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence controlY(Qt::CTRL | Qt::Key_Y);
    if (!redoKeys.contains(controlY))
        redoKeys << controlY;
    redo->setShortcuts(redoKeys);
    for (QAction* action : {undo, redo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    // The image's size and scale live in their own part of the window; their
    // changes are steps like any other.
    const auto seen = [this] { FHistory->ChangeSeen(); };
    TMainFormImage& image = ImagePart();
    connect(image.SizeModeComboBox, &QComboBox::currentIndexChanged, this, seen);
    connect(image.ScaleComboBox, &QComboBox::currentIndexChanged, this, seen);
    for (TSpinEdit* box : {image.WidthSpinEdit, image.HeightSpinEdit, image.MarginSpinEdit})
        connect(box, &TSpinEdit::Change, this, seen);

    auto* keys = new TWindowUndoKeys(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(keys);
    for (QAbstractSpinBox* box : findChildren<QAbstractSpinBox*>())
        box->installEventFilter(keys);

    connect(&stack, &QUndoStack::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
}
