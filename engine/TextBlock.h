// A text of several lines as a block: where each line goes, and the block
// painted line by line with the pixels each line has on its own.
//
// Lines are split at LF. The block is as wide as its widest line and as
// tall as one line's cell (ascent + descent) plus one line step for every
// further line; the step is the font's line height (its line spacing) times
// the spacing percent, in whole pixels so every line lands on the same pixel
// grid. Left, centre and right place each line within the block's width
// (centre rounding down); justified stretches the spaces of every line but
// the last to the block's width, and a line without spaces stays at the left.
//
// Measuring uses MeasureTextExtent (Font.h) per line, so a one-line block has
// exactly the cell of the line.
#pragma once

#include "engine/TextShape.h"
#include "platform/Font.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

struct TTextBlockLine {
    QString Text;
    int X = 0;             // the line's left within the block
    int Baseline = 0;      // from the block's top
    int Width = 0;         // its advance (before justification)
    double WordSpacing = 0; // extra pixels per space (justified lines)
};

struct TTextBlockLayout {
    int Width = 0;
    int Height = 0;
    int Ascent = 0;
    int Descent = 0;
    int LineStep = 0;
    std::vector<TTextBlockLine> Lines;
};

// The text's lines: split at LF, each kept whole (an empty line too).
QStringList TextBlockLines(const QString& text);

TTextBlockLayout LayoutTextBlock(const TLogFont& log, const QString& text, TTextAlign align, int spacingPercent);

// The font a line is painted with: the block's font, its spaces stretched.
QFont TextBlockLineFont(const QFont& font, const TTextBlockLine& line);

// Paints every line in `log`'s font with the painter's pen and transform,
// the block's top-left at the painter's origin, as a line on its own is
// painted (OpenType features included, ShapedText.h in the platform layer).
void PaintTextBlock(QPainter& painter, const TLogFont& log, const TTextBlockLayout& block);
