/*
 * Implements the parameter objects behind art text: setters that store a value and report it, deep
 * copies between objects, and lookup of declared defaults. A setter cuts its int to the field's
 * width and hands it to SetField, whose call to the virtual Changed ends in the object's handler.
 * Sub-objects of an effect report to the effect, which then reports itself, so one change travels
 * up a chain of synchronous calls. Copies run from the base class down and write the fields
 * directly, so the scalars they copy raise no event. The default tables are separate constants and
 * play no part in construction.
 */
#include "engine/ArtParams.h"

#include "engine/ArtStrokeGlowParams.h"

#include <array>
#include <stdexcept>
#include <type_traits>

namespace {

// A setter's int cut to the field's width: the low 8 (or 16) bits, read as
// the field's type (modular conversion, so OffsetX 200 reads back -56).
template <class Field>
Field AtFieldWidth(int value)
{
    // An enum is cut at its underlying type first: for the byte-wide TGradualStyle, 257 becomes 1,
    // which is gsRightToLeft.
    if constexpr (std::is_enum_v<Field>)
        return static_cast<Field>(static_cast<std::underlying_type_t<Field>>(value));
    else
        return static_cast<Field>(value);
}

// Folds only the ASCII letters A to Z, so the result does not depend on the locale; other bytes
// must match exactly.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Returns the first row whose name matches. A row that declares no default hands back its own
// nullopt, so a caller cannot tell it from an unknown name.
std::optional<std::int64_t> FindDefault(std::span<const TPublishedDefault> table, std::string_view property)
{
    for (const TPublishedDefault& row : table)
        if (SameName(row.Name, property))
            return row.Default;
    return std::nullopt;
}

constexpr std::int64_t False = 0;

// The published-property metadata, in published order, inherited rows first.
constexpr std::array<TPublishedDefault, 1> EnabledDefaults{{
    {"Enabled", False},
}};
// Each table is complete in itself: the inherited Enabled row is repeated by hand, so a row added
// to EnabledDefaults has to be added to the descendants' tables too. The array size must equal the
// number of rows, as a larger one would compile and leave rows with empty names at the end.
constexpr std::array<TPublishedDefault, 6> ShadowDefaults{{
    {"Enabled", False},
    {"Blur", 80},
    {"Alpha", 70},
    {"Color", 4473924}, // 0x444444: not the 0x333333 a new shadow holds
    {"OffsetX", 2},
    {"OffsetY", 2},
}};
constexpr std::array<TPublishedDefault, 4> GradualDefaults{{
    {"Enabled", False},
    {"Style", gsLeftToRight},
    {"StartColor", clWhite},
    {"EndColor", clBlack},
}};
constexpr std::array<TPublishedDefault, 3> TextureDefaults{{
    {"Enabled", False},
    {"Mode", tmTiled},
    {"Picture", std::nullopt},
}};
// Stroke, glow, letter spacing, depth, text shape and colour glyphs have no row here, so a query
// for them gives nullopt.
constexpr std::array<TPublishedDefault, 11> EffectDefaults{{
    {"Shadow", std::nullopt},
    {"Gradual", std::nullopt},
    {"Texture", std::nullopt},
    {"Alpha", 100},
    {"Blur", 0},
    {"Angle", 0},
    {"Noise", 0},
    {"Spray", 0},
    {"Outline", False},
    {"HorzMirror", False},
    {"VertMirror", False},
}};
constexpr std::array<TPublishedDefault, 7> FontEffectDefaults{{
    {"Transparent", False},
    {"Layout", tlTop},
    {"Alignment", taLeftJustify},
    {"FontEffect", std::nullopt},
    {"BackColor", std::nullopt}, // stored while the label's ParentColor is off
    {"BackGround", std::nullopt},
    {"BackGroundMode", bmCenter},
}};

} // namespace

// --- TArtNotifyClass ------------------------------------------------------

TArtNotifyClass::TArtNotifyClass(TNotifyEvent onChange) : FOnChange(std::move(onChange)) {}

TArtNotifyClass::~TArtNotifyClass() = default;

// Reached first by the Assign of each class below, so a refused source throws before any field has
// changed. Related classes are accepted and share what they have in common: a TArtGradual assigned
// to a TArtShadow passes here, copies Enabled one level down and leaves the shadow's own fields
// alone.
void TArtNotifyClass::Assign(const TPersistent* source)
{
    // Its own part copies nothing; anything else (or nothing) is the
    // persistent default's to refuse.
    if (dynamic_cast<const TArtNotifyClass*>(source))
        return;
    TPersistent::Assign(source);
}

void TArtNotifyClass::Changed()
{
    CallHandler();
}

