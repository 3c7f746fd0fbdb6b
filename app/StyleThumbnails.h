// Small pictures of styles with a given text, for the gallery and its tests.
//
// The thumbnailer keeps a design of its own, starting as the start-up design,
// and applies each style to it as the window would (ApplyStyleTo, so a style
// that leaves a value alone leaves the last one's), so a thumbnail is the
// design the style gives, drawn whole by the engine's render call (fit to its
// drawing unless the style sets its own image size) at the zoom that fits it
// into a box. Its random draws go on from one thumbnail to the next, as a
// window's label's do. Needs a QGuiApplication; no window is made.
//
// A thumbnail stays legible whatever the text's length: it is at least
// MinimumHeight tall (or the box's height, if lower). A long text is cut to
// its first words until the drawing, fitted to the box, is that tall; a
// first word still too long is drawn at that height and cut at its end.
// A short text is drawn larger than its design, up to MaximumZoom.
#pragma once

#include "engine/Design.h"
#include "document/StyleList.h"
#include "platform/Random.h"

#include <QImage>
#include <QSize>
#include <QString>

// What a thumbnail shows: the words drawn and the zoom they are drawn at.
struct TThumbnailShot {
    QString Text;
    double Zoom = 1.0;
};

class TStyleThumbnailer {
public:
    static constexpr int MinimumHeight = 64;
    static constexpr double MaximumZoom = 3.0;

    // The style's design with `text`, no larger than `box`. Raises what
    // reading or rendering the style raises.
    QImage Render(const TStyle& style, const QString& text, QSize box);
    // What the last Render drew.
    const TThumbnailShot& LastShot() const { return FLastShot; }

private:
    TDesign FDesign;
    TRandom FRandom;
    TThumbnailShot FLastShot;
};
