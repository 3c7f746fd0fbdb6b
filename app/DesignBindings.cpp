/*
 * Ties each bound field of a design to the control or window state that holds it, and copies
 * values both ways according to the binding's kind. DesignShown reads the window into a new design
 * through Read. ShowDesignAsLoaded goes the other way in a fixed order of steps, writing most
 * fields through WriteAsLoaded and handing the image part its fields in one step. RestoreBinding
 * puts a single binding back exactly, with the help of the text and parked colour that ExactText
 * and ParkedColour give. All of them work from the one static table in Bindings, and the kind of a
 * binding must fit both its field's type and its control's class.
 */
#include "app/DesignBindings.h"

#include "app/Controls.h"
#include "app/DepthEffectsPages.h"
#include "app/FontFeaturesPage.h"
#include "app/MainFormGuards.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "app/TextBox.h"
#include "app/TextLayoutControls.h"
#include "engine/ArtLabel.h"
#include "document/DesignTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <array>
#include <cassert>
#include <variant>

namespace {
using K = TBindingKind;

// A binding's row, found once by its member.
template <typename T>
const TDesignRow* Row(T TDesign::*member)
{
    // The functions below dereference a binding's row without a check, so a field missing from the
    // design table is caught here, while the table is being built.
    const TDesignRow* row = DesignRowOf(member);
    assert(row);
    return row;
}

// The control is looked up at each call rather than stored, as the one static table serves
// whichever form is passed in. The member is pasted in as text, so it may be a chain such as
// ImagePart().SizeModeComboBox.
#define LETTRIVEX_CONTROL(member) [](const TMainForm& f) -> QWidget* { return f.member; }
#define LETTRIVEX_BIND(field, kind, member) TDesignBinding{Row(&TDesign::field), K::kind, LETTRIVEX_CONTROL(member)}
// The final true marks a swatch whose tag holds a second, parked colour beside the one it shows.
// ParkedColour reads that tag and RestoreBinding writes it back.
#define LETTRIVEX_PARKED(field, member) TDesignBinding{Row(&TDesign::field), K::Swatch, LETTRIVEX_CONTROL(member), true}
// These fields have no control of their own: Read and the writers go to the form for them, and
// ControlPresent counts them as present.
#define LETTRIVEX_PICTURE(field, kind) TDesignBinding{Row(&TDesign::field), K::kind, nullptr}
// The control's name is turned into a string and looked up in the depth pages' hash. The result is
// null until TDepthEffectsPages::AddTo has run, and DesignShown and ShowDesignAsLoaded then pass
// over the field.
#define LETTRIVEX_DEPTH(field, kind, name)                                                                             \
    TDesignBinding{Row(&TDesign::field), K::kind,                                                                      \
                   [](const TMainForm& f) { return TDepthEffectsPages::Control(f, QStringLiteral(#name)); }}

// The order counts: DesignShown reads in it, and LoadSteps appends the fields it does not name in
// it. A new field needs its row here to be read or loaded at all.
const std::vector<TDesignBinding>& Bindings()
{
    static const std::vector<TDesignBinding> bindings{
        LETTRIVEX_BIND(Text, TextBox, TextEdit),
        // Before the face, so a restore lists the file's family before it is looked up.
        LETTRIVEX_PICTURE(FontFile, FontFile),
        LETTRIVEX_BIND(Font, FaceList, FontCombox),
        LETTRIVEX_BIND(Size, ValueBox, SizeSpinEdit),
        LETTRIVEX_BIND(Bold, CheckBox, BoldCheckBox),
        LETTRIVEX_BIND(Italic, CheckBox, ItalicCheckBox),
        LETTRIVEX_BIND(Underline, CheckBox, UnderlineCheckBox),
        LETTRIVEX_BIND(StrikeOut, CheckBox, StrikeOutCheckBox),
        LETTRIVEX_BIND(Outline, CheckBox, OutlineCheckBox),
        LETTRIVEX_BIND(HorzMirror, CheckBox, HorzMirrorCheckBox),
        LETTRIVEX_BIND(VertMirror, CheckBox, VertMirrorCheckBox),
        LETTRIVEX_BIND(Angle, ValueBox, AngleSpinEdit),
        LETTRIVEX_BIND(Blur, ValueBox, BlurSpinEdit),
        LETTRIVEX_BIND(Noise, ValueBox, NoiseSpinEdit),
        LETTRIVEX_BIND(Alpha, ValueBox, AlphaSpinEdit),
        LETTRIVEX_BIND(Spray, ValueBox, SpraySpinEdit),
        LETTRIVEX_BIND(Texture, CheckBox, TextureCheckBox),
        LETTRIVEX_BIND(TextureStyle, ListItem, TextureComboBox),
        LETTRIVEX_BIND(TextColor, Swatch, TextColorShape),
        LETTRIVEX_BIND(Transparent, CheckBox, TransparentCheckBox),
        // Parks the person's colour while Transparent is ticked.
        TDesignBinding{Row(&TDesign::BackgroundColor), K::BackgroundSwatch, LETTRIVEX_CONTROL(BackgroundColorShape), true},
        LETTRIVEX_BIND(Gradual, CheckBox, GradualCheckBox),
        LETTRIVEX_PARKED(StartColor, StartColorShape),
        LETTRIVEX_PARKED(EndColor, EndColorShape),
        LETTRIVEX_BIND(GradualLayout, ListItem, GradualComboBox),
        LETTRIVEX_BIND(Shadow, CheckBox, ShadowCheckBox),
        LETTRIVEX_PARKED(ShadowColor, ShadowColorShape),
        LETTRIVEX_BIND(ShadowBlur, ValueBox, ShadowBlurSpinEdit),
        LETTRIVEX_BIND(ShadowAlpha, ValueBox, ShadowAlphaSpinEdit),
        LETTRIVEX_BIND(OffsetX, ValueBox, OffsetXSpinEdit),
        LETTRIVEX_BIND(OffsetY, ValueBox, OffsetYSpinEdit),
        LETTRIVEX_BIND(LetterSpacing, ValueBox, SpacingSpinEdit),
        LETTRIVEX_BIND(Stroke, CheckBox, StrokeCheckBox),
        LETTRIVEX_PARKED(StrokeColor, StrokeColorShape),
        LETTRIVEX_BIND(StrokeWidth, ValueBox, StrokeWidthSpinEdit),
        LETTRIVEX_BIND(Glow, CheckBox, GlowCheckBox),
        LETTRIVEX_PARKED(GlowColor, GlowColorShape),
        LETTRIVEX_BIND(GlowSize, ValueBox, GlowSizeSpinEdit),
        LETTRIVEX_BIND(GlowStrength, ValueBox, GlowStrengthSpinEdit),
        LETTRIVEX_BIND(SizeMode, SizeModeList, ImagePart().SizeModeComboBox),
        LETTRIVEX_BIND(ImageWidth, ImageValueBox, ImagePart().WidthSpinEdit),
        LETTRIVEX_BIND(ImageHeight, ImageValueBox, ImagePart().HeightSpinEdit),
        LETTRIVEX_BIND(ImageMargin, ImageValueBox, ImagePart().MarginSpinEdit),
        LETTRIVEX_BIND(ImageScale, ScaleList, ImagePart().ScaleComboBox),
        LETTRIVEX_BIND(BackgroundPath, BackgroundPath, ImagePart().BackgroundButton),
        LETTRIVEX_BIND(BackgroundMode, BackgroundMode, ImagePart().BackgroundModeComboBox),
        LETTRIVEX_PICTURE(BackgroundPicture, BackgroundPicture),
        LETTRIVEX_BIND(TexturePath, TexturePath, Image),
        LETTRIVEX_PICTURE(TexturePicture, TexturePicture),
        LETTRIVEX_BIND(EmojiTakeFill, CheckBox, FontFeatures()->EmojiTakeFillCheckBox),
        LETTRIVEX_BIND(Ligatures, CheckBox, FontFeatures()->LigaturesCheckBox),
        LETTRIVEX_BIND(SmallCaps, CheckBox, FontFeatures()->SmallCapsCheckBox),
        LETTRIVEX_BIND(Figures, ListItem, FontFeatures()->FiguresComboBox),
        LETTRIVEX_BIND(StylisticSets, TextBox, FontFeatures()->StylisticSetsEdit),
        LETTRIVEX_BIND(WeightAxis, ValueBox, FontFeatures()->WeightSpinEdit),
        LETTRIVEX_BIND(WidthAxis, ValueBox, FontFeatures()->WidthSpinEdit),
        // The print resolution, in the image group's print row (PrintSizeBox.h).
        TDesignBinding{Row(&TDesign::Dpi), K::ValueBox,
                       [](const TMainForm& f) -> QWidget* { return f.findChild<TSpinEdit*>(QStringLiteral("DpiSpinEdit")); }},
        // Lines, path, warp and fitting.
        LETTRIVEX_BIND(TextAlign, ListItem, TextLayout().AlignComboBox),
        LETTRIVEX_BIND(LineSpacing, ValueBox, TextLayout().LineSpacingSpinEdit),
        LETTRIVEX_BIND(ShrinkToFit, CheckBox, TextLayout().ShrinkToFitCheckBox),
        LETTRIVEX_BIND(Wrap, CheckBox, TextLayout().WrapCheckBox),
        LETTRIVEX_BIND(PathShape, ListItem, TextLayout().PathShapeComboBox),
        LETTRIVEX_BIND(PathRadius, ValueBox, TextLayout().PathRadiusSpinEdit),
        LETTRIVEX_BIND(PathSide, ListItem, TextLayout().PathSideComboBox),
        LETTRIVEX_BIND(PathStartAngle, ValueBox, TextLayout().StartAngleSpinEdit),
        LETTRIVEX_BIND(WaveAmplitude, ValueBox, TextLayout().WaveAmplitudeSpinEdit),
        LETTRIVEX_BIND(WaveLength, ValueBox, TextLayout().WaveLengthSpinEdit),
        LETTRIVEX_BIND(Warp, ListItem, TextLayout().WarpComboBox),
        LETTRIVEX_BIND(WarpAmount, ValueBox, TextLayout().WarpAmountSpinEdit),
        // The depth effects' pages (DepthEffectsPages.h), each control by its name.
        LETTRIVEX_DEPTH(Bevel, CheckBox, BevelCheckBox),
        LETTRIVEX_DEPTH(BevelStyle, ListItem, BevelStyleComboBox),
        LETTRIVEX_DEPTH(BevelTechnique, ListItem, BevelTechniqueComboBox),
        LETTRIVEX_DEPTH(BevelSize, ValueBox, BevelSizeSpinEdit),
        LETTRIVEX_DEPTH(BevelDepth, ValueBox, BevelDepthSpinEdit),
        LETTRIVEX_DEPTH(BevelSoften, ValueBox, BevelSoftenSpinEdit),
        LETTRIVEX_DEPTH(BevelDirection, ListItem, BevelDirectionComboBox),
        LETTRIVEX_DEPTH(LightAngle, ValueBox, LightAngleSpinEdit),
        LETTRIVEX_DEPTH(LightAltitude, ValueBox, LightAltitudeSpinEdit),
        LETTRIVEX_DEPTH(BevelHighlightColor, Swatch, BevelHighlightColorShape),
        LETTRIVEX_DEPTH(BevelHighlightOpacity, ValueBox, BevelHighlightOpacitySpinEdit),
        LETTRIVEX_DEPTH(BevelShadowColor, Swatch, BevelShadowColorShape),
        LETTRIVEX_DEPTH(BevelShadowOpacity, ValueBox, BevelShadowOpacitySpinEdit),
        LETTRIVEX_DEPTH(InnerShadow, CheckBox, InnerShadowCheckBox),
        LETTRIVEX_DEPTH(InnerShadowColor, Swatch, InnerShadowColorShape),
        LETTRIVEX_DEPTH(InnerShadowOpacity, ValueBox, InnerShadowOpacitySpinEdit),
        LETTRIVEX_DEPTH(InnerShadowAngle, ValueBox, InnerShadowAngleSpinEdit),
        LETTRIVEX_DEPTH(InnerShadowDistance, ValueBox, InnerShadowDistanceSpinEdit),
        LETTRIVEX_DEPTH(InnerShadowSize, ValueBox, InnerShadowSizeSpinEdit),
        LETTRIVEX_DEPTH(InnerShadowChoke, ValueBox, InnerShadowChokeSpinEdit),
        LETTRIVEX_DEPTH(InnerGlow, CheckBox, InnerGlowCheckBox),
        LETTRIVEX_DEPTH(InnerGlowColor, Swatch, InnerGlowColorShape),
        LETTRIVEX_DEPTH(InnerGlowOpacity, ValueBox, InnerGlowOpacitySpinEdit),
        LETTRIVEX_DEPTH(InnerGlowSize, ValueBox, InnerGlowSizeSpinEdit),
        LETTRIVEX_DEPTH(InnerGlowChoke, ValueBox, InnerGlowChokeSpinEdit),
        LETTRIVEX_DEPTH(InnerGlowSource, ListItem, InnerGlowSourceComboBox),
        LETTRIVEX_DEPTH(StrokePosition, ListItem, StrokePositionComboBox),
        LETTRIVEX_DEPTH(Stroke2, CheckBox, Stroke2CheckBox),
        LETTRIVEX_DEPTH(Stroke2Color, Swatch, Stroke2ColorShape),
        LETTRIVEX_DEPTH(Stroke2Width, ValueBox, Stroke2WidthSpinEdit),
        LETTRIVEX_DEPTH(Extrude, CheckBox, ExtrudeCheckBox),
        LETTRIVEX_DEPTH(ExtrudeLength, ValueBox, ExtrudeLengthSpinEdit),
        LETTRIVEX_DEPTH(ExtrudeAngle, ValueBox, ExtrudeAngleSpinEdit),
        LETTRIVEX_DEPTH(ExtrudeFrontColor, Swatch, ExtrudeFrontColorShape),
        LETTRIVEX_DEPTH(ExtrudeBackColor, Swatch, ExtrudeBackColorShape),
        LETTRIVEX_DEPTH(ExtrudeShading, ListItem, ExtrudeShadingComboBox),
        LETTRIVEX_DEPTH(Reflection, CheckBox, ReflectionCheckBox),
        LETTRIVEX_DEPTH(ReflectionHeight, ValueBox, ReflectionHeightSpinEdit),
        LETTRIVEX_DEPTH(ReflectionGap, ValueBox, ReflectionGapSpinEdit),
        LETTRIVEX_DEPTH(ReflectionOpacity, ValueBox, ReflectionOpacitySpinEdit),
        LETTRIVEX_DEPTH(GradientStops, TextBox, GradientStopsEdit),
        LETTRIVEX_DEPTH(GradientAngle, ValueBox, GradientAngleSpinEdit),
        LETTRIVEX_DEPTH(GradientRadial, CheckBox, GradientRadialCheckBox),
        LETTRIVEX_DEPTH(GradientCentreX, ValueBox, GradientCentreXSpinEdit),
        LETTRIVEX_DEPTH(GradientCentreY, ValueBox, GradientCentreYSpinEdit),
        LETTRIVEX_DEPTH(GradientRadius, ValueBox, GradientRadiusSpinEdit),
    };
    return bindings;
}
#undef LETTRIVEX_CONTROL
#undef LETTRIVEX_BIND
#undef LETTRIVEX_PARKED
#undef LETTRIVEX_PICTURE
#undef LETTRIVEX_DEPTH

// The image part's bindings: a load hands them to the image part together.
bool InImagePart(TBindingKind kind)
{
    // DesignShown passes over these kinds while the form has no image part, and LoadSteps leaves
    // them to its single ImagePart step. The texture's kinds are not among them, as the form
    // itself holds the texture.
    switch (kind) {
    case K::SizeModeList:
    case K::ImageValueBox:
    case K::ScaleList:
    case K::BackgroundPath:
    case K::BackgroundMode:
    case K::BackgroundPicture:
        return true;
    default:
        return false;
    }
}

// The row's member is a variant of member pointers, and std::get throws if it holds another type
// than T. A binding's kind therefore has to match its field: CheckBox a bool, ValueBox and
// ListItem an int, TextBox a QString.
template <typename T>
T& Field(TDesign& design, const TDesignRow& row)
{
    return design.*std::get<T TDesign::*>(row.Member);
}

template <typename T>
const T& Field(const TDesign& design, const TDesignRow& row)
{
    return design.*std::get<T TDesign::*>(row.Member);
}

// The cast is unchecked, so the binding's kind must name the real class of the control. A missing
// control comes back null, and callers use the result at once, so ControlPresent has to be asked
// first.
template <typename Control>
Control* ControlOf(const TDesignBinding& binding, const TMainForm& form)
{
    return static_cast<Control*>(binding.Control(form));
}

// A text box's text: the design's text box of lines, or a one-line box.
QString BoxText(const TDesignBinding& binding, const TMainForm& form)
{
    // Both sorts of box share the kind TextBox, so the class is asked at run time; whatever is not
    // a TTextBox is taken to be a QLineEdit.
    QWidget* control = binding.Control(form);
    if (const auto* lines = qobject_cast<const TTextBox*>(control))
        return lines->text();
    return static_cast<const QLineEdit*>(control)->text();
}

void SetBoxText(const TDesignBinding& binding, const TMainForm& form, const QString& text)
{
    // The same choice as in BoxText, so text goes back into the box it was read from.
    QWidget* control = binding.Control(form);
    if (auto* lines = qobject_cast<TTextBox*>(control))
        lines->setText(text);
    else
        static_cast<QLineEdit*>(control)->setText(text);
}

// A picture the window holds, as a design holds it: a clone sharing its pixels.
TDesignPicture Shared(const TPicture& picture)
{
    // A design stands for "no picture" with a null pointer rather than an empty picture, and
    // WriteAsLoaded tests for exactly that.
    if (picture.Empty())
        return nullptr;
    auto copy = std::make_shared<TPicture>();
    copy->Assign(&picture);
    return copy;
}

// Gives the texture held by the label's font effect, not the copy in the picture box; Read takes
// the design's texture from here.
TPicture& TextureOf(const TMainForm& form)
{
    return form.ArtLabel()->Effect().FontEffect().Texture().Picture();
}

// Copies one field from the window into the design. The control must exist, which DesignShown
// checks before it calls.
void Read(const TDesignBinding& binding, const TMainForm& form, TDesign& design)
{
    const TDesignRow& row = *binding.Row;
    switch (binding.Kind) {
    case K::TextBox:
        Field<QString>(design, row) = BoxText(binding, form);
        break;
    case K::FaceList:
        Field<QString>(design, row) = form.FontFaceName();
        break;
    case K::ValueBox:
        Field<int>(design, row) = ControlOf<TSpinEdit>(binding, form)->Value();
        break;
    case K::ImageValueBox:
        // The image boxes are held to the row's range when read: with a range of 1 to 500, a box
        // at 700 is read as 500. The box itself is not changed, and ExactText still gives what it
        // shows.
        Field<int>(design, row) = std::clamp(ControlOf<TSpinEdit>(binding, form)->Value(), row.Min, row.Max);
        break;
    case K::CheckBox:
        Field<bool>(design, row) = ControlOf<QCheckBox>(binding, form)->isChecked();
        break;
    case K::ListItem:
        // With nothing selected the index is -1, and it is stored as it is. Writing -1 back clears
        // the selection again.
        Field<int>(design, row) = ControlOf<QComboBox>(binding, form)->currentIndex();
        break;
    case K::SizeModeList:
        // The index doubles as the enum's value. No selection, -1, becomes 0, so the cast gets
        // nothing outside 0 to the row's maximum.
        Field<TDesignSizeMode>(design, row) =
            static_cast<TDesignSizeMode>(std::clamp(ControlOf<QComboBox>(binding, form)->currentIndex(), 0, row.Max));
        break;
    case K::ScaleList:
        // The list counts from 0 and the scale from 1, so the first item is scale 1. No selection
        // gives -1 + 1 = 0, which the clamp raises to 1.
        Field<int>(design, row) = std::clamp(ControlOf<QComboBox>(binding, form)->currentIndex() + 1, 1, kWindowScaleMax);
        break;
    case K::Swatch:
        Field<int>(design, row) = ControlOf<TShape>(binding, form)->BrushColor();
        break;
    case K::BackgroundSwatch: {
        // Transparency parks the person's colour in the swatch's tag.
        const TShape* swatch = ControlOf<TShape>(binding, form);
        Field<int>(design, row) = form.TransparentCheckBox->isChecked() ? TColor(swatch->Tag()) : swatch->BrushColor();
        break;
    }
    case K::TexturePath:
        // The picture box's hint is where the window keeps the texture's path; WriteAsLoaded puts
        // it there.
        Field<QString>(design, row) = form.Image->Hint();
        break;
    case K::TexturePicture:
        Field<TDesignPicture>(design, row) = Shared(TextureOf(form));
        break;
    case K::BackgroundPath:
        Field<QString>(design, row) = form.ImagePart().BackgroundPath();
        break;
    case K::BackgroundMode:
        // No selection counts as mode 0.
        Field<int>(design, row) = std::max(ControlOf<QComboBox>(binding, form)->currentIndex(), 0);
        break;
    case K::BackgroundPicture:
        // The background comes from the label's effect, while its path comes from the image part.
        Field<TDesignPicture>(design, row) = Shared(form.ArtLabel()->Effect().BackGround());
        break;
    case K::FontFile:
        Field<QString>(design, row) = form.FontFile();
        break;
    }
}

// A load's write of one binding outside the image part, as a person's change.
void WriteAsLoaded(const TDesignBinding& binding, TMainForm& form, const TDesign& design)
{
    const TDesignRow& row = *binding.Row;
    switch (binding.Kind) {
    case K::TextBox:
        SetBoxText(binding, form, Field<QString>(design, row));
        break;
    case K::FaceList:
        // Looks the face up among the listed families, so a face from a font file needs the
        // FontFile binding written first; LoadSteps keeps that order.
        form.SelectFontFace(Field<QString>(design, row));
        break;
    case K::ValueBox:
        ControlOf<TSpinEdit>(binding, form)->SetValue(Field<int>(design, row));
        break;
    case K::CheckBox:
        ControlOf<QCheckBox>(binding, form)->setChecked(Field<bool>(design, row));
        break;
    case K::ListItem:
        ControlOf<QComboBox>(binding, form)->setCurrentIndex(Field<int>(design, row)); // out of range: no selection
        break;
    case K::Swatch:
        // A load sets only the colour shown and leaves the tag alone; RestoreBinding sets both.
        ControlOf<TShape>(binding, form)->SetBrushColor(Field<int>(design, row));
        break;
    case K::BackgroundSwatch: {
        // The colour goes in before the transparency box, whose handler parks
        // or restores it. A box that is ticked and stays ticked fires
        // nothing, so the colour is parked here as the handler would.
        TShape* swatch = ControlOf<TShape>(binding, form);
        const TColor colour = Field<int>(design, row);
        if (design.Transparent && form.TransparentCheckBox->isChecked())
            swatch->SetTag(colour);
        else
            swatch->SetBrushColor(colour);
        break;
    }
    case K::TexturePath:
        // A path whose picture cannot be read stays in the hint, so the next
        // save keeps it.
        form.Image->SetHint(Field<QString>(design, row));
        break;
    case K::TexturePicture:
        // A null picture changes nothing here, as the DropTexture step has already emptied the
        // picture box and the texture.
        if (const TDesignPicture& picture = Field<TDesignPicture>(design, row)) {
            // As ImageClick does: the same picture for the picture box and the texture.
            form.Image->Picture().Assign(picture.get());
            form.AssignTexturePicture(picture.get());
            // The hint is shown only once a picture is in. A path without a picture stays stored
            // but hidden, because DropTexture turned the hint off.
            form.Image->SetShowHint(true);
        }
        break;
    case K::FontFile:
        form.SetFontFile(Field<QString>(design, row));
        break;
    default:
        break; // the image part's, written together
    }
}

// A load's steps: a binding, or one of the steps that are not a single field.
enum class TStep { Binding, DropTexture, ImagePart };
struct TLoadStep {
    TStep Step;
    // Set for Binding steps only; the other two leave it null, and ShowDesignAsLoaded does not
    // read it for them.
    const TDesignRow* Row = nullptr;
};

// Rows are compared by address, which works because the steps and the bindings both get theirs
// from Row. ShowDesignAsLoaded uses the result without a null check, so a field named in LoadSteps
// must also have a binding.
const TDesignBinding* BindingOf(const TDesignRow* row)
{
    for (const TDesignBinding& binding : Bindings())
        if (binding.Row == row)
            return &binding;
    return nullptr;
}

// The order in which a load has always set the controls, each control's
// events drawing from the window's random generator in this sequence. A
// binding this list does not name is set after all of them, in the window's
// order.
std::vector<TLoadStep> LoadSteps()
{
    // The parameter is auto because the fields differ in type, and with them the type of the
    // member pointer.
    const auto b = [](auto member) { return TLoadStep{TStep::Binding, Row(member)}; };
    std::vector<TLoadStep> steps{
        // The font file lists its family before the face is looked up.
        b(&TDesign::Text), b(&TDesign::FontFile), b(&TDesign::Font), b(&TDesign::Size), b(&TDesign::Bold), b(&TDesign::Italic),
        b(&TDesign::Outline), b(&TDesign::StrikeOut), b(&TDesign::Underline), b(&TDesign::HorzMirror),
        b(&TDesign::VertMirror),
        // The texture comes only from the design: the current one goes first.
        TLoadStep{TStep::DropTexture}, b(&TDesign::Texture), b(&TDesign::TexturePath), b(&TDesign::TextureStyle),
        b(&TDesign::TexturePicture),
        b(&TDesign::TextColor), b(&TDesign::BackgroundColor), b(&TDesign::Transparent),
        // Each switch before its colours, so the swatches end up showing the design's.
        b(&TDesign::Shadow), b(&TDesign::ShadowColor), b(&TDesign::ShadowBlur), b(&TDesign::ShadowAlpha),
        b(&TDesign::OffsetX), b(&TDesign::OffsetY),
        b(&TDesign::Gradual), b(&TDesign::StartColor), b(&TDesign::EndColor), b(&TDesign::GradualLayout),
        b(&TDesign::Blur), b(&TDesign::Alpha), b(&TDesign::Angle), b(&TDesign::Noise), b(&TDesign::Spray),
        // The image's size, scale and background picture.
        TLoadStep{TStep::ImagePart},
        b(&TDesign::LetterSpacing), b(&TDesign::Stroke), b(&TDesign::StrokeColor), b(&TDesign::StrokeWidth),
        b(&TDesign::Glow), b(&TDesign::GlowColor), b(&TDesign::GlowSize), b(&TDesign::GlowStrength),
    };
    // Adds the bindings not named above, so a new one is loaded without a change to the list. Dpi
    // and the depth effects' fields come in this way, in the order of the table.
    for (const TDesignBinding& binding : Bindings()) {
        // The image part's fields count as listed, since the ImagePart step writes them together.
        // The steps without a row hold null and so match no binding.
        const bool listed = InImagePart(binding.Kind) || std::any_of(steps.begin(), steps.end(), [&](const TLoadStep& s) {
                                return s.Row == binding.Row;
                            });
        if (!listed)
            steps.push_back(TLoadStep{TStep::Binding, binding.Row});
    }
    return steps;
}
} // namespace

// The span looks into the static table, so callers may keep it without copying.
std::span<const TDesignBinding> DesignBindings()
{
    return Bindings();
}

bool ControlPresent(const TDesignBinding& binding, const TMainForm& form)
{
    // A binding without a control function counts as present, because its value lives in the form.
    // Otherwise the function is called, and a null control means the page that holds it has not
    // been made yet.
    return !binding.Control || binding.Control(form);
}

TDesign DesignShown(const TMainForm& form)
{
    // Starts from the default values, which is what a field keeps when its control is passed over.
    TDesign design;
    // For the image part's kinds the form is asked first whether it has that part, and only then
    // is the control looked up, because the lookup itself goes through ImagePart().
    for (const TDesignBinding& binding : Bindings()) {
        // The image part comes last at start-up; until then its fields keep
        // their start-up values.
        if ((InImagePart(binding.Kind) && !form.HasImagePart()) || !ControlPresent(binding, form))
            continue;
        Read(binding, form, design);
    }
    return design;
}

QString ExactText(const TDesignBinding& binding, const TMainForm& form)
{
    // A box's text can differ from its value, for instance while a number is half typed, so a
    // restore needs the text as well. The other kinds get an empty string, which RestoreBinding
    // does not use for them.
    if (binding.Kind == K::ValueBox || binding.Kind == K::ImageValueBox)
        return ControlOf<TSpinEdit>(binding, form)->Text();
    return {};
}

TColor ParkedColour(const TDesignBinding& binding, const TMainForm& form)
{
    // The zero for a binding that does not park is only a filler: RestoreBinding takes the parked
    // colour just for swatches that have one.
    return binding.Parks ? TColor(ControlOf<TShape>(binding, form)->Tag()) : TColor(0);
}

// Writes the whole design into the window step by step. The caller's holds function tells whether
// the design's source had a given field; it is asked only for rows marked KeepsValue, and the
// other rows are written whatever the design contains.
void ShowDesignAsLoaded(TMainForm& form, const TDesign& design, const std::function<bool(const TDesignRow&)>& holds)
{
    // The order does not depend on the form or the design, so it is worked out once, on the first
    // call.
    static const std::vector<TLoadStep> steps = LoadSteps();
    for (const TLoadStep& step : steps) {
        switch (step.Step) {
        case TStep::DropTexture:
            // Clears all the places that hold the texture: the effect's picture, the picture box,
            // and the hint with its path. Without this a design that has no texture would leave
            // the previous one standing, since WriteAsLoaded skips a null picture.
            form.AssignTexturePicture(nullptr);
            form.Image->Picture().Clear();
            form.Image->SetShowHint(false);
            form.Image->SetHint(QString());
            break;
        case TStep::ImagePart:
            // The size, scale and background fields go over in one call, at this point in the
            // order; WriteAsLoaded does nothing for their kinds.
            form.ImagePart().ShowDesign(design);
            break;
        case TStep::Binding:
            if (step.Row->Missing == TMissingKey::KeepsValue && !holds(*step.Row))
                break; // older files lack it: the control keeps its value
            // A control that is not there yet is passed over and the load goes on with the next
            // step.
            if (ControlPresent(*BindingOf(step.Row), form))
                WriteAsLoaded(*BindingOf(step.Row), form, design);
            break;
        }
    }
}

// Puts one binding back as it stood rather than as a load would set it. The design gives the
// field's value, while exact and parked carry what a design has no room for: the text in a value
// box and the second colour of a swatch. The control must be present.
void RestoreBinding(const TDesignBinding& binding, TMainForm& form, const TDesign& design, const QString& exact,
                    TColor parked)
{
    const TDesignRow& row = *binding.Row;
    switch (binding.Kind) {
    case K::ValueBox:
    case K::ImageValueBox:
        // The text goes back instead of the number, so an unfinished or out-of-range entry returns
        // just as it was.
        ControlOf<TSpinEdit>(binding, form)->SetText(exact);
        break;
    case K::SizeModeList:
        // A load leaves this list to the image part; a restore sets it directly, and the scale
        // list below likewise.
        ControlOf<QComboBox>(binding, form)->setCurrentIndex(static_cast<int>(Field<TDesignSizeMode>(design, row)));
        break;
    case K::ScaleList:
        // Undoes the + 1 in Read: scale 1 is the item at index 0.
        ControlOf<QComboBox>(binding, form)->setCurrentIndex(Field<int>(design, row) - 1);
        break;
    case K::Swatch:
        // The shown colour comes from the design and the parked one from the caller, so both
        // halves of the swatch return.
        ControlOf<TShape>(binding, form)->SetBrushColor(Field<int>(design, row));
        if (binding.Parks)
            ControlOf<TShape>(binding, form)->SetTag(parked);
        break;
    case K::BackgroundSwatch: {
        TShape* swatch = ControlOf<TShape>(binding, form);
        const TColor colour = Field<int>(design, row);
        // This mirrors Read, which takes the tag when the background is transparent and the brush
        // when it is not. With Transparent on, the design's colour is parked in the tag and the
        // swatch shows clBtnFace; with it off, the design's colour is shown and the tag gets the
        // parked one.
        swatch->SetTag(design.Transparent ? colour : parked);
        swatch->SetBrushColor(design.Transparent ? clBtnFace : colour);
        break;
    }
    case K::TexturePicture: {
        // Unlike a load, this passes a null picture on as well, because no DropTexture step has
        // gone before.
        const TDesignPicture& picture = Field<TDesignPicture>(design, row);
        form.Image->Picture().Assign(picture.get());
        form.AssignTexturePicture(picture.get());
        break;
    }
    case K::BackgroundPath:
    // Restoring the path or the mode alone therefore changes nothing; both wait for the
    // BackgroundPicture binding.
    case K::BackgroundMode:
        break; // with the picture
    case K::BackgroundPicture:
        // Takes the whole design, not just this field, because the path and the mode go back in
        // the same call.
        form.ImagePart().RestoreBackground(design);
        break;
    default:
        // Text boxes, the face, check boxes, plain lists, the texture's path and the font file
        // have nothing beyond the design's value to bring back, so the load's way of writing
        // serves for them too.
        WriteAsLoaded(binding, form, design);
        break;
    }
}
