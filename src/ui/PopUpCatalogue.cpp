/*
 * Registers the game's popups and overlays with the popup manager and keeps them in step with the
 * requests made by the game rules. Build creates them once and connects the hooks of the world,
 * the harbour and the HUD. From then on Frame compares the pending requests with what is on
 * screen, passes differences on in both directions, and refreshes the open popups. Full popups are
 * tracked by name in `bridgedPopUps_`, while the one overlay request on show is tracked in
 * `shown_`. The harbour's collect overlay has its own flag and gives way to overlay requests.
 */
#include "ui/PopUpCatalogue.h"

#include <algorithm>
#include <utility>

#include "core/Singleton.h"
#include "factories/IdleEarnings.h"
#include "factories/PendingPopups.h"
#include "factories/TutorialGates.h"
#include "goals/AchievementManager.h"
#include "harbour/CashPirate.h"
#include "harbour/HarbourController.h"
#include "harbour/StockPopUpModel.h"
#include "progression/BoostManager.h"
#include "progression/PrestigeManager.h"
#include "progression/ResearchLab.h"
#include "progression/SkillManager.h"
#include "progression/WorkerLibrary.h"
#include "scene/WorldScene.h"
#include "ui/AddressOpener.h"
#include "ui/CameraController.h"
#include "ui/Hud.h"
#include "ui/LabBadges.h"
#include "ui/PopUpBoost.h"
#include "ui/PopUpIdle.h"
#include "ui/PopUpLab.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpMedals.h"
#include "ui/PopUpOverlayCollectOrder.h"
#include "ui/PopUpOverlayConfirm.h"
#include "ui/PopUpOverlayExplanation.h"
#include "ui/PopUpOverlayPirate.h"
#include "ui/PopUpOverlaySimple.h"
#include "ui/PopUpOverlayTutorialGuy.h"
#include "ui/PopUpOverlayUnlockFactory.h"
#include "ui/PopUpPrestige.h"
#include "ui/PopUpSettings.h"
#include "ui/PopUpSimple.h"
#include "ui/PopUpSkills.h"
#include "ui/PopUpStock.h"
#include "ui/PopUpWorker.h"
#include "ui/RecordingAddressOpener.h"
#include "ui/WorldUi.h"

