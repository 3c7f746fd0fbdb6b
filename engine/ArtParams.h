// The effect model: persistent parameter objects that describe how one line of
// art text is decorated, and report every change to one handler.
//
//   TArtNotifyClass        one handler slot (FOnChange), Changed, ChildChanged
//     TArtEnabledClass     an on/off switch that gates Changed
//       TArtShadow         drop shadow
//       TArtGradual        colour gradient
//       TArtTexture        picture texture (owns a TPicture)
//     TArtEffect           text effect; owns one shadow, gradient and texture
//     TArtCustomParam      label-level parameters, bound to one IArtParamLabel
//       TArtFontEffect     the label's Effect; adds nothing
//
// Contract:
// - Objects hold values and report changes; they draw and validate nothing.
//   Ranges (AlphaMax, OffsetMin, ...) bind the callers: no setter clamps.
//   A setter keeps the field's width (a byte-wide property keeps the low 8
//   bits of its int, Angle the low 16), compares at that width, and when the
//   value differs stores it and calls Changed.
// - Notification runs synchronously inside the setter. In a shadow, gradient
//   or texture Changed reaches the handler only while Enabled; SetEnabled
//   calls the handler directly, so switching off notifies like switching on.
//   A TArtEffect gives its sub-objects its own ChildChanged as handler, so the
//   effect's handler always sees the effect as Sender, never a sub-object.
// - Object-valued properties (Shadow, Gradual, Texture, the pictures) are
//   owned and never replaced; their setters copy into them.
// - Assign runs the parent's Assign, then copies its own class's part when
//   the source is of its class or a descendant. It never calls Changed
//   itself; only picture copies notify, through the picture holder's change
//   event. A null or non-parameter source raises EConvertError
//   "Cannot assign a <source or nil> to a <target>" before anything is copied.
// - Declared defaults (the published-property metadata, independent of the
//   initial values a constructor sets) are queried per class:
//   TArtShadow::DeclaredDefault("Color") == 4473924 while a new shadow holds
//   3355443. See TPublishedDefault below.
#pragma once

#include "engine/ArtDepthParams.h"
#include "engine/ArtParamLabel.h"
#include "engine/TextShape.h"
#include "platform/Graphics.h"
#include "platform/compat/Persistent.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Range types: the storage is the field's width, the range is the callers'.
using TAlpha = std::uint8_t;        // AlphaMin..AlphaMax, percent
using TBlurStrength = std::uint8_t; // BlurStrengthMin..BlurStrengthMax
using TOffset = std::int8_t;        // OffsetMin..OffsetMax, pixels
using TSprayRange = std::uint8_t;   // SprayRangeMin..SprayRangeMax
using TAngle = std::int16_t;        // AngleMin..AngleMax, degrees

constexpr int AlphaMin = 0;
constexpr int AlphaMax = 100;
constexpr int BlurStrengthMin = 0;
constexpr int BlurStrengthMax = 100;
constexpr int OffsetMin = -20;
constexpr int OffsetMax = 20;
constexpr int SprayRangeMin = 0;
constexpr int SprayRangeMax = 100;
constexpr int AngleMin = -360;
constexpr int AngleMax = 360;

// The fixed 8-bit underlying types make every byte a valid value, so an
// out-of-range ordinal stored by a setter is still well-defined to read.
enum TGradualStyle : std::uint8_t { gsLeftToRight, gsRightToLeft, gsTopToBottom, gsBottomToTop, gsCenterToLR, gsCenterToTB };
enum TTextureMode : std::uint8_t { tmTiled, tmStretched, tmCenter, tmNormal };
enum TBackGroundMode : std::uint8_t { bmTiled, bmStretched, bmCenter, bmNormal };

class TArtStroke; // ArtStrokeGlowParams.h
class TArtGlow;

