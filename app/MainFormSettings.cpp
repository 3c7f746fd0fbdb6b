// The two transfers between the controls and the art label, both through the
// binding table (DesignBindings.h): ApplySettings (the controls' design to
// the label, inside RefreshArt) and ShowSettings (the start-up design into
// the controls, once at start-up).
#include "app/MainForms.h"

#include "app/DesignBindings.h"
#include "app/DesignState.h"
#include "app/FontFeaturesPage.h"
#include "app/MainFormGuards.h"
#include "engine/TextFit.h"
#include "engine/ArtLabel.h"
#include "engine/ArtStrokeGlowParams.h"
#include "engine/DesignParams.h"
#include "document/DesignTable.h"
#include "platform/QtBridge.h"

namespace {
// The colour the engine's model starts a switched group's swatch with: what
// the swatch parks while its switch is off, and shows once it is turned on.
TColor ModelColour(const TArtEffect& effect, const TDesignRow& row)
{
    if (&row == DesignRowOf(&TDesign::StartColor))
        return effect.Gradual().StartColor();
    if (&row == DesignRowOf(&TDesign::EndColor))
        return effect.Gradual().EndColor();
    if (&row == DesignRowOf(&TDesign::ShadowColor))
        return effect.Shadow().Color();
    if (&row == DesignRowOf(&TDesign::StrokeColor))
        return effect.Stroke().Color();
    if (&row == DesignRowOf(&TDesign::GlowColor))
        return effect.Glow().Color();
    return 0;
}
} // namespace

void TMainForm::ApplySettings()
{
    // A fixed image's text wrapped and shrunk to its room (TextFit.h).
    const TDesign design = FitDesignToImage(DesignShown(*this)).Design;
    TArtLabel& label = *FArtLabel;
    label.SetCaption(FromQString(design.Text));
    // Drawn with the family the list shows (empty without a selection).
    ApplyDesignFont(design, FontCombox->currentText(), label.Font());
    if (FFontFeatures)
        FFontFeatures->ShowAxesOf(FontCombox->currentText(), design.Bold, design.Italic);
    TArtFontEffect& params = label.Effect();
    const TArtLabelLook look = DesignLook(design);
    params.SetBackColor(look.Color);
    params.SetTransparent(look.Transparent);
    ApplyDesignEffect(design, params.FontEffect());
}

void TMainForm::ShowSettings()
{
    if (FUpdating)
        return;
    const TFlagGuard updating(FUpdating);
    // Every switch starts off, its swatch parking the model's colour.
    const TDesign startUp;
    const TArtEffect& effect = FArtLabel->Effect().FontEffect();
    TDesignState state;
    state.Design = startUp;
    for (const TDesignBinding& binding : DesignBindings()) {
        state.Exact << (binding.Kind == TBindingKind::ValueBox || binding.Kind == TBindingKind::ImageValueBox
                            ? VisitField(*binding.Row, startUp, [](const auto& value) {
                                  if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>)
                                      return QString::number(value);
                                  else
                                      return QString();
                              })
                            : QString());
        state.Parked.push_back(binding.Kind == TBindingKind::Swatch ? ModelColour(effect, *binding.Row)
                                                                   : ParkedColour(binding, *this));
    }
    WriteDesignState(*this, state);
}
