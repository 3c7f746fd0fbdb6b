// Undo and redo of every change to the design: Ctrl+Z, Ctrl+Shift+Z and
// Ctrl+Y, over the window's design history (DesignHistory.h), whichever
// control has the focus (WindowKeys.h). The window's modified mark follows the
// history's clean state.
#include "app/MainForms.h"

#include "app/Controls.h"
#include "app/DesignHistory.h"
#include "app/MainFormImage.h"

#include <QAction>
#include <QComboBox>

void TMainForm::SetUpUndo()
{
    FHistory = new TDesignHistory(*this);
    // What New goes back to.
    FStartUpDesign = std::make_unique<TDesignState>(FHistory->Shown());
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

    connect(&stack, &QUndoStack::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
}
