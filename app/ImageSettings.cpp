/*
 * Forces each image setting into its range on its own; nothing is rejected.
 */
#include "app/ImageSettings.h"

#include <algorithm>

TImageSettings ClampImageSettings(TImageSettings s, int maxScale)
{
    const int mode = std::clamp(static_cast<int>(s.Mode), 0, 2);
    s.Mode = static_cast<TImageSizeMode>(mode);
    s.Width = std::clamp(s.Width, 1, kImageSideMax);
    s.Height = std::clamp(s.Height, 1, kImageSideMax);
    s.Margin = std::clamp(s.Margin, 0, kImageMarginMax);
    // maxScale must be at least 1, or std::clamp is undefined.
    s.Scale = std::clamp(s.Scale, 1, maxScale);
    return s;
}
