// IArtParamLabel: what the label-level parameter object (TArtCustomParam,
// ArtParams.h) needs from the art label that owns it. The art label control
// implements it; the parameter object keeps a plain, non-owning pointer and
// must not outlive the label.
#pragma once

#include "platform/Types.h"

class TArtEffect;

class IArtParamLabel {
public:
    virtual ~IArtParamLabel() = default;
    // The label's own colour (BackColor of its parameter object).
    virtual TColor Color() const = 0;
    virtual bool ParentColor() const = 0;
    // No-op when equal; otherwise stores the colour, turns ParentColor off and
    // sends the label its colour-changed notification.
    virtual void SetColor(TColor color) = 0;
    // The effect of the label's engine (FontEffect of its parameter object).
    virtual TArtEffect& ArtEffect() = 0;
};