void TArtNotifyClass::CallHandler()
{
    if (!FOnChange)
        return;
    // A copy, so a handler that rebinds this slot does not destroy the code
    // that is running.
    const TNotifyEvent handler = FOnChange;
    handler(this);
}

void TArtNotifyClass::ChildChanged(TObject*)
{
    Changed();
}

std::span<const TPublishedDefault> TArtNotifyClass::PublishedDefaults()
{
    return {};
}

// Static functions are not virtual, so this body is tied to the table of its own class. That is
// why the classes with a table of their own repeat it instead of inheriting it.
std::optional<std::int64_t> TArtNotifyClass::DeclaredDefault(std::string_view property)
{
    return FindDefault(PublishedDefaults(), property);
}

// --- TArtEnabledClass -----------------------------------------------------

TArtEnabledClass::TArtEnabledClass(TNotifyEvent onChange) : TArtNotifyClass(std::move(onChange)) {}

void TArtEnabledClass::Assign(const TPersistent* source)
{
    TArtNotifyClass::Assign(source);
    if (const auto* other = dynamic_cast<const TArtEnabledClass*>(source))
        FEnabled = other->FEnabled;
}

// Values set while the switch is off are still stored, only silently. The handler hears of them
// when SetEnabled turns the switch on, so it should then read the whole object.
void TArtEnabledClass::Changed()
{
    if (FEnabled)
        TArtNotifyClass::Changed();
}

void TArtEnabledClass::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    // Stored before the call, so the handler already reads the new state.
    FEnabled = value;
    // Past Changed on purpose: switching off must notify as well.
    CallHandler();
}

std::span<const TPublishedDefault> TArtEnabledClass::PublishedDefaults()
{
    return EnabledDefaults;
}

std::optional<std::int64_t> TArtEnabledClass::DeclaredDefault(std::string_view property)
{
    return FindDefault(PublishedDefaults(), property);
}

// --- TArtShadow -----------------------------------------------------------

TArtShadow::TArtShadow(TNotifyEvent onChange) : TArtEnabledClass(std::move(onChange)) {}

void TArtShadow::Assign(const TPersistent* source)
{
    TArtEnabledClass::Assign(source);
    if (const auto* other = dynamic_cast<const TArtShadow*>(source)) {
        // Alpha is left out by design: the target keeps its own.
        FBlur = other->FBlur;
        FColor = other->FColor;
        FOffsetX = other->FOffsetX;
        FOffsetY = other->FOffsetY;
    }
}

// The comparison in SetField sees the cut value: on a shadow whose Blur is 80, SetBlur(336) is cut
// to 336 - 256 = 80 and neither stores nor notifies.
void TArtShadow::SetBlur(int value) { SetField(FBlur, AtFieldWidth<TBlurStrength>(value)); }
void TArtShadow::SetAlpha(int value) { SetField(FAlpha, AtFieldWidth<TAlpha>(value)); }
void TArtShadow::SetColor(TColor value) { SetField(FColor, value); }
void TArtShadow::SetOffsetX(int value) { SetField(FOffsetX, AtFieldWidth<TOffset>(value)); }
void TArtShadow::SetOffsetY(int value) { SetField(FOffsetY, AtFieldWidth<TOffset>(value)); }

std::span<const TPublishedDefault> TArtShadow::PublishedDefaults()
{
    return ShadowDefaults;
}

std::optional<std::int64_t> TArtShadow::DeclaredDefault(std::string_view property)
{
    return FindDefault(PublishedDefaults(), property);
}

// --- TArtGradual ----------------------------------------------------------

TArtGradual::TArtGradual(TNotifyEvent onChange) : TArtEnabledClass(std::move(onChange)) {}

void TArtGradual::Assign(const TPersistent* source)
{
    TArtEnabledClass::Assign(source);
    if (const auto* other = dynamic_cast<const TArtGradual*>(source)) {
        FStyle = other->FStyle;
        FStartColor = other->FStartColor;
        FEndColor = other->FEndColor;
    }
}

void TArtGradual::SetStyle(int value) { SetField(FStyle, AtFieldWidth<TGradualStyle>(value)); }
void TArtGradual::SetStartColor(TColor value) { SetField(FStartColor, value); }
void TArtGradual::SetEndColor(TColor value) { SetField(FEndColor, value); }

std::span<const TPublishedDefault> TArtGradual::PublishedDefaults()
{
    return GradualDefaults;
}

std::optional<std::int64_t> TArtGradual::DeclaredDefault(std::string_view property)
{
    return FindDefault(PublishedDefaults(), property);
}

// --- TArtTexture ----------------------------------------------------------

