// Scope guards of the main window: its FUpdating flag and the art label's
// update bracket are restored however a transfer ends.
#pragma once

#include "platform/FlagGuard.h"

#include <exception>

// Brackets a batch of writes to a label: BeginUpdate now; at the end
// EndUpdate, then one rebuild request with Changed. When the batch is already
// failing, the request still runs (the label shows what was applied) but an
// error of its own is dropped, so the first error is the one reported.
template <class Label>
class TRefreshBracket {
public:
    explicit TRefreshBracket(Label& label)
        : FLabel(label)
        , FExceptionsOnEntry(std::uncaught_exceptions())
    {
        FLabel.BeginUpdate();
    }
    ~TRefreshBracket() noexcept(false)
    {
        FLabel.EndUpdate();
        if (std::uncaught_exceptions() == FExceptionsOnEntry) {
            FLabel.Changed();
            return;
        }
        try {
            FLabel.Changed();
        } catch (...) {
        }
    }
    TRefreshBracket(const TRefreshBracket&) = delete;
    TRefreshBracket& operator=(const TRefreshBracket&) = delete;

private:
    Label& FLabel;
    int FExceptionsOnEntry;
};

// An update bracket without a rebuild request: for writes that a following
// transfer will show.
template <class Label>
class TUpdateBracket {
public:
    explicit TUpdateBracket(Label& label)
        : FLabel(label)
    {
        FLabel.BeginUpdate();
    }
    ~TUpdateBracket() { FLabel.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    Label& FLabel;
};
