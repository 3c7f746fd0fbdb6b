// TFlagGuard: raises a flag for the guard's lifetime and lowers it however
// the scope ends (re-entrancy guards such as a control's "painting" or the
// window's "updating").
#pragma once

class TFlagGuard {
public:
    explicit TFlagGuard(bool& flag)
        : FFlag(flag)
    {
        FFlag = true;
    }
    ~TFlagGuard() { FFlag = false; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& FFlag;
};
