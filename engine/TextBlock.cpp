/*
 * Splits a text into lines, places them in a block and paints them one by one. LayoutTextBlock
 * measures every line first and aligns them in a second pass, since the block's width is known
 * only then. Justification is stored as word spacing per line, which TextBlockLineFont turns into
 * a font for painting and for outlines.
 */
#include "engine/TextBlock.h"

#include "platform/GlyphClusters.h"
#include "platform/GlyphPlacement.h"
#include "platform/QtBridge.h"
#include "platform/ShapedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

QStringList TextBlockLines(const QString& text)
{
    // An empty text still gives one empty line, so the block's height is at least one cell; a
    // trailing LF adds an empty last line.
    return text.split(u'\n');
}

TTextBlockLayout LayoutTextBlock(const TLogFont& log, const QString& text, TTextAlign align, int spacingPercent)
{
    TTextBlockLayout block;
    const QFont font = QFontFromLogFont(log);
    const QFontMetrics metrics(font);
    block.Ascent = metrics.ascent();
    block.Descent = metrics.descent();
    const int spacing = std::clamp(spacingPercent, kLineSpacingMin, kLineSpacingMax);
    // Rounded once here and then multiplied, so lines stay evenly spaced: a line spacing of 19.6
    // at 120 percent is 23.52, a step of 24. At least 1 keeps lines from sharing a baseline.
    block.LineStep = std::max(1, int(std::lround(QFontMetricsF(font).lineSpacing() * spacing / 100.0)));
    const QStringList lines = TextBlockLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TTextBlockLine line;
        line.Text = lines[i];
        line.Width = lines[i].isEmpty() ? 0 : MeasureTextExtent(log, FromQString(lines[i])).cx;
        line.Baseline = block.Ascent + int(i) * block.LineStep;
        block.Width = std::max(block.Width, line.Width);
        block.Lines.push_back(line);
    }
    const int cell = MeasureTextExtent(log, TString()).cy;
    // Three lines with a cell of 20 and a step of 24 are 20 + 2 * 24 = 68 high.
    block.Height = cell + int(lines.size() - 1) * block.LineStep;
    for (std::size_t i = 0; i < block.Lines.size(); ++i) {
        TTextBlockLine& line = block.Lines[i];
        const int room = block.Width - line.Width;
        switch (align) {
        case TTextAlign::Left: break;
        case TTextAlign::Centre: line.X = room / 2; break;
        case TTextAlign::Right: line.X = room; break;
        case TTextAlign::Justify: {
            const qsizetype spaces = line.Text.count(u' ');
            // Leaves out the last line, and lines without spaces, which would divide by zero. A
            // room of 30 over 4 spaces adds 7.5 pixels to each.
            if (i + 1 < block.Lines.size() && spaces > 0)
                line.WordSpacing = double(room) / double(spaces);
            break;
        }
        }
    }
    return block;
}

QFont TextBlockLineFont(const QFont& font, const TTextBlockLine& line)
{
    if (line.WordSpacing == 0)
        return font;
    QFont stretched = font;
    // Added to the font's own word spacing rather than replacing it.
    stretched.setWordSpacing(font.wordSpacing() + line.WordSpacing);
    return stretched;
}

void PaintTextBlock(QPainter& painter, const TLogFont& log, const TTextBlockLayout& block)
{
    const QFont font = QFontFromLogFont(log);
    for (const TTextBlockLine& line : block.Lines) {
        if (line.Text.isEmpty())
            continue;
        const QPointF baseline(line.X, line.Baseline);
        // A line whose shaping is not valid falls through to the plain painting below.
        if (log.Features.Any()) {
            if (const TShapedLine shaped = ShapeLine(log, line.Text); shaped.Valid) {
                PaintShapedLine(painter, log, shaped, baseline);
                continue;
            }
        }
        painter.setFont(TextBlockLineFont(font, line));
        if (!PaintGlyphClusters(painter, line.Text, baseline)) {
            if (FilledAsPaths(painter.font(), painter.combinedTransform()))
                ClearGlyphPlacement(painter.font(), painter.device(), line.Text);
            painter.drawText(baseline, line.Text);
        }
    }
}
