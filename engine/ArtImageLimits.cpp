/*
 * Refuses oversized images with an error whose text can be shown to the user.
 */
#include "engine/ArtImageLimits.h"

#include <string>

namespace {
std::string SizeText(QSize size) { return std::to_string(size.width()) + " x " + std::to_string(size.height()); }
} // namespace

EImageTooLarge::EImageTooLarge(QSize size)
    : std::runtime_error("the image would be " + SizeText(size) + " pixels, more than " +
                         std::to_string(kImageSideMax) + " on a side: choose a smaller size or scale")
    , FSize(size)
{
}

QSize CheckedImageSize(QSize size)
{
    // A side of exactly kImageSideMax passes; only the upper limit is tested, so empty or negative
    // sizes come back unchanged.
    if (size.width() > kImageSideMax || size.height() > kImageSideMax)
        throw EImageTooLarge(size);
    return size;
}
