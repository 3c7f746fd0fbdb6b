/*
 * Shows a picture scaled to fit its widget and turns a left press followed by a long enough move
 * into a single drag request. SetImage and SetMessage each clear what the other set and schedule a
 * repaint, and paintEvent draws the message if there is one, otherwise the picture. The press
 * handler stores a flag and a position that the move handler measures against. TImageDragSource
 * runs the same gesture on another widget through an event filter, and calls a function where the
 * preview emits a signal.
 */
#include "app/ImagePreview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// A press that has moved far enough to mean a drag.
bool MovedToDrag(QPoint from, QPoint to)
{
    // Horizontal and vertical travel are added: 6 right and 4 down count as 10.
    return (to - from).manhattanLength() >= QApplication::startDragDistance();
}
} // namespace

void PaintCheckerboard(QPainter& painter, const QRect& area)
{
    constexpr int square = 8;
    // Squares at the right and bottom edges can overrun the area, so the clip trims them; save and
    // restore keep that clip from affecting what the caller draws next.
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, QColor(255, 255, 255));
    for (int y = area.top(); y <= area.bottom(); y += square)
        for (int x = area.left() + (((y - area.top()) / square) % 2) * square; x <= area.right(); x += 2 * square)
            painter.fillRect(QRect(x, y, square, square), QColor(214, 214, 214));
    painter.restore();
}

TImagePreview::TImagePreview(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

void TImagePreview::SetImage(QImage image, QSize fullSize)
{
    FImage = std::move(image);
    FFullSize = fullSize;
    FMessage.clear();
    update();
}

void TImagePreview::SetMessage(const QString& message)
{
    FImage = QImage();
    FMessage = message;
    update();
}

double TImagePreview::Zoom() const
{
    // Guards the divisions below. Otherwise an image of 1600 x 400 in an 800 x 600 widget gives
    // min(1, 0.5, 1.5) = 0.5.
    if (FFullSize.isEmpty() || width() <= 0 || height() <= 0)
        return 1.0;
    return std::min({1.0, double(width()) / FFullSize.width(), double(height()) / FFullSize.height()});
}

void TImagePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!FMessage.isEmpty()) {
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, FMessage);
        return;
    }
    if (FImage.isNull())
        return;
    // The whole image at the largest zoom up to 100 % that fits.
    const double zoom = std::min({1.0, double(width()) / FImage.width(), double(height()) / FImage.height()});
    // A very flat image keeps at least one pixel: 4000 x 2 in a width of 400 has zoom 0.1, and its
    // height of 0.2 would round to nothing.
    const QSize shown(std::max(1, int(std::lround(FImage.width() * zoom))),
                      std::max(1, int(std::lround(FImage.height() * zoom))));
    QRect target(QPoint(0, 0), shown);
    target.moveTopLeft(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2));
    if (FImage.hasAlphaChannel())
        PaintCheckerboard(painter, target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, shown != FImage.size());
    painter.drawImage(target, FImage);
}

void TImagePreview::mousePressEvent(QMouseEvent* event)
{
    FPressed = event->button() == Qt::LeftButton;
    FPressAt = event->position().toPoint();
}

void TImagePreview::mouseMoveEvent(QMouseEvent* event)
{
    // No release handler clears FPressed in this class, so the held-button test is what keeps a
    // move after the release from starting a drag.
    if (FPressed && (event->buttons() & Qt::LeftButton) && MovedToDrag(FPressAt, event->position().toPoint())) {
        // Cleared before the signal, so further moves of the same press cannot request a second
        // drag, even while the slot is still running.
        FPressed = false;
        emit DragRequested();
    }
}

// The watched widget is also the parent, so this object is destroyed along with it.
TImageDragSource::TImageDragSource(QWidget* watched, std::function<void()> start)
    : QObject(watched)
    , FStart(std::move(start))
{
    watched->installEventFilter(this);
}

bool TImageDragSource::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        FPressed = press->button() == Qt::LeftButton;
        FPressAt = press->position().toPoint();
    } else if (event->type() == QEvent::MouseMove && FPressed) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if ((move->buttons() & Qt::LeftButton) && MovedToDrag(FPressAt, move->position().toPoint())) {
            FPressed = false;
            FStart();
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        FPressed = false;
    }
    // The events are only observed: the base filter returns false, so the watched widget still
    // receives them.
    return QObject::eventFilter(watched, event);
}
