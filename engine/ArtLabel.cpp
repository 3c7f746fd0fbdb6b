/*
 * Keeps a label's artistic text up to date and paints it. Property, font and effect changes meet
 * in Changed, which calls the virtual Rebuild unless the control is not ready. An opaque label
 * renders into a 24-bit buffer on Rebuild and copies it when painted; a transparent one draws
 * straight onto the control's canvas at each paint. One text engine serves the screen, the buffer
 * and exported images, so methods that may have pointed it elsewhere set its canvas again.
 */
#include "engine/ArtLabel.h"

#include "platform/FlagGuard.h"

TArtGraphicControl::TArtGraphicControl(QWidget* parent)
    : TGraphicControl(parent)
    , FArtFont(std::make_unique<TArtFontEx>(&Canvas()))
{
    FArtFont->Effect().SetOnChange(TNotifyEvent::Bind<TArtGraphicControl>(this, &TArtGraphicControl::EffectChanged));
}

TArtGraphicControl::~TArtGraphicControl()
{
    IncludeState(csDestroying);
    FArtFont.reset();
}

// A change that arrives before initialisation, in a busy state or during an update is dropped
// here, not queued. Whatever ends such a state has to start the rebuild itself, as Loaded and the
// first Paint do through UpdateArt.
void TArtGraphicControl::Changed()
{
    if (!FInitialized || (ComponentState() & csBusyStates) || FUpdateCount != 0)
        return;
    Rebuild();
}

void TArtGraphicControl::EffectChanged(TObject*) { Changed(); }

void TArtGraphicControl::SetBorder(int value)
{
    if (value == FBorder)
        return;
    FBorder = value;
    Changed();
}

void TArtGraphicControl::Loaded()
{
    TGraphicControl::Loaded();
    // Set before UpdateArt, because Changed ignores everything while this is false.
    FInitialized = true;
    UpdateArt();
}

// Only counts and asks for a repaint. An override that prepares pixels, such as TArtLabel's, does
// so before calling this.
void TArtGraphicControl::Rebuild()
{
    ++FRebuildCount;
    Invalidate();
}

void TArtGraphicControl::Resize()
{
    // Rebuilds only when the size really differs. The new size is stored before Changed, so a
    // nested Resize to the same size does not rebuild again.
    if (Height() != FLastHeight || Width() != FLastWidth) {
        FLastHeight = Height();
        FLastWidth = Width();
        Changed();
    }
    TGraphicControl::Resize();
}

void TArtGraphicControl::Paint()
{
    if (ComponentState() & csBusyStates)
        return;
    // Covers a control that is painted without Loaded having run.
    if (!FInitialized) {
        FInitialized = true;
        UpdateArt();
    }
    if (!Visible() && !(ComponentState() & csDesigning))
        return;
    // A paint that arrives while PaintArt is still running is dropped, since drawing can change
    // the control's size and the engine's canvas.
    if (FPainting)
        return;
    const TFlagGuard painting(FPainting);
    PaintArt();
}

void TArtGraphicControl::WndProc(TMessage& message)
{
    // These cases only add to the base class's handling: every message still goes on to it below,
    // after the rebuild or the mouse handler has run.
    switch (message.Msg) {
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        Changed();
        break;
    case CM_MOUSEENTER:
        if (OnMouseEnter)
            OnMouseEnter(this);
        break;
    case CM_MOUSELEAVE:
        if (OnMouseLeave)
            OnMouseLeave(this);
        break;
    default:
        break;
    }
    TGraphicControl::WndProc(message);
}

TArtLabel::TArtLabel(QWidget* parent)
    : TArtGraphicControl(parent)
    , FEffect(std::make_unique<TArtFontEffect>(this, TNotifyEvent::Bind<TArtGraphicControl>(
                                                        this, &TArtGraphicControl::EffectChanged)))
    , FBuffer(std::make_unique<TBitmap>())
{
    FBuffer->SetPixelFormat(pf24bit);
    resize(46, 12);
}

// The engine is released here already; the base destructor's own reset then finds an empty pointer
// and does nothing.
TArtLabel::~TArtLabel()
{
    IncludeState(csDestroying);
    FEffect.reset();
    FBuffer.reset();
    FArtFont.reset();
}

void TArtLabel::Rebuild()
{
    // A transparent label has nothing to prepare, because it is drawn over what lies beneath at
    // the time of painting.
    if (!FEffect->Transparent())
        RenderBuffer();
    TArtGraphicControl::Rebuild();
}

void TArtLabel::PaintArt()
{
    if (FEffect->Transparent())
        RenderDirect();
    else
        BitBlt(Canvas(), 0, 0, Width(), Height(), FBuffer->Canvas(), 0, 0);
}

