// An animation of a design: its frames, each the design with some numeric
// settings moved along their sweeps, or with the text revealed so far, drawn
// by the render call.
//
//   --animate angle=0..360       a setting from A to B (more stops: A..B..C)
//   --animate glow-size=20       from the design's own value to 20
//   --animate typing             the text, one more character a frame
//
// A setting is named by its row of the field table (document/DesignTable.h):
// the row's name in lower case with dashes for blanks ("glow-size",
// "letter-spacing"), its project key ("GlowSize"), or the last words of the
// name when only one row ends so ("spacing"). Only numbers sweep; every stop
// lies within the field's range.
//
// Frame f of N stands at f / (N - 1) of the way (the last frame at the end);
// a looping animation at f / N, so that its last frame leads back into its
// first. Values between stops are rounded to the nearest whole number.
//
// Frames are drawn one after the other from one generator, starting at seed
// 0 as every still image does: the first frame is the still image of its
// design, and spray and noise draw afresh each frame, the same every run.
// Frames of different sizes (a fitted text as it turns or grows) are centred
// on the largest, the rest filled with the frame's top-left pixel.
#pragma once

#include "engine/Design.h"
#include "engine/Render.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

struct TDesignRow;

// The frames and rate an animation may have, and what it has unless told.
inline constexpr int kFramesMax = 1000;
inline constexpr int kFpsMax = 100;
inline constexpr int kDefaultFps = 12;
inline constexpr int kDefaultFrames = 24;

// Every frame is held until the file is made: an animation has at most so
// many pixels in all (a gigabyte of frames).
inline constexpr qint64 kAnimationPixelsMax = qint64(1) << 28;

// An animation whose frames together have more pixels than allowed, found
// by measuring every frame before the first is drawn.
class EAnimationTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TAnimationSweep {
    const TDesignRow* Row = nullptr; // null: typing
    std::vector<int> Stops;          // at least two, or one with FromDesign
    bool FromDesign = false;         // the first stop is the design's own value
};

// Raises std::invalid_argument with a message a person can act on.
TAnimationSweep ParseAnimationSweep(const QString& text);

// The rows a sweep may name, in the table's order, and the name a sweep
// gives a row ("glow-size").
std::vector<const TDesignRow*> SweepableRows();
QString SweepName(const TDesignRow& row);

struct TAnimationPlan {
    int Frames = kDefaultFrames;
    int Fps = kDefaultFps;
    bool Loop = false;
    std::vector<TAnimationSweep> Sweeps;
    qint64 MaxPixels = kAnimationPixelsMax; // of all frames together
};

// `sweeps`: --animate's values; raises std::invalid_argument as above.
TAnimationPlan MakeAnimationPlan(int frames, int fps, bool loop, const QStringList& sweeps);

// The design of frame `frame` (0 .. plan.Frames - 1).
TDesign AnimationFrameDesign(const TDesign& design, const TAnimationPlan& plan, int frame);

// Every frame as Render draws it (options.Random is not used: the frames
// share a generator of their own), all of one size. Raises
// EAnimationTooLarge before drawing when the frames have more than
// plan.MaxPixels pixels together.
std::vector<QImage> RenderAnimation(const TDesign& design, const TImageRenderOptions& options,
                                    const TAnimationPlan& plan);

// How long frame f shows, in ticks of 1 / ticksPerSecond seconds (1000 for
// WebP, 100 for GIF), so that the frames keep the rate without drifting: the
// differences of round(f * ticksPerSecond / fps).
int FrameTicks(const TAnimationPlan& plan, int frame, int ticksPerSecond);