TArtTexture::TArtTexture(TNotifyEvent onChange)
    : TArtEnabledClass(std::move(onChange)), FPicture(std::make_unique<TPicture>())
{
    // Bound only once the holder exists. The binding keeps this object's address, and the holder
    // is owned here, so it goes away with the object it points to.
    FPicture->OnChange = TNotifyEvent::Bind(this, &TArtTexture::PictureChanged);
}

TArtTexture::~TArtTexture() = default;

void TArtTexture::Assign(const TPersistent* source)
{
    TArtEnabledClass::Assign(source);
    if (const auto* other = dynamic_cast<const TArtTexture*>(source)) {
        // Copied before the picture, so a handler run by the picture's change already sees the new
        // mode.
        FMode = other->FMode;
        FPicture->Assign(other->FPicture.get());
    }
}

void TArtTexture::SetPicture(const TPicture* value)
{
    // The holder's change event does the notifying.
    FPicture->Assign(value);
}

void TArtTexture::SetMode(int value) { SetField(FMode, AtFieldWidth<TTextureMode>(value)); }

// Goes through the gated Changed, so a picture loaded while the texture is off stays silent.
void TArtTexture::PictureChanged(TObject*)
{
    Changed();
}

std::span<const TPublishedDefault> TArtTexture::PublishedDefaults()
{
    return TextureDefaults;
}

std::optional<std::int64_t> TArtTexture::DeclaredDefault(std::string_view property)
{
    return FindDefault(PublishedDefaults(), property);
}

// --- TArtEffect -----------------------------------------------------------

TArtEffect::TArtEffect(TNotifyEvent onChange) : TArtNotifyClass(std::move(onChange))
{
    // A pointer to a virtual member: a descendant's ChildChanged is the one
    // that runs.
    auto child = [this] { return TNotifyEvent::Bind<TArtNotifyClass>(this, &TArtNotifyClass::ChildChanged); };
    // A change to the shadow's Blur runs SetField, the shadow's gated Changed, this effect's
    // ChildChanged and its Changed, and only then the effect's own handler.
    FShadow = std::make_unique<TArtShadow>(child());
    FGradual = std::make_unique<TArtGradual>(child());
    FTexture = std::make_unique<TArtTexture>(child());
    FStroke = std::make_unique<TArtStroke>(child());
    FGlow = std::make_unique<TArtGlow>(child());
}

// Defined here because the header only forward-declares TArtStroke and TArtGlow, and deleting them
// needs their full types. The resets also fix the order of destruction, which would otherwise be
// the reverse of the member declarations.
TArtEffect::~TArtEffect()
{
    FShadow.reset();
    FGradual.reset();
    FTexture.reset();
    FStroke.reset();
    FGlow.reset();
}

void TArtEffect::Assign(const TPersistent* source)
{
    TArtNotifyClass::Assign(source);
    if (const auto* other = dynamic_cast<const TArtEffect*>(source)) {
        FAlpha = other->FAlpha;
        FBlur = other->FBlur;
        FNoise = other->FNoise;
        FOutline = other->FOutline;
        FHorzMirror = other->FHorzMirror;
        FVertMirror = other->FVertMirror;
        FSpray = other->FSpray;
        FAngle = other->FAngle;
        // The target's shadow keeps its own Alpha here as well: copying an effect whose shadow has
        // Alpha 40 onto one with 70 leaves 70.
        FShadow->Assign(other->FShadow.get());
        FGradual->Assign(other->FGradual.get());
        // With the texture enabled, its picture copy can call this effect's handler from here,
        // while the fields below still hold their old values.
        FTexture->Assign(other->FTexture.get());
        FLetterSpacing = other->FLetterSpacing;
        FColorGlyphs = other->FColorGlyphs;
        FStroke->Assign(other->FStroke.get());
        FGlow->Assign(other->FGlow.get());
        FDepth = other->FDepth;
        FTextShape = other->FTextShape;
    }
}

// The copy itself is silent, so Changed is called here. It is the effect's own, with no gate or
// comparison: the handler runs even when the shadow is off or nothing differed.
void TArtEffect::SetShadow(const TArtShadow* value)
{
    FShadow->Assign(value);
    Changed();
}

void TArtEffect::SetGradual(const TArtGradual* value)
{
    FGradual->Assign(value);
    Changed();
}

// An enabled texture can reach the handler twice, once from the picture copy and once from the
// Changed below.
void TArtEffect::SetTexture(const TArtTexture* value)
{
    FTexture->Assign(value);
    Changed();
}