// Gathers the settings afresh for each drawing. Screen, buffer and exported image all take their
// look from here, so a new setting must be added here to show in any of them.
TArtLabelLook TArtLabel::Look() const
{
    TArtLabelLook look;
    look.Align = Align();
    look.AutoSize = AutoSize();
    look.Border = Border();
    look.Alignment = FEffect->Alignment();
    look.Layout = FEffect->Layout();
    look.Color = TGraphicControl::Color();
    look.Transparent = FEffect->Transparent();
    look.Background = FEffect->BackGround().Graphic();
    look.BackgroundMode = FEffect->BackGroundMode();
    return look;
}

// Only the sizes of this layout are used, so the alignments passed are placeholders. Each side is
// set only when it differs, which ends the nesting once the size fits.
void TArtLabel::ApplyAutoSize(TSize text)
{
    // The size goes through the control, so it may rebuild (nested) before
    // the caller continues with the new size.
    const TArtLayout sized = LayoutArtText(text.cx, text.cy, ClientWidth(), ClientHeight(), Border(), AutoSize(),
                                           Align(), taLeftJustify, tlTop);
    if (sized.ClientWidth != ClientWidth())
        SetClientWidth(sized.ClientWidth);
    if (sized.ClientHeight != ClientHeight())
        SetClientHeight(sized.ClientHeight);
}

// The order matters: the text is measured, the control sized to it, and only then is the text
// placed in the final client area, with automatic sizing off.
void TArtLabel::RenderBuffer()
{
    const TSize text = PrepareArtText(*FArtFont, FBuffer->Canvas(), Font(), Caption());
    const int border = Border();
    ApplyAutoSize(text);
    const TArtLayout layout = LayoutArtText(text.cx, text.cy, ClientWidth(), ClientHeight(), border, false, Align(),
                                            FEffect->Alignment(), FEffect->Layout());
    // The nested rebuild may have pointed the engine elsewhere: point it back.
    FArtFont->SetCanvas(&FBuffer->Canvas());
    // The buffer takes the client size after automatic sizing and before drawing; CaptureImage
    // compares these sizes to tell whether the buffer can be used.
    FBuffer->SetHeight(ClientHeight());
    FBuffer->SetWidth(ClientWidth());
    DrawArtLabel(*FArtFont, FBuffer->Canvas(), ClientRect(), Look(), TPoint{layout.X, layout.Y}, Caption());
}

// Follows the same steps as RenderBuffer on the control's own canvas, so a transparent label may
// resize itself during a paint.
void TArtLabel::RenderDirect()
{
    TCanvas& canvas = Canvas();
    const TSize text = PrepareArtText(*FArtFont, canvas, Font(), Caption());
    const int border = Border();
    ApplyAutoSize(text);
    const TArtLayout layout = LayoutArtText(text.cx, text.cy, ClientWidth(), ClientHeight(), border, false, Align(),
                                            FEffect->Alignment(), FEffect->Layout());
    FArtFont->SetCanvas(&canvas);
    // Over what the parent painted beneath: no background of its own.
    DrawArtLabel(*FArtFont, canvas, ClientRect(), Look(), TPoint{layout.X, layout.Y}, Caption());
}

TSize TArtLabel::ImageSize(int clientWidth, int clientHeight)
{
    const TSize size = MeasureArtLabel(*FArtFont, Look(), Font(), Caption(), clientWidth, clientHeight);
    // Leaves the engine on the label's own buffer, whichever canvas the measuring used.
    FArtFont->SetCanvas(&FBuffer->Canvas());
    return size;
}

void TArtLabel::RenderImage(TBitmap& target, int clientWidth, int clientHeight, TColor backdrop)
{
    RenderArtLabel(*FArtFont, Look(), Font(), Caption(), target, clientWidth, clientHeight, backdrop);
    // The target belongs to the caller and may be gone before the next drawing, so the engine must
    // not stay pointed at its canvas.
    FArtFont->SetCanvas(&FBuffer->Canvas());
}

void TArtLabel::CaptureImage(TBitmap& target, TColor backdrop)
{
    // Transparent labels never fill the buffer, so their image is always rendered anew over the
    // backdrop.
    if (FEffect->Transparent()) {
        RenderImage(target, Width(), Height(), backdrop);
        return;
    }
    // The buffer is exactly what the screen shows; before the first rebuild
    // there is none, so render it now.
    if (FBuffer->Width() != Width() || FBuffer->Height() != Height()) {
        RenderImage(target, Width(), Height(), backdrop);
        return;
    }
    target.SetPixelFormat(pf24bit);
    target.Assign(FBuffer.get());
}
