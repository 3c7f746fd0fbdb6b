/*
 * Turns the main window into one comparable value and back by walking the binding table. Capturing
 * adds one exact text and one parked colour per binding, so position i in both lists means row i
 * of the table, which the comparisons and the write-back rely on. Writing back restores the
 * controls in silence and then sets by hand the enabled states their events would have set;
 * ShowDesign adds the transfer.
 */
#include "app/DesignState.h"

#include "app/Controls.h"
#include "app/DesignBindings.h"
#include "app/MainFormImage.h"
#include "app/MainForms.h"
#include "document/DesignTable.h"

#include <QSignalBlocker>

#include <memory>
#include <utility>

namespace {
// The image part is made last at start-up: until then its bindings reach
// nothing, nor do those of a part added after it (ControlPresent).
bool Unreachable(const TDesignBinding& binding, const TMainForm& form)
{
    if (form.HasImagePart())
        return !ControlPresent(binding, form);
    switch (binding.Kind) {
    case TBindingKind::SizeModeList:
    case TBindingKind::ImageValueBox:
    case TBindingKind::ScaleList:
    case TBindingKind::BackgroundPath:
    case TBindingKind::BackgroundMode:
    case TBindingKind::BackgroundPicture:
        return true;
    default:
        return !ControlPresent(binding, form);
    }
}

// Whether a binding's field or exact text differs.
bool Differs(std::size_t i, const TDesignState& a, const TDesignState& b)
{
    const TDesignBinding& binding = DesignBindings()[i];
    // Reading past the end of Exact gives an empty text, so a shorter list compares as if its
    // missing entries were empty. Parked colours are left to OnlyDifferingField.
    return !SameField(*binding.Row, a.Design, b.Design) || a.Exact.value(qsizetype(i)) != b.Exact.value(qsizetype(i));
}

// Compares pixels: a fresh capture of an unchanged picture is swapped for the earlier state's,
// which is what makes the two share it. With no earlier state, the captured one stays.
void LendPicture(TDesignPicture& now, const TDesignPicture* before)
{
    if (before && SamePixels(now, *before))
        now = *before;
}
} // namespace

// Stricter than FirstDifference: states that differ just in a parked colour or the hint are
// unequal here, yet have no row to name.
bool operator==(const TDesignState& a, const TDesignState& b)
{
    return a.Design == b.Design && a.Exact == b.Exact && a.Parked == b.Parked && a.PictureShown == b.PictureShown;
}

// Takes OnlyDifferingField's result as it comes: its -1 gives false.
bool IsTypedField(int binding)
{
    const auto bindings = DesignBindings();
    return binding >= 0 && binding < int(bindings.size()) && bindings[binding].Row->Typed;
}

TDesignState CaptureDesign(const TMainForm& form, const TDesignState* previous)
{
    TDesignState state;
    state.Design = DesignShown(form);
    for (const TDesignBinding& binding : DesignBindings()) {
        const bool reachable = !Unreachable(binding, form);
        // An unreachable binding still adds an entry, or later rows would slip out of step with
        // the table.
        state.Exact << (reachable ? ExactText(binding, form) : QString());
        state.Parked.push_back(reachable ? ParkedColour(binding, form) : 0);
    }
    state.PictureShown = form.Image->ShowHint();
    LendPicture(state.Design.TexturePicture, previous ? &previous->Design.TexturePicture : nullptr);
    LendPicture(state.Design.BackgroundPicture, previous ? &previous->Design.BackgroundPicture : nullptr);
    return state;
}

void WriteDesignState(TMainForm& form, const TDesignState& state)
{
    // The controls' own events stay silent: the group switches would park
    // colours again, and each box would run a transfer of its own.
    std::vector<std::unique_ptr<QSignalBlocker>> silence;
    // The blockers live until the function returns, so they also cover the enabling below.
    for (const TDesignBinding& binding : DesignBindings())
        if (binding.Control && !Unreachable(binding, form))
            silence.push_back(std::make_unique<QSignalBlocker>(binding.Control(form)));
    const auto bindings = DesignBindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (Unreachable(bindings[i], form))
            continue;
        RestoreBinding(bindings[i], form, state.Design, state.Exact.value(qsizetype(i)),
                       i < state.Parked.size() ? state.Parked[i] : 0);
    }

    // Must follow the restore loop, as it reads the ticks written there.
    const std::pair<QCheckBox*, QWidget*> groups[] = {
        {form.ShadowCheckBox, form.ShadowGroupBox},   {form.GradualCheckBox, form.GradualGroupBox},
        {form.TextureCheckBox, form.TextureGroupBox}, {form.StrokeCheckBox, form.StrokeGroupBox},
        {form.GlowCheckBox, form.GlowGroupBox}};
    for (const auto& [groupSwitch, group] : groups) {
        // The switch is a child of its own group; disabling it with the rest would leave an
        // unticked group that nobody could tick again. Direct children are enough, as Qt disables
        // their descendants with them.
        for (QWidget* child : group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child != groupSwitch)
                child->setEnabled(groupSwitch->isChecked());
        }
    }
    // The image's boxes are enabled by its size mode.
    if (form.HasImagePart())
        form.ImagePart().SetSettings(form.ImagePart().Settings());
    const bool transparent = form.TransparentCheckBox->isChecked();
    form.BackgroundColorLabel->setEnabled(!transparent);
    form.BackgroundColorShape->setEnabled(!transparent);
    form.Image->SetShowHint(state.PictureShown);
}

void ShowDesign(TMainForm& form, const TDesignState& state)
{
    WriteDesignState(form, state);
    form.TextEditChange(); // the one transfer, the one rebuild
}

QString FirstDifference(const TDesignState& a, const TDesignState& b)
{
    const auto bindings = DesignBindings();
    for (std::size_t i = 0; i < bindings.size(); ++i)
        if (Differs(i, a, b))
            return QString::fromStdU16String(bindings[i].Row->Name);
    return {};
}

int OnlyDifferingField(const TDesignState& a, const TDesignState& b)
{
    if (a.Parked != b.Parked || a.PictureShown != b.PictureShown)
        return -1;
    int only = -1;
    const auto bindings = DesignBindings();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (!Differs(i, a, b))
            continue;
        // With rows 2 and 5 differing, only is 2 when row 5 is reached, and the answer is -1
        // without looking further.
        if (only >= 0)
            return -1;
        only = static_cast<int>(i);
    }
    return only;
}
