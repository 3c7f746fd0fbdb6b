// Large buffers from the system (a process that draws once) against the heap:
// the same pixels from the same designs, blocks that go back where they came
// from whatever the setting is by then, and images of QImage's own layout.
#include "platform/LargeBuffers.h"

#include "engine/Render.h"
#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

TEST(LargeBuffers, BlocksGoBackWhereTheyCameFromWhateverTheSettingIsBy)
{
    // Taken from the system and freed with the setting off, and the reverse:
    // freed the wrong way, either would crash or leak here.
    void* fromSystem = nullptr;
    {
        const TLargeBuffersFromSystem on;
        ASSERT_TRUE(LargeBuffersFromSystem());
        fromSystem = AllocateLargeBuffer(3 * kLargeBufferBytes + 5);
    }
    EXPECT_FALSE(LargeBuffersFromSystem());
    void* fromHeap = AllocateLargeBuffer(kLargeBufferBytes);
    // A fresh block from the system is zero, end to end, and writable.
    const auto* bytes = static_cast<const std::uint8_t*>(fromSystem);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 3 * kLargeBufferBytes + 5),
              std::vector<std::uint8_t>(3 * kLargeBufferBytes + 5, 0));
    std::memset(fromSystem, 0xAB, 3 * kLargeBufferBytes + 5);
    std::memset(fromHeap, 0xCD, kLargeBufferBytes);
    {
        const TLargeBuffersFromSystem on;
        FreeLargeBuffer(fromHeap);
    }
    FreeLargeBuffer(fromSystem);

    // Settings nest; one that is off changes nothing.
    {
        const TLargeBuffersFromSystem outer;
        {
            const TLargeBuffersFromSystem inner;
            const TLargeBuffersFromSystem off(false);
        }
        EXPECT_TRUE(LargeBuffersFromSystem());
    }
    EXPECT_FALSE(LargeBuffersFromSystem());
}

TEST(LargeBuffers, ImagesHaveQtsOwnLayoutAndOutliveTheSetting)
{
    struct Case {
        int width, height;
        QImage::Format format;
    };
    const Case cases[] = {
        {1999, 701, QImage::Format_BGR888},    // a row not a whole number of words
        {4097, 300, QImage::Format_Grayscale8}, // the same, one byte a pixel
        {20, 10, QImage::Format_BGR888},        // small: from the heap as always
    };
    for (const Case& c : cases) {
        QImage image;
        {
            const TLargeBuffersFromSystem on;
            image = NewImage(c.width, c.height, c.format);
        }
        const QImage plain(c.width, c.height, c.format);
        ASSERT_FALSE(image.isNull()) << c.width;
        EXPECT_EQ(image.size(), plain.size());
        EXPECT_EQ(image.format(), plain.format());
        EXPECT_EQ(image.bytesPerLine(), plain.bytesPerLine()) << c.width;
        // Written after the setting is gone, shared and copied: the block
        // lives as long as the last image that holds it.
        std::memset(image.bits(), 0x5A, std::size_t(image.sizeInBytes()));
        QImage shared = image;
        image = QImage();
        EXPECT_EQ(shared.constScanLine(c.height - 1)[c.width - 1], 0x5A);
        EXPECT_EQ(shared.copy().constScanLine(0)[0], 0x5A);
    }
    EXPECT_TRUE(NewImage(0, 10, QImage::Format_BGR888).isNull());

    // Only a bitmap whose pixels are a fresh block says they are zero.
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_FALSE(bitmap.SetSizeUnfilled(1000, 800));
    {
        const TLargeBuffersFromSystem on;
        EXPECT_FALSE(bitmap.SetSizeUnfilled(20, 10)); // small: from the heap
        EXPECT_TRUE(bitmap.SetSizeUnfilled(1000, 800));
        EXPECT_EQ(bitmap.ScanLine(799)[2999], 0);
        EXPECT_FALSE(bitmap.SetSizeUnfilled(1000, 800)); // kept as it was
    }
}

TEST(LargeBuffers, DesignsDrawTheSamePixelsFromEither)
{
    // Large enough that image, masks and the text's raster are large blocks;
    // turned, so that most of each mask row is empty, with the effects whose
    // buffers are filtered, copied and sprayed.
    TDesign shadowed;
    shadowed.Text = QStringLiteral("LETTRIVEX Lettrivex LETTRIVEX!");
    shadowed.Font = QStringLiteral("Liberation Sans");
    shadowed.Size = 200;
    shadowed.TextColor = 0xFFFFFF;
    shadowed.BackgroundColor = 0;
    shadowed.Gradual = true;
    shadowed.StartColor = 0xFF;
    shadowed.EndColor = 0xFF0000;
    shadowed.Shadow = true;
    shadowed.ShadowColor = 0;
    shadowed.Noise = 50;
    shadowed.Spray = 10;
    shadowed.Angle = 30;
    TDesign blurred = shadowed;
    blurred.Angle = 0;
    blurred.Blur = 40;
    blurred.Outline = true;
    blurred.Transparent = true;
    TDesign stroked = shadowed;
    stroked.Stroke = true;
    stroked.StrokeColor = 0x00FF00;
    stroked.Glow = true;
    stroked.GlowColor = 0xFF00FF;
    stroked.Noise = 0;

    TImageRenderOptions options;
    options.AutoSize = true;
    for (const TDesign* design : {&shadowed, &blurred, &stroked}) {
        const QImage fromHeap = Render(*design, options);
        QImage fromSystem;
        {
            const TLargeBuffersFromSystem on;
            fromSystem = Render(*design, options);
        }
        ASSERT_GT(qsizetype(fromHeap.sizeInBytes()), qsizetype(3 * kLargeBufferBytes)); // its masks too
        EXPECT_TRUE(fromSystem == fromHeap) << design->Angle << " " << design->Blur;
    }
}
