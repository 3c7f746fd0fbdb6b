// Fuzz target for texture and background pictures.
//
// Input (PictureFuzzInput.h): byte 0 picks the file's extension (the picture
// is read by its content, the extension only steers the reader), byte 1 the
// size of the canvas and the placement, the rest is the file. It is loaded into a
// TPicture that already holds a picture, then drawn onto a small bitmap by
// every placement (tiled, stretched, centred, top-left, as a background).
// Properties checked:
//  - a failed load raises EPlatformError naming the file, keeps the previous
//    picture and raises no change event;
//  - a load that works raises exactly one change event, the picture's
//    pixels stay within the image allocation limit, and a second load of
//    the same file gives the same pixels (no pixel comes from memory the
//    decoder never wrote);
//  - drawing never writes outside the bitmap (AddressSanitizer watches).
#include "FuzzSupport.h"
#include "PictureFuzzInput.h"

#include "engine/ArtPlacement.h"
#include "platform/Graphics.h"
#include "platform/QtBridge.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Low enough that an execution stays fast, high enough for real pictures.
constexpr int AllocationLimitMiB = 32;

std::unique_ptr<TImageGraphic> PreviousPicture()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    return std::make_unique<TImageGraphic>(image, false);
}

void DrawEveryWay(const TGraphic* graphic, std::uint8_t layout)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.Canvas().Brush().Color = clBtnFace;
    bitmap.SetSize(1 + (layout & 0x1F), 1 + ((layout >> 3) & 0x1F));
    TCanvas& canvas = bitmap.Canvas();
    // Rectangles inside, around and beside the bitmap.
    const int w = bitmap.Width(), h = bitmap.Height();
    const TRect rects[] = {Rect(0, 0, w, h), Rect(-7, -3, w + 5, h + 9), Rect(w / 2, h / 2, w + 40, h + 1),
                           Rect(5, 5, 2, 1)};
    for (const TRect& r : rects) {
        TileDraw(canvas, r, graphic);
        StretchDrawGraphic(canvas, r, graphic, clWindowText);
        for (int mode = 0; mode <= 4; ++mode) {
            PlaceGraphic(canvas, r, graphic, mode, static_cast<TColor>(0x00336699));
            DrawBackground(canvas, r, graphic, mode + (layout >> 6) * 64);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::StartGui(argc, argv);
    QImageReader::setAllocationLimit(AllocationLimitMiB);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = picture_fuzz_input::Split({data, size});
    if (!input)
        return 0;
    const QString path =
        fuzz::ScratchFile(QStringLiteral("picture") + QString::fromLatin1(input->Extension));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const auto length = static_cast<qint64>(input->File.size());
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(input->File.data()), length) == length);
    }

    TPicture picture;
    picture.SetGraphic(PreviousPicture());
    const TGraphic* previous = picture.Graphic();
    int changes = 0;
    picture.OnChange.Code = [&](TObject*) { ++changes; };

    try {
        picture.LoadFromFile(FromQString(path));
    } catch (const EPlatformError& e) {
        const std::string expected = "Cannot read picture " + path.toStdString() + ": ";
        FUZZ_CHECK(std::string(e.what()).rfind(expected, 0) == 0);
        FUZZ_CHECK(std::string(e.what()).size() > expected.size()); // a reason follows
        FUZZ_CHECK(picture.Graphic() == previous);
        FUZZ_CHECK(changes == 0);
        return 0;
    }
    FUZZ_CHECK(changes == 1);
    const TGraphic* graphic = picture.Graphic();
    FUZZ_CHECK(graphic != nullptr && graphic != previous);
    FUZZ_CHECK(!graphic->Empty());
    const qint64 bytes = qint64(graphic->Raster().sizeInBytes());
    FUZZ_CHECK(bytes <= qint64(AllocationLimitMiB) * 1024 * 1024);
    TPicture again;
    again.LoadFromFile(FromQString(path));
    FUZZ_CHECK(again.Graphic()->Raster() == graphic->Raster());
    DrawEveryWay(graphic, input->Layout);
    return 0;
}