// One row of a class's published-property metadata. Default holds the declared
// default as an integer: a colour as its signed TColor value, a Boolean as 0
// or 1, an enumeration as its ordinal; nullopt when the property declares none
// (object-valued properties, BackColor).
struct TPublishedDefault {
    std::string_view Name;
    std::optional<std::int64_t> Default;
};

// Change notification: one handler slot. No published properties.
class TArtNotifyClass : public TPersistent {
public:
    explicit TArtNotifyClass(TNotifyEvent onChange = {});
    ~TArtNotifyClass() override;
    // Handlers are bound to the object's address: parameter objects are not
    // copied or moved, only assigned.
    TArtNotifyClass(const TArtNotifyClass&) = delete;
    TArtNotifyClass& operator=(const TArtNotifyClass&) = delete;

    std::string ClassName() const override { return "TArtNotifyClass"; }
    void Assign(const TPersistent* source) override;

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent onChange) { FOnChange = std::move(onChange); }

    // Calls the handler, if set, with Sender = this object.
    virtual void Changed();
    // Ignores Sender and calls Changed: the handler a TArtEffect gives its
    // sub-objects.
    virtual void ChildChanged(TObject* sender);

    // The published properties in published order (inherited ones first),
    // and the declared default of one of them, matched without regard to case;
    // nullopt for a property that declares none and for an unknown name.
    static std::span<const TPublishedDefault> PublishedDefaults();
    static std::optional<std::int64_t> DeclaredDefault(std::string_view property);

protected:
    // Stores value and calls Changed when it differs from the field; callers
    // have already cut the value to the field's width.
    template <class Field>
    void SetField(Field& field, Field value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }

    // Calls the handler, if set, with Sender = this object.
    void CallHandler();

    TNotifyEvent FOnChange;
};

// An on/off switch that gates Changed.
class TArtEnabledClass : public TArtNotifyClass {
public:
    explicit TArtEnabledClass(TNotifyEvent onChange = {});
    std::string ClassName() const override { return "TArtEnabledClass"; }
    void Assign(const TPersistent* source) override;

    // Reaches the handler only while Enabled.
    void Changed() override;

    bool Enabled() const { return FEnabled; }
    // Calls the handler directly (not through Changed) when the value changes.
    virtual void SetEnabled(bool value);

    static std::span<const TPublishedDefault> PublishedDefaults();
    static std::optional<std::int64_t> DeclaredDefault(std::string_view property);

protected:
    bool FEnabled = false;
};

class TArtShadow : public TArtEnabledClass {
public:
    explicit TArtShadow(TNotifyEvent onChange = {});
    std::string ClassName() const override { return "TArtShadow"; }
    // Copies Enabled, Blur, Color, OffsetX and OffsetY; the target keeps its
    // own Alpha.
    void Assign(const TPersistent* source) override;

    TBlurStrength Blur() const { return FBlur; }
    void SetBlur(int value);
    TAlpha Alpha() const { return FAlpha; }
    void SetAlpha(int value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TOffset OffsetX() const { return FOffsetX; }
    void SetOffsetX(int value);
    TOffset OffsetY() const { return FOffsetY; }
    void SetOffsetY(int value);

    static std::span<const TPublishedDefault> PublishedDefaults();
    static std::optional<std::int64_t> DeclaredDefault(std::string_view property);

private:
    TBlurStrength FBlur = 80;
    TAlpha FAlpha = 70;
    TColor FColor = 0x333333; // the declared default is 0x444444; both stand
    TOffset FOffsetX = 2;
    TOffset FOffsetY = 2;
};

class TArtGradual : public TArtEnabledClass {
public:
    explicit TArtGradual(TNotifyEvent onChange = {});
    std::string ClassName() const override { return "TArtGradual"; }
    void Assign(const TPersistent* source) override;

    TGradualStyle Style() const { return FStyle; }
    void SetStyle(int value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor value);

