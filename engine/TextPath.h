// Text along a path: the shaped glyph clusters of a line, and each cluster
// placed and turned on an arc, a full circle or a wave.
//
// A cluster is the smallest run of characters whose glyphs no other run
// shares, as the toolkit's shaping gives them: a letter with its marks, an
// Indic conjunct with its vowel signs, a ligature. Its glyphs move together,
// so joined letters stay joined and conjuncts whole; clusters keep the
// places the straight line gives them (right-to-left text included), and the
// path takes them in that visual order, left to right along the line.
//
// A cluster is placed by the middle of its box on the baseline: that point
// goes onto the path at the same distance from the line's start (its middle
// for an arc), and the cluster turns to the path's direction there. The
// straight line's letter and word spacing therefore hold along the path.
#pragma once

#include "engine/TextShape.h"
#include "platform/ColorGlyphs.h"

#include <QFont>
#include <QPainterPath>
#include <QString>

#include <vector>

struct TGlyphCluster {
    double Left = 0;  // the cluster's span on the baseline, from the line's start
    double Right = 0;
    int FirstChar = 0; // where its characters begin in the line (logical order)
    std::vector<quint32> Glyphs; // in the layout's visual order
    std::vector<double> GlyphX;  // each glyph's pen position on the baseline
    QPainterPath Outline; // the glyphs' outline, the baseline at y = 0
    // The cluster's characters when a colour font draws them (emoji): they
    // have no outline, so they are laid out again and painted on their own.
    QString ColorText;
};

struct TLineClusters {
    double Width = 0; // the line's advance
    std::vector<TGlyphCluster> Clusters; // left to right
};

// The clusters of one line of text in `font` (its letter and word spacing,
// underline and strike-out included: each cluster carries its part of a line).
TLineClusters LineClusters(const QFont& font, const QString& line);

// Where the lines of a text go along the shape's path, in pixels already
// multiplied by the drawing's scales.
struct TPathGeometry {
    TTextPathKind Kind = TTextPathKind::Arc;
    TTextPathSide Side = TTextPathSide::Over;
    double Radius = 150;
    double StartAngle = 0; // radians clockwise from the top
    double Amplitude = 20;
    double WaveLength = 200;
    double LineStep = 0; // between concentric paths, or stacked waves
    double Ascent = 0;
    TTextAlign Align = TTextAlign::Centre;
};

// Where one cluster lands: its middle's place and the turn there (radians,
// clockwise on the screen).
struct TClusterPlace {
    double X = 0;
    double Y = 0;
    double Turn = 0;
};

// The place of the cluster whose middle is `along` pixels from its line's
// start, on line `index` `lineWidth` wide, within a block `blockWidth` wide;
// `clusterCount` and `clusterIndex` spread a circle's clusters round the
// whole circle.
TClusterPlace PlaceOnPath(const TPathGeometry& path, int index, double lineWidth, double blockWidth, double along,
                          int clusterIndex, int clusterCount);

// Every line's clusters placed on the path, as one outline about the
// path's own origin (the centre of an arc or circle, the start of a wave);
// `colour`, when given, gets the clusters' colour glyphs placed alike.
QPainterPath OutlineOnPath(const std::vector<TLineClusters>& lines, const TPathGeometry& path,
                           std::vector<TColorGlyphRun>* colour = nullptr);
