// Small pictures of styles with a given text, for the gallery and its tests.
//
// The thumbnailer keeps a design of its own, starting as the start-up design,
// and applies each style to it as the window would (ApplyStyleTo, so a style
// that leaves a value alone leaves the last one's), so a thumbnail is the
// design the style gives, drawn whole by the engine's render call (fit to its
// drawing unless the style sets its own image size) and scaled down to fit a
// box. Its random draws go on from one thumbnail to the next, as a window's
// label's do. Needs a QGuiApplication; no window is made.
#pragma once

#include "engine/Design.h"
#include "document/StyleList.h"
#include "platform/Random.h"

#include <QImage>
#include <QSize>
#include <QString>

class TStyleThumbnailer {
public:
    // The style's design with `text`, no larger than `box` (never enlarged).
    // Raises what reading or rendering the style raises.
    QImage Render(const TStyle& style, const QString& text, QSize box);

private:
    TDesign FDesign;
    TRandom FRandom;
};
