#include "platform/compat/GraphicControl.h"

#include "platform/QtBridge.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>

TGraphicControl::TGraphicControl(QWidget* parent)
    : QWidget(parent)
    , FCanvas(std::make_unique<TCanvas>(&FPaintImage))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    FFont.OnChange = TNotifyEvent::Bind(this, &TGraphicControl::FontChanged);
    if (parent)
        parent->installEventFilter(this);
}

TGraphicControl::~TGraphicControl()
{
    IncludeState(csDestroying);
}

void TGraphicControl::SetColor(TColor color)
{
    if (FColor == color)
        return;
    FColor = color;
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TGraphicControl::SetParentColor(bool value)
{
    if (FParentColor == value)
        return;
    FParentColor = value;
    // A control that follows its parent takes the window colour.
    if (value && FColor != clBtnFace) {
        FColor = clBtnFace;
        Perform(CM_COLORCHANGED);
    }
}

void TGraphicControl::SetCaption(const TString& caption)
{
    if (FCaption == caption)
        return;
    FCaption = caption;
    Perform(CM_TEXTCHANGED);
}

void TGraphicControl::FontChanged(TObject*)
{
    Perform(CM_FONTCHANGED);
}

void TGraphicControl::SetAlign(TAlign align)
{
    if (FAlign == align)
        return;
    FAlign = align;
    ApplyAlign();
}

void TGraphicControl::SetAutoSize(bool value)
{
    FAutoSize = value;
}

void TGraphicControl::SetBounds(int left, int top, int w, int h)
{
    setGeometry(left, top, std::max(w, 0), std::max(h, 0));
    // A hidden widget gets its resize event only when shown; report the new
    // size now, as callers rely on.
    Resize();
}

std::intptr_t TGraphicControl::Perform(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam)
{
    TMessage message{msg, wParam, lParam, 0};
    WndProc(message);
    return message.Result;
}

void TGraphicControl::WndProc(TMessage&)
{
    // Default handling: nothing more to do for the messages this layer sends.
}

void TGraphicControl::Resize()
{
    if (FNotifiedSize == size())
        return;
    FNotifiedSize = size();
    if (OnResize)
        OnResize(this);
}

void TGraphicControl::ApplyAlign()
{
    QWidget* parent = parentWidget();
    if (!parent || FAlign == alNone || FAlign == alCustom)
        return;
    const QRect area = parent->contentsRect();
    switch (FAlign) {
    case alClient:
        SetBounds(area.x(), area.y(), area.width(), area.height());
        break;
    case alTop:
        SetBounds(area.x(), area.y(), area.width(), height());
        break;
    case alBottom:
        SetBounds(area.x(), area.y() + area.height() - height(), area.width(), height());
        break;
    case alLeft:
        SetBounds(area.x(), area.y(), width(), area.height());
        break;
    case alRight:
        SetBounds(area.x() + area.width() - width(), area.y(), width(), area.height());
        break;
    default:
        break;
    }
}

bool TGraphicControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        ApplyAlign();
    return QWidget::eventFilter(watched, event);
}

void TGraphicControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Resize();
}

void TGraphicControl::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    Perform(CM_MOUSEENTER);
}

void TGraphicControl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    Perform(CM_MOUSELEAVE);
}

void TGraphicControl::paintEvent(QPaintEvent*)
{
    // A busy control (loading, destroying, updating, ...) paints nothing at
    // all, not even its colour: what lies beneath it stays visible.
    if (width() <= 0 || height() <= 0 || (FComponentState & csBusyStates))
        return;
    FPaintImage = QImage(size(), QImage::Format_BGR888);
    if (PaintsTransparently() && parentWidget()) {
        // What the parent paints beneath this control: its background and
        // its own painting, without its children (this control among them).
        FPaintImage.fill(ToQColor(ColorToRGB(clBtnFace)));
        parentWidget()->render(&FPaintImage, QPoint(0, 0), QRegion(geometry()), QWidget::DrawWindowBackground);
    } else {
        FPaintImage.fill(ToQColor(ColorToRGB(Color())));
    }
    Paint();
    QPainter painter(this);
    painter.drawImage(0, 0, FPaintImage);
    FPaintImage = QImage();
}