    static std::span<const TPublishedDefault> PublishedDefaults();
    static std::optional<std::int64_t> DeclaredDefault(std::string_view property);

private:
    TGradualStyle FStyle = gsLeftToRight;
    TColor FStartColor = clWhite;
    TColor FEndColor = clBlack;
};

class TArtTexture : public TArtEnabledClass {
public:
    explicit TArtTexture(TNotifyEvent onChange = {});
    ~TArtTexture() override;
    std::string ClassName() const override { return "TArtTexture"; }
    // Copies Enabled, Mode, then the picture (which notifies through
    // PictureChanged, gated by the Enabled just copied).
    void Assign(const TPersistent* source) override;

    // The owned holder: loading into it or assigning it notifies through
    // PictureChanged.
    TPicture& Picture() { return *FPicture; }
    const TPicture& Picture() const { return *FPicture; }
    // Picture assignment into the owned holder; null clears it.
    void SetPicture(const TPicture* value);
    TTextureMode Mode() const { return FMode; }
    void SetMode(int value);

    static std::span<const TPublishedDefault> PublishedDefaults();
    static std::optional<std::int64_t> DeclaredDefault(std::string_view property);

private:
    // Attached to the holder's change event; ignores Sender.
    void PictureChanged(TObject* sender);

    std::unique_ptr<TPicture> FPicture;
    TTextureMode FMode = tmTiled;
};

class TArtEffect : public TArtNotifyClass {
public:
    explicit TArtEffect(TNotifyEvent onChange = {});
    ~TArtEffect() override;
    std::string ClassName() const override { return "TArtEffect"; }
    // Copies the scalars, then each sub-object by its own Assign; the
    // sub-objects themselves stay the same objects.
    void Assign(const TPersistent* source) override;

    // Owned, never replaced; their setters copy by Assign, then call Changed.
    TArtShadow& Shadow() { return *FShadow; }
    const TArtShadow& Shadow() const { return *FShadow; }
    void SetShadow(const TArtShadow* value);
    TArtGradual& Gradual() { return *FGradual; }
    const TArtGradual& Gradual() const { return *FGradual; }
    void SetGradual(const TArtGradual* value);
    TArtTexture& Texture() { return *FTexture; }
    const TArtTexture& Texture() const { return *FTexture; }
    void SetTexture(const TArtTexture* value);

    TAlpha Alpha() const { return FAlpha; }
    void SetAlpha(int value);
    TBlurStrength Blur() const { return FBlur; }
    void SetBlur(int value);
    TAngle Angle() const { return FAngle; }
    void SetAngle(int value);
    std::uint8_t Noise() const { return FNoise; }
    void SetNoise(int value);
    TSprayRange Spray() const { return FSpray; }
    void SetSpray(int value);
    bool Outline() const { return FOutline; }
    void SetOutline(bool value);
    bool HorzMirror() const { return FHorzMirror; }
    void SetHorzMirror(bool value);
    bool VertMirror() const { return FVertMirror; }
    void SetVertMirror(bool value);

    // Stroke, glow and letter spacing (defined in ArtStrokeGlowParams.cpp);
    // all three off in a new effect.
    TArtStroke& Stroke();
    const TArtStroke& Stroke() const;
    TArtGlow& Glow();
    const TArtGlow& Glow() const;
    std::int8_t LetterSpacing() const { return FLetterSpacing; }
    void SetLetterSpacing(int value);
    // Lines, path and warp (TextShape.h); a new effect draws one straight line.
    const TArtTextShape& TextShape() const { return FTextShape; }
    void SetTextShape(const TArtTextShape& value);

    // Bevel, inner shadow and glow, extrusion and the rest of ArtDepthParams.h:
    // one value, all off in a new effect.
    const TArtDepth& Depth() const { return FDepth; }
    void SetDepth(const TArtDepth& value) { SetField(FDepth, value); }
    // Colour glyphs (emoji of a colour font) keep their own colours over the
    // fill, the mask holding their shape (ArtColorLayer.h); off in a new
    // effect, where they take the fill like letters.
    bool ColorGlyphs() const { return FColorGlyphs; }
    void SetColorGlyphs(bool value) { SetField(FColorGlyphs, value); }

