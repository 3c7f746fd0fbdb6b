// The effect panel's pages of the depth effects: Bevel (bevel and emboss and
// the light), Inner (inner shadow and inner glow), Strokes (where the
// stroke lies, a second stroke), 3-D (extrusion and reflection) and Stops
// (a gradient's colour stops). Every effect is switched off at start-up;
// while its switch is off its other controls are disabled. Each control is
// bound to its design field like the window's others (DesignBindings.cpp),
// so loads, saves, styles and undo cover them; each change runs the
// window's transfer.
//
//   TDepthEffectsPages::AddTo(form);  // once, as the window is made
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QWidget;
class TMainForm;

class TDepthEffectsPages : public QObject {
    Q_OBJECT
public:
    static void AddTo(TMainForm& form);
    // The control named `name` (an object name, such as "BevelCheckBox"),
    // null before AddTo or for a name it does not have.
    static QWidget* Control(const TMainForm& form, const QString& name);

private:
    explicit TDepthEffectsPages(TMainForm& form);
    QHash<QString, QWidget*> FControls;
};
