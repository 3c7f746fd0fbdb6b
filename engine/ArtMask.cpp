#include "engine/ArtMask.h"

#include "engine/ArtFontBase.h"
#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"
#include "engine/ShapedTextDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

const TLogPalette& GrayPalette()
{
    static const TLogPalette palette = [] {
        TLogPalette p;
        p.Version = 0x300;
        for (int i = 0; i < 256; ++i)
            p.Entries[i] = TPaletteEntry{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
        return p;
    }();
    return palette;
}

namespace {
// The angle of a font's escapement (tenths of a degree) in radians, computed
// in extended precision and held as a double.
double EscapementAngle(const TLogFont& log)
{
    return static_cast<double>(static_cast<long double>(log.Escapement) * std::numbers::pi_v<long double> / 1800.0L);
}

TLogFont ScaledFont(const TLogFont& log, int scale)
{
    TLogFont scaled = log;
    scaled.Height = log.Height * scale;
    scaled.Width = log.Width * scale;
    scaled.CharExtra = log.CharExtra * scale;
    return scaled;
}
} // namespace

void RotateExtent(const TSize& size, TPoint& shift, TSize& newSize, double angle)
{
    const double s = std::sin(-angle);
    const double c = std::cos(-angle);
    const double hw = size.cx / 2.0;
    const double hh = size.cy / 2.0;
    const double a = hw * c;
    const double b = hh * c;
    const double e = hw * s;
    const double d = hh * s;
    // Each corner sum is formed in extended precision: at multiples of 90
    // degrees one term is a tiny residue of the cosine or sine, and a double
    // sum would drop it and leave a tie that rounds toward even, which can
    // make the box a pixel smaller than the text. The exact sum decides.
    const auto r = [](long double v) { return static_cast<std::int32_t>(RoundHalfEven(v)); };
    using L = long double;
    const TPoint p[4] = {
        {r(L(d) - a), r(-L(e) - b)}, // top-left
        {r(L(a) + d), r(L(e) - b)},  // top-right
        {r(-L(a) - d), r(L(b) - e)}, // bottom-left
        {r(L(a) - d), r(L(e) + b)},  // bottom-right
    };
    std::int32_t minX = p[0].X, maxX = p[0].X, minY = p[0].Y, maxY = p[0].Y;
    for (const TPoint& q : p) {
        minX = std::min(minX, q.X);
        maxX = std::max(maxX, q.X);
        minY = std::min(minY, q.Y);
        maxY = std::max(maxY, q.Y);
    }
    newSize = TSize{maxX - minX, maxY - minY};
    shift = TPoint{newSize.cx / 2 + p[0].X, newSize.cy / 2 + p[0].Y};
}

TSize ScaledMeasureToTarget(TSize measured, int scale, bool italic, std::size_t length)
{
    TSize size{(measured.cx + scale - 1) / scale, (measured.cy + scale - 1) / scale};
    if (italic && length > 0)
        size.cx += static_cast<std::int32_t>(RoundHalfEven(double(size.cx) / double(length) * 0.3));
    return size;
}

namespace {
// Whether 24 bytes of each of three rows are all zero.
bool Empty24(const std::uint8_t* top, const std::uint8_t* middle, const std::uint8_t* bottom)
{
    std::uint64_t words[9];
    std::memcpy(words, top, 24);
    std::memcpy(words + 3, middle, 24);
    std::memcpy(words + 6, bottom, 24);
    std::uint64_t any = 0;
    for (const std::uint64_t word : words)
        any |= word;
    return any == 0;
}

// The weighted 3 x 3 blocks of `count` pixels, in a loop of its own that runs
// as wide as the machine allows (ArtWideLoops.h).
ART_WIDE_LOOP void DownsampleStretch(const std::uint8_t* __restrict top, const std::uint8_t* __restrict middle,
                                     const std::uint8_t* __restrict bottom, std::uint8_t* __restrict out, int count)
{
    for (int c = 0; c < count; ++c) {
        const std::uint8_t* t = top + 3 * c;
        const std::uint8_t* m = middle + 3 * c;
        const std::uint8_t* b = bottom + 3 * c;
        const unsigned sum = unsigned(t[0]) + t[1] + (t[2] >> 1) + m[0] + m[1] + m[2] + (b[0] >> 1) + b[1] + b[2];
        out[c] = static_cast<std::uint8_t>(sum >> 3);
    }
}
} // namespace

void DownsampleRow(const std::uint8_t* top, const std::uint8_t* middle, const std::uint8_t* bottom,
                   std::uint8_t* out, int width)
{
    const auto empty = [&](int c) { return c + 8 <= width && Empty24(top + 3 * c, middle + 3 * c, bottom + 3 * c); };
    int c = 0;
    while (c < width) {
        // Most of a raster is empty, a turned line's above all: blocks of 8
        // pixels with nothing in them are written as zeros at once, and the
        // blocks between them worked out together.
        if (empty(c)) {
            std::memset(out + c, 0, 8);
            c += 8;
            continue;
        }
        int end = c + 8;
        while (end < width && !empty(end))
            end += 8;
        end = std::min(end, width);
        DownsampleStretch(top + 3 * c, middle + 3 * c, bottom + 3 * c, out + c, end - c);
        c = end;
    }
}

TArtMask::TArtMask(TArtFont* owner)
    : FArtFont(owner)
{
}

TArtMask::~TArtMask()
{
    FreeBitmap();
}

void TArtMask::Assign(const TPersistent* source)
{
    if (const auto* mask = dynamic_cast<const TArtMask*>(source)) {
        if (mask == this)
            return;
        // Between masks of one shape whose ink is known (the shadow's copy of
        // the text, render after render) only the ink is cleared and copied:
        // a turned text's mask is mostly empty.
        const bool inkOnly = mask->FInkKnown.load(std::memory_order_relaxed) &&
                             FInkKnown.load(std::memory_order_relaxed) && FWidth == mask->FWidth &&
                             FHeight == mask->FHeight && FRowSize == mask->FRowSize &&
                             FBits.size() == mask->FBits.size() && FInk.size() == std::size_t(FHeight) &&
                             mask->FInk.size() == std::size_t(FHeight);
        if (inkOnly) {
            // Row by row, on every thread: a large text's copy is mostly
            // moving bytes.
            ParallelRows(FHeight, RowsWorthSharing(FWidth), [&](int begin, int end) {
                for (int r = begin; r < end; ++r) {
                    if (const InkSpan span = FInk[std::size_t(r)]; !span.Empty())
                        std::memset(RowPointer(r) + span.First, 0, std::size_t(span.Last - span.First + 1));
                    if (const InkSpan span = mask->FInk[std::size_t(r)]; !span.Empty())
                        std::memcpy(RowPointer(r) + span.First, mask->RowPointer(r) + span.First,
                                    std::size_t(span.Last - span.First + 1));
                }
            });
        } else {
            FBits = mask->FBits;
        }
        FWidth = mask->FWidth;
        FHeight = mask->FHeight;
        FScanSize = mask->FScanSize;
        FRowSize = mask->FRowSize;
        FInk = mask->FInk;
        FInkKnown.store(mask->FInkKnown.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return;
    }
    TPersistent::Assign(source);
}

void TArtMask::AllocBitmap()
{
    if (FBitmap)
        return;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf8bit);
    bitmap->Canvas().Brush().Color = clBlack;
    bitmap->Canvas().Brush().Style = bsSolid;
    bitmap->SetPalette(std::make_unique<TLogPalette>(GrayPalette()));
    FBitmap = std::move(bitmap);
}

void TArtMask::FreeBitmap()
{
    FBands.clear();
    if (!FBitmap)
        return;
    std::unique_ptr<TLogPalette> palette = FBitmap->ReleasePalette();
    FBitmap.reset();
    palette.reset();
}

void TArtMask::Render(const TString& text)
{
    RenderAt(text, TextExtent(text), TPoint{0, 0});
}

void TArtMask::RenderAt(const TString& text, const TSize& extent, const TPoint& origin)
{
    TCanvas* canvas = FArtFont ? FArtFont->Canvas() : nullptr;
    if (!canvas)
        return;
    // The size is committed together with the buffer, once nothing can fail
    // any more: a failed rasterisation leaves the last mask as it was.
    TRasterKey key{text, canvas->Font().LogFont(), extent, origin, FColorGlyphs,
                   Shaped(text) ? FShape : TArtTextShape{}};
    if (FLastRaster && FLastRaster->Valid && FLastRaster->Key == key) {
        RestoreRaster(extent);
        return;
    }
    FColorLayer = TArtColorLayer{};
    Rasterise(text, key.Font, extent, origin);
    if (FColorGlyphs) {
        // Painted on the whole text's grid as the raster is, cut to this part of it.
        const TPoint at = RasterTextAt(text, key.Font, origin);
        const TLogFont scaled = ScaledFont(key.Font, FScale);
        const QRect clip(0, 0, std::max(extent.cx, 0) * FScale, std::max(extent.cy, 0) * FScale);
        if (!Shaped(text)) {
            FColorLayer = DownsampleColorGlyphs(PaintColorGlyphs(scaled, at.X, at.Y, text, clip, FScale));
        } else if (const auto geometry = ShapeText(scaled, text, FShape, FShape.LengthScale * FScale);
                   !geometry->Outlined) {
            std::vector<TColorGlyphLine> lines;
            for (const TTextBlockLine& line : geometry->Block.Lines)
                lines.push_back({line.Text, QPointF(line.X, line.Baseline), line.WordSpacing});
            FColorLayer = DownsampleColorGlyphs(PaintColorGlyphLines(scaled, at.X, at.Y, lines, clip, FScale));
        } else {
            // Along a path or warped: where the shaped text placed them.
            FColorLayer =
                DownsampleColorGlyphs(PaintColorGlyphRuns(scaled, at.X, at.Y, geometry->ColorGlyphs, clip, FScale));
        }
        CoverColorGlyphs(FColorLayer, View());
    }
    if (!FDrawsOnce)
        KeepRaster(std::move(key));
}

void TArtMask::ClearKnownInk()
{
    for (int r = 0; r < FHeight; ++r)
        if (const InkSpan span = FInk[std::size_t(r)]; !span.Empty())
            std::memset(RowPointer(r) + span.First, 0, std::size_t(span.Last - span.First + 1));
}

void TArtMask::KeepRaster(TRasterKey key)
{
    if (!FLastRaster)
        FLastRaster = std::make_unique<TLastRaster>();
    TLastRaster& kept = *FLastRaster;
    kept.Key = std::move(key);
    kept.Ink = Ink();
    std::size_t bytes = 0;
    for (const InkSpan& span : kept.Ink)
        bytes += span.Empty() ? 0 : std::size_t(span.Last - span.First + 1);
    kept.InkBytes.resize(bytes); // into the kept buffer: no new pages
    std::uint8_t* at = kept.InkBytes.data();
    for (int r = 0; r < FHeight; ++r)
        if (const InkSpan span = kept.Ink[std::size_t(r)]; !span.Empty()) {
            const std::size_t count = std::size_t(span.Last - span.First + 1);
            std::memcpy(at, RowPointer(r) + span.First, count);
            at += count;
        }
    kept.ScanSize = FScanSize;
    kept.BufferSize = FBits.size();
    kept.Valid = true;
}

void TArtMask::RestoreRaster(const TSize& extent)
{
    const TLastRaster& kept = *FLastRaster;
    // Cleared where the mask may hold ink (a mask of the same shape whose
    // ink is known), else whole.
    const bool sameShape = FBits.size() == kept.BufferSize && FHeight == extent.cy && FWidth == extent.cx &&
                           FInkKnown.load(std::memory_order_relaxed) && FInk.size() == std::size_t(FHeight);
    if (sameShape) {
        ClearKnownInk();
    } else {
        FBits.assign(kept.BufferSize, 0);
    }
    FWidth = extent.cx;
    FHeight = extent.cy;
    FScanSize = kept.ScanSize;
    FRowSize = RoundUpTo4(FWidth);
    const std::uint8_t* at = kept.InkBytes.data();
    for (int r = 0; r < FHeight; ++r)
        if (const InkSpan span = kept.Ink[std::size_t(r)]; !span.Empty()) {
            const std::size_t count = std::size_t(span.Last - span.First + 1);
            std::memcpy(RowPointer(r) + span.First, at, count);
            at += count;
        }
    FInk = kept.Ink;
    FInkKnown.store(true, std::memory_order_relaxed);
}

int RasterBandRows(TSize extent, int scale, std::int64_t wholeBytes)
{
    const std::int64_t height = std::max(extent.cy, 1);
    const std::int64_t rowBytes = std::int64_t(RoundUpTo4(std::max(extent.cx, 1) * scale)) * scale;
    const std::int64_t rasterBytes = height * rowBytes;
    if (rasterBytes <= wholeBytes)
        return int(height);
    const std::int64_t bandBytes = std::max<std::int64_t>(wholeBytes / 2, 1);
    const std::int64_t bands = std::clamp<std::int64_t>((rasterBytes + bandBytes - 1) / bandBytes, 1, height);
    return int((height + bands - 1) / bands);
}

TBitmap& TArtMask::BandRaster(int slot, int width, int height)
{
    std::unique_ptr<TBitmap>& raster = FBands[std::size_t(slot)];
    if (!raster) {
        raster = std::make_unique<TBitmap>();
        raster->SetPixelFormat(pf8bit);
        raster->SetPalette(std::make_unique<TLogPalette>(GrayPalette()));
    }
    // Only grows, so that texts of about one size reuse the same pages. Left
    // unfilled: a band clears the pixels its text can reach before painting
    // and reads no others (a kept raster holds the last text's there anyway).
    raster->SetSizeUnfilled(std::max(raster->Width(), width), std::max(raster->Height(), height));
    return *raster;
}

namespace {
// Mask columns and rows painted ahead of a window that starts -origin into
// the whole text, and never downsampled. The toolkit paints a glyph that
// crosses the raster's left or top edge otherwise than the same glyph inside
// the whole text's raster (GlyphClusters.h), so the window's raster starts
// where no glyph that reaches the window crosses its edge, or where the
// whole text's raster starts. (x, y) is where the window's raster without a
// lead paints the text; `canvas` is a raster of that scale in the font it
// paints with.
TPoint WindowLead(const TCanvas& canvas, const TString& text, int x, int y, TPoint origin, TSize window, int scale)
{
    const int cutX = -origin.X * scale; // the window's top-left in the whole text's raster
    const int cutY = -origin.Y * scale;
    if ((cutX <= 0 && cutY <= 0) || window.cx <= 0 || window.cy <= 0)
        return TPoint{0, 0};
    const std::optional<TPoint> start = canvas.TextReachStart(
        x + cutX, y + cutY, text, Rect(cutX, cutY, cutX + window.cx * scale, cutY + window.cy * scale));
    if (!start)
        return TPoint{0, 0};
    const auto lead = [scale](int cut, int from) {
        if (cut <= 0)
            return 0;
        return (cut - std::clamp(from, 0, cut) + scale - 1) / scale;
    };
    return TPoint{lead(cutX, start->X), lead(cutY, start->Y)};
}
} // namespace

TPoint TArtMask::RasterTextAt(const TString& text, const TLogFont& font, const TPoint& origin) const
{
    TPoint at{origin.X * FScale, origin.Y * FScale};
    if (EscapementAngle(font) != 0) {
        TSize ignored;
        TPoint shift;
        MeasureText(text, ignored, shift);
        at.X += shift.X * FScale;
        at.Y += shift.Y * FScale;
    }
    return at;
}

void TArtMask::Rasterise(const TString& text, const TLogFont& font, const TSize& extent, const TPoint& origin)
{
    // Forget the kept raster first (its buffer stays for reuse): a failure
    // below must not leave it standing for a key it no longer matches.
    if (FLastRaster)
        FLastRaster->Valid = false;
    const int width = std::max(extent.cx, 0);
    const int height = std::max(extent.cy, 0);

    const TPoint at = RasterTextAt(text, font, origin);
    const std::int32_t x = at.X;
    const std::int32_t y = at.Y;

    // A large raster is painted band by band, each band's raster downsampled
    // into its mask rows as soon as it is made, so it never exists whole; the
    // bands are shared among the pool's threads. Every band paints the same
    // text on the same pixel grid, moved up by a whole number of raster
    // rows, and so holds exactly the rows the whole raster would. A band
    // fills only the glyphs that reach it, but costs a layout of the line
    // besides, so one thread paints a raster that is not large whole.
    const int bandRows = RasterBandRows(TSize{width, height}, FScale, FWholeRasterBytes);
    const int bands = width > 0 ? (height + bandRows - 1) / bandRows : 0;
    const TLogFont scaled = ScaledFont(font, FScale);
    // Every thread's raster is made here, on the calling thread (a new
    // canvas asks the screen for its resolution), and one that cannot be
    // made fails here, before the mask changes.
    const int rasters = std::max(ParallelThreads(), ParallelSlot() + 1);
    if (FBands.size() < std::size_t(rasters))
        FBands.resize(std::size_t(rasters));
    // A window into the text is painted with a lead of columns and rows
    // before it (WindowLead), the first band's raster taller by the lead's
    // rows; a whole text has none.
    TPoint lead{0, 0};
    const bool shaped = Shaped(text);
    if (bands > 0 && (origin.X < 0 || origin.Y < 0) && !shaped) {
        TCanvas& canvas = BandRaster(ParallelSlot(), 1, 1).Canvas();
        canvas.Font().SetLogFont(scaled);
        lead = WindowLead(canvas, text, x, y, origin, TSize{width, height}, FScale);
    }
    const int bandWidth = (width + lead.X) * FScale;
    const int bandHeight = (std::min(bandRows, height) + lead.Y) * FScale;
    for (int slot = 0; slot < rasters && bands > 0; ++slot)
        if (slot == ParallelSlot() || bands > 1)
            BandRaster(slot, bandWidth, bandHeight);

    const std::int32_t rowSize = RoundUpTo4(extent.cx);
    const std::size_t bytes = std::size_t(std::max(rowSize, 0)) * std::size_t(height);
    if (bytes == 0) {
        FBits.clear();
        FBits.shrink_to_fit();
    } else {
        FBits.resize(bytes);
    }
    FWidth = extent.cx;
    FHeight = extent.cy;
    FScanSize = RoundUpTo4(width * FScale);
    FRowSize = rowSize;
    // Each band finds the ink of the rows it writes, within its reach.
    InkChanged();
    FInk.assign(std::size_t(height), InkSpan{});

    ParallelRows(bands, 1, [&](int begin, int end) {
        TBitmap& raster = *FBands[std::size_t(ParallelSlot())];
        TCanvas& canvas = raster.Canvas();
        canvas.Font().SetLogFont(scaled);
        canvas.Font().SetColor(clWhite);
        canvas.Brush().Style = bsClear;
        const MaskView pixels = raster.View8();
        for (int band = begin; band < end; ++band) {
            const int top = band * bandRows;
            const int rows = std::min(bandRows, height - top);
            // The band's mask pixels begin this many pixels into its raster.
            const int leadColumns = lead.X;
            const int leadRows = band == 0 ? lead.Y : 0;
            // Only the mask pixels the text can reach are cleared on the
            // raster and downsampled; the rest of the band is empty (a
            // turned line reaches a stretch of each band's columns).
            TRect reach{0, 0, 0, 0};
            const auto prepare = [&](const TRect& touched) {
                reach.Left = std::clamp(touched.Left / FScale - leadColumns, 0, width);
                reach.Right = std::clamp((touched.Right + FScale - 1) / FScale - leadColumns, reach.Left, width);
                reach.Top = std::clamp(touched.Top / FScale - leadRows, 0, rows);
                reach.Bottom = std::clamp((touched.Bottom + FScale - 1) / FScale - leadRows, reach.Top, rows);
                for (int r = (leadRows + reach.Top) * FScale; r < (leadRows + reach.Bottom) * FScale; ++r)
                    std::memset(pixels.Row(r) + std::size_t(leadColumns + reach.Left) * FScale, 0,
                                std::size_t(reach.Right - reach.Left) * FScale);
            };
            const int paintX = x + leadColumns * FScale;
            const int paintY = y + (leadRows - top) * FScale;
            if (shaped)
                PaintShapedText(canvas, paintX, paintY, text, FShape, FShape.LengthScale * FScale, prepare);
            else
                canvas.TextOut(paintX, paintY, text, prepare);
            // Shared among the threads when the raster is painted whole (in
            // bands, each band's thread downsamples its own).
            ParallelRows(rows, RowsWorthSharing(width), [&](int first, int last) {
                for (int r = first; r < last; ++r) {
                    std::uint8_t* out = RowPointer(top + r);
                    if (r < reach.Top || r >= reach.Bottom || reach.Left >= reach.Right) {
                        std::memset(out, 0, std::size_t(width));
                        continue;
                    }
                    std::memset(out, 0, std::size_t(reach.Left));
                    std::memset(out + reach.Right, 0, std::size_t(width - reach.Right));
                    const std::size_t from = std::size_t(leadColumns + reach.Left) * 3;
                    const int rasterRow = 3 * (leadRows + r);
                    DownsampleRow(pixels.Row(rasterRow) + from, pixels.Row(rasterRow + 1) + from,
                                  pixels.Row(rasterRow + 2) + from, out + reach.Left, reach.Right - reach.Left);
                    const InkSpan ink = RowInk(out + reach.Left, reach.Right - reach.Left);
                    if (!ink.Empty())
                        FInk[std::size_t(top + r)] = InkSpan{ink.First + reach.Left, ink.Last + reach.Left};
                }
            });
        }
    });
    FInkKnown.store(true, std::memory_order_relaxed);
    if (FDrawsOnce)
        FBands.clear();
}

void TArtMask::MeasureText(const TString& text, TSize& size, TPoint& shift) const
{
    size = TSize{0, 0};
    TCanvas* canvas = FArtFont ? FArtFont->Canvas() : nullptr;
    if (!canvas)
        return;
    const TLogFont& log = canvas->Font().LogFont();
    const TLogFont scaled = ScaledFont(log, FScale);
    const TSize measured = Shaped(text) ? ShapedTextExtent(scaled, text, FShape, FShape.LengthScale * FScale)
                                        : MeasureTextExtent(scaled, text);
    size = ScaledMeasureToTarget(measured, FScale, canvas->Font().Style() & fsItalic, text.size());
    const double angle = EscapementAngle(log);
    if (angle != 0) {
        TSize rotated;
        RotateExtent(size, shift, rotated, angle);
        size = rotated;
    }
}

TSize TArtMask::TextExtent(const TString& text) const
{
    TSize size;
    TPoint shift;
    MeasureText(text, size, shift);
    return size;
}

std::uint8_t* TArtMask::RowPointer(int row) const
{
    if (row < 0 || row > FHeight - 1 || FBits.empty())
        return nullptr;
    return const_cast<std::uint8_t*>(FBits.data()) + std::size_t(FHeight - 1 - row) * std::size_t(FRowSize);
}

std::uint8_t* TArtMask::ScanLine(int row)
{
    InkChanged();
    return RowPointer(row);
}

const std::uint8_t* TArtMask::ScanLine(int row) const { return RowPointer(row); }

const std::vector<InkSpan>& TArtMask::Ink() const
{
    if (!FInkKnown.load(std::memory_order_relaxed)) {
        FInk = MaskInk(RowsView()); // read only
        FInkKnown.store(true, std::memory_order_relaxed);
    }
    return FInk;
}

std::uint8_t* TArtMask::BufferLine(int row, std::uint8_t* buffer) const
{
    return buffer + std::ptrdiff_t(FHeight - 1 - row) * FRowSize;
}

const std::uint8_t* TArtMask::BufferLine(int row, const std::uint8_t* buffer) const
{
    return buffer + std::ptrdiff_t(FHeight - 1 - row) * FRowSize;
}

MaskView TArtMask::View()
{
    InkChanged();
    return RowsView();
}

MaskView TArtMask::RowsView() const
{
    if (FBits.empty() || FWidth <= 0 || FHeight <= 0)
        return MaskView{nullptr, 0, 0, 0};
    return MaskView{RowPointer(0), FWidth, FHeight, -std::ptrdiff_t(FRowSize)};
}
