// The preview of an image that may be larger than the room it has: the image
// scaled down to fit (smoothly), centred on the panel's colour, never scaled
// up; an image with an alpha channel shows a light checkerboard where it is
// transparent. A press and drag on it starts a drag of the image (DragRequested),
// as a press and drag on the art label does (ImageDragSource).
//
// Shown at its own size instead (SetNaturalSize: a picture rendered at a zoom
// a person chose), a picture larger than the room is panned: dragged with the
// middle button, or with the left one while Space is held over it. Ctrl+wheel
// asks for a zoom step, a double click for fit or 100 %.
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include <functional>

class TImagePreview : public QWidget {
    Q_OBJECT
public:
    explicit TImagePreview(QWidget* parent = nullptr);

    // The picture to show and the size of the whole image it stands for
    // (the picture may be a smaller render of it).
    void SetImage(QImage image, QSize fullSize);
    const QImage& Image() const { return FImage; }
    // The zoom at which the whole image is shown: 1 when it fits.
    double Zoom() const;
    // A message in place of the picture (an image that cannot be made).
    void SetMessage(const QString& message);
    // Draws the picture at its own size, panned where it is larger than the
    // room; off: scaled down to fit, as at first.
    void SetNaturalSize(bool natural);
    // How far the picture is moved from its centred place, in its pixels.
    QPoint Pan() const { return FPan; }
    void SetPan(QPoint pan);
    // Where the picture's top-left corner is drawn.
    QPoint PictureOrigin() const;

signals:
    void DragRequested();
    // Ctrl+wheel: +1 per notch towards a closer look, -1 away.
    void ZoomRequested(int steps);
    void ZoomToggleRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pan kept within what lets the picture cover the room.
    QPoint ClampedPan(QPoint pan) const;

    QImage FImage;
    bool FNatural = false;
    QPoint FPan;
    bool FPanning = false;
    QPoint FPanFrom;
    bool FSpaceHeld = false;
    int FWheelAngle = 0;
    QSize FFullSize;
    QString FMessage;
    QPoint FPressAt;
    bool FPressed = false;
};

// Watches a widget for a press and a drag past the platform's distance and
// then calls `start` (the art label, which knows nothing of dragging).
class TImageDragSource : public QObject {
public:
    TImageDragSource(QWidget* watched, std::function<void()> start);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> FStart;
    QPoint FPressAt;
    bool FPressed = false;
};

// The light grey and white squares drawn behind transparent pixels.
void PaintCheckerboard(class QPainter& painter, const QRect& area);
