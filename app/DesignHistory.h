// The main window's undo history: a QUndoStack of design states
// (DesignState.h), each step holding the state before and after it.
//
// Steps are recorded after the fact. Every transfer tells the history that
// something changed (ChangeSeen); once the event loop is idle the history
// compares the window with the state it last recorded and pushes one step if
// they differ. So an action that runs several transfers (a project load, the
// font dialog) is one step, and a change that changed nothing is none.
// A burst of typing in one text or value box merges into one step while each
// keystroke follows the last within TypingPause.
//
// Undo and redo write a whole state back into the window with one rebuild.
// The stack's clean state is the saved one (QUndoStack::setClean).
#pragma once

#include "app/DesignState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QUndoStack>

class TMainForm;

class TDesignHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int TypingPause = 2000; // ms

    explicit TDesignHistory(TMainForm& form);

    QUndoStack& Stack() { return FStack; }
    // The design as last recorded (or restored).
    const TDesignState& Shown() const { return FShown; }

    // After every transfer: record a step once the event loop is idle.
    void ChangeSeen();
    // Records a step now if the window differs from the last recorded state;
    // an empty name takes the name of the first field that changed.
    void Record(const QString& name = QString());
    // Writes a state into the window as one undo step (recovery, loading).
    void Apply(const TDesignState& state, const QString& name);

    // Used by the steps: writes a state into the window, one rebuild.
    void Restore(const TDesignState& state);

private:
    TMainForm& FForm;
    QUndoStack FStack;
    TDesignState FShown;
    bool FPending = false;
    bool FRestoring = false;
    QElapsedTimer FClock;
};
