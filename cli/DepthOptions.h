// lettrivex-render's options for the depth effects (bevel and emboss, and
// the others of their sections), and how they reach the design: after the
// project is loaded, in the order given, so a project's own values are the
// starting point and the options override them.
//
// Each option sets one field of the field table (document/DesignTable.h),
// within its range; the option that names an effect (--bevel SIZE) also
// switches it on. A list's item is given by its name (--bevel-style emboss).
// --gradient STOPS turns the gradient on with colour stops, --gradient-angle
// lays them along an angle and --gradient-radial (no value) round a centre.
#pragma once

#include "engine/Design.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// What the options set, in the order given.
struct TDepthOptions {
    std::vector<std::function<void(TDesign&)>> Settings;
};

// The usage lines of these options.
QString DepthUsage();
// The options' names without their dashes ("bevel", "light-angle", ...).
QStringList DepthOptionNames();

// When `option` is one of these, reads its value through takeValue into
// options and returns true; raises TUsageError for a value it cannot use.
bool ParseDepthOption(const QString& option, const std::function<QString()>& takeValue, TDepthOptions& options);

void ApplyDepthOptions(TDesign& design, const TDepthOptions& options);
