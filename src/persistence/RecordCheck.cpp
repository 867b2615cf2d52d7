#include "persistence/RecordCheck.h"

#include <charconv>

#include "persistence/MyLiveTimer.h"
#include "persistence/MyTimer.h"
#include "persistence/RecordJson.h"
#include "persistence/Records.h"

namespace ferro::persistence {

namespace {

bool StartsWith(const std::string& pText, const std::string& pPrefix) {
    return pText.size() >= pPrefix.size() && pText.compare(0, pPrefix.size(), pPrefix) == 0;
}

bool AllDigits(const std::string& pText, std::size_t pFrom) {
    if (pFrom >= pText.size()) return false;
    for (std::size_t i = pFrom; i < pText.size(); ++i)
        if (pText[i] < '0' || pText[i] > '9') return false;
    return true;
}

// A key made of a fixed prefix and a world number.
bool IsWorldKey(const std::string& pKey, const std::string& pPrefix) {
    return StartsWith(pKey, pPrefix) && AllDigits(pKey, pPrefix.size());
}

// "HarbourOrder_" + harbour name + "_W" + world number; the name is whatever the world calls it.
bool IsHarbourOrderKey(const std::string& pKey) {
    const std::string prefix = "HarbourOrder_";
    if (!StartsWith(pKey, prefix)) return false;
    const auto world = pKey.rfind("_W");
    return world != std::string::npos && world >= prefix.size() && AllDigits(pKey, world + 2);
}

bool IsBoosterKey(const std::string& pKey) {
    return pKey == "Boost_IncomeBoost" || pKey == "Boost_SpeedBoost" || pKey == "Boost_ReduceBoost" ||
           pKey == "Boost_ProduceBoost";
}

bool CheckWholeNumber(const std::string& pValue, std::string& pReason) {
    int value = 0;
    const char* end = pValue.data() + pValue.size();
    const auto result = std::from_chars(pValue.data(), end, value);
    if (!pValue.empty() && result.ec == std::errc() && result.ptr == end) return true;
    pReason = "value " + RecordJson::Quote(pValue) + " is not a whole number";
    return false;
}

}  // namespace

bool CheckRecord(const std::string& pKey, const std::string& pValue, std::string& pReason) {
    if (pKey == "Settings") return SettingsSaveClass().ReadText(pValue, pReason);
    if (pKey == "General") return GeneralSaveClass().ReadText(pValue, pReason);
    if (IsWorldKey(pKey, "W_")) return SaveWorldClass().ReadText(pValue, pReason);
    if (pKey == "Session") return CheckWholeNumber(pValue, pReason);
    if (pKey == "GDPR") {
        if (pValue == "True") return true;
        pReason = "value " + RecordJson::Quote(pValue) + ", expected \"True\"";
        return false;
    }
    if (IsWorldKey(pKey, "IdleTimer_W") || IsWorldKey(pKey, "MegaUpgrade_W") || IsBoosterKey(pKey))
        return MyTimer::CheckRecord(pValue, pReason);
    if (IsHarbourOrderKey(pKey)) return MyLiveTimer::CheckRecord(pValue, pReason);
    return true;
}

}  // namespace ferro::persistence