namespace ferro::ui {

namespace {
constexpr POPUPANIMATION kSlide = POPUPANIMATION::SLIDEBOTTOM;
constexpr POPUPANIMATION kTwist = POPUPANIMATION::TWIST;

struct EmptyPopUp {
    const char* name;
    const char* prefix;
    const char* title;
};
}  // namespace

// Holds the opening settings for each popup name. An entry does not register a popup: FactoryPopUp
// is listed here though Build does not add it, and BridgePopUps skips requests for names the
// manager does not know.
const std::vector<PopUpCatalogue::Entry>& PopUpCatalogue::PopUpTable() {
    static const std::vector<Entry> table = {
        {"SettingsPopUp", kSlide, true, true}, {"ShopPopUp", kSlide, true, true},
        {"WorldPopUp", kSlide, true, false},   {"SkillsPopUp", kSlide, true, false},
        {"BoostPopUp", kSlide, true, true},    {"LabPopUp", kSlide, true, false},
        {"PrestigePopUp", kSlide, true, true}, {"MedalsPopUp", kTwist, true, true},
        {"IdlePopUp", kTwist, false, true},    {"StockPopUp", kSlide, true, true},
        {"FactoryPopUp", kSlide, true, true},  {"FactoryProductionPopUp", kSlide, true, true},
        {"WorkerPopUp", kSlide, true, false},
    };
    return table;
}

const PopUpCatalogue::Entry* PopUpCatalogue::FindEntry(const std::string& pName) {
    for (const Entry& entry : PopUpTable())
        if (pName == entry.name) return &entry;
    return nullptr;
}

// Only this constructor sets `ui_`. A catalogue made from world, popups and camera alone skips
// ConnectHud and moves the camera with its own glide.
PopUpCatalogue::PopUpCatalogue(WorldUi& pUi) : PopUpCatalogue(pUi.world(), pUi.popups(), pUi.camera()) {
    ui_ = &pUi;
}

PopUpCatalogue::PopUpCatalogue(scene::WorldScene& pWorld, PopUpManager& pPopUps, Camera& pCamera)
    : world_(pWorld),
      popups_(pPopUps),
      camera_(pCamera),
      opener_(std::make_unique<RecordingAddressOpener>()),
      cashPirate_(std::make_unique<harbour::CashPirate>()) {}

// The harbour is reached through a raw pointer, so it is written to only if the singleton lookup
// still yields that same controller. The ownership flags keep hooks that somebody else installed
// from being cleared here.
PopUpCatalogue::~PopUpCatalogue() {
    // The harbour and the HUD may outlive the catalogue: they must not call back into it.
    if (harbour_ != nullptr && core::Singleton<harbour::HarbourController>::KeptFind() == harbour_) {
        harbour_->onCloseOverlays = nullptr;
        if (ownsCameraHook_) harbour_->onMoveCamera = nullptr;
    }
    if (ui_ != nullptr && ownsInitHook_) ui_->hud().onInitPopUp = nullptr;
    if (ownsAlertHook_) {
        world_.achievements().onSetAlert = nullptr;
        if (ui_ != nullptr) ui_->hud().collectableMissionHook = nullptr;
    }
    world_.workers().onCloseAllPopUps = nullptr;
    world_.boosts().onCloseAllPopUps = nullptr;
}

void PopUpCatalogue::SetAddressOpener(std::unique_ptr<AddressOpener> pOpener) {
    if (pOpener == nullptr) return;
    // Replacing the opener destroys the old one, to which the settings popup holds a plain
    // pointer, so that popup must be given the new pointer at once. Before Build there is no
    // settings popup, and Build passes on whichever opener is current.
    opener_ = std::move(pOpener);
    if (settings_ != nullptr) settings_->SetAddressOpener(opener_.get());
}

void PopUpCatalogue::Build() {
    // A second call does nothing; registering again would add every popup twice.
    if (built_) return;
    built_ = true;
    pending_ = &world_.popups();
    harbour_ = core::Singleton<harbour::HarbourController>::KeptFind();
    const std::vector<factories::ProductInfo>* products = &world_.world().products;

    // Full popups, in the list order that decides the order they are closed in.
    settings_ = &popups_.AddPopUp<PopUpSettings>(opener_.get());
    shop_ = &popups_.AddPopUp<PopUpShop>();
    const EmptyPopUp later[] = {{"WorldPopUp", "World", "WORLDS"},
                                {"SkillsPopUp", "Skills", "SKILLS"},
                                {"BoostPopUp", "Boost", "BOOSTERS"},
                                {"PrestigePopUp", "Prestige", "PRESTIGE"}};
    // The order of registration matters here, not just the set. The names with a class of their
    // own get it and WorldPopUp falls through to the plain popup, so this loop yields World,
    // Skills, Boost, Lab, Prestige.
    for (const EmptyPopUp& popUp : later) {
        const std::string name = popUp.name;
        if (name == PopUpSkills::kPopUpName)
            skills_ = &popups_.AddPopUp<PopUpSkills>(world_.skills());
        else if (name == PopUpPrestige::kPopUpName)
            prestigePopUp_ = &popups_.AddPopUp<PopUpPrestige>(world_.prestige());
        else if (name == PopUpBoost::kPopUpName)
            boost_ = &popups_.AddPopUp<PopUpBoost>(world_.boosts());
        else
            popups_.AddPopUp<PopUpSimple>(popUp.name, popUp.prefix, popUp.title);
        // The lab keeps its place in the list order, after the boosters.
        if (name == "BoostPopUp") lab_ = &popups_.AddPopUp<PopUpLab>(world_.research(), products);
    }
    medals_ = &popups_.AddPopUp<PopUpMedals>(world_.achievements(), products);
    idle_ = &popups_.AddPopUp<PopUpIdle>(world_.idleEarnings());
    if (harbour_ != nullptr) {
        // The model is created before the popup that takes a reference to it, and the catalogue
        // owns it. Without a harbour there is neither model nor stock popup, so later code tests
        // both pointers for null.
        stockModel_ = std::make_unique<harbour::StockPopUpModel>(*harbour_);
        stockModel_->checkTutorial = [](const std::string& pKey) { return factories::CheckTutorial(pKey); };
        stockModel_->onCloseAllPopUps = [this]() { popups_.RemovePopUps(); };
        stock_ = &popups_.AddPopUp<PopUpStock>(*stockModel_, harbour_->harbourStock.maxContainers, products);
    }
    worker_ = &popups_.AddPopUp<PopUpWorker>(world_.workers(), products);

    // Overlays.
    confirm_ = &popups_.AddPopUpOverlay<PopUpOverlayConfirm>();
    explanation_ = &popups_.AddPopUpOverlay<PopUpOverlayExplanation>();
    unlockFactory_ = &popups_.AddPopUpOverlay<PopUpOverlayUnlockFactory>(products);
    tutorialGuy_ = &popups_.AddPopUpOverlay<PopUpOverlayTutorialGuy>();
    // `quitApplication` is looked up when the button is pressed, not now, so the default that
    // ConnectHud installs at the end of Build is still found. `quitRequested` is set even when
    // there is no such function.
    popups_.AddPopUpOverlay<PopUpOverlaySimple>(PopUpManager::kQuitOverlayName, "Quit", "QUIT",
                                                "Do you really want to leave?", "QUIT", [this]() {
                                                    quitRequested = true;
                                                    if (quitApplication) quitApplication();
                                                });
    popups_.AddPopUpOverlay<PopUpOverlaySimple>("RateOverlayPopUp", "Rate", "ENJOYING FERRODALE?",
                                                "Tell us what you think\nwith a rating!", "RATE",
                                                [this]() { settings_->RateButton(); });
    prestigeOverlay_ = &popups_.AddPopUpOverlay<PopUpOverlayPrestige>(
        world_.prestige(), [this]() { return world_.options.prestige; });
    if (harbour_ != nullptr) collectOrder_ = &popups_.AddPopUpOverlay<PopUpOverlayCollectOrder>(*harbour_);
    pirateOverlay_ = &popups_.AddPopUpOverlay<PopUpOverlayPirate>(*cashPirate_);

    if (harbour_ != nullptr) {
        harbour_->onCloseOverlays = [this]() { popups_.RemovePopUpsOverlay(); };
        // The HUD's camera answers when it is there first.
        if (!harbour_->onMoveCamera) {
            ownsCameraHook_ = true;
            // Goes through MoveCamera rather than binding a camera here, so a `moveCamera`
            // function set later takes effect.
            harbour_->onMoveCamera = [this](platform::Vec3 pPoint, float pSeconds) {
                MoveCamera(pPoint, pSeconds);
            };
        }
    }
    world_.workers().onCloseAllPopUps = [this]() { popups_.RemovePopUps(); };
    world_.boosts().onCloseAllPopUps = [this]() { popups_.RemovePopUps(); };
    // Runs last because it uses popups registered above, such as the lab popup for the badges and
    // the medals popup.
    ConnectHud();
}

void PopUpCatalogue::ConnectHud() {
    if (ui_ == nullptr) return;
    Hud& hud = ui_->hud();
    // A handler that is already set is left alone, and the flag records whether the destructor has
    // one to remove. The same courtesy applies to `moveCamera` and `quitApplication` below, which
    // get HUD defaults only when empty.
    if (!hud.onInitPopUp) {
        ownsInitHook_ = true;
        hud.onInitPopUp = [this](const std::string& pName, const std::string& pAnchor) {
            InitPopUp(pName, pAnchor);
        };
    }
    hud.skillCanLevelHook = [this]() { return world_.skills().IsSkillUpdateAvailable(); };
    hud.prestigeAvailableHook = [this]() { return world_.prestige().PrestigeAvailable(); };
    hud.prestigeCostHook = [this]() { return world_.prestige().GetCurrentPrestigeCost(); };
    if (!moveCamera)
        moveCamera = [&hud](platform::Vec3 pPoint, float pSeconds) {
            hud.cameraController().MakeCameraAnimation(pPoint, pSeconds, nullptr);
        };
    if (!quitApplication) quitApplication = [&hud]() { hud.QuitApplication(); };
    labBadges_ = std::make_unique<LabBadges>(hud, world_.research(), *lab_);
    ConnectMedals(hud);
    // The pirate's own hooks rather than the HUD's hook-up: the pirate goes before the HUD does.
    cashPirate_->onClosed = [&hud]() { hud.notifications().SetFloatingRV(); };
    cashPirate_->onHidePirateButton = [&hud]() {
        if (hud.cashPirateButton != nullptr) hud.cashPirateButton->visible = false;
    };
}

void PopUpCatalogue::ConnectMedals(Hud& pHud) {
    goals::AchievementManager& achievements = world_.achievements();
    medals_->hud = &pHud;
    medalButton_.Build(pHud.buttonVizMedals, pHud.medalAlert);
    ownsAlertHook_ = true;
    pHud.collectableMissionHook = [&achievements]() { return achievements.CheckCollectableMission(); };
    achievements.onSetAlert = [this](bool pActive) { medalButton_.SetAlert(pActive); };
    // Called once the handler is in place, so that an alert raised by this refresh reaches the
    // medal button.
    achievements.RefreshAlert();
}

// An installed `moveCamera` takes precedence. Otherwise the catalogue glides the camera itself,
// with a controller made on first use and kept for later moves.
void PopUpCatalogue::MoveCamera(platform::Vec3 pPoint, float pSeconds) {
    if (moveCamera) {
        moveCamera(pPoint, pSeconds);
        return;
    }
    if (glide_ == nullptr) glide_ = std::make_unique<CameraController>(camera_);
    glide_->MakeCameraAnimation(pPoint, pSeconds, nullptr);
}

// Names missing from the table are ignored, since there are no settings to open them with.
void PopUpCatalogue::OpenPopUp(const std::string& pName) {
    const Entry* entry = FindEntry(pName);
    if (entry == nullptr) return;
    popups_.MakePopUp(pName, entry->animation, entry->canClose, entry->background);
}

void PopUpCatalogue::OpenShop(SHOPPOSITION pPosition) {
    OpenPopUp(PopUpShop::kPopUpName);
    shop_->Init(pPosition);
}

bool PopUpCatalogue::OpenStockPopUp() {
    // The model decides first whether a tap on the harbour may open the popup. The result tells
    // the caller whether it was opened.
    if (stockModel_ == nullptr || !stockModel_->HarbourButtonTap()) return false;
    OpenPopUp(PopUpStock::kPopUpName);
    return true;
}

void PopUpCatalogue::OpenWorkerPopUp(factories::FactoryController& pFactory) {
    OpenPopUp(PopUpWorker::kPopUpName);
    worker_->Init(pFactory);
}

// Prepares a popup by name without opening it. For the boosters this is where listening for
// adverts begins. The anchor matters only to the shop, and any text other than the two known ones
// leaves the position at NONE.
void PopUpCatalogue::InitPopUp(const std::string& pName, const std::string& pAnchor) {
    if (pName == PopUpLab::kPopUpName) lab_->Refresh();
    if (pName == PopUpBoost::kPopUpName) boost_->Init();
    if (pName != PopUpShop::kPopUpName) return;
    SHOPPOSITION position = SHOPPOSITION::NONE;
    if (pAnchor == "COINS") position = SHOPPOSITION::COINS;
    if (pAnchor == "BOOSTER") position = SHOPPOSITION::BOOSTER;
    shop_->Init(position);
}

void PopUpCatalogue::OpenPirate() {
    popups_.MakePopUpOverlay(PopUpOverlayPirate::kPopUpName, true);
}

void PopUpCatalogue::OpenRate() {
    popups_.MakePopUpOverlay("RateOverlayPopUp", true);
}

// The bridges run before the refreshes, so a popup opened or closed in this frame is already
// treated by its new state. Overlay requests go before the harbour, which gives them first claim
// on a free overlay place.
void PopUpCatalogue::Frame(float pFrameSeconds) {
    if (!built_) return;
    BridgePopUps();
    BridgeOverlays();
    BridgeHarbour();

    unlockFactory_->Update(pFrameSeconds);
    tutorialGuy_->Update(pFrameSeconds);
    if (idle_->IsOpen()) idle_->Refresh();
    if (lab_->IsOpen()) lab_->Refresh();
    if (labBadges_ != nullptr) labBadges_->Frame();
    if (skills_ != nullptr && skills_->IsOpen()) skills_->Refresh();
    if (prestigePopUp_ != nullptr && prestigePopUp_->IsOpen()) prestigePopUp_->Refresh();
    if (stock_ != nullptr && stock_->IsOpen()) stock_->Refresh();
    if (pirateOverlay_->IsOpen()) {
        // The reward has landed and the pirate has left.
        if (!cashPirate_->isOpen && popups_.currentOverlayPopUp == pirateOverlay_)
            popups_.RemovePopUpsOverlay();
        else
            pirateOverlay_->Refresh();
    }
    if (collectOrder_ != nullptr && collectOrder_->IsOpen()) collectOrder_->Refresh();
    if (worker_->IsOpen()) worker_->Refresh();
    if (boost_->IsOpen()) boost_->Refresh();
}

// First settles the popups opened earlier, then opens at most one new request. With requests A and
// B, the first frame opens A and the second finds A already bridged and goes on to B. Once B is
// current, the next frame tells the rules that A is closed.
void PopUpCatalogue::BridgePopUps() {
    // Requests the rules have taken back (closed, or all closed) close their popup.
    for (auto it = bridgedPopUps_.begin(); it != bridgedPopUps_.end();) {
        const bool current = popups_.currentPopUp != nullptr && popups_.currentPopUp->name == *it;
        if (!pending_->IsOpen(*it)) {
            if (current) popups_.RemovePopUps();
            // Erasing yields the next valid position, so the loop advances by itself only when an
            // entry is kept.
            it = bridgedPopUps_.erase(it);
        } else if (!current) {
            // Closed on screen, or replaced by another popup: the rules hear of it.
            pending_->Close(*it);
            it = bridgedPopUps_.erase(it);
        } else {
            ++it;
        }
    }
    for (const factories::PendingPopups::OpenPopUp& request : pending_->popups) {
        if (std::find(bridgedPopUps_.begin(), bridgedPopUps_.end(), request.name) != bridgedPopUps_.end())
            continue;
        if (popups_.GetPopUp(request.name) == nullptr) continue;
        const Entry* entry = FindEntry(request.name);
        // The two animation types are matched by number, so their values must stay aligned. NONE
        // means the request leaves the choice to the table.
        POPUPANIMATION animation = static_cast<POPUPANIMATION>(static_cast<int>(request.animation));
        if (animation == POPUPANIMATION::NONE && entry != nullptr) animation = entry->animation;
        bridgedPopUps_.push_back(request.name);
        // A registered popup without a table entry opens as closable and with a background.
        popups_.MakePopUp(request.name, animation, entry == nullptr || entry->canClose,
                          entry == nullptr || entry->background);
        // Only one popup is ever open; later requests wait for the next frame.
        break;
    }
}

// Compares name, text and factory, because several requests may share a name: two confirm
// questions with different texts are told apart. Requests equal in all three count as the same
// one.
bool PopUpCatalogue::FrontIsShown() const {
    const factories::OverlayRequest* front = pending_->FindOverlay("");
    return front != nullptr && front->name == shown_.name && front->text == shown_.text &&
           front->factory == shown_.factory;
}

void PopUpCatalogue::CompleteShown(bool pConfirm) {
    if (!shown_.active || shown_.completed || !FrontIsShown()) return;
    // Set before the rules are told, so a second press of the button, or a call back into this
    // method, stops at the check above and cannot answer the next request in the queue.
    shown_.completed = true;
    if (pConfirm)
        pending_->Confirm(shown_.name);
    else
        pending_->Finish(shown_.name);
}

// Takes a request through three steps: withdrawn by the rules, closed on screen, next one shown.
// After a press of the button `completed` is already set, so once the overlay has closed the
// second step only clears `shown_`. After a close without the button it first answers the request.
// The third step can then show the next request in the same frame, provided the overlay place is
// free.
void PopUpCatalogue::BridgeOverlays() {
    if (shown_.active && !shown_.closed && !shown_.completed && !FrontIsShown()) {
        // Completed by the rules themselves: the overlay has nothing left to ask.
        shown_.completed = true;
        PopUpOverlayBase* overlay = popups_.GetPopUpOverlay(shown_.name);
        if (overlay != nullptr && popups_.currentOverlayPopUp == overlay) popups_.RemovePopUpsOverlay();
    }
    if (shown_.active && shown_.closed) {
        // Closed without its button: a question counts as declined, a celebration as seen.
        if (!shown_.completed && FrontIsShown()) {
            if (shown_.name == PopUpOverlayConfirm::kPopUpName)
                pending_->Dismiss(shown_.name);
            else
                pending_->Finish(shown_.name);
        }
        shown_ = ShownRequest{};
    }
    if (!shown_.active && !pending_->overlays.empty() && popups_.currentOverlayPopUp == nullptr)
        ShowRequest();
}

void PopUpCatalogue::ShowRequest() {
    const factories::OverlayRequest& request = pending_->overlays.front();
    // A copy, so the name stays valid whatever Dismiss does to the request it came from.
    const std::string name = request.name;
    if (popups_.GetPopUpOverlay(name) == nullptr) {
        // Nothing here can show it; it must not hold up the requests behind it.
        pending_->Dismiss(name);
        return;
    }
    // Filled in before the overlay is set up and opened, because the button and close callbacks
    // read `shown_` to decide which request they answer.
    shown_ = ShownRequest{};
    shown_.active = true;
    shown_.name = name;
    shown_.text = request.text;
    shown_.factory = request.factory;

    bool background = true;
    if (name == PopUpOverlayConfirm::kPopUpName) {
        // A request that carries a factory gets the unlock headline, other questions the general
        // one. The button confirms the request, whereas the button of the unlock overlay below
        // merely finishes it.
        confirm_->Init([this]() { CompleteShown(true); }, request.text,
                       request.factory != nullptr ? kConfirmHeadlineUnlock : kConfirmHeadline);
        confirm_->SetButtonText(request.buttonText);
    } else if (name == PopUpOverlayUnlockFactory::kPopUpName) {
        unlockFactory_->Init(request.factory, [this]() { CompleteShown(false); });
        background = false;
    }
    popups_.MakePopUpOverlay(name, background);
    popups_.PopUpOverlaySetCallOnClose(name, [this]() {
        // Only marks the close; BridgeOverlays settles the request on its next pass. A close
        // reported after `shown_` has been cleared is ignored.
        if (shown_.active) shown_.closed = true;
    });
}

// Follows the harbour's own overlay state instead of the request queue. `collectShown_` is dropped
// as soon as either the state or the overlay is closed, and the overlay is removed only if it is
// still the current one.
void PopUpCatalogue::BridgeHarbour() {
    if (harbour_ == nullptr || collectOrder_ == nullptr) return;
    const harbour::CollectOrderOverlayState& state = harbour_->collectOverlay;
    if (collectShown_ && (!state.isOpen || !collectOrder_->IsOpen())) {
        collectShown_ = false;
        if (collectOrder_->IsOpen() && popups_.currentOverlayPopUp == collectOrder_)
            popups_.RemovePopUpsOverlay();
    }
    // While a request or another overlay is showing, the harbour's overlay is not lost: its state
    // stays open and is tested again on each frame.
    if (state.isOpen && !collectShown_ && !shown_.active && popups_.currentOverlayPopUp == nullptr) {
        collectShown_ = true;
        popups_.MakePopUpOverlay(PopUpOverlayCollectOrder::kPopUpName, state.background);
    }
}

}  // namespace ferro::ui
