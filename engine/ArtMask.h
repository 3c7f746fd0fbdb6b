// TArtMask: one line of text as an 8-bit coverage mask (0 = not covered).
//
// The text is drawn three times larger, white on black, in the font of the
// engine's canvas onto scratch grey rasters (one horizontal band at a time,
// bands shared among the pool's threads), and every 3 x 3 block of that
// raster becomes one coverage byte with fixed integer weights (at most 254).
// Rows are stored bottom-up, each FRowSize bytes (the width rounded up to a
// multiple of 4); ScanLine(r) counts rows from the top. The mask owns its
// buffer; the engine (FArtFont) is a non-owning back-reference and may be null,
// in which case the mask measures (0, 0) and rasterises nothing.
#pragma once

#include "engine/ArtColorLayer.h"
#include "engine/ArtInk.h"
#include "engine/TextShape.h"
#include "platform/Graphics.h"
#include "platform/LargeBuffers.h"
#include "platform/compat/Persistent.h"
#include "platform/Types.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TArtFont;
class TRandom;
struct InkSpan;

// The process-wide grey palette (entry i is grey level i, version 0x300) of
// which every scratch raster gets a copy.
const TLogPalette& GrayPalette();

// Bounding box of a Size text box turned by Angle (radians) about its centre,
// and where the turned box's top-left corner lies inside that box.
void RotateExtent(const TSize& size, TPoint& shift, TSize& newSize, double angle);

class TArtMask : public TPersistent {
public:
    explicit TArtMask(TArtFont* owner);
    ~TArtMask() override;
    std::string ClassName() const override { return "TArtMask"; }
    void Assign(const TPersistent* source) override;

    void Render(const TString& text);
    // The extent.cx x extent.cy part of the text's mask that starts -origin
    // into the whole mask (origin at most 0): the coverage the whole mask
    // holds there, whatever the part (a raster cut into bands aside,
    // RasterBandRows).
    void RenderAt(const TString& text, const TSize& extent, const TPoint& origin);
    void MeasureText(const TString& text, TSize& size, TPoint& shift) const;
    TSize TextExtent(const TString& text) const;

    // Whether the next renders keep colour glyphs in colour: their shape
    // goes into the mask and their colours into ColorLayer (ArtColorLayer.h),
    // which holds those of the last render (empty without colour glyphs or
    // while this is off).
    void SetColorGlyphs(bool on) { FColorGlyphs = on; }
    const TArtColorLayer& ColorLayer() const { return FColorLayer; }

    // Row counted from the top, or null outside 0..Height-1. The writable
    // accessors (ScanLine, View, Bits) drop the kept ink.
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;
    // The same row in another buffer of this mask's shape (no range check).
    std::uint8_t* BufferLine(int row, std::uint8_t* buffer) const;
    const std::uint8_t* BufferLine(int row, const std::uint8_t* buffer) const;
    // Rows of the mask as a top-down view (negative stride).
    MaskView View();

    // Filters, in place (ArtMaskFilters.cpp).
    void Outline();
    void Blur(std::uint8_t strength);
    // The outline across `step` pixels and the blur over a box of `taps` x
    // `taps` (Outline and Blur are step 1 and 5 taps; ArtScaledFilters.h).
    void OutlineWithStep(int step);
    void BlurWithTaps(std::uint8_t strength, int taps);
    // This mask becomes source blurred over `taps`, written straight into
    // its own buffer: the same pixels as a copy blurred in place, without
    // the copy or the spare it would be filtered through.
    void AssignBlurred(const TArtMask& source, std::uint8_t strength, int taps);
    // Rows first..end-1 of this mask as BlurWithTaps(strength, taps) would
    // leave them, made one after the other and each handed to use(r, ink,
    // row) (the row's bytes, valid within its ink until use returns), while
    // the mask stays as it is: a layer blended once is blurred as it is
    // blended, with no buffer of its size. `ink` is this mask's Ink(), found
    // once by the caller, so that several threads may make rows at once.
    using TBlurredRowUse = std::function<void(int r, InkSpan ink, const std::uint8_t* row)>;
    void ForBlurredRows(std::uint8_t strength, int taps, const std::vector<InkSpan>& ink, int first, int end,
                        const TBlurredRowUse& use) const;
    // Three draws of `random` a pixel (ArtSpray.h); an empty mask draws none.
    void Spray(std::int32_t range, TRandom& random);
    void FlipHorz();
    void FlipVert();