    static std::span<const TPublishedDefault> PublishedDefaults();
    static std::optional<std::int64_t> DeclaredDefault(std::string_view property);

private:
    TAlpha FAlpha = 100;
    TBlurStrength FBlur = 0;
    std::unique_ptr<TArtGradual> FGradual;
    std::unique_ptr<TArtShadow> FShadow;
    std::unique_ptr<TArtTexture> FTexture;
    bool FOutline = false;
    std::uint8_t FNoise = 0;
    TSprayRange FSpray = 0;
    TAngle FAngle = 0;
    bool FHorzMirror = false;
    bool FVertMirror = false;
    std::unique_ptr<TArtStroke> FStroke;
    std::unique_ptr<TArtGlow> FGlow;
    std::int8_t FLetterSpacing = 0;
    TArtDepth FDepth;
    bool FColorGlyphs = false;
    TArtTextShape FTextShape;
};

// Label-level parameters, bound to the label that owns the object (not owned;
// must outlive it). FontEffect and BackColor are not fields: they read and
// write the label. Publishes nothing itself (TArtFontEffect does), so its
// DeclaredDefault is the empty one of TArtNotifyClass.
class TArtCustomParam : public TArtNotifyClass {
public:
    TArtCustomParam(IArtParamLabel* label, TNotifyEvent onChange = {});
    ~TArtCustomParam() override;
    std::string ClassName() const override { return "TArtCustomParam"; }
    // Copies Alignment, the spare byte, Transparent, Layout and the label
    // reference, then the background picture (its change event notifies
    // here, before BackGroundMode is copied), then BackGroundMode. After it,
    // BackColor and FontEffect use the source's label.
    void Assign(const TPersistent* source) override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(int value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(int value);

    // The owned holder; a change of it always notifies (no Enabled here).
    TPicture& BackGround() { return *FBackGround; }
    const TPicture& BackGround() const { return *FBackGround; }
    // Picture assignment into the owned holder; null clears it.
    void SetBackGround(const TPicture* value);
    TBackGroundMode BackGroundMode() const { return FBackGroundMode; }
    void SetBackGroundMode(int value);
    // True when the holder has no graphic or its graphic reports itself empty.
    bool IsBackGroundEmpty() const;

    // The effect of the label's engine. The write copies value into it by
    // Assign, then calls Changed.
    TArtEffect& FontEffect() const;
    void SetFontEffect(const TArtEffect* value);
    // The label's own Color. The write goes to the label's colour setter
    // (which turns ParentColor off and notifies the label); this object's
    // Changed is not called.
    TColor BackColor() const;
    void SetBackColor(TColor value);
    // BackColor needs storing only while the label's ParentColor is off.
    bool BackColorStored() const;

    IArtParamLabel* Label() const { return FLabel; }

private:
    // Attached to the holder's change event; ignores Sender.
    void PictureChanged(TObject* sender);
    // The label, or std::logic_error for an object built without one.
    IArtParamLabel& BoundLabel() const;

    TAlignment FAlignment = taLeftJustify;
    std::uint8_t FSpare = 0; // no property; copied by Assign, read by nothing
    bool FTransparent = false;
    TTextLayout FLayout = tlTop;
    IArtParamLabel* FLabel;
    std::unique_ptr<TPicture> FBackGround;
    TBackGroundMode FBackGroundMode = bmCenter;
};

// The type of the art label's Effect: publishes TArtCustomParam's properties.
class TArtFontEffect : public TArtCustomParam {
public:
    using TArtCustomParam::TArtCustomParam;
    std::string ClassName() const override { return "TArtFontEffect"; }

    static std::span<const TPublishedDefault> PublishedDefaults();
    static std::optional<std::int64_t> DeclaredDefault(std::string_view property);
};
