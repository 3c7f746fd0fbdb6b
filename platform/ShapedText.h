// A line shaped with OpenType features and variable axes, which the
// toolkit's own layout cannot ask for.
//
// ShapeLine lays the line out with HarfBuzz in the face that the font's
// family, weight and slant name (a font file registered for that family,
// else the file fontconfig matches), at the font's pixel size, with its
// features (ligatures, small capitals, figures, stylistic sets) and, for a
// variable face, its weight and width axes; letter spacing follows every
// glyph as the toolkit adds it. Characters that face lacks are left to the
// toolkit: each stretch of them is drawn with QPainter::drawText at its pen
// position and advances as the toolkit measures it, so they fall back to the
// font the toolkit chooses, as everywhere else. PaintShapedLine fills the
// face's glyphs as one path (outlines from FreeType at the same axes) with
// the painter's pen colour, transform and smoothing.
//
// A line is shaped left to right: one that holds right-to-left letters, or
// whose face file is not found, gives an invalid line, and the caller lays
// the text out as ever (without the features).
// Safe from any thread (the faces are shared under one lock).
#pragma once

#include "platform/Font.h"

#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

struct TShapedLine {
    struct Glyph {
        unsigned Index = 0; // in the face
        QPointF Position;   // from the line's origin on its baseline
    };
    struct Fallback {
        QString Text; // characters the face lacks
        double X = 0; // its pen position from the origin
    };
    bool Valid = false;
    QString FaceFile; // the file shaped with
    int FaceIndex = 0;
    std::vector<Glyph> Glyphs;
    std::vector<Fallback> Fallbacks;
    double Advance = 0;  // where the pen ends
    double Furthest = 0; // where the furthest glyph's own advance ends (beyond Advance with negative spacing)
};

TShapedLine ShapeLine(const TLogFont& log, const QString& text);

// Paints the line with its baseline starting at `baseline`.
void PaintShapedLine(QPainter& painter, const TLogFont& log, const TShapedLine& line, const QPointF& baseline);
// The outlines PaintShapedLine fills (the face's glyphs, not the fallbacks),
// filled with the non-zero rule; none for an invalid line or a face that
// cannot be opened, when nothing is painted.
std::optional<QPainterPath> ShapedLinePath(const TLogFont& log, const TShapedLine& line, const QPointF& baseline);

// A variable axis of the face a font is shaped with.
struct TFontAxis {
    QString Tag; // "wght", "wdth", ...
    double Min = 0, Default = 0, Max = 0;
};
// The axes of the face the font's family, weight and slant name (none for a
// face that is not variable or not found).
std::vector<TFontAxis> FontAxes(const TLogFont& log);
