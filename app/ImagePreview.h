// The preview of an image that may be larger than the room it has: the image
// scaled down to fit (smoothly), centred on the panel's colour, never scaled
// up; an image with an alpha channel shows a light checkerboard where it is
// transparent. A press and drag on it starts a drag of the image (DragRequested),
// as a press and drag on the art label does (ImageDragSource).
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

signals:
    void DragRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage FImage;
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
