#include "artfont/ArtMask.h"

#include "artfont/ArtFontBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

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

void DownsampleRow(const std::uint8_t* top, const std::uint8_t* middle, const std::uint8_t* bottom,
                   std::uint8_t* out, int width)
{
    for (int c = 0; c < width; ++c) {
        const std::uint8_t* t = top + 3 * c;
        const std::uint8_t* m = middle + 3 * c;
        const std::uint8_t* b = bottom + 3 * c;
        const unsigned sum = unsigned(t[0]) + t[1] + (t[2] >> 1) + m[0] + m[1] + m[2] + (b[0] >> 1) + b[1] + b[2];
        out[c] = static_cast<std::uint8_t>(sum >> 3);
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
        FWidth = mask->FWidth;
        FHeight = mask->FHeight;
        FScanSize = mask->FScanSize;
        FRowSize = mask->FRowSize;
        FBits = mask->FBits;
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
    TRasterKey key{text, canvas->Font().LogFont(), extent, origin};
    if (FLastRaster && FLastRaster->Key == key) {
        FBits = FLastRaster->Bits;
        FWidth = extent.cx;
        FHeight = extent.cy;
        FScanSize = FLastRaster->ScanSize;
        FRowSize = RoundUpTo4(FWidth);
        return;
    }
    Rasterise(text, key.Font, extent, origin);
    if (!FLastRaster)
        FLastRaster = std::make_unique<TLastRaster>();
    FLastRaster->Key = std::move(key);
    FLastRaster->Bits = FBits;
    FLastRaster->ScanSize = FScanSize;
}

void TArtMask::Rasterise(const TString& text, const TLogFont& font, const TSize& extent, const TPoint& origin)
{
    // Forget the kept raster first: a failure below must not leave it
    // standing for a key it no longer matches.
    FLastRaster.reset();
    AllocBitmap();
    const int width = std::max(extent.cx, 0);
    const int height = std::max(extent.cy, 0);

    // The raster only grows: one left over from a failed rasterisation is
    // reused. New pixels take the solid black brush as the raster grows, so a
    // fresh raster needs no second fill.
    const bool fresh = FBitmap->Width() == 0 || FBitmap->Height() == 0;
    FBitmap->SetSize(std::max(FBitmap->Width(), width * FScale), std::max(FBitmap->Height(), height * FScale));

    TCanvas& scratch = FBitmap->Canvas();
    scratch.Font().SetLogFont(ScaledFont(font, FScale));
    scratch.Font().SetColor(clWhite);
    if (!fresh)
        scratch.FillRect(Rect(0, 0, FBitmap->Width(), FBitmap->Height()));

    std::int32_t x = origin.X * FScale;
    std::int32_t y = origin.Y * FScale;
    if (EscapementAngle(font) != 0) {
        TSize ignored;
        TPoint shift;
        MeasureText(text, ignored, shift);
        x += shift.X * FScale;
        y += shift.Y * FScale;
    }
    // The background behind the glyphs is already the brush's black.
    scratch.Brush().Style = bsClear;
    scratch.TextOut(x, y, text);
    scratch.Brush().Style = bsSolid;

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
    FScanSize = RoundUpTo4(FBitmap->Width());
    FRowSize = rowSize;

    for (int r = 0; r < height && width > 0; ++r)
        DownsampleRow(FBitmap->ScanLine(3 * r), FBitmap->ScanLine(3 * r + 1), FBitmap->ScanLine(3 * r + 2),
                      ScanLine(r), width);
    FreeBitmap();
}

void TArtMask::MeasureText(const TString& text, TSize& size, TPoint& shift) const
{
    size = TSize{0, 0};
    TCanvas* canvas = FArtFont ? FArtFont->Canvas() : nullptr;
    if (!canvas)
        return;
    const TLogFont& log = canvas->Font().LogFont();
    size = ScaledMeasureToTarget(MeasureTextExtent(ScaledFont(log, FScale), text), FScale,
                                 canvas->Font().Style() & fsItalic, text.size());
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

std::uint8_t* TArtMask::ScanLine(int row)
{
    if (row < 0 || row > FHeight - 1 || FBits.empty())
        return nullptr;
    return FBits.data() + std::size_t(FHeight - 1 - row) * std::size_t(FRowSize);
}

const std::uint8_t* TArtMask::ScanLine(int row) const
{
    return const_cast<TArtMask*>(this)->ScanLine(row);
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
    if (FBits.empty() || FWidth <= 0 || FHeight <= 0)
        return MaskView{nullptr, 0, 0, 0};
    return MaskView{ScanLine(0), FWidth, FHeight, -std::ptrdiff_t(FRowSize)};
}
