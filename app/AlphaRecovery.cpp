// The art label's picture with its alpha recovered (engine/ArtAlphaRecovery.h).
#include "app/AlphaRecovery.h"

#include "app/MainFormGuards.h"
#include "engine/ArtLabel.h"
#include "platform/Random.h"

#include <cstdint>

namespace {

// Puts the label's transparency back however the renders end.
class TransparencyRestorer {
public:
    TransparencyRestorer(TArtFontEffect& effect, bool value)
        : FEffect(effect)
        , FValue(value)
    {
    }
    ~TransparencyRestorer() { FEffect.SetTransparent(FValue); }
    TransparencyRestorer(const TransparencyRestorer&) = delete;
    TransparencyRestorer& operator=(const TransparencyRestorer&) = delete;

private:
    TArtFontEffect& FEffect;
    bool FValue;
};

} // namespace

QImage RenderArtWithAlpha(TArtLabel& label, int clientWidth, int clientHeight)
{
    TArtFontEffect& effect = label.Effect();
    TBitmap overBlack;
    TBitmap overWhite;
    {
        // The bracket keeps the two transparency changes from rebuilding the
        // label on screen.
        const TUpdateBracket<TArtLabel> bracket(label);
        const TransparencyRestorer restore(effect, effect.Transparent());
        effect.SetTransparent(true);
        // Both renders must draw the same spray and noise.
        TRandom& random = label.ArtFont().Random();
        const std::uint32_t seed = random.Seed();
        label.RenderImage(overBlack, clientWidth, clientHeight, clBlack);
        random.SetSeed(seed);
        label.RenderImage(overWhite, clientWidth, clientHeight, clWhite);
    }
    return RecoverAlpha(overBlack, overWhite);
}
