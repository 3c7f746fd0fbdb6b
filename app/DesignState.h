// What the main window shows of the design, as one value: the design read
// through the binding table (DesignBindings.h), and what only the window
// holds besides it: each value box's exact text ("", "-" or "007" as typed),
// each switched group's parked colour, and whether the picture box's hint
// shows. Undo steps are made of these.
//
// The pictures are held, not copied: a state shares its pictures with the
// state before it while they are the same, and TPicture's pixels are Qt's
// implicitly shared images, so a hundred steps over one texture hold it once.
//
// Capture reads the window; Show writes a state back into it with the
// controls' own events held, sets each group's enabled state as its switch
// does, and then runs one transfer: one rebuild of the preview.
#pragma once

#include "engine/Design.h"
#include "platform/Types.h"

#include <QString>
#include <QStringList>

#include <vector>

class TMainForm;

struct TDesignState {
    TDesign Design;
    // One entry per binding (DesignBindings()): a value box's exact text,
    // empty for the others.
    QStringList Exact;
    // One entry per binding: a switched group's parked colour, 0 for the others.
    std::vector<TColor> Parked;
    // Whether the picture box's hint (the texture's file) shows.
    bool PictureShown = false;

    friend bool operator==(const TDesignState& a, const TDesignState& b);
};

// Whether a binding is typed into (the text and the value boxes): a burst of
// typing in one of them is one undo step.
bool IsTypedField(int binding);

// previous lends its pictures while the window's are still the same.
TDesignState CaptureDesign(const TMainForm& form, const TDesignState* previous = nullptr);
// Writes the state into the controls with their events held and each
// group's enabled state set, without a transfer.
void WriteDesignState(TMainForm& form, const TDesignState& state);
// WriteDesignState, then the one transfer.
void ShowDesign(TMainForm& form, const TDesignState& state);

// The name of the first binding that differs between a and b, in the
// window's order (a switch before the colours it parks, which name no step;
// the texture's picture last); empty when only what names nothing differs.
QString FirstDifference(const TDesignState& a, const TDesignState& b);
// The index of the only binding that differs, or -1 when none or several do
// (a parked colour or the hint's showing counting as one more).
int OnlyDifferingField(const TDesignState& a, const TDesignState& b);
