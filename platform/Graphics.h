// Graphics: brushes, graphics (pictures, bitmaps), the canvas that draws on a
// bitmap, and the picture holder.
//
// TBitmap rows: pf24bit is 3 bytes a pixel in blue, green, red order, pf8bit one
// grey byte a pixel (value i is grey level i); every row is padded to a multiple
// of 4 bytes and ScanLine(row) counts rows from the top. Resizing keeps the
// pixels at the top-left and fills new pixels with the canvas brush colour when
// the brush is solid (callers rely on "set the brush, then size" to fill).
#pragma once

#include "platform/Font.h"
#include "platform/compat/Persistent.h"
#include "platform/Types.h"

#include <QImage>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class TCanvas;

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

class TBrush {
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// A view of 8-bit rows: row r begins at Top + r * Stride (Stride may be
// negative for rows stored bottom-up).
struct MaskView {
    std::uint8_t* Top = nullptr;
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0;
    std::uint8_t* Row(int r) const { return Top + r * Stride; }
};

// A view of 24-bit BGR rows, top-down.
struct Rgb24View {
    std::uint8_t* Top = nullptr;
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t Stride = 0;
    std::uint8_t* Row(int r) const { return Top + r * Stride; }
};

// A palette record of 256 entries (the grey palette of the coverage mask).
struct TPaletteEntry {
    std::uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
};
struct TLogPalette {
    std::uint16_t Version = 0x300;
    std::array<TPaletteEntry, 256> Entries{};
};

// Something that can be drawn: a loaded picture or a bitmap.
class TGraphic : public TPersistent {
public:
    std::string ClassName() const override { return "TGraphic"; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    virtual bool IsIcon() const { return false; }
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    // Draws the graphic scaled into target, honouring its own transparency.
    virtual void DrawInto(QPainter& painter, const QRect& target) const = 0;
    // The pixels at natural size.
    virtual const QImage& Raster() const = 0;
};

// A picture decoded from a file (PNG, JPEG, GIF, BMP, ICO, SVG, ...).
class TImageGraphic : public TGraphic {
public:
    TImageGraphic(QImage image, bool isIcon);
    std::string ClassName() const override { return FIcon ? "TIcon" : "TImageGraphic"; }
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    bool IsIcon() const override { return FIcon; }
    std::unique_ptr<TGraphic> Clone() const override;
    void DrawInto(QPainter& painter, const QRect& target) const override;
    const QImage& Image() const { return FImage; }
    const QImage& Raster() const override { return FImage; }

private:
    QImage FImage;
    bool FIcon;
};

enum TPixelFormat : std::uint8_t { pfDevice, pf8bit, pf24bit };

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    std::string ClassName() const override { return "TBitmap"; }
    void Assign(const TPersistent* source) override;

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void SetWidth(int width) { SetSize(width, FHeight); }
    void SetHeight(int height) { SetSize(FWidth, height); }
    void SetSize(int width, int height);
    // A new size whose pixels are left undefined, neither filled nor kept:
    // for a caller that writes every pixel it will read, so that the rest of
    // a large bitmap is never touched. True when they are all zero all the
    // same (a large block fresh from the system, LargeBuffers.h), which a
    // caller about to fill them with zero may take as done.
    bool SetSizeUnfilled(int width, int height);
    TPixelFormat PixelFormat() const { return FFormat; }
    void SetPixelFormat(TPixelFormat format);

    // Row `row` counted from the top; null outside 0..Height-1.
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;
    std::ptrdiff_t RowBytes() const { return FImage.isNull() ? 0 : FImage.bytesPerLine(); }
    Rgb24View View24();
    MaskView View8();

    TCanvas& Canvas();

    // The palette copy of an 8-bit bitmap (carried, not used for drawing:
    // pf8bit pixels are grey levels).
    void SetPalette(std::unique_ptr<TLogPalette> palette);
    std::unique_ptr<TLogPalette> ReleasePalette();
    const TLogPalette* Palette() const { return FPalette.get(); }

    std::unique_ptr<TGraphic> Clone() const override;
    void DrawInto(QPainter& painter, const QRect& target) const override;

    const QImage& Image() const { return FImage; }
    QImage& Image() { return FImage; }
    const QImage& Raster() const override { return FImage; }
    // Takes the pixels of an image, converted to this bitmap's format.
    void LoadFromImage(const QImage& image);

private:
    QImage::Format QtFormat() const;

    QImage FImage;
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FFormat = pf24bit;
    std::unique_ptr<TCanvas> FCanvas;
    std::unique_ptr<TLogPalette> FPalette;
};

// A drawing surface over an image: font, brush, fills, text, copies, graphics.
class TCanvas {
public:
    explicit TCanvas(QImage* target);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    TBrush& Brush() { return FBrush; }
    const TBrush& Brush() const { return FBrush; }

    void FillRect(const TRect& rect);
    // Text with (x, y) the top-left of its cell; the font's escapement turns it
    // about that point. A solid brush fills the cell first.
    void TextOut(int x, int y, const TString& text);
    // The same, first handing `prepare` the part of the surface the text can
    // touch (the whole surface when that is not known): no pixel outside it
    // changes, so a caller may clear just that part of a reused surface.
    void TextOut(int x, int y, const TString& text, const std::function<void(const TRect&)>& prepare);
    TSize TextExtent(const TString& text) const;
    // The top-left of the glyphs of TextOut(x, y, text) that reach `area` of
    // the surface (GlyphClusters.h), rounded down; none when no glyph does.
    // A surface that is to hold those pixels as the text painted here gives
    // them starts no further right or down than this, or at the top-left of
    // this surface.
    std::optional<TPoint> TextReachStart(int x, int y, const TString& text, const TRect& area) const;
    int TextWidth(const TString& text) const { return TextExtent(text).cx; }
    int TextHeight(const TString& text) const { return TextExtent(text).cy; }
    // Source copy of srcRect of source onto dest of this canvas (same size),
    // clipped to both surfaces.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& srcRect);
    // The graphic at natural size with its top-left at (x, y).
    void Draw(int x, int y, const TGraphic* graphic);
    void StretchDraw(const TRect& rect, const TGraphic* graphic);

    QImage* Target() const { return FTarget; }
    void SetTarget(QImage* target) { FTarget = target; }
    int SurfaceWidth() const { return FTarget ? FTarget->width() : 0; }
    int SurfaceHeight() const { return FTarget ? FTarget->height() : 0; }

private:
    QImage* FTarget;
    TFont FFont;
    TBrush FBrush;
};

// Source copy of a w x h block from (sx, sy) of source to (x, y) of dest,
// clipped to both surfaces.
void BitBlt(TCanvas& dest, int x, int y, int w, int h, const TCanvas& source, int sx, int sy);

// Holds one graphic; loads from files; raises OnChange once after each
// assignment, load or clear. A failed load keeps the previous graphic and
// raises EPlatformError naming the file and the reason.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;
    std::string ClassName() const override { return "TPicture"; }
    // From a TPicture or a TGraphic; a null source clears.
    void Assign(const TPersistent* source) override;

    void LoadFromFile(const TString& fileName);
    void Clear() { Assign(nullptr); }

    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    bool Empty() const { return !FGraphic || FGraphic->Empty(); }

    TNotifyEvent OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};

// Decodes a picture file, or raises EPlatformError ("Cannot read picture
// <file>: <reason>"). Refuses pictures whose declared size exceeds the image
// allocation limit before decoding them.
std::unique_ptr<TGraphic> LoadGraphicFromFile(const TString& fileName);