    // This mask becomes a copy of source with `margin` uncovered pixels on
    // every side (ArtStrokeGlow.cpp): the room stroke and glow draw into.
    void AssignPadded(const TArtMask& source, int margin);
    // Takes other's size, its pixels left as they were (for a mask whose
    // every pixel is about to be written).
    void ShapeLike(const TArtMask& other);

    // The ink of every row (ArtInk.h), found once for the mask as it stands
    // and kept until it changes: the filters and blends that follow one
    // another over an unchanged mask then scan it once. Not to be called
    // from several threads at once.
    const std::vector<InkSpan>& Ink() const;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int RowSize() const { return FRowSize; }
    int ScanSize() const { return FScanSize; }
    int Scale() const { return FScale; }
    std::uint8_t* Bits()
    {
        InkChanged();
        return FBits.empty() ? nullptr : FBits.data();
    }
    std::size_t BufferSize() const { return FBits.size(); }
    TArtFont* ArtFont() const { return FArtFont; }
    // A whole scratch raster made by AllocBitmap; rasterising no longer makes
    // one (the text is painted in bands), so it is null unless asked for.
    TBitmap* ScratchBitmap() const { return FBitmap.get(); }

    void AllocBitmap();
    // Frees the scratch raster and the kept band rasters.
    void FreeBitmap();

    // How the text is laid out (TextShape.h): lines, path and warp. A text
    // that needs none of them is one line, as always.
    const TArtTextShape& TextShape() const { return FShape; }
    void SetTextShape(const TArtTextShape& shape) { FShape = shape; }
    bool Shaped(const TString& text) const { return NeedsShaping(text, FShape); }

    // A text raster of at most this many bytes is painted whole; a larger
    // one in bands of at most half as many. Bands change a few edge pixels
    // of large glyphs against a whole raster (RasterBandRows), so only a
    // raster too large to hold is cut. Settable for tests, to make small
    // texts cross band borders.
    static constexpr std::int64_t DefaultWholeRasterBytes = std::int64_t(16) << 20;
    void SetWholeRasterBytes(std::int64_t bytes) { FWholeRasterBytes = std::max<std::int64_t>(bytes, 1); }

    // A mask drawn once (an image rendered and done with) keeps no copy of its
    // raster for a next render of the same text, and lets its band rasters
    // go as soon as it is made, before the buffers of the effects are taken.
    // Off by default: the label renders its text again and again.
    void SetDrawsOnce(bool once) { FDrawsOnce = once; }

private:
    // What a rasterisation depends on: the same text, font, extent and origin
    // give the same coverage, so the last one is kept and reused (effect
    // edits then cost no rasterisation).
    struct TRasterKey {
        TString Text;
        TLogFont Font;
        TSize Extent;
        TPoint Origin;
        bool ColorGlyphs = false;
        TArtTextShape Shape;
        friend bool operator==(const TRasterKey&, const TRasterKey&) = default;
    };
    // Only the ink of each row is kept, one row after the other: a turned
    // text's mask is mostly empty.
    struct TLastRaster {
        bool Valid = false; // the buffers are kept for reuse even when not
        TRasterKey Key;
        std::vector<std::uint8_t> InkBytes;
        std::vector<InkSpan> Ink;
        std::int32_t ScanSize = 0;
        std::size_t BufferSize = 0;
    };
    void KeepRaster(TRasterKey key);
    // Zeroes the pixels within the kept ink, which must be known and of
    // this mask's height: what is left is all zero.
    void ClearKnownInk();
    void RestoreRaster(const TSize& extent);
    void Rasterise(const TString& text, const TLogFont& font, const TSize& extent, const TPoint& origin);
    // Where the raster (FScale times larger) paints the text's reference point.
    TPoint RasterTextAt(const TString& text, const TLogFont& font, const TPoint& origin) const;
    // The band raster of a pool thread, at least width x height.
    TBitmap& BandRaster(int slot, int width, int height);
    // Runs filter(source, dest) with dest the spare buffer, then makes dest
    // the mask; `ink` holds the ink of every row of the unfiltered mask.
    template <class Filter>
    void FilterIntoSpare(const std::vector<InkSpan>& ink, Filter&& filter);
    void InkChanged() { FInkKnown.store(false, std::memory_order_relaxed); }
    // Row `row` of the buffer (counted from the top), without dropping the ink.
    std::uint8_t* RowPointer(int row) const;
    // The rows as View() gives them, without dropping the ink: writable in
    // type alone, for reading.
    MaskView RowsView() const;

