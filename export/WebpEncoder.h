// WebP export through libwebp, stills and animations (its mux library's
// animation encoder).
//
// A picture with an alpha channel (any format with one; written as
// non-premultiplied RGBA) keeps it; a picture without one (the engine's
// 24-bit pixels) is written opaque, with no alpha at all. Without a quality
// the file is lossless; with one (0 to 100) lossy at that quality, the alpha
// channel still exact. The same pictures always give the same bytes.
//
// An animation's frames are all of the first one's size; each shows for its
// duration in milliseconds; `loop` repeats it for ever, otherwise it plays
// once. Both write safely (see SaveFileAtomically) and raise EPlatformError
// naming the file and the reason; an empty picture, or one beyond WebP's
// 16383 pixels a side, is refused before anything is written.
#pragma once

#include "export/ImageFormats.h" // TImageTarget

#include <QImage>

#include <optional>
#include <vector>

void WriteWebp(const QImage& picture, const TImageTarget& target, std::optional<int> quality);

void WriteWebpAnimation(const std::vector<QImage>& frames, const std::vector<int>& durations, bool loop,
                        std::optional<int> quality, const TImageTarget& target);
