// TGraphicControl: a windowless control (a QWidget without a native window)
// with the members the art label and the window use: a canvas valid while it
// paints, colour and parent colour, font, caption, alignment in its parent,
// auto-size flag, client size, component state, invalidation and the Paint,
// Resize and Loaded hooks.
//
// Changes of colour, font and caption, and the mouse entering or leaving, reach
// the control as messages through the virtual WndProc, so a derived control
// reacts before the default handling. Painting happens on an off-screen image
// (the canvas); a control that paints transparently finds in it what its parent
// painted beneath it, so what the screen shows equals QWidget::grab().
#pragma once

#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/compat/Persistent.h"
#include "platform/Types.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

// Component state bits; the busy states are loading, reading, writing,
// destroying and updating (mask 0x004F).
using TComponentState = std::uint16_t;
constexpr TComponentState csLoading = 1 << 0;
constexpr TComponentState csReading = 1 << 1;
constexpr TComponentState csWriting = 1 << 2;
constexpr TComponentState csDestroying = 1 << 3;
constexpr TComponentState csDesigning = 1 << 4;
constexpr TComponentState csUpdating = 1 << 6;
constexpr TComponentState csBusyStates = csLoading | csReading | csWriting | csDestroying | csUpdating;

// Control messages.
constexpr std::uint32_t CM_COLORCHANGED = 0xB00D;
constexpr std::uint32_t CM_FONTCHANGED = 0xB00E;
constexpr std::uint32_t CM_TEXTCHANGED = 0xB012;
constexpr std::uint32_t CM_MOUSEENTER = 0xB013;
constexpr std::uint32_t CM_MOUSELEAVE = 0xB014;

struct TMessage {
    std::uint32_t Msg = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

class TGraphicControl : public QWidget, public TObject {
    Q_OBJECT
public:
    explicit TGraphicControl(QWidget* parent = nullptr);
    ~TGraphicControl() override;
    std::string ClassName() const override { return "TGraphicControl"; }

    // The drawing surface; it has pixels only while the control paints.
    TCanvas& Canvas() { return *FCanvas; }

    TColor Color() const { return FColor; }
    // Does nothing when equal; otherwise stores, turns ParentColor off and
    // sends CM_COLORCHANGED.
    void SetColor(TColor color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);

    TFont& Font() { return FFont; }
    TString Caption() const { return FCaption; }
    void SetCaption(const TString& caption);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    int Width() const { return width(); }
    int Height() const { return height(); }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientWidth(int value) { SetBounds(x(), y(), value, height()); }
    void SetClientHeight(int value) { SetBounds(x(), y(), width(), value); }
    TRect ClientRect() const { return Rect(0, 0, width(), height()); }
    // Moves and sizes the control; a new size reaches Resize before this returns.
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const { return !isHidden(); }

    TComponentState ComponentState() const { return FComponentState; }
    void IncludeState(TComponentState state) { FComponentState |= state; }
    void ExcludeState(TComponentState state) { FComponentState &= TComponentState(~state); }

    void Invalidate() { update(); }
    // Sends a message to the control's WndProc.
    std::intptr_t Perform(std::uint32_t msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

    virtual void Paint() {}
    virtual void Resize();
    virtual void Loaded() {}
    TNotifyEvent OnResize;

protected:
    virtual void WndProc(TMessage& message);
    // True when the control draws over what its parent painted beneath it.
    virtual bool PaintsTransparently() const { return false; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyAlign();
    void FontChanged(TObject* sender);

    std::unique_ptr<TCanvas> FCanvas;
    QImage FPaintImage;
    TFont FFont;
    TString FCaption;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    TAlign FAlign = alNone;
    bool FAutoSize = false;
    TComponentState FComponentState = 0;
    QSize FNotifiedSize;
};
