#pragma once
#include <vector>

#include "platform/RecordedHistory.h"

namespace ferro::core {

enum class CURRENCY { CASH, DIAMONDS, STARS };

// What the game core asks of the heads-up display: refresh a currency's text, bounce its icon.
// The interface tree implements it; headless runs record the calls.
class HudView {
  public:
    virtual ~HudView() = default;
    virtual void RefreshCurrencyText(CURRENCY pCurrency) = 0;
    virtual void BounceCurrencyIcon(CURRENCY pCurrency) = 0;
};

class RecordingHud : public HudView {
  public:
    struct Call {
        bool bounce;
        CURRENCY currency;
    };
    void RefreshCurrencyText(CURRENCY pCurrency) override {
        platform::RecordRecent(calls, Call{false, pCurrency});
    }
    void BounceCurrencyIcon(CURRENCY pCurrency) override {
        platform::RecordRecent(calls, Call{true, pCurrency});
    }
    std::vector<Call> calls;
};

}  // namespace ferro::core
