/*
 * Paints either a picture or a message and turns mouse, wheel and Space input into panning or into
 * requests to its owner. SetImage and SetMessage each clear the other's content, and paintEvent
 * then draws the picture shrunk to fit or, in natural mode, pixel for pixel at a pan offset.
 * Panning is handled here by way of SetPan, while zooming and dragging out are only announced by
 * signals. TImageDragSource gives another widget the same press-and-move drag detection, but calls
 * a function instead of emitting a signal.
 */
#include "app/ImagePreview.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// A press that has moved far enough to mean a drag.
bool MovedToDrag(QPoint from, QPoint to)
{
    // The distance is the sum of both axes: 3 across and 4 down count as 7.
    return (to - from).manhattanLength() >= QApplication::startDragDistance();
}
} // namespace

void PaintCheckerboard(QPainter& painter, const QRect& area)
{
    constexpr int square = 8;
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, QColor(255, 255, 255));
    // Only the grey squares are drawn, over the white fill. Every second row starts one square
    // further right: at the origin the first row has them at x = 0, 16, 32 and the next at 8, 24,
    // 40. The clip cuts off squares that stick out.
    for (int y = area.top(); y <= area.bottom(); y += square)
        for (int x = area.left() + (((y - area.top()) / square) % 2) * square; x <= area.right(); x += 2 * square)
            painter.fillRect(QRect(x, y, square, square), QColor(214, 214, 214));
    painter.restore();
}

TImagePreview::TImagePreview(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    // Space held over the preview pans, whichever control has the focus.
    qApp->installEventFilter(this);
}

void TImagePreview::SetNaturalSize(bool natural)
{
    if (FNatural == natural)
        return;
    FNatural = natural;
    // The offset goes back to zero so that a change of mode starts from the centred picture.
    FPan = QPoint();
    update();
}

QPoint TImagePreview::ClampedPan(QPoint pan) const
{
    // Per side: centred when the picture is smaller than the room, else kept
    // so that the picture covers it.
    const auto clampSide = [](int pan, int room, int picture) {
        if (picture <= room)
            return 0;
        const int centred = (room - picture) / 2;
        // The pan is counted from the centred position. With room 100 and picture 300, centred is
        // -100 and the pan stays within -100 to 100, which puts the picture's edge between -200
        // and 0, so no gap opens on either side.
        return std::clamp(pan, room - picture - centred, -centred);
    };
    return {clampSide(pan.x(), width(), FImage.width()), clampSide(pan.y(), height(), FImage.height())};
}

void TImagePreview::SetPan(QPoint pan)
{
    FPan = ClampedPan(pan);
    update();
}

QPoint TImagePreview::PictureOrigin() const
{
    const QPoint centred((width() - FImage.width()) / 2, (height() - FImage.height()) / 2);
    // Clamped again because the widget or the picture may have changed size since SetPan stored
    // the offset.
    return centred + ClampedPan(FPan);
}

// The pan is kept, so a refreshed picture stays where the person moved it. The message has to be
// cleared, since paintEvent shows a message before any picture.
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
    if (FFullSize.isEmpty() || width() <= 0 || height() <= 0)
        return 1.0;
    // Reckoned from FFullSize, not from FImage, and never above 1. A full size of 800 x 400 in a
    // 400 x 300 widget gives the smaller of 0.5 and 0.75, so 0.5.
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
    if (FNatural) {
        const QRect target(PictureOrigin(), FImage.size());
        // The picture may reach far beyond the widget, so only its visible part gets squares.
        if (FImage.hasAlphaChannel())
            PaintCheckerboard(painter, target.intersected(rect()));
        painter.drawImage(target.topLeft(), FImage);
        return;
    }
    // The whole image at the largest zoom up to 100 % that fits.
    const double zoom = std::min({1.0, double(width()) / FImage.width(), double(height()) / FImage.height()});
    // At least one pixel per side: a 2000 x 1 picture in a widget 400 wide has zoom 0.2, and its
    // height would otherwise round to 0.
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
    // Returns before FPressed is set, so this press pans and does not start a drag.
    if (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && FSpaceHeld)) {
        FPanning = true;
        FPanFrom = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    FPressed = event->button() == Qt::LeftButton;
    FPressAt = event->position().toPoint();
}

void TImagePreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (FPanning) {
        FPanning = false;
        setCursor(FSpaceHeld ? Qt::OpenHandCursor : Qt::PointingHandCursor);
    }
    FPressed = false;
    QWidget::mouseReleaseEvent(event);
}

void TImagePreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit ZoomToggleRequested();
}

void TImagePreview::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // An ignored wheel event goes on to the parent widget, which can scroll with it.
        event->ignore();
        return;
    }
    // A notch is 120; touchpads send less at a time.
    FWheelAngle += event->angleDelta().y();
    // The remainder is carried over: three moves of 50 make 150, which gives one step and leaves
    // 30. Division rounds toward zero, so scrolling back adds up in the same way.
    const int steps = FWheelAngle / 120;
    FWheelAngle -= steps * 120;
    if (steps != 0)
        emit ZoomRequested(steps);
    event->accept();
}

bool TImagePreview::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    // Only over a picture that can move, and never while a box takes typing:
    // a space typed in the text stays a space wherever the mouse rests.
    const QWidget* focus = QApplication::focusWidget();
    // Whatever takes text (a line, a box of lines, a value box) says so by
    // taking input-method text.
    const bool typing = focus && (focus->testAttribute(Qt::WA_InputMethodEnabled)
                                  || qobject_cast<const QAbstractSpinBox*>(focus));
    // FSpaceHeld overrides the typing test, so that a release is still taken when the focus has
    // moved to a text box during the hold.
    if ((press || event->type() == QEvent::KeyRelease) && isVisible() && FNatural && (!typing || FSpaceHeld)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The filter sits on the application and sees events for other objects too, so the widget
        // test must come before the cast, and the window test leaves other windows alone. The
        // mouse must be over the preview to begin, but may leave it while Space is held.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat() && (underMouse() || FSpaceHeld) && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window()) {
            FSpaceHeld = press;
            setCursor(press ? Qt::OpenHandCursor : Qt::PointingHandCursor);
            return true;
        }
        // Repeats of a held Space are swallowed, so they do not reach the control that has the
        // focus.
        if (key->key() == Qt::Key_Space && key->isAutoRepeat() && FSpaceHeld)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TImagePreview::mouseMoveEvent(QMouseEvent* event)
{
    if (FPanning) {
        const QPoint at = event->position().toPoint();
        SetPan(FPan + (at - FPanFrom));
        // Each move adds only the step since the last one. As SetPan clamps, movement past an edge
        // is not saved up, and turning back moves the picture at once.
        FPanFrom = at;
        return;
    }
    if (FPressed && (event->buttons() & Qt::LeftButton) && MovedToDrag(FPressAt, event->position().toPoint())) {
        // Cleared before the signal, so one press asks for at most one drag.
        FPressed = false;
        emit DragRequested();
    }
}

// The watched widget becomes the parent and deletes this object with itself.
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
            // Cleared before the call, because FStart may run a whole drag before it returns and
            // the release may not arrive here.
            FPressed = false;
            FStart();
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        FPressed = false;
    }
    // Nothing is swallowed, so the watched widget still handles its own clicks.
    return QObject::eventFilter(watched, event);
}
