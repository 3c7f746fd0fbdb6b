/*
 * Splits painting between the calling thread and the global thread pool by giving each pooled part
 * its own QImage and QPainter over the same pixel memory. The painter's state and the image's
 * layout are copied out first, since the calling thread then paints part 0 with the original
 * painter. Parts the pool will not take run on the calling thread, and a semaphore holds the
 * function until the started ones finish.
 */
#include "platform/ParallelPaint.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <QSemaphore>
#include <QThreadPool>

#include <exception>
#include <mutex>
#include <vector>

namespace {

// A painter's state, taken on its own thread before the parts start: the
// painter itself is busy painting part 0 while the others set theirs up.
struct TPainterState {
    explicit TPainterState(const QPainter& p)
        : Hints(p.renderHints()), Composition(p.compositionMode()), Opacity(p.opacity()),
          Transform(p.worldTransform()), Font(p.font()), Pen(p.pen()), Brush(p.brush()), BrushOrigin(p.brushOrigin())
    {
    }
    void SetUp(QPainter& p) const
    {
        p.setRenderHints(Hints);
        p.setCompositionMode(Composition);
        p.setOpacity(Opacity);
        p.setWorldTransform(Transform);
        p.setFont(Font);
        p.setPen(Pen);
        p.setBrush(Brush);
        p.setBrushOrigin(BrushOrigin);
    }
    QPainter::RenderHints Hints;
    QPainter::CompositionMode Composition;
    qreal Opacity;
    QTransform Transform;
    QFont Font;
    QPen Pen;
    QBrush Brush;
    QPointF BrushOrigin;
};

// The image's pixels and how they are laid out, for images of their own over them.
struct TSharedPixels {
    uchar* Bits;
    int Width, Height;
    qsizetype BytesPerLine;
    QImage::Format Format;
    QList<QRgb> Colours;
    int DotsPerMeterX, DotsPerMeterY;
    qreal PixelRatio;

    QImage View() const
    {
        // Wraps the pixels without copying, so the image must outlive the view; each part makes
        // its own because an image takes one painter at a time.
        QImage view(Bits, Width, Height, BytesPerLine, Format);
        view.setColorTable(Colours);
        view.setDotsPerMeterX(DotsPerMeterX);
        view.setDotsPerMeterY(DotsPerMeterY);
        view.setDevicePixelRatio(PixelRatio);
        return view;
    }
};

} // namespace

void PaintPartsAtOnce(QPainter& painter, int parts, const std::function<void(QPainter& painter, int part)>& paint)
{
    QPaintDevice* device = painter.device();
    QThreadPool* pool = QThreadPool::globalInstance();
    // TPainterState carries neither clip nor view transform, so painters that use them stay on one
    // thread.
    const bool shareable = parts > 1 && device && device->devType() == QInternal::Image && !painter.hasClipping() &&
                           !painter.viewTransformEnabled() && pool->maxThreadCount() > 1;
    if (!shareable) {
        for (int part = 0; part < parts; ++part)
            paint(painter, part);
        return;
    }
    auto* image = static_cast<QImage*>(device);
    // The painter has the image to itself already, so bits() does not copy it.
    const TSharedPixels pixels{image->bits(),          image->width(),         image->height(),
                               image->bytesPerLine(),  image->format(),        image->colorTable(),
                               image->dotsPerMeterX(), image->dotsPerMeterY(), image->devicePixelRatio()};
    const TPainterState state(painter);

    QSemaphore done;
    std::mutex failing;
    std::exception_ptr failure;
    const auto paintOwn = [&](int part) {
        try {
            QImage view = pixels.View();
            QPainter own(&view);
            state.SetUp(own);
            paint(own, part);
        } catch (...) {
            // An exception must not leave a pool thread, so the first one is stored for the
            // caller.
            std::lock_guard guard(failing);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<int> leftOver;
    int started = 0;
    for (int part = 1; part < parts; ++part) {
        // If only part 1 of four finds a free thread, started is 1 and leftOver holds 2 and 3.
        if (pool->tryStart([&, part] {
                paintOwn(part);
                // Reached for failed parts too, since paintOwn catches everything, and only after
                // the part's painter and view are gone.
                done.release();
            }))
            ++started;
        else
            leftOver.push_back(part);
    }
    try {
        paint(painter, 0);
        for (const int part : leftOver)
            paint(painter, part);
    } catch (...) {
        done.acquire(started); // the started parts use this frame
        throw;
    }
    done.acquire(started);
    // No lock is needed: every started part has released done by now.
    if (failure)
        std::rethrow_exception(failure);
}
