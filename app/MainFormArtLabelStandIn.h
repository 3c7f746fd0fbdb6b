// A stand-in for the art label with the label's interface, used by the main
// window until the real control is available. It keeps the text, font and
// effect model, opens its rebuild gate at its first paint, and counts the
// rebuilds it accepts; it draws only its background colour.
#pragma once

#include "artfont/ArtParams.h"
#include "platform/Font.h"
#include "platform/QtBridge.h"
#include "platform/Types.h"

#include <QPainter>
#include <QResizeEvent>
#include <QWidget>

// Setters, resizes and the change handlers all end in Changed, which counts a rebuild only after
// the first paint and outside an update bracket.
class TArtLabelStandIn : public QWidget, public IArtParamLabel {
public:
    explicit TArtLabelStandIn(QWidget* parent)
        : QWidget(parent)
        , FArtEffect(TNotifyEvent{})
        , FEffect(this)
    {
        // Connected in the body, once all members exist: Changed reads FInitialized and
        // FUpdateCount, which are initialised after the effects.
        FArtEffect.SetOnChange(Handler());
        FEffect.SetOnChange(Handler());
        FFont.OnChange = Handler();
        // Watching the parent lets an alClient label follow its resizes; see eventFilter.
        if (parent)
            parent->installEventFilter(this);
    }

    void SetAutoSize(bool) {}
    void SetAlign(TAlign align)
    {
        FAlign = align;
        FollowParent();
    }

    TString Caption() const { return FCaption; }
    void SetCaption(const TString& caption)
    {
        if (caption == FCaption)
            return;
        FCaption = caption;
        Changed();
    }
    TFont& Font() { return FFont; }
    TArtFontEffect& Effect() { return FEffect; }

    void BeginUpdate() { ++FUpdateCount; }
    // Requests no rebuild itself; the caller follows with Changed, as TRefreshBracket does.
    // Brackets nest, so each BeginUpdate needs its own EndUpdate.
    void EndUpdate() { --FUpdateCount; }
    void Changed()
    {
        // A call that comes too early or inside a bracket is dropped, not remembered for later.
        if (FInitialized && FUpdateCount == 0) {
            ++FRebuildCount;
            update();
        }
    }
    int RebuildCount() const { return FRebuildCount; }

    TColor Color() const override { return FColor; }
    bool ParentColor() const override { return false; }
    void SetColor(TColor color) override
    {
        if (color == FColor)
            return;
        FColor = color;
        Changed();
    }
    TArtEffect& ArtEffect() override { return FArtEffect; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!FInitialized) {
            // Set before Changed, which would otherwise drop this first request.
            FInitialized = true;
            Changed();
        }
        QPainter(this).fillRect(rect(), ToQColor(ColorToRGB(FColor)));
    }
    void resizeEvent(QResizeEvent* event) override
    {
        if (event->size() != event->oldSize())
            Changed();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            FollowParent();
        // False lets the parent still handle its own event.
        return false;
    }

private:
    TNotifyEvent Handler()
    {
        TNotifyEvent e;
        e.Code = [this](TObject*) { Changed(); };
        e.Data = this;
        return e;
    }
    void FollowParent()
    {
        // Any other alignment leaves the geometry alone.
        if (FAlign == alClient && parentWidget())
            setGeometry(parentWidget()->contentsRect());
    }

    TArtEffect FArtEffect;
    TArtFontEffect FEffect;
    TFont FFont;
    TString FCaption;
    TColor FColor = clBtnFace;
    TAlign FAlign = alNone;
    int FUpdateCount = 0;
    bool FInitialized = false;
    int FRebuildCount = 0;
};

using TArtLabel = TArtLabelStandIn;
