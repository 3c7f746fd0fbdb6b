// The art label: a windowless control that shows one line of art text.
//
// TArtGraphicControl holds the rebuild machinery: the engine, the update
// bracket, the rebuild gate, the paint sequence, the message reactions and
// resize detection. TArtLabel adds the 24-bit off-screen buffer, the
// label-level parameters (Effect) and the layout and rendering, which it
// draws through the engine's label drawing (ArtLabelRender.h).
//
// Every change of caption, font, colour, size, border or parameters asks for a
// rebuild through Changed(); the gate refuses while the label is not yet
// initialised (first paint or Loaded), busy, or inside BeginUpdate/EndUpdate,
// so an owner brackets any number of edits and then calls Changed() once.
// Normally a rebuild renders into the buffer and paints copy it; a transparent
// label renders straight onto its canvas, over its parent, at every paint.
#pragma once

#include "engine/ArtFontEx.h"
#include "engine/ArtLabelRender.h"
#include "engine/ArtParamLabel.h"
#include "engine/ArtParams.h"
#include "platform/compat/GraphicControl.h"

#include <cstdint>
#include <memory>

class TArtGraphicControl : public TGraphicControl {
    Q_OBJECT
public:
    explicit TArtGraphicControl(QWidget* parent = nullptr);
    ~TArtGraphicControl() override;
    std::string ClassName() const override { return "TArtGraphicControl"; }

    // The rebuild gate: rebuilds only when initialised, not busy and outside
    // any update bracket. A refused request is not remembered.
    void Changed();
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    int UpdateCount() const { return FUpdateCount; }
    void EffectChanged(TObject* sender);

    int Border() const { return FBorder; }
    void SetBorder(int value);

    bool Initialized() const { return FInitialized; }
    // Accepted rebuilds so far (a diagnostic for tests and measurements).
    int RebuildCount() const { return FRebuildCount; }

    TArtFontEx& ArtFont() { return *FArtFont; }

    void Loaded() override;
    void Paint() override;
    void Resize() override;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    virtual void PaintArt() {}
    virtual void UpdateArt() { Changed(); }
    virtual void Rebuild();
    void WndProc(TMessage& message) override;

    std::unique_ptr<TArtFontEx> FArtFont;

private:
    std::int32_t FUpdateCount = 0;
    std::int32_t FBorder = 0;
    bool FInitialized = false;
    bool FPainting = false;
    std::int32_t FLastHeight = 0;
    std::int32_t FLastWidth = 0;
    int FRebuildCount = 0;
};

class TArtLabel : public TArtGraphicControl, public IArtParamLabel {
    Q_OBJECT
public:
    explicit TArtLabel(QWidget* parent = nullptr);
    ~TArtLabel() override;
    std::string ClassName() const override { return "TArtLabel"; }

    TArtFontEffect& Effect() { return *FEffect; }
    void SetEffect(const TArtFontEffect* value) { FEffect->Assign(value); }
    const TBitmap& Buffer() const { return *FBuffer; }

    // The label's image as the screen shows it, at the label's size: the
    // buffer, or for a transparent label the text drawn over `backdrop`.
    void CaptureImage(TBitmap& target, TColor backdrop);
    // Renders the current caption, font and effect into `target` at the given
    // client size, with the label's layout and engine, without touching the
    // control (auto size applies to the target only). A transparent label
    // draws over `backdrop`.
    void RenderImage(TBitmap& target, int clientWidth, int clientHeight, TColor backdrop);
    // The size RenderImage would give its target for this client size (auto
    // size included), measured without rendering.
    TSize ImageSize(int clientWidth, int clientHeight);
    // The label's size rules, alignment, layout, colour and background as
    // the engine's label drawing takes them (the background is the label's
    // own picture, valid while it is unchanged).
    TArtLabelLook Look() const;

    // IArtParamLabel
    TColor Color() const override { return TGraphicControl::Color(); }
    bool ParentColor() const override { return TGraphicControl::ParentColor(); }
    void SetColor(TColor color) override { TGraphicControl::SetColor(color); }
    TArtEffect& ArtEffect() override { return FArtFont->Effect(); }

protected:
    void Rebuild() override;
    void PaintArt() override;
    bool PaintsTransparently() const override { return FEffect && FEffect->Transparent(); }

private:
    void RenderBuffer();
    void RenderDirect();
    // Auto size through the control: client size = text + twice the border,
    // in the dimensions that Align leaves free.
    void ApplyAutoSize(TSize text);

    std::unique_ptr<TArtFontEffect> FEffect;
    std::unique_ptr<TBitmap> FBuffer;
};
