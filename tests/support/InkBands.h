// Where a rendered design has ink: the bands of rows holding it (one for
// each line of text, when the lines stand apart) and each band's columns.
#pragma once

#include <QImage>

#include <algorithm>
#include <vector>

struct TInkBand {
    int Top = 0;
    int Bottom = 0; // past the last row
    int Left = 1 << 30;
    int Right = -1; // the last column
    int Middle() const { return (Left + Right) / 2; }
};

// A pixel is ink when it is far from the top-left pixel's colour.
inline bool IsInk(const QImage& image, int x, int y)
{
    const QRgb a = image.pixel(x, y);
    const QRgb b = image.pixel(0, 0);
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 96;
}

inline std::vector<TInkBand> InkBands(const QImage& image)
{
    std::vector<TInkBand> bands;
    bool inside = false;
    for (int y = 0; y < image.height(); ++y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < image.width(); ++x)
            if (IsInk(image, x, y)) {
                if (left < 0)
                    left = x;
                right = x;
            }
        if (left < 0) {
            inside = false;
            continue;
        }
        if (!inside)
            bands.push_back(TInkBand{y, y});
        inside = true;
        TInkBand& band = bands.back();
        band.Bottom = y + 1;
        band.Left = std::min(band.Left, left);
        band.Right = std::max(band.Right, right);
    }
    return bands;
}

// The box of all the image's ink, as one band.
inline TInkBand AllInk(const QImage& image)
{
    TInkBand all;
    const std::vector<TInkBand> bands = InkBands(image);
    if (bands.empty())
        return all;
    all.Top = bands.front().Top;
    all.Bottom = bands.back().Bottom;
    for (const TInkBand& band : bands) {
        all.Left = std::min(all.Left, band.Left);
        all.Right = std::max(all.Right, band.Right);
    }
    return all;
}
