/*
 * Makes the text of a fixed-size design fit its image by wrapping, then shrinking, then cutting
 * it. FitDesignToImage tries sizes and texts against a TDrawingMeter, which measures with the
 * design's effect applied, so outlines or shadows the engine counts are part of the box. The
 * result is a changed copy; the given design is left as it was.
 */
#include "engine/TextFit.h"

#include "engine/ArtFontEx.h"
#include "engine/DesignParams.h"
#include "platform/FontFamily.h"
#include "platform/Graphics.h"
#include "platform/QtBridge.h"

#include <QStringList>

#include <algorithm>

namespace {

// Measures the design's drawing as the engine draws it, at any size.
class TDrawingMeter {
public:
    explicit TDrawingMeter(const TDesign& design)
        : FDesign(design)
        , FFamily(ResolvedFontFamily(design.Font))
        , FEngine(nullptr)
    {
        FScratch.SetPixelFormat(pf24bit);
        ApplyDesignEffect(design, FEngine.Effect());
        FEngine.SetCanvas(&FScratch.Canvas());
    }
    // The engine holds the address of FScratch's canvas, so it is detached before the two are
    // destroyed.
    ~TDrawingMeter() { FEngine.SetCanvas(nullptr); }

    TSize Measure(const QString& text, int size)
    {
        // Wrapping and bisecting measure many texts at one size, so the font is rebuilt only when
        // the size changes.
        if (size != FSize) {
            TDesign sized = FDesign;
            sized.Size = size;
            TFont font;
            ApplyDesignFont(sized, FFamily, font);
            FScratch.Canvas().Font().Assign(&font);
            FSize = size;
        }
        return FEngine.TextExtent(FromQString(text));
    }

private:
    TDesign FDesign;
    QString FFamily;
    TBitmap FScratch;
    TArtFontEx FEngine;
    int FSize = 0;
};

// Each line broken at spaces into lines no wider than `room`.
QString Wrapped(TDrawingMeter& meter, const QString& text, int size, int room)
{
    // Fills lines greedily and drops the space at a break. If "aa bb" measures 80 and "aa bb cc"
    // 120, a room of 100 gives "aa bb" and "cc". A word wider than the room stays whole on its own
    // line, so the result can still be too wide.
    QStringList out;
    for (const QString& line : text.split(u'\n')) {
        const QStringList words = line.split(u' ');
        QString current;
        for (const QString& word : words) {
            const QString longer = current.isEmpty() ? word : current + u' ' + word;
            if (current.isEmpty() || meter.Measure(longer, size).cx <= room) {
                current = longer;
                continue;
            }
            out << current;
            current = word;
        }
        out << current;
    }
    return out.join(u'\n');
}

} // namespace

TFittedDesign FitDesignToImage(const TDesign& design)
{
    TFittedDesign fitted{design, false};
    if (design.SizeMode != TDesignSizeMode::Fixed || !(design.ShrinkToFit || design.Wrap) || design.Text.isEmpty())
        return fitted;
    // The margin counts on both sides: a width of 400 with a margin of 20 leaves 360. At least 1
    // remains when the margins take it all.
    const int roomWidth = std::max(1, design.ImageWidth - 2 * design.ImageMargin);
    const int roomHeight = std::max(1, design.ImageHeight - 2 * design.ImageMargin);
    TDrawingMeter meter(design);
    // On an arc a line takes at most half its circle, on a circle the whole.
    TDesign straight = design;
    // Measured without path and warp, a line's width is its straight length, which can be compared
    // with the length of the curve.
    straight.PathShape = 0;
    straight.Warp = 0;
    TDrawingMeter lineMeter(straight);
    const double pi = 3.141592653589793;
    // A radius of 100 gives an arc about 314 pixels and a circle about 628. The 0 for other shapes
    // means no limit, as linesFitPath reads it.
    const double pathRoom = design.PathShape == 1 ? pi * design.PathRadius
                            : design.PathShape == 2 ? 2 * pi * design.PathRadius
                                                    : 0;
    const auto linesFitPath = [&](const QString& text, int size) {
        if (pathRoom <= 0)
            return true;
        return std::ranges::all_of(text.split(u'\n'), [&](const QString& line) {
            return lineMeter.Measure(line, size).cx <= pathRoom;
        });
    };
    const auto laidOut = [&](const QString& text, int size) {
        return design.Wrap ? Wrapped(meter, text, size, roomWidth) : text;
    };
    const auto fits = [&](const QString& text, int size) {
        const TSize box = meter.Measure(text, size);
        return box.cx <= roomWidth && box.cy <= roomHeight && linesFitPath(text, size);
    };
    int size = design.Size;
    QString text = laidOut(design.Text, size);
    if (design.ShrinkToFit) {
        // A design already smaller than kShrinkFloor is never enlarged: its own size becomes the
        // floor and the loop does not run.
        const int floor = std::min(kShrinkFloor, design.Size);
        while (size > floor && !fits(text, size)) {
            --size;
            // Wrapped again from the original text, because breaks found at a larger size come too
            // early at a smaller one.
            text = laidOut(design.Text, size);
        }
        if (!fits(text, size)) {
            // The longest beginning of the text that fits.
            qsizetype fitting = 0;
            qsizetype low = 1;
            // The whole text is already known not to fit, so the search stops one character short
            // of it. It relies on shorter beginnings fitting whenever longer ones do. Ten
            // characters try 5 first, then 7 if that fits or 2 if not; when nothing fits, the text
            // ends up empty.
            qsizetype high = design.Text.size() - 1;
            while (low <= high) {
                const qsizetype middle = (low + high) / 2;
                if (fits(laidOut(design.Text.left(middle), size), size)) {
                    fitting = middle;
                    low = middle + 1;
                } else {
                    high = middle - 1;
                }
            }
            // Trimming drops a space or line break left at the cut, which would otherwise add an
            // empty line or widen the last one.
            text = laidOut(design.Text.left(fitting).trimmed(), size);
            fitted.Cut = true;
        }
    }
    fitted.Design.Size = size;
    fitted.Design.Text = text;
    return fitted;
}
