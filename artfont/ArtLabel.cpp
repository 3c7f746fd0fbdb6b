/*
 * Turns edits of a control into at most one rendering each and keeps painting cheap. Edits, effect
 * notifications, messages and size changes meet in Changed(), which either drops the request or
 * calls the virtual Rebuild(). An opaque label then draws into its buffer, which Paint() copies; a
 * transparent one draws during Paint() itself. The engine is shared by these renderings and by the
 * image functions, so each points it at its own canvas before measuring or drawing.
 */
#include "artfont/ArtLabel.h"

#include "artfont/ArtPlacement.h"
#include "platform/FlagGuard.h"

TArtGraphicControl::TArtGraphicControl(QWidget* parent)
    : TGraphicControl(parent)
    , FArtFont(std::make_unique<TArtFontEx>(&Canvas()))
{
    // The label's own effect object reports to this same handler, so a change in either set of
    // parameters reaches the gate.
    FArtFont->Effect().SetOnChange(TNotifyEvent::Bind<TArtGraphicControl>(this, &TArtGraphicControl::EffectChanged));
}

TArtGraphicControl::~TArtGraphicControl()
{
    IncludeState(csDestroying);
    FArtFont.reset();
}

void TArtGraphicControl::Changed()
{
    // The bracket is a count, so brackets nest: after two BeginUpdate calls, requests are refused
    // until the second EndUpdate.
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
    // This must come before UpdateArt(), whose default goes through Changed() and would be refused
    // while the flag is false.
    FInitialized = true;
    UpdateArt();
}

void TArtGraphicControl::Rebuild()
{
    ++FRebuildCount;
    Invalidate();
}

