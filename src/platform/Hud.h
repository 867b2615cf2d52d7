#pragma once
#include <vector>

namespace ferro::platform {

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
    void RefreshCurrencyText(CURRENCY pCurrency) override { calls.push_back({false, pCurrency}); }
    void BounceCurrencyIcon(CURRENCY pCurrency) override { calls.push_back({true, pCurrency}); }
    std::vector<Call> calls;
};

}  // namespace ferro::platform
