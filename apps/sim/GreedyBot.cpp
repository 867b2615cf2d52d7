#include "GreedyBot.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <tuple>
#include <vector>

#include "SimSession.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/Scene.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "harbour/HarbourController.h"
#include "harbour/StockPopUpModel.h"
#include "platform/Bits.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"
#include "session/IntroManager.h"
#include "ui/FactoryPanels.h"
#include "ui/FactoryPopUp.h"
#include "ui/Node.h"
#include "ui/PopUpCatalogue.h"
#include "ui/PopUpIdle.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayBase.h"
#include "ui/PopUpStock.h"
#include "ui/WorldUi.h"

namespace ferro::sim {

namespace {

using factories::FactoryController;
using factories::FACTORYSTATE;

// The product-2 maker turns one box in five into product 3.
constexpr int kSplitProduct = 2;
constexpr int kSplitOffProduct = 3;
constexpr double kSplitOffShare = 0.2;
// How long a level panel may take to appear after its button was pressed.
constexpr double kPanelWaitSeconds = 1.0;
constexpr double kOverlayWaitSeconds = 3.0;

bool IsUnlockedMaker(const FactoryController* pFactory) {
    return pFactory != nullptr && !pFactory->isHarbour && pFactory->state == FACTORYSTATE::UNLOCKED;
}

ui::Node* FindVisible(ui::Node& pNode, const std::string& pName) {
    if (!pNode.visible) return nullptr;
    if (pNode.name == pName && pNode.pressable && pNode.IsEffectivelyEnabled()) return &pNode;
    for (const auto& child : pNode.Children())
        if (ui::Node* found = FindVisible(*child, pName)) return found;
    return nullptr;
}

std::string PlateNode(const FactoryController& pFactory, const char* pPart) {
    return "Factory_" + std::to_string(pFactory.factoryProductionValues.factoryID) + "_" + pPart;
}

}  // namespace

std::string GreedyBot::OpenWorld(session::GameSession& pSession, float pFrameSeconds) {
    for (int frame = 0; pSession.Intro() != nullptr; ++frame) {
        if (!pSession.loadError().empty()) return pSession.loadError();
        if (pSession.QuitRequested()) return "the game quit before the world opened";
        if (frame >= kIntroFrameLimit) return "the world did not open";
        pSession.Frame(pFrameSeconds);
        if (pSession.Intro() != nullptr && pSession.Intro()->ConsentShown() &&
            !pSession.Press("AcceptButton"))
            return "the consent dialog could not be accepted";
    }
    if (pSession.World() == nullptr || pSession.Ui() == nullptr) return "the world has no interface";
    return "";
}

GreedyBot::GreedyBot(session::GameSession& pSession)
    : session_(pSession),
      skills_(pSession, [this](const std::string& pName) { return Press(pName); }),
      boosts_([this](const std::string& pName) { return Find(pName); },
              [this](ui::Node* pNode, const std::string& pName) { return Press(pNode, pName); }) {}

void GreedyBot::Frame(float pFrameSeconds) {
    clock_ += pFrameSeconds;
    sinceDecision_ += pFrameSeconds;
    if (sinceDecision_ < kDecisionSeconds) return;
    sinceDecision_ = 0;
    // A prestige brings a new world: nothing of the old one's panel is left to work through.
    if (session_.World() != scene_) panel_ = PanelVisit{};
    scene_ = session_.World();
    ui_ = session_.Ui();
    if (scene_ == nullptr || ui_ == nullptr) return;
    Decide();
}

ui::Node* GreedyBot::Find(const std::string& pName, ui::Node* pFrom) {
    if (pFrom == nullptr) pFrom = session_.Root();
    return pFrom != nullptr ? FindVisible(*pFrom, pName) : nullptr;
}

bool GreedyBot::Press(ui::Node* pNode, const std::string& pName) {
    ui::Node* root = session_.Root();
    if (pNode == nullptr || root == nullptr) {
        ++refused[pName + " (not offered)"];
        return false;
    }
    if (ui_ != nullptr) ScrollIntoView(*ui_, *pNode);
    // Pressed by its path, so that a hidden namesake earlier in the tree is not the one found.
    // The press is a finger's: a covered button is refused, and the report says by what.
    const ui::PressOutcome outcome = root->TryPressByPath(*pNode);
    if (!outcome.Pressed()) {
        ++refused[pName + " (" + outcome.Describe(pNode->name) + ")"];
        return false;
    }
    return true;
}

void GreedyBot::Decide() {
    // One press per decision, the most urgent first; the stock is looked after before spending,
    // since a full stock loses every container that arrives.
    if (skills_.Decide(clock_)) return;
    if (HandleOverlays() || HandleIdlePopUp() || HandlePanel()) return;
    // An open stock panel covers the HUD: it is seen to (and closed) before any other visit.
    if (ui::PopUpStock* stock = ui_->catalogue().stock(); stock != nullptr && stock->IsOpen()) {
        HandleStock();
        return;
    }
    // The bot's own popups for managers and boosters are seen to before they can stand in the way.
    if (boosts_.Decide(*scene_, clock_, actions)) return;
    if (lab_.Decide(
            *ui_, clock_, [this](const std::string& pName) { return Find(pName); },
            [this](ui::Node* pNode, const std::string& pName) { return Press(pNode, pName); }, actions))
        return;
    if (missions_.Decide([this](ui::Node* pNode, const std::string& pName) { return Press(pNode, pName); },
                         actions))
        return;
    if (HandleStock()) return;
    if (skills_.SavingForPrestige()) return;
    if (HandleUnlock()) return;
    HandleLevels();
}

bool GreedyBot::HandleOverlays() {
    // The overlays' own buttons, in the order the bot looks for them; diamond purchases ask for
    // confirmation, and the bot keeps its diamonds, so it closes those.
    // Names kept as strings once: the bot looks for them on every decision.
    struct Answer {
        std::string overlay;
        std::string button;
        std::string action;
    };
    static const Answer kAnswers[] = {
        {"UnlockedFactoryOverlayPopUp", "UnlockedFactoryCollectButton", "unlockCollected"},
        {"CollectOrderOverlayPopUp", "CollectOrderCollectButton", "orderCollect"},
        {"ConfirmOverlayPopUp", "CloseButton", "overlayDismissed"},
        {"ExplanationOverlayPopUp", "CloseButton", "overlayFinished"},
        {"TutorialGuyOverlayPopUp", "TutorialGuyTouchCatcher", "overlayFinished"},
        {"QuitOverlayPopUp", "QuitCloseButton", "overlayDismissed"},
        {"RateOverlayPopUp", "RateCloseButton", "overlayDismissed"},
        {"PrestigeOverlayPopUp", "PrestigeOverlayCollectButton", "prestigeCollected"},
        {"PirateOverlayPopUp", "PirateCloseButton", "overlayDismissed"},
    };
    constexpr std::size_t kAnswerCount = std::size(kAnswers);
    static_assert(kAnswerCount == std::tuple_size_v<decltype(overlays_.found)>);
    // The popup manager knows its overlays: no search of the whole tree for them, and they are
    // looked up by name only when its list of them may have changed.
    const ui::PopUpManager& popups = ui_->popups();
    if (overlays_.popups != &popups || overlays_.generation != core::Scene::Generation() ||
        overlays_.list != popups.allOverlayPopUps.data() ||
        overlays_.size != popups.allOverlayPopUps.size()) {
        overlays_.popups = &popups;
        overlays_.generation = core::Scene::Generation();
        overlays_.list = popups.allOverlayPopUps.data();
        overlays_.size = popups.allOverlayPopUps.size();
        for (std::size_t i = 0; i < kAnswerCount; ++i)
            overlays_.found[i] = popups.GetPopUpOverlay(kAnswers[i].overlay);
    }
    for (std::size_t i = 0; i < kAnswerCount; ++i) {
        const Answer& answer = kAnswers[i];
        const ui::PopUpOverlayBase* open = overlays_.found[i];
        ui::Node* overlay = open != nullptr ? open->rect : nullptr;
        if (overlay == nullptr || !overlay->IsEffectivelyVisible()) continue;
        ui::Node* button = Find(answer.button, overlay);
        // An overlay still on its way in shows its button a moment later; one that never does
        // holds the whole game up.
        if (button == nullptr) {
            if (overlayWaitSince_ < 0) overlayWaitSince_ = clock_;
            if (clock_ - overlayWaitSince_ >= kOverlayWaitSeconds) {
                ++refused[answer.button + " (not offered by " + answer.overlay + ")"];
                overlayWaitSince_ = clock_;
            }
            return true;
        }
        overlayWaitSince_ = -1;
        if (Press(button, answer.button)) ++actions[answer.action];
        return true;
    }
    overlayWaitSince_ = -1;
    return false;
}

bool GreedyBot::HandleIdlePopUp() {
    if (!ui_->catalogue().idle().IsOpen()) {
        idleOpenSince_ = -1;
        return false;
    }
    if (idleOpenSince_ < 0) idleOpenSince_ = clock_;
    // The doubled payout once the advert button lights up; without adverts, the plain one.
    if (ui::Node* doubled = Find("IdleAdButton")) {
        if (Press(doubled, "IdleAdButton")) ++actions["idleCollectDouble"];
    } else if (clock_ - idleOpenSince_ >= 1.0) {
        if (Press("IdleCollectButton")) ++actions["idleCollect"];
    }
    return true;
}

bool GreedyBot::HandlePanel() {
    if (!panel_.active) return false;
    ui::FactoryPopUp* panel = panel_.production ? ui_->panels().productionPanel() : ui_->panels().sellPanel();
    if (panel == nullptr) {
        panel_ = PanelVisit();
        return false;
    }
    if (!panel->IsOpen()) {
        if (!panel_.bought && clock_ - panel_.since < kPanelWaitSeconds) return true;
        if (!panel_.bought)
            ++refused[PlateNode(*panel_.factory, panel_.production ? "ProductionButton" : "SellButton") +
                      " (no panel opened)"];
        panel_ = PanelVisit();
        return false;
    }
    const PanelNames& names = NamesOf(panel->name, panel_.production);
    ui::Node* panelNode = session_.Root()->FindPath(names.path);
    if (panel->factoryController != panel_.factory || panel_.bought) {
        Press(Find("CloseButton", panelNode), names.close);
        panel_ = PanelVisit();
        return true;
    }
    // The bot weighs one level at a time.
    if (ui::Node* selected = panelNode != nullptr ? panelNode->FindOrNull("SingleSelected") : nullptr;
        selected != nullptr && !selected->IsEffectivelyVisible()) {
        Press(Find("SingleButton", panelNode), names.single);
        return true;
    }
    panel_.bought = true;
    ui::Node* buy = Find("BuyButton", panelNode);
    // The cash no longer covers the level: nothing to buy, the panel closes next time.
    if (buy == nullptr) return true;
    FactoryController& factory = *panel_.factory;
    const int before = panel_.production ? factory.productionLevel : factory.sellCostLevel;
    if (!Press(buy, names.buy)) return true;
    const int after = panel_.production ? factory.productionLevel : factory.sellCostLevel;
    if (after > before)
        ++actions[panel_.production ? "productionLevel" : "sellLevel"];
    else
        ++refused[names.buy + " (no level bought)"];
    return true;
}

const GreedyBot::PanelNames& GreedyBot::NamesOf(const std::string& pPanel, bool pProduction) {
    PanelNames& names = panelNames_[pProduction ? 1 : 0];
    if (names.close.empty() || names.panel != pPanel) {
        names.path = "PopUps/" + pPanel + "/Animation/Panel";
        const std::string prefix = names.path + "/";
        names.panel = pPanel;
        names.close = prefix + "CloseButton";
        names.single = prefix + "SingleButton";
        names.buy = prefix + "BuyButton";
    }
    return names;
}

const std::string& GreedyBot::PlateName(const FactoryController& pFactory, PlatePart pPart) {
    static const char* const kParts[] = {"ProductionButton", "SellButton", "UnlockOffer"};
    std::vector<std::string>& names = plateNames_[static_cast<int>(pPart)];
    const int id = pFactory.factoryProductionValues.factoryID;
    if (id < 0) {
        names.resize(std::max<std::size_t>(names.size(), 1));
        names[0] = PlateNode(pFactory, kParts[static_cast<int>(pPart)]);
        return names[0];
    }
    const auto at = static_cast<std::size_t>(id) + 1;
    if (names.size() <= at) names.resize(at + 1);
    if (names[at].empty()) names[at] = PlateNode(pFactory, kParts[static_cast<int>(pPart)]);
    return names[at];
}

bool GreedyBot::HandleStock() {
    harbour::HarbourController* harbour = scene_->Find<harbour::HarbourController>();
    harbour::StockPopUpModel* model = ui_->catalogue().stockModel();
    ui::PopUpStock* popUp = ui_->catalogue().stock();
    if (harbour == nullptr || model == nullptr || popUp == nullptr || clock_ < stockBusyUntil_) return false;
    const harbour::HarbourStock& stock = harbour->harbourStock;
    const harbour::ContainerShip& ship = harbour->containerShip;
    const int held = static_cast<int>(stock.allContainers.size());
    const bool shipWaiting = ship.isShipInHarbour && ship.ShipNeeds();
    const bool wantShip = shipWaiting && held > 0;
    const bool wantSell = !shipWaiting && held > 0 && held >= stock.maxContainers - kNearlyFullSlots;
    // A panel sliding away is closed for a player: its buttons take no taps.
    const bool open = popUp->IsOpen() && !popUp->IsClosing();
    if (!wantShip && !wantSell) {
        if (open) {
            Press("StockCloseButton");
            return true;
        }
        return false;
    }
    if (!open) {
        if (Press("HarbourButton") && !popUp->IsOpen()) ++refused["HarbourButton (no stock popup opened)"];
        return true;
    }
    const float busy = harbour::StockPopUpModel::kCloseSeconds + 0.25f;
    if (wantShip) {
        if (ui::Node* button = Find("StockShipButton");
            button != nullptr && Press(button, "StockShipButton")) {
            stockBusyUntil_ = clock_ + busy;
            ++actions["ship"];
        }
        return true;
    }
    // The sell button plays an advert first; the popup stays open until the network has one.
    if (ui::Node* button = Find("StockSellButton"); button != nullptr && Press(button, "StockSellButton")) {
        if (!model->isOpen) {
            stockBusyUntil_ = clock_ + busy;
            ++actions["sell"];
        }
    }
    return true;
}

bool GreedyBot::HandleUnlock() {
    FactoryController* next = scene_->area().GetLastUnlockedFactory();
    if (next == nullptr || scene_->game().currentCash < next->unlockCost) return false;
    const double cash = scene_->game().currentCash;
    if (!Press(PlateName(*next, PlatePart::UNLOCK))) return false;
    // A press while the unlock is already paid for only waits for its celebration.
    if (scene_->game().currentCash < cash) ++actions["unlock"];
    return true;
}

bool GreedyBot::HandleLevels() {
    // The sums depend on the table alone: while it reads as it did, so do they.
    if (TabulateIncome()) {
        standingIncome_ = IncomeWith(kNoneRaised, false);
        raisedIncome_.assign(2 * incomeTerms_.size(), 0);
        raisedKnown_.assign(2 * incomeTerms_.size(), false);
    }
    const double income = standingIncome_;
    auto raisedIncome = [&](std::size_t pConfig, bool pProduction) {
        const std::size_t at = 2 * pConfig + (pProduction ? 0 : 1);
        if (!raisedKnown_[at]) {
            raisedIncome_[at] = IncomeWith(pConfig, pProduction);
            raisedKnown_[at] = true;
        }
        return raisedIncome_[at];
    };
    FactoryController* best = nullptr;
    bool bestProduction = false;
    double bestCost = 0;
    double bestGain = 0;
    double bestPayback = std::numeric_limits<double>::infinity();
    const auto& configs = scene_->area().allFactoryConfigs;
    // The cost factors of the skills and the booster, the same for every factory this decision.
    const core::SkillFactors& skills = core::Skills();
    const std::uint32_t skillBits[2] = {platform::BitsOf(skills.productionUpgCost_21()),
                                        platform::BitsOf(skills.SellPriceUpgCost_23())};
    const bool reduced = core::Boosters().IsReduceActive();
    for (std::size_t i = 0; i < configs.size(); ++i) {
        FactoryController* fc = configs[i].factoryController;
        if (!IsUnlockedMaker(fc)) continue;
        // Both tracks' costs take the same manager factor.
        const std::uint32_t manager = platform::BitsOf(core::Managers().GetUpgradePriceBonus(fc->managerID));
        for (const bool production : {true, false}) {
            const factories::LevelOffer& offer =
                LevelOfferOf(i, *fc, production, manager, skillBits[production ? 0 : 1], reduced);
            if (!offer.enabled || offer.cost <= 0) continue;
            const double gain = raisedIncome(i, production) - income;
            if (gain <= 0) continue;
            const double payback = offer.cost / gain;
            if (payback < bestPayback) {
                bestPayback = payback;
                best = fc;
                bestProduction = production;
                bestCost = offer.cost;
                bestGain = gain;
            }
        }
    }
    if (best == nullptr) return false;

    // Saving for the next factory: a level is only worth it when the next unlock comes sooner
    // with it than without it.
    if (const FactoryController* next = scene_->area().GetLastUnlockedFactory();
        next != nullptr && income > 0) {
        const double missing = next->unlockCost - scene_->game().currentCash;
        const double without = missing / income;
        const double with = (missing + bestCost) / (income + bestGain);
        if (with >= without) return false;
    }
    if (!Press(PlateName(*best, bestProduction ? PlatePart::PRODUCTION : PlatePart::SELL))) return false;
    panel_ = PanelVisit();
    panel_.active = true;
    panel_.production = bestProduction;
    panel_.factory = best;
    panel_.since = clock_;
    return true;
}

const factories::LevelOffer& GreedyBot::LevelOfferOf(std::size_t pConfig, const FactoryController& pFactory,
                                                     bool pProduction, std::uint32_t pManagerBits,
                                                     std::uint32_t pSkillBits, bool pReduced) {
    if (offers_.size() != scene_->area().allFactoryConfigs.size() || offersScene_ != scene_ ||
        offersGeneration_ != core::Scene::Generation()) {
        offers_.assign(scene_->area().allFactoryConfigs.size(), {});
        offersScene_ = scene_;
        offersGeneration_ = core::Scene::Generation();
    }
    KeptOffer& kept = offers_[pConfig][pProduction ? 0 : 1];
    // An offer sums the costs of the levels from the current one while the cash covers the next
    // and the cap allows. Those costs follow from the level (fixed curves) and the factors of the
    // manager, the skill and the cost booster; with those as they were, the sum stops at the same
    // level as long as the cash is still short of the first level, or still covers the whole cap.
    const core::GameManager& game = scene_->game();
    const int level = pProduction ? pFactory.productionLevel : pFactory.sellCostLevel;
    const int maximum = pProduction ? pFactory.productionLevelMax : pFactory.sellCostLevelMax;
    const std::uint32_t manager = pManagerBits;
    const std::uint32_t skill = pSkillBits;
    const bool reduced = pReduced;
    const double cash = game.currentCash;
    const bool same = kept.valid && kept.level == level && kept.maximum == maximum &&
                      kept.sellMax == game.sellMax && kept.managerBits == manager &&
                      kept.skillBits == skill && kept.reduced == reduced;
    const factories::LevelOffer& offer = kept.offer;
    const bool stillShort = offer.counted == 0 && cash < offer.cost;
    const bool stillCapped = offer.counted == offer.cap && (offer.counted == 0 || cash >= offer.cost);
    if (same && (stillShort || stillCapped)) return offer;
    kept.offer = pFactory.GetLevelOffer(pProduction);
    kept.valid = true;
    kept.level = level;
    kept.maximum = maximum;
    kept.sellMax = game.sellMax;
    kept.managerBits = manager;
    kept.skillBits = skill;
    kept.reduced = reduced;
    return kept.offer;
}

bool GreedyBot::TabulateIncome() {
    const auto& configs = scene_->area().allFactoryConfigs;
    // The curves are fixed once a world has had its first frame, so a price or a production time
    // changes only with what goes into it besides: the level and the factors of managers, skills,
    // research and boosters. Those are compared, and the curves are asked again only on a change.
    // A new scene, even one at the old one's address, changes the scenes' generation.
    if (incomeTermsScene_ != scene_ || incomeTermsGeneration_ != core::Scene::Generation() ||
        incomeTerms_.size() != configs.size()) {
        incomeTerms_.assign(configs.size(), IncomeTerms{});
        incomeTermsScene_ = scene_;
        incomeTermsGeneration_ = core::Scene::Generation();
        tableKnown_ = false;
    }
    const core::ManagerFactors& managers = core::Managers();
    const std::uint32_t skill = platform::BitsOf(core::Skills().sellPriceIncrease_45());
    const bool productionBoost = core::Boosters().IsProductionActive();
    // Everything IncomeWith reads is compared, bit for bit, with what it read last time as it is
    // written, to tell whether its sums can change.
    bool changed = !tableKnown_;
    auto note = [&changed](double& pKept, double pValue) {
        if (platform::BitsOf(pKept) != platform::BitsOf(pValue)) changed = true;
        pKept = pValue;
    };
    std::size_t inputCount = 0;
    for (std::size_t i = 0; i < configs.size(); ++i) {
        const FactoryController* fc = configs[i].factoryController;
        IncomeTerms& terms = incomeTerms_[i];
        const bool counted = fc != nullptr && !fc->isHarbour;
        if (counted != terms.counted) changed = true;
        terms.counted = counted;
        if (!counted) continue;
        // IncomeWith reads the factories' roles from here, not from the factories themselves.
        const bool maker = IsUnlockedMaker(fc);
        const int output = fc->factoryProductionValues.outputProductID;
        if (maker != terms.maker || output != terms.output || inputCount != terms.inputsAt) changed = true;
        terms.maker = maker;
        terms.output = output;
        terms.inputsAt = inputCount;
        for (const auto& input : fc->factoryProductionValues.inputProducts) {
            if (inputCount < inputs_.size()) {
                if (inputs_[inputCount] != input.productID) changed = true;
                inputs_[inputCount] = input.productID;
            } else {
                inputs_.push_back(input.productID);
                changed = true;
            }
            ++inputCount;
        }
        if (inputCount != terms.inputsEnd) changed = true;
        terms.inputsEnd = inputCount;
        const std::uint32_t manager = platform::BitsOf(managers.GetSellPriceBonus(fc->managerID));
        if (!terms.priced || terms.sellLevel != fc->sellCostLevel ||
            terms.megaLevel != fc->megaUpgradeLevel || terms.managerBits != manager ||
            terms.skillBits != skill) {
            note(terms.price[0], fc->GetSellPrice(fc->sellCostLevel, true));
            note(terms.price[1], fc->GetSellPrice(fc->sellCostLevel + 1, true));
            terms.priced = true;
            terms.sellLevel = fc->sellCostLevel;
            terms.megaLevel = fc->megaUpgradeLevel;
            terms.managerBits = manager;
            terms.skillBits = skill;
        }
        if (!maker) {
            note(terms.steps[0], 0);
            note(terms.steps[1], 0);
            terms.timed = false;
            continue;
        }
        const std::uint32_t speed = platform::BitsOf(managers.GetProductionSpeedBonus(fc->managerID));
        if (!terms.timed || terms.productionLevel != fc->productionLevel || terms.speedBits != speed ||
            terms.productionBoost != productionBoost) {
            note(terms.steps[0], fc->GetProductionTime(fc->productionLevel, true));
            note(terms.steps[1], fc->GetProductionTime(fc->productionLevel + 1, true));
            terms.timed = true;
            terms.productionLevel = fc->productionLevel;
            terms.speedBits = speed;
            terms.productionBoost = productionBoost;
        }
    }
    if (inputCount != inputs_.size()) {
        changed = true;
        inputs_.resize(inputCount);
    }
    tableKnown_ = true;
    return changed;
}

double GreedyBot::IncomeWith(std::size_t pRaised, bool pProduction) {
    const bool base = pRaised == kNoneRaised;
    // Boxes per minute of each product not yet taken by a factory, and what one is worth.
    std::vector<double>& spare = spare_;
    std::vector<double>& worth = worth_;
    double income = 0;
    std::size_t from = 0;
    if (base) {
        spare.clear();
        worth.clear();
        marks_.assign(incomeTerms_.size(), Mark{});
        marked_.clear();
    } else {
        // Up to the raised factory everything goes as it does without the raise: the standing
        // pass left its sums there, and the raised pass goes on from them.
        const Mark& mark = marks_[pRaised];
        income = mark.income;
        spare.assign(marked_.begin() + static_cast<std::ptrdiff_t>(mark.at),
                     marked_.begin() + static_cast<std::ptrdiff_t>(mark.at + mark.size));
        worth.assign(marked_.begin() + static_cast<std::ptrdiff_t>(mark.at + mark.size),
                     marked_.begin() + static_cast<std::ptrdiff_t>(mark.at + 2 * mark.size));
        from = pRaised;
    }
    auto grow = [&](int pProduct) {
        if (pProduct < 0) return;
        const auto size = static_cast<std::size_t>(pProduct) + 1;
        if (spare.size() < size) {
            spare.resize(size, 0);
            worth.resize(size, 0);
        }
    };
    // The list is in production order, so every supplier comes before its consumers; earlier
    // consumers are served first, as the first split on the road is.
    for (std::size_t i = from; i < incomeTerms_.size(); ++i) {
        const IncomeTerms& terms = incomeTerms_[i];
        if (!terms.counted) continue;
        if (base && terms.maker) {
            marks_[i] = Mark{income, marked_.size(), spare.size()};
            marked_.insert(marked_.end(), spare.begin(), spare.end());
            marked_.insert(marked_.end(), worth.begin(), worth.end());
        }
        const int output = terms.output;
        const bool raised = i == pRaised;
        const double price = terms.price[raised && !pProduction ? 1 : 0];
        grow(output);
        if (output >= 0 && worth[static_cast<std::size_t>(output)] == 0)
            worth[static_cast<std::size_t>(output)] = price;
        if (!terms.maker) continue;

        const double steps = terms.steps[raised && pProduction ? 1 : 0];
        if (steps <= 0) continue;
        double rate = 6000.0 / steps;
        for (std::size_t k = terms.inputsAt; k < terms.inputsEnd; ++k) {
            grow(inputs_[k]);
            rate = std::min(rate, spare[static_cast<std::size_t>(inputs_[k])]);
        }
        for (std::size_t k = terms.inputsAt; k < terms.inputsEnd; ++k)
            spare[static_cast<std::size_t>(inputs_[k])] -= rate;
        income += rate * price;
        if (output == kSplitProduct) {
            grow(kSplitOffProduct);
            spare[kSplitProduct] += rate * (1 - kSplitOffShare);
            spare[kSplitOffProduct] += rate * kSplitOffShare;
        } else if (output >= 0) {
            spare[static_cast<std::size_t>(output)] += rate;
        }
    }
    // What nobody takes ends in the stock and is sold there with the advert.
    for (std::size_t p = 0; p < spare.size(); ++p)
        income += spare[p] * worth[p] * harbour::StockPopUpModel::kAdMultiplier;
    return income;
}

}  // namespace ferro::sim