void TArtEffect::SetAlpha(int value) { SetField(FAlpha, AtFieldWidth<TAlpha>(value)); }
void TArtEffect::SetBlur(int value) { SetField(FBlur, AtFieldWidth<TBlurStrength>(value)); }
// Angle is cut to 16 bits, not 8: 65626 is stored as 90, while 400 stays 400 although it lies
// above AngleMax.
void TArtEffect::SetAngle(int value) { SetField(FAngle, AtFieldWidth<TAngle>(value)); }
void TArtEffect::SetNoise(int value) { SetField(FNoise, AtFieldWidth<std::uint8_t>(value)); }
void TArtEffect::SetSpray(int value) { SetField(FSpray, AtFieldWidth<TSprayRange>(value)); }
void TArtEffect::SetOutline(bool value) { SetField(FOutline, value); }
void TArtEffect::SetHorzMirror(bool value) { SetField(FHorzMirror, value); }
void TArtEffect::SetVertMirror(bool value) { SetField(FVertMirror, value); }

std::span<const TPublishedDefault> TArtEffect::PublishedDefaults()
{
    return EffectDefaults;
}

std::optional<std::int64_t> TArtEffect::DeclaredDefault(std::string_view property)
{
    return FindDefault(PublishedDefaults(), property);
}

// --- TArtCustomParam ------------------------------------------------------

TArtCustomParam::TArtCustomParam(IArtParamLabel* label, TNotifyEvent onChange)
    : TArtNotifyClass(std::move(onChange)), FLabel(label), FBackGround(std::make_unique<TPicture>())
{
    FBackGround->OnChange = TNotifyEvent::Bind(this, &TArtCustomParam::PictureChanged);
}

TArtCustomParam::~TArtCustomParam() = default;

void TArtCustomParam::Assign(const TPersistent* source)
{
    TArtNotifyClass::Assign(source);
    if (const auto* other = dynamic_cast<const TArtCustomParam*>(source)) {
        FAlignment = other->FAlignment;
        FSpare = other->FSpare;
        FTransparent = other->FTransparent;
        FLayout = other->FLayout;
        // Rebound before the picture is copied, so a handler called by that copy reads BackColor
        // and FontEffect from the source's label. A source without a label leaves this object
        // without one too.
        FLabel = other->FLabel;
        // Notifies through PictureChanged, before the mode below is copied.
        FBackGround->Assign(other->FBackGround.get());
        FBackGroundMode = other->FBackGroundMode;
    }
}

void TArtCustomParam::SetAlignment(int value) { SetField(FAlignment, AtFieldWidth<TAlignment>(value)); }
void TArtCustomParam::SetTransparent(bool value) { SetField(FTransparent, value); }
void TArtCustomParam::SetLayout(int value) { SetField(FLayout, AtFieldWidth<TTextLayout>(value)); }

void TArtCustomParam::SetBackGround(const TPicture* value)
{
    // The holder's change event does the notifying.
    FBackGround->Assign(value);
}

void TArtCustomParam::SetBackGroundMode(int value)
{
    SetField(FBackGroundMode, AtFieldWidth<TBackGroundMode>(value));
}

bool TArtCustomParam::IsBackGroundEmpty() const
{
    return FBackGround->Empty();
}

TArtEffect& TArtCustomParam::FontEffect() const
{
    return BoundLabel().ArtEffect();
}

// Throws through BoundLabel before copying when there is no label. The values land in the label's
// effect, not in this object, and the Changed below tells this object's handler, which is separate
// from the effect's.
void TArtCustomParam::SetFontEffect(const TArtEffect* value)
{
    FontEffect().Assign(value);
    Changed();
}

TColor TArtCustomParam::BackColor() const
{
    return BoundLabel().Color();
}

void TArtCustomParam::SetBackColor(TColor value)
{
    // The label reacts to its own colour change; no Changed here.
    BoundLabel().SetColor(value);
}

// Tests the pointer itself instead of using BoundLabel, so an object without a label answers false
// where BackColor would throw.
bool TArtCustomParam::BackColorStored() const
{
    return FLabel && !FLabel->ParentColor();
}

void TArtCustomParam::PictureChanged(TObject*)
{
    Changed();
}

IArtParamLabel& TArtCustomParam::BoundLabel() const
{
    // ClassName is virtual, so the message names the actual class, such as TArtFontEffect.
    if (!FLabel)
        throw std::logic_error(ClassName() + " is bound to no label");
    return *FLabel;
}

// --- TArtFontEffect -------------------------------------------------------

std::span<const TPublishedDefault> TArtFontEffect::PublishedDefaults()
{
    return FontEffectDefaults;
}

// Without this function the name would resolve to the one in TArtNotifyClass, which searches an
// empty table and finds no default for any property.
std::optional<std::int64_t> TArtFontEffect::DeclaredDefault(std::string_view property)
{
    return FindDefault(PublishedDefaults(), property);
}