    // A mask's pixels and its spare are the large buffers of a drawing (LargeBuffers.h).
    using TPixels = std::vector<std::uint8_t, TLargeBufferAllocator<std::uint8_t>>;
    TPixels FBits;
    // Scratch of the mask's size that the filters write into, kept between
    // renders (no new pages to touch each time) and all zero between filters.
    std::shared_ptr<TPixels> FSpare = std::make_shared<TPixels>();
    std::int32_t FHeight = 0;
    std::int32_t FWidth = 0;
    std::int32_t FScanSize = 0;
    std::int32_t FRowSize = 0;
    std::int32_t FScale = 3;
    TArtFont* FArtFont;
    std::unique_ptr<TBitmap> FBitmap;
    // One band raster for each thread that paints bands, kept between renders.
    std::vector<std::unique_ptr<TBitmap>> FBands;
    std::int64_t FWholeRasterBytes = DefaultWholeRasterBytes;
    TArtTextShape FShape;
    std::unique_ptr<TLastRaster> FLastRaster;
    bool FColorGlyphs = false;
    bool FDrawsOnce = false;
    TArtColorLayer FColorLayer; // of the kept raster, whose key says whether it was asked for
    // Ink(): valid while FInkKnown. Writers from several threads may drop it
    // at once, hence the atomic.
    mutable std::vector<InkSpan> FInk;
    mutable std::atomic<bool> FInkKnown{false};
};

// A text box measured in the scaled font, back in target pixels: each side
// divided by the scale rounding up, and italic text widened by
// Round(width / length * 0.3).
TSize ScaledMeasureToTarget(TSize measured, int scale, bool italic, std::size_t length);

// The blur's mixing factor: Round(strength * 255 / 100) half to even, as a byte.
std::uint8_t BlurFactor(std::uint8_t strength);

// Rounds up to a multiple of 4 as (n + 3) div 4 * 4, truncating toward zero.
constexpr std::int32_t RoundUpTo4(std::int32_t n) { return (n + 3) / 4 * 4; }

// Mask rows in one band of the raster of a mask of `extent` pixels drawn
// `scale` times larger: all of them while the raster takes at most
// `wholeBytes`, else as many as keep a band within half of that. The cut
// never depends on the number of threads (they share the bands there are):
// the toolkit's rasteriser gives a few edge pixels of a large glyph a step
// more or less coverage depending on where the raster it paints begins, so
// only the same bands give the same pixels, and no bands give those of a
// whole raster.
int RasterBandRows(TSize extent, int scale, std::int64_t wholeBytes);

// Reduces rows 3r..3r+2 of a grey raster to one coverage row of `width` bytes:
// weights 1 1 1/2 / 1 1 1 / 1/2 1 1, halves by a shift, the sum shifted right by 3.
void DownsampleRow(const std::uint8_t* top, const std::uint8_t* middle, const std::uint8_t* bottom,
                   std::uint8_t* out, int width);
