/*
 * Turns changes in the window into steps on the undo stack and plays steps back into the window.
 * ChangeSeen defers to Record, which captures the window, compares it with FShown and pushes a
 * step holding both states. Undo, redo and Apply go the other way through Restore, which writes a
 * state and makes it the new FShown. FShown must match the window's last settled state, as each
 * step takes its before state from it.
 */
#include "app/DesignHistory.h"

#include "app/MainForms.h"

#include <QTimer>
#include <QUndoCommand>

namespace {
class TDesignStep : public QUndoCommand {
public:
    TDesignStep(TDesignHistory& history, TDesignState before, TDesignState after, const QString& name, int typedField,
                qint64 when)
        : QUndoCommand(name)
        , FHistory(history)
        , FBefore(std::move(before))
        , FAfter(std::move(after))
        , FTypedField(typedField)
        , FWhen(when)
    {
    }

    void undo() override { FHistory.Restore(FBefore); }
    void redo() override
    {
        // Pushed once the change is already in the window.
        if (FDone) {
            // QUndoStack::push calls redo at once; only that first call is skipped.
            FDone = false;
            return;
        }
        FHistory.Restore(FAfter);
    }

    int id() const override { return FTypedField >= 0 ? 1 : -1; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const TDesignStep*>(other);
        // Typed steps all share id 1, so the field is compared here. Keystrokes at 0, 1500 and
        // 3000 ms become one step, since FWhen moves on with each merge.
        if (next->FTypedField != FTypedField || next->FWhen - FWhen > TDesignHistory::TypingPause)
            return false;
        FAfter = next->FAfter;
        FWhen = next->FWhen;
        setObsolete(FBefore == FAfter); // typed and deleted again: no step
        return true;
    }

private:
    TDesignHistory& FHistory;
    TDesignState FBefore;
    TDesignState FAfter;
    int FTypedField;
    qint64 FWhen;
    bool FDone = true;
};
} // namespace

TDesignHistory::TDesignHistory(TMainForm& form)
    : QObject(&form)
    , FForm(form)
    , FShown(CaptureDesign(form))
{
    FClock.start();
}

void TDesignHistory::ChangeSeen()
{
    if (FRestoring || FPending)
        return;
    FPending = true;
    QTimer::singleShot(0, this, [this] {
        if (FPending)
            Record();
    });
}

void TDesignHistory::Record(const QString& name)
{
    FPending = false;
    TDesignState now = CaptureDesign(FForm, &FShown);
    if (now == FShown)
        return;
    const int only = OnlyDifferingField(FShown, now);
    const QString stepName = name.isEmpty() ? FirstDifference(FShown, now) : name;
    auto* step = new TDesignStep(*this, FShown, now, stepName, name.isEmpty() && IsTypedField(only) ? only : -1,
                                 FClock.elapsed());
    FShown = std::move(now);
    FStack.push(step);
}

void TDesignHistory::Apply(const TDesignState& state, const QString& name)
{
    Record(); // whatever was pending is a step of its own
    TDesignState before = FShown;
    Restore(state);
    if (before == FShown)
        return;
    FStack.push(new TDesignStep(*this, std::move(before), FShown, name, -1, FClock.elapsed()));
}

void TDesignHistory::Restore(const TDesignState& state)
{
    FPending = false;
    // ShowDesign ends in a transfer, whose ChangeSeen would otherwise queue a recording of the
    // restore itself.
    FRestoring = true;
    ShowDesign(FForm, state);
    FRestoring = false;
    FShown = state;
}
