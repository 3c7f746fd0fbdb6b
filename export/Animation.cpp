/*
 * Turns one design into the frames of an animation. MakeAnimationPlan parses the sweep texts into
 * a plan, AnimationFrameDesign works out the design of a given frame from it, and RenderAnimation
 * measures those designs, draws them and brings the images to one size. FrameTicks gives the time
 * each frame stays on. Bad sweep texts and oversized animations are reported by exceptions.
 */
#include "export/Animation.h"

#include "document/DesignTable.h"
#include "platform/IntegerText.h"
#include "platform/QtBridge.h"
#include "platform/Random.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

QString DashedName(const TDesignRow& row) { return SweepName(row); }

// AnimationFrameDesign takes the int member out of the row's variant without checking, so it
// depends on this test having been passed.
bool Sweepable(const TDesignRow& row)
{
    return row.Kind == TDesignFieldKind::Number && std::holds_alternative<int TDesign::*>(row.Member);
}

QStringList SweepableNames()
{
    QStringList names;
    for (const TDesignRow& row : DesignRows())
        if (Sweepable(row))
            names << DashedName(row);
    return names;
}

// A full name or key wins at once. Otherwise the end of a name will do if it fits a single row:
// "size" finds glow-size only when no other sweepable name ends in "-size".
const TDesignRow& FindSweepRow(const QString& name)
{
    const QString wanted = name.trimmed().toLower();
    const TDesignRow* suffixMatch = nullptr;
    int suffixMatches = 0;
    for (const TDesignRow& row : DesignRows()) {
        if (!Sweepable(row))
            continue;
        if (DashedName(row) == wanted || QString::fromUtf16(row.Key).toLower() == wanted)
            return row;
        if (DashedName(row).endsWith(u'-' + wanted)) {
            suffixMatch = &row;
            ++suffixMatches;
        }
    }
    if (suffixMatches == 1)
        return *suffixMatch;
    throw std::invalid_argument("\"" + Utf8(name) + "\" is not a numeric setting; give one of " +
                                Utf8(SweepableNames().join(QStringLiteral(", "))) + ", or typing");
}

// Both limits are allowed values. Spaces are trimmed, so "0 .. 20" reads like "0..20".
int Stop(const TDesignRow& row, const QString& text)
{
    const std::optional<int> value = ParseInteger(text.trimmed());
    if (!value || *value < row.Min || *value > row.Max)
        throw std::invalid_argument(Utf8(DashedName(row)) + " takes whole numbers from " + std::to_string(row.Min) +
                                    " to " + std::to_string(row.Max) + ", not \"" + Utf8(text) + "\"");
    return *value;
}

// Where frame f stands along a sweep of `segments` segments, as a segment
// and the fraction done of it (rem / span).
int SweepValue(const std::vector<int>& stops, int frame, const TAnimationPlan& plan)
{
    const int segments = int(stops.size()) - 1;
    if (segments <= 0)
        return stops.front();
    // A loop stops short of the last stop, while a single run lands on it. For stops 0 and 20 over
    // 5 frames, a loop gives 0, 4, 8, 12, 16 and a single run 0, 5, 10, 15, 20.
    const int span = plan.Loop ? plan.Frames : std::max(plan.Frames - 1, 1);
    const long long along = (long long)frame * segments;
    // On the last frame of a single run the division gives one segment too many. With stops 0, 20,
    // 0 and 5 frames, frame 4 has along = 8 and span = 4; segment 2 is held to 1, rem is 4, and
    // the value is the final 0.
    const int segment = int(std::min<long long>(along / span, segments - 1));
    const long long rem = along - (long long)segment * span;
    const double delta = double(stops[std::size_t(segment) + 1] - stops[std::size_t(segment)]);
    return stops[std::size_t(segment)] + int(std::lround(delta * double(rem) / double(span)));
}

// The first `count` characters a person sees (grapheme clusters).
QString FirstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // A text shorter than count is returned whole.
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

int CharacterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

} // namespace

QString SweepName(const TDesignRow& row)
{
    return QString::fromUtf16(row.Name).toLower().replace(u' ', u'-');
}

std::vector<const TDesignRow*> SweepableRows()
{
    std::vector<const TDesignRow*> rows;
    for (const TDesignRow& row : DesignRows())
        if (Sweepable(row))
            rows.push_back(&row);
    return rows;
}

