// The largest image the program makes, and the error that refuses a larger
// one before anything is drawn.
#pragma once

#include <QSize>

#include <stdexcept>

inline constexpr int kImageSideMax = 16384; // per side, after scaling as well

class EImageTooLarge : public std::runtime_error {
public:
    explicit EImageTooLarge(QSize size);
    QSize Size() const { return FSize; }

private:
    QSize FSize;
};

// `size`, or EImageTooLarge when a side is beyond kImageSideMax.
QSize CheckedImageSize(QSize size);
