// Stretching a picture over an area of which only a part may be held.
//
// StretchPictureSlice stretches `picture` over a whole area of whole.cx x
// whole.cy pixels and composes, source over, the part of it that starts at
// `offset` onto `target` (target.Width x target.Height pixels). The sample of
// every pixel depends only on that pixel's position in the whole area, so a
// slice gets exactly the pixels of the same region of the whole: the texture
// of a text rendered in windows looks as if it had been rendered whole.
//
// Sampling is bilinear with weights in 1/256: the centre of whole column x
// samples the picture at (x + 1/2) * pw / W - 1/2 (likewise for rows), the
// position floored to 1/256 in 64-bit integers, the two taps clamped to the
// picture's edges. The picture's own alpha is honoured (premultiplied).
#pragma once

#include "platform/Graphics.h"
#include "platform/Types.h"

#include <QImage>

#include <cstdint>

// One axis of the stretch: for whole position i, the two taps and the weight
// (0..255) of the second one.
struct TStretchTap {
    int First = 0;
    int Second = 0;
    int Weight = 0;
};
TStretchTap StretchTap(std::int64_t position, std::int64_t wholeLength, int pictureLength);

void StretchPictureSlice(const Rgb24View& target, TSize whole, TPoint offset, const QImage& picture);