void TArtGraphicControl::Resize()
{
    if (Height() != FLastHeight || Width() != FLastWidth) {
        // The new size is stored before the request, because a rebuild may resize the control and
        // come back here; the nested call must compare with the current size.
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
    // A control that was not initialised by Loaded() starts here. This stands before the
    // visibility test, so the art is prepared even if nothing is drawn this time.
    if (!FInitialized) {
        FInitialized = true;
        UpdateArt();
    }
    if (!Visible() && !(ComponentState() & csDesigning))
        return;
    // Drawing a transparent label can change the control's size; a paint that this sets off is
    // turned away here instead of recursing.
    if (FPainting)
        return;
    const TFlagGuard painting(FPainting);
    PaintArt();
}

void TArtGraphicControl::WndProc(TMessage& message)
{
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

TArtLayout LayoutArtText(int textWidth, int textHeight, int clientWidth, int clientHeight, int border, bool autoSize,
                         TAlign align, TAlignment alignment, TTextLayout layout)
{
    // Text 40 wide with border 3 auto-sizes to a client width of 46. In a fixed width of 100 it
    // starts at 57 when right-justified and at 30 when centred; in a width of 30 the centred text
    // starts at -5 and sticks out on both sides.
    TArtLayout l{clientWidth, clientHeight, 0, 0};
    if (autoSize && (align == alNone || align == alLeft || align == alRight))
        l.ClientWidth = textWidth + 2 * border;
    if (autoSize && (align == alNone || align == alTop || align == alBottom))
        l.ClientHeight = textHeight + 2 * border;
    switch (alignment) {
    case taRightJustify: l.X = l.ClientWidth - border - textWidth; break;
    case taCenter: l.X = (l.ClientWidth - textWidth) / 2; break;
    default: l.X = border; break;
    }
    switch (layout) {
    case tlCenter: l.Y = (l.ClientHeight - textHeight) / 2; break;
    case tlBottom: l.Y = l.ClientHeight - border - textHeight; break;
    default: l.Y = border; break;
    }
    return l;
}

TArtLabel::TArtLabel(QWidget* parent)
    : TArtGraphicControl(parent)
    , FEffect(std::make_unique<TArtFontEffect>(this, TNotifyEvent::Bind<TArtGraphicControl>(
                                                        this, &TArtGraphicControl::EffectChanged)))
    , FBuffer(std::make_unique<TBitmap>())
{
    FBuffer->SetPixelFormat(pf24bit);
    // FInitialized is still false, so this first size cannot set off a rendering.
    resize(46, 12);
}

TArtLabel::~TArtLabel()
{
    // The base destructor repeats this for FArtFont, where resetting an empty pointer does
    // nothing.
    IncludeState(csDestroying);
    FEffect.reset();
    FBuffer.reset();
    FArtFont.reset();
}

void TArtLabel::Rebuild()
{
    // A transparent label has no picture to prepare: its rebuild only counts and invalidates.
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

TSize TArtLabel::PrepareEngine(TCanvas& canvas)
{
    // The canvas is set first, so that the measuring below uses the font given to it.
    FArtFont->SetCanvas(&canvas);
    canvas.Font().Assign(&Font());
    const int h = FArtFont->TextHeight(Caption());
    const int w = FArtFont->TextWidth(Caption());
    return TSize{w, h};
}

void TArtLabel::ApplyAutoSize(TSize text)
{
    // The size goes through the control, so it may rebuild (nested) before
    // the caller continues with the new size.
    const TArtLayout sized = LayoutArtText(text.cx, text.cy, ClientWidth(), ClientHeight(), Border(), AutoSize(),
                                           Align(), taLeftJustify, tlTop);
    // Setting a dimension only when it differs ends the nesting: a nested rebuild with the same
    // text and border finds the size already right.
    if (sized.ClientWidth != ClientWidth())
        SetClientWidth(sized.ClientWidth);
    if (sized.ClientHeight != ClientHeight())
        SetClientHeight(sized.ClientHeight);
}

void TArtLabel::RenderBuffer()
{
    const TSize text = PrepareEngine(FBuffer->Canvas());
    const int border = Border();
    ApplyAutoSize(text);
    const TArtLayout layout = LayoutArtText(text.cx, text.cy, ClientWidth(), ClientHeight(), border, false, Align(),
                                            FEffect->Alignment(), FEffect->Layout());
    // The nested rebuild may have pointed the engine elsewhere: point it back.
    FArtFont->SetCanvas(&FBuffer->Canvas());
    // The client size is read again after auto size, so the buffer and the layout follow the size
    // the control really took.
    FBuffer->SetHeight(ClientHeight());
    FBuffer->SetWidth(ClientWidth());
    TCanvas& canvas = FBuffer->Canvas();
    canvas.Brush().Color = TGraphicControl::Color();
    canvas.Brush().Style = bsSolid;
    if (FEffect->IsBackGroundEmpty())
        canvas.FillRect(ClientRect());
    else
        DrawBackground(canvas, Rect(0, 0, FBuffer->Width(), FBuffer->Height()), FEffect->BackGround().Graphic(),
                       FEffect->BackGroundMode());
    // A clear brush keeps the text from painting a box over the background.
    canvas.Brush().Style = bsClear;
    FArtFont->TextOut(layout.X, layout.Y, Caption());
}

void TArtLabel::RenderDirect()
{
    TCanvas& canvas = Canvas();
    const TSize text = PrepareEngine(canvas);
    const int border = Border();
    ApplyAutoSize(text);
    const TArtLayout layout = LayoutArtText(text.cx, text.cy, ClientWidth(), ClientHeight(), border, false, Align(),
                                            FEffect->Alignment(), FEffect->Layout());
    // Sizing may have run other code that moved the engine, so it is pointed back before drawing.
    FArtFont->SetCanvas(&canvas);
    canvas.Brush().Color = TGraphicControl::Color();
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Style = bsClear;
    FArtFont->TextOut(layout.X, layout.Y, Caption());
}

TSize TArtLabel::ImageSize(int clientWidth, int clientHeight)
{
    TBitmap scratch;
    scratch.SetPixelFormat(pf24bit);
    const TSize text = PrepareEngine(scratch.Canvas());
    // The scratch bitmap dies on return, so the engine must not keep its canvas.
    FArtFont->SetCanvas(&FBuffer->Canvas());
    const TArtLayout layout = LayoutArtText(text.cx, text.cy, clientWidth, clientHeight, Border(), AutoSize(),
                                            Align(), FEffect->Alignment(), FEffect->Layout());
    return TSize{std::max(layout.ClientWidth, 0), std::max(layout.ClientHeight, 0)};
}

void TArtLabel::RenderImage(TBitmap& target, int clientWidth, int clientHeight, TColor backdrop)
{
    target.SetPixelFormat(pf24bit);
    const TSize text = PrepareEngine(target.Canvas());
    // Auto size is passed on here since the control itself is not resized: with alTop, text 10
    // high and border 3, a client of 200 by 50 gives a target of 200 by 16.
    const TArtLayout layout = LayoutArtText(text.cx, text.cy, clientWidth, clientHeight, Border(), AutoSize(),
                                            Align(), FEffect->Alignment(), FEffect->Layout());
    TCanvas& canvas = target.Canvas();
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = FEffect->Transparent() ? backdrop : TGraphicControl::Color();
    // New pixels take the brush's colour, so the brush is set first and the target shrunk to
    // nothing, which leaves no old pixel in it.
    target.SetSize(0, 0);
    target.SetSize(std::max(layout.ClientWidth, 0), std::max(layout.ClientHeight, 0));
    const TRect all = Rect(0, 0, target.Width(), target.Height());
    if (FEffect->Transparent() || FEffect->IsBackGroundEmpty())
        canvas.FillRect(all);
    else
        DrawBackground(canvas, all, FEffect->BackGround().Graphic(), FEffect->BackGroundMode());
    canvas.Brush().Style = bsClear;
    FArtFont->TextOut(layout.X, layout.Y, Caption());
    // The target belongs to the caller and may not outlive this call by long, so the engine goes
    // back to the label's buffer.
    FArtFont->SetCanvas(&FBuffer->Canvas());
}

void TArtLabel::CaptureImage(TBitmap& target, TColor backdrop)
{
    // Rebuild() does not fill the buffer of a transparent label, so its image is rendered afresh.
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