// "typing" gives a sweep without a row, which AnimationFrameDesign takes as the sign to reveal the
// text. More than two stops are allowed, as in "glow-size=0..20..5".
TAnimationSweep ParseAnimationSweep(const QString& text)
{
    if (text.trimmed().compare(QLatin1String("typing"), Qt::CaseInsensitive) == 0)
        return TAnimationSweep{};
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        throw std::invalid_argument("\"" + Utf8(text) + "\" is not a sweep: give SETTING=A..B (for example "
                                    "glow-size=0..20) or typing");
    TAnimationSweep sweep;
    // The sweep keeps the row's address, so the table of rows must outlive the plan.
    sweep.Row = &FindSweepRow(text.left(equals));
    const QStringList stops = text.mid(equals + 1).split(QStringLiteral(".."));
    for (const QString& stop : stops)
        sweep.Stops.push_back(Stop(*sweep.Row, stop));
    // A single stop, as in "glow-size=20", is the end of the sweep; its start is the design's own
    // value, put in front later for each frame.
    sweep.FromDesign = sweep.Stops.size() == 1;
    return sweep;
}

// Frames and rate are raised to at least 1 because later steps divide by them.
TAnimationPlan MakeAnimationPlan(int frames, int fps, bool loop, const QStringList& sweeps)
{
    TAnimationPlan plan;
    plan.Frames = std::max(frames, 1);
    plan.Fps = std::max(fps, 1);
    plan.Loop = loop;
    for (const QString& sweep : sweeps)
        plan.Sweeps.push_back(ParseAnimationSweep(sweep));
    return plan;
}

// Works from the original design rather than the previous frame, so frames can be computed in any
// order. If two sweeps name the same setting, the later one wins.
TDesign AnimationFrameDesign(const TDesign& design, const TAnimationPlan& plan, int frame)
{
    TDesign framed = design;
    for (const TAnimationSweep& sweep : plan.Sweeps) {
        if (!sweep.Row) {
            // One more character each frame, the whole text by the last.
            const int characters = CharacterCount(design.Text);
            // For 7 characters over 5 frames, a loop rounds up and shows 2, 3, 5, 6, 7; a single
            // run starts from one character and shows 1, 2, 4, 5, 7.
            const int shown = plan.Loop || plan.Frames <= 1
                                  ? (characters * (frame + 1) + plan.Frames - 1) / plan.Frames
                                  : 1 + (characters - 1) * frame / (plan.Frames - 1);
            framed.Text = FirstCharacters(design.Text, std::max(shown, 1));
            continue;
        }
        int TDesign::*member = std::get<int TDesign::*>(sweep.Row->Member);
        std::vector<int> stops = sweep.Stops;
        // The design's own value is clamped to the row's range, which typed stops have already
        // been checked against.
        if (sweep.FromDesign)
            stops.insert(stops.begin(), std::clamp(design.*member, sweep.Row->Min, sweep.Row->Max));
        framed.*member = SweepValue(stops, frame, plan);
    }
    return framed;
}

std::vector<QImage> RenderAnimation(const TDesign& design, const TImageRenderOptions& options,
                                    const TAnimationPlan& plan)
{
    TRandom random; // seed 0, as a still image's
    TImageRenderOptions each = options;
    each.Random = &random;
    // Measured first: the frames are made only when all of them fit.
    QSize largest;
    for (int f = 0; f < plan.Frames; ++f)
        largest = largest.expandedTo(RenderSize(AnimationFrameDesign(design, plan, f), each));
    // Widened to 64 bits before multiplying: 30 frames of 10000 x 10000 are 3 billion pixels, too
    // many for a 32-bit int.
    const qint64 pixels = qint64(largest.width()) * largest.height() * plan.Frames;
    if (pixels > plan.MaxPixels)
        throw EAnimationTooLarge("an animation of " + std::to_string(plan.Frames) + " frames of " +
                                 std::to_string(largest.width()) + " x " + std::to_string(largest.height()) +
                                 " pixels has " + std::to_string(pixels) + " pixels in all, more than " +
                                 std::to_string(plan.MaxPixels) + " (use fewer frames or a smaller image)");
    std::vector<QImage> frames;
    for (int f = 0; f < plan.Frames; ++f)
        frames.push_back(Render(AnimationFrameDesign(design, plan, f), each));
    for (QImage& frame : frames) {
        if (frame.size() == largest)
            continue;
        // Smaller frames are centred on a canvas filled with their own top-left pixel. An odd
        // remainder goes to the right or bottom: 101 in 104 leaves 1 pixel on the left and 2 on
        // the right.
        QImage centred(largest, frame.format());
        centred.fill(frame.pixelColor(0, 0));
        QPainter painter(&centred);
        // Source mode copies the frame's alpha as it is; blending would let the fill show through
        // translucent pixels.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage((largest.width() - frame.width()) / 2, (largest.height() - frame.height()) / 2, frame);
        painter.end();
        frame = std::move(centred);
    }
    return frames;
}

// Rounds the start times rather than the durations, so rounding errors do not add up. At 30 frames
// a second and 100 ticks, the starts 0, 3, 7, 10 give durations of 3, 4 and 3.
int FrameTicks(const TAnimationPlan& plan, int frame, int ticksPerSecond)
{
    const auto at = [&](int f) { return std::lround(double(f) * ticksPerSecond / plan.Fps); };
    return int(at(frame + 1) - at(frame));
}
