/*
 * Completes the managers that ReadManagers stored by adding their colours, checks every factory's
 * chosen manager against that roster, and reads the optional booster offers into world_. The
 * colour pass walks the JSON array and world_.managers side by side by index, so the roster must
 * already be read and still be in file order. ReadColour serves it as a helper that treats an
 * absent colour as success.
 */
#include <string>

#include "factories/WorldFileLoader.h"

// The roster's looks, each factory's first manager, and the shop's booster offers.
namespace ferro::factories {

using nlohmann::json;
using SIGN = platform::JsonReader::SIGN;

// An absent key returns true and leaves pOut alone, so the value already in the field stands. A
// key that is present must hold a valid colour, and pOut is written only once all six digits have
// passed.
bool WorldFileLoader::ReadColour(const json& pObject, const std::string& pPath, const char* pName,
                                 unsigned& pOut) {
    std::string colour;
    const json* value = read_.Member(pObject, pPath, pName, false);
    if (value == nullptr) return true;
    // Marked as required because the key is known to exist at this point; a value of the wrong
    // type is then an error and not an omission.
    if (!read_.Text(pObject, pPath, pName, colour, true)) return false;
    unsigned rgb = 0;
    bool ok = colour.size() == 7 && colour[0] == '#';
    for (std::size_t k = 1; ok && k < colour.size(); ++k) {
        const char c = colour[k];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        ok = digit >= 0;
        rgb = rgb * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
    }
    if (!ok)
        return read_.Fail(platform::JsonReader::Join(pPath, pName),
                          "expected a colour \"#RRGGBB\", got " + Quote(colour));
    pOut = rgb;
    return true;
}

bool WorldFileLoader::ReadManagerLooks(const json& pRoot) {
    const json* managers = read_.Member(pRoot, "", "managers", true);
    if (managers == nullptr || !read_.Array(*managers, "/managers")) return false;
    // Index i means the same manager in both lists, since ReadManagers appends one record per
    // array element.
    for (std::size_t i = 0; i < managers->size() && i < world_.managers.size(); ++i) {
        const std::string path = platform::JsonReader::Join("/managers", i);
        ManagerInfo& manager = world_.managers[i];
        if (!ReadColour((*managers)[i], path, "skin", manager.skinColour) ||
            !ReadColour((*managers)[i], path, "hair", manager.hairColour) ||
            !ReadColour((*managers)[i], path, "shirt", manager.shirtColour))
            return false;
    }
    // A factory's first manager must be one of the roster.
    for (const FactoryEntry& entry : entries_) {
        // The harbour is left out because MakeFactories gives it manager -1 whatever its entry
        // says.
        if (entry.isHarbour) continue;
        bool known = false;
        // An entry that omits managerID carries the default 1, so a roster without id 1 fails for
        // such a factory.
        for (const ManagerInfo& manager : world_.managers) known = known || manager.id == entry.managerID;
        if (!known)
            return read_.Fail(entry.path + "/managerID",
                              "manager " + std::to_string(entry.managerID) + " is not in the roster");
    }
    return true;
}

// Without the key the world simply gets no offers from here, and the load goes on.
bool WorldFileLoader::ReadBoosterOffers(const json& pRoot) {
    const json* offers = read_.Member(pRoot, "", "boosterOffers", false);
    if (offers == nullptr) return true;
    if (!read_.Array(*offers, "/boosterOffers")) return false;
    for (std::size_t i = 0; i < offers->size(); ++i) {
        const json& value = (*offers)[i];
        const std::string path = platform::JsonReader::Join("/boosterOffers", i);
        if (!read_.Object(value, path)) return false;
        BoosterOfferInfo offer;
        std::string type;
        if (!read_.Text(value, path, "type", type, true)) return false;
        // The match is exact and case-sensitive: "SPEED" is accepted, "speed" is an error.
        if (type == "DOUBLE")
            offer.boosterType = core::BOOSTERTYPE::DOUBLE;
        else if (type == "SPEED")
            offer.boosterType = core::BOOSTERTYPE::SPEED;
        else if (type == "REDUCE")
            offer.boosterType = core::BOOSTERTYPE::REDUCE;
        else if (type == "PRODUCTION")
            offer.boosterType = core::BOOSTERTYPE::PRODUCTION;
        else
            return read_.Fail(
                path + "/type",
                "expected \"DOUBLE\", \"SPEED\", \"REDUCE\" or \"PRODUCTION\", got " + Quote(type));
        // Two fields differ in name from their keys: minutes is stored in timeAdd and must be
        // above 0, and diamondCost is stored in coinCost and may be 0. A skillID may be left out,
        // and -1 is the lowest value accepted.
        if (!read_.Number(value, path, "minutes", offer.timeAdd, true, SIGN::POSITIVE) ||
            !read_.Int(value, path, "diamondCost", offer.coinCost, true, 0) ||
            !read_.Int(value, path, "skillID", offer.skillID, false, -1) ||
            !read_.Text(value, path, "priceLabel", offer.priceLabel, false, false))
            return false;
        world_.boosterOffers.push_back(std::move(offer));
    }
    return true;
}

}  // namespace ferro::factories
