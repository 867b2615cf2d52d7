#pragma once
#include <cstdint>
#include <string>

#include "factories/FactoryController.h"
#include "ui/Node.h"
#include "ui/ShownTime.h"

namespace ferro::ui {

class FactoryPanels;

// What one factory shows in the world, anchored at its map point and following the camera: the
// name plate and the two level buttons of an unlocked factory, or the locked view with its unlock
// offer. The rules keep the factory's view state; the plate copies it into its nodes.
//
// Nodes (id = factoryID), all under "World/Factory_<id>":
//   Factory_<id>_NamePlate            name + " #" + (id + 1)
//   Factory_<id>_ProductionButton     production time, bar = the running production
//     Factory_<id>_ProductionHighlight
//   Factory_<id>_SellButton           sell price
//     Factory_<id>_SellHighlight
//   Factory_<id>_LockedView
//     Factory_<id>_LockedNumber       "#" + place in the configuration
//     Factory_<id>_UnlockCost         "<sprite=0>$" + unlock cost
//     Factory_<id>_NextLook           shown on the next factory to unlock
//     Factory_<id>_UnlockOffer        the offer button (175 x 100), unlocks with cash
//     Factory_<id>_UnlockCoinsOffer   "<sprite=1>" + diamond cost, asks before it unlocks with
//                                     diamonds (the next factory only, affordable or not)
class FactoryPlate {
  public:
    static constexpr float kOfferWidth = 175;
    static constexpr float kOfferHeight = 100;

    FactoryPlate(FactoryPanels& pPanels, factories::FactoryController& pFactory);
    FactoryPlate(const FactoryPlate&) = delete;
    FactoryPlate& operator=(const FactoryPlate&) = delete;

    factories::FactoryController& factory;

    // Makes the nodes under the interface's world layer.
    void Build(Node& pWorldLayer, int pRealFactoryNumber);
    // Copies the factory's current view state. Only the running bar is written on a frame in which
    // nothing else the plate shows changed.
    void Refresh();

    Node* Root() const { return root_; }
    std::string NodeName(const char* pPart) const;

  private:
    // Everything the plate's nodes are made from, but the running bar.
    // The flags are put together in one word: a frame's inputs stay in registers up to the compare.
    struct Inputs {
        static constexpr std::uint32_t kUnlocked = 1u << 0;
        static constexpr std::uint32_t kNamePlateVisible = 1u << 1;
        static constexpr std::uint32_t kProductionHighlight = 1u << 2;
        static constexpr std::uint32_t kSellHighlight = 1u << 3;
        static constexpr std::uint32_t kLockedViewVisible = 1u << 4;
        static constexpr std::uint32_t kNextFactory = 1u << 5;
        static constexpr std::uint32_t kOfferVisible = 1u << 6;
        static constexpr std::uint32_t kUnlockOpen = 1u << 7;

        std::uint32_t flags = 0;
        std::uint64_t buttonTextChanges = 0;
        double unlockCost = 0;
        double unlockCostCoins = 0;

        bool Has(std::uint32_t pFlag) const { return (flags & pFlag) != 0; }
        // Costs by value, as the texts were kept: a cost that is no number is written anew.
        bool operator==(const Inputs& pOther) const {
            return flags == pOther.flags && buttonTextChanges == pOther.buttonTextChanges &&
                   unlockCost == pOther.unlockCost && unlockCostCoins == pOther.unlockCostCoins;
        }
    };
    Inputs ReadInputs() const;
    void Write(const Inputs& pInputs);
    void PressUnlockOffer();
    void PressUnlockCoinsOffer();

    FactoryPanels& panels_;
    Node* root_ = nullptr;
    Node* namePlate_ = nullptr;
    Node* productionButton_ = nullptr;
    Node* productionHighlight_ = nullptr;
    Node* sellButton_ = nullptr;
    Node* sellHighlight_ = nullptr;
    Node* lockedView_ = nullptr;
    Node* unlockCost_ = nullptr;
    Node* nextLook_ = nullptr;
    Node* unlockOffer_ = nullptr;
    Node* unlockCoinsOffer_ = nullptr;
    // The costs last written, so the texts are only rebuilt when they change.
    double shownUnlockCost_ = -1;
    double shownUnlockCostCoins_ = -1;
    Inputs shown_;
    bool shownKnown_ = false;
    // The running bar's fill last written.
    ShownNumber shownBar_;
};

}  // namespace ferro::ui
