// lettrivex-render's options for what the output file holds beyond its
// pixels: the print resolution, WebP's quality, SVG and PDF outlines only, and
// an animation's frames. Parsed like the other options (RenderOptions.h);
// which of them fit the output's format is checked once the output is known.
//
//   --dpi N              72..1200 dots per inch, said by PNG, JPEG and PDF
//   --quality Q          0..100: a lossy WebP at that quality (lossless without)
//   --outlines-only      SVG and PDF: only the text's outline paths
//   --frames N           2..1000 frames of an animated GIF or WebP
//   --fps F              1..100 frames a second (12 unless given)
//   --loop               the animation repeats for ever (else it plays once)
//   --animate SWEEP      SETTING=A..B (a number of the design, from A to B) or
//                        typing (the text revealed character by character);
//                        repeated, the sweeps run together
#pragma once

#include "export/Animation.h" // the frames' and rate's limits

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TOutputOptions {
    std::optional<int> Dpi;
    std::optional<int> Quality;
    bool OutlinesOnly = false;
    std::optional<int> Frames;
    std::optional<int> Fps;
    bool Loop = false;
    QStringList Animate; // each --animate's value, in order

    // Whether an animation was asked for.
    bool Animated() const { return Frames || Fps || Loop || !Animate.isEmpty(); }
};

// The usage lines of these options.
QString OutputUsage();

// When `option` is one of these, reads its value (if it takes one) through
// takeValue into options and returns true; raises TUsageError for a value out
// of range. `inlineValue` says whether the option came with "=value", which a
// switch refuses.
bool ParseOutputOption(const QString& option, bool inlineValue, const std::function<QString()>& takeValue,
                       TOutputOptions& options);

// Raises TUsageError when an option does not fit the output's format (given
// by its lower-case extension with its dot, empty for no image), or an
// --animate sweep names no numeric setting or goes beyond its range.
void CheckOutputOptions(const TOutputOptions& options, const QString& extension);
