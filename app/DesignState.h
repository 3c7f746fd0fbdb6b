// What the main window shows of the design, as one value: every control that
// edits the art label (value boxes by their exact text, swatches with their
// parked colours) and the texture picture. Undo steps and crash recovery are
// made of these.
//
// The picture is held, not copied: a state shares its TPicture with the state
// before it while the picture is the same, and TPicture's pixels are Qt's
// implicitly shared images, so a hundred steps over one texture hold it once.
//
// Capture reads the window; Show writes a state back into it with the
// controls' own events held, sets each group's enabled state as its switch
// does, and then runs one transfer: one rebuild of the preview.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TMainForm;
class TPicture;

struct TDesignState {
    // One value per field of DesignFieldNames(), as text.
    QStringList values;
    // The texture picture; null when there is none.
    std::shared_ptr<const TPicture> picture;
    // The texture picture's file (the picture box's hint), and whether the
    // hint shows.
    QString picturePath;
    bool pictureShown = false;

    friend bool operator==(const TDesignState& a, const TDesignState& b);
};

// The fields' names as a person reads them ("Shadow Blur"); an empty name
// for a colour parked behind a switch, which changes only with its switch.
const QStringList& DesignFieldNames();

// Whether a field is typed into (the text and the value boxes): a burst of
// typing in one of them is one undo step.
bool IsTypedField(int field);

// previous lends its picture when the window's picture is still the same.
TDesignState CaptureDesign(const TMainForm& form, const TDesignState* previous = nullptr);
void ShowDesign(TMainForm& form, const TDesignState& state);

// The name of the first field that differs between a and b, in the window's
// order (a switch before the colours it parks); "Texture Picture" for the
// picture; empty when they are equal.
QString FirstDifference(const TDesignState& a, const TDesignState& b);
// The index of the only field that differs, or -1 when none or several do
// (or the picture does).
int OnlyDifferingField(const TDesignState& a, const TDesignState& b);
