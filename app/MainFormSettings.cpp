// The two transfers between the controls and the art label: ApplySettings
// (controls to label, inside RefreshArt) and ShowSettings (effect model to
// controls, once at start-up).
#include "app/MainForms.h"

#include "app/Controls.h"
#include "app/MainFormGuards.h"
#include "artfont/ArtLabel.h"
#include "platform/QtBridge.h"

namespace {
// GradualComboBox lists the gradient styles in their own order; no selection
// (or anything past "Center to Left&Right") gives the last style.
TGradualStyle GradualStyleOfIndex(int index)
{
    // The cast stands in for a lookup, so the list's order and the enumeration's values must
    // agree; a style inserted in one needs the same place in the other.
    return index >= gsLeftToRight && index <= gsCenterToLR ? static_cast<TGradualStyle>(index) : gsCenterToTB;
}

int IndexOfGradualStyle(TGradualStyle style)
{
    // A value past gsCenterToTB has no item and gives -1, which clears the combo box;
    // GradualStyleOfIndex would read that back as gsCenterToTB.
    return style <= gsCenterToTB ? static_cast<int>(style) : -1;
}

// TextureComboBox puts "Normal" first, unlike the enumeration:
// Normal, Tile, Stretched, Center.
constexpr TTextureMode TextureModeOfItem[] = {tmNormal, tmTiled, tmStretched, tmCenter};

TTextureMode TextureModeOfIndex(int index)
{
    // Item 2 gives tmStretched. Item 0, no selection (-1) and anything above 3 give tmNormal
    // without touching the table, so the bounds must change along with it.
    return index >= 1 && index <= 3 ? TextureModeOfItem[index] : tmNormal;
}

// Searches the table that TextureModeOfIndex reads, so the two directions agree: tmTiled is found
// at 1, and 1 gives tmTiled again. A mode not in the table gives -1, no selection.
int IndexOfTextureMode(TTextureMode mode)
{
    for (int index = 0; index < 4; ++index) {
        if (TextureModeOfItem[index] == mode)
            return index;
    }
    return -1;
}

// Changes one bit and writes the whole set back, so the four calls in ApplySettings leave each
// other's bits alone: with bold set, turning italic on gives both.
void SetStyleBit(TFont& font, TFontStyle bit, bool on)
{
    font.SetStyle(on ? (font.Style() | bit) : (font.Style() & ~bit));
}
} // namespace

// Writes into the label's own model through references. Go through RefreshArt, which skips the
// transfer while FUpdating is up and otherwise holds that flag and a TRefreshBracket around it.
void TMainForm::ApplySettings()
{
    TArtLabel& label = *FArtLabel;
    label.SetCaption(FromQString(TextEdit->text()));

    TFont& font = label.Font();
    font.SetSize(SizeSpinEdit->Value());
    // The label takes the list's text, which may be a substitute; FontFaceName gives the face the
    // design asked for.
    font.SetName(FromQString(FontCombox->currentText())); // empty without a selection
    font.SetColor(TextColorShape->BrushColor());

    TArtFontEffect& params = label.Effect();
    params.SetBackColor(BackgroundColorShape->BrushColor());
    params.SetTransparent(TransparentCheckBox->isChecked());

    SetStyleBit(font, fsBold, BoldCheckBox->isChecked());
    SetStyleBit(font, fsItalic, ItalicCheckBox->isChecked());
    SetStyleBit(font, fsUnderline, UnderlineCheckBox->isChecked());
    SetStyleBit(font, fsStrikeOut, StrikeOutCheckBox->isChecked());

    TArtEffect& effect = params.FontEffect();
    TArtShadow& shadow = effect.Shadow();
    shadow.SetEnabled(ShadowCheckBox->isChecked());
    shadow.SetBlur(ShadowBlurSpinEdit->Value());
    shadow.SetColor(ShadowColorShape->BrushColor());
    shadow.SetAlpha(ShadowAlphaSpinEdit->Value());
    shadow.SetOffsetX(OffsetXSpinEdit->Value());
    shadow.SetOffsetY(OffsetYSpinEdit->Value());

    TArtGradual& gradual = effect.Gradual();
    gradual.SetEnabled(GradualCheckBox->isChecked());
    gradual.SetStartColor(StartColorShape->BrushColor());
    gradual.SetEndColor(EndColorShape->BrushColor());
    gradual.SetStyle(GradualStyleOfIndex(GradualComboBox->currentIndex()));

    // Only the switch and the mode travel here; the picture is assigned apart from this transfer,
    // through AssignTexturePicture.
    TArtTexture& texture = effect.Texture();
    texture.SetEnabled(TextureCheckBox->isChecked());
    texture.SetMode(TextureModeOfIndex(TextureComboBox->currentIndex()));

    effect.SetBlur(BlurSpinEdit->Value());
    effect.SetAlpha(AlphaSpinEdit->Value());
    effect.SetAngle(AngleSpinEdit->Value());
    effect.SetNoise(NoiseSpinEdit->Value());
    effect.SetSpray(SpraySpinEdit->Value());
    effect.SetOutline(OutlineCheckBox->isChecked());
    effect.SetHorzMirror(HorzMirrorCheckBox->isChecked());
    effect.SetVertMirror(VertMirrorCheckBox->isChecked());
    ApplyStrokeGlowSettings(effect);
}

void TMainForm::ShowSettings()
{
    // FormCreate ends its own guard before calling this, since with the flag still up nothing
    // would be copied.
    if (FUpdating)
        return;
    // Without the flag, the first spin box to change would run ApplySettings and overwrite model
    // values not yet read with the controls' old ones.
    const TFlagGuard updating(FUpdating);
    const TArtEffect& effect = FArtLabel->Effect().FontEffect();

    const TArtShadow& shadow = effect.Shadow();
    ShadowCheckBox->setChecked(shadow.Enabled());
    ShadowBlurSpinEdit->SetValue(shadow.Blur());
    ShadowColorShape->SetBrushColor(shadow.Color());
    ShadowAlphaSpinEdit->SetValue(shadow.Alpha());
    OffsetXSpinEdit->SetValue(shadow.OffsetX());
    OffsetYSpinEdit->SetValue(shadow.OffsetY());

    const TArtGradual& gradual = effect.Gradual();
    GradualCheckBox->setChecked(gradual.Enabled());
    StartColorShape->SetBrushColor(gradual.StartColor());
    EndColorShape->SetBrushColor(gradual.EndColor());
    GradualComboBox->setCurrentIndex(IndexOfGradualStyle(gradual.Style()));

    const TArtTexture& texture = effect.Texture();
    TextureCheckBox->setChecked(texture.Enabled());
    TextureComboBox->setCurrentIndex(IndexOfTextureMode(texture.Mode()));

    BlurSpinEdit->SetValue(effect.Blur());
    AlphaSpinEdit->SetValue(effect.Alpha());
    AngleSpinEdit->SetValue(effect.Angle());
    NoiseSpinEdit->SetValue(effect.Noise());
    SpraySpinEdit->SetValue(effect.Spray());
    OutlineCheckBox->setChecked(effect.Outline());
    HorzMirrorCheckBox->setChecked(effect.HorzMirror());
    VertMirrorCheckBox->setChecked(effect.VertMirror());

    // Each group's enabled state and swatch colours follow its switch.
    ShadowCheckBoxClick(ShadowCheckBox);
    // Called directly because setChecked emits toggled only on a change of state; a switch already
    // in the model's state would leave its group as it was.
    ShadowCheckBoxClick(GradualCheckBox);
    ShadowCheckBoxClick(TextureCheckBox);
    ShowStrokeGlowSettings(effect);
}
