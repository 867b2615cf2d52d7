#pragma once
// The popups and overlays of a world scene, registered with the popup manager by name, and the
// bridge from the requests the rules leave in factories::PendingPopups to the open panels.
//
// Node names (unique in the tree; the popup manager names each popup's root after the popup):
//   Full popups, in list order: "SettingsPopUp", "ShopPopUp", "WorldPopUp", "SkillsPopUp",
//   "BoostPopUp", "LabPopUp" (see PopUpLab), "PrestigePopUp", "MedalsPopUp" (see PopUpMedals),
//   "IdlePopUp", "StockPopUp" (only in worlds with a harbour), "WorkerPopUp".
//   Overlays, in list order: "ConfirmOverlayPopUp", "ExplanationOverlayPopUp",
//   "UnlockedFactoryOverlayPopUp", "TutorialGuyOverlayPopUp", "QuitOverlayPopUp",
//   "RateOverlayPopUp", "PrestigeOverlayPopUp", "CollectOrderOverlayPopUp" (with a harbour),
//   "PirateOverlayPopUp".
//   Panels without content yet: <Prefix>Panel, <Prefix>Title, <Prefix>CloseButton, <Prefix>Body
//   with the prefixes World, Skills, Boost, Prestige, Worker, and for the overlays
//   Quit, Rate, PrestigeOverlay (plus <Prefix>Text, <Prefix>ActionButton).
//   Settings: SettingsMusic / SettingsSound / SettingsNotifications (switches, each with
//   <name>On and <name>Off), SettingsFeedbackButton, SettingsRateButton, SettingsVersionText,
//   SettingsCloseButton.
//   Shop: ShopContent, ShopBoosterAnchor, ShopBoosterOffers, ShopCoinsAnchor, ShopCoinOffers,
//   ShopCloseButton.
//   Idle: IdleTotalText, IdleMaxText, IdleExplanationText, IdleCollectButton, IdleAdButton and
//   IdleAdButtonDisabled (each with <name>CashText and <name>MultiplierText).
//   Stock: StockAmountText, StockBox_<slot>, StockShipButton (StockShipPriceText),
//   StockSellButton (StockSellPriceText), StockSellButtonDisabled (StockSellDisabledText),
//   StockCloseButton.
//   Unlocked factory: UnlockedFactoryHeadline, UnlockedFactoryName, UnlockedFactoryPicture,
//   UnlockedFactoryNeedList with UnlockedFactoryNeed_<i> (_Ratio, _Picture),
//   UnlockedFactoryCollectButton.
//   Tutorial guide: TutorialGuyTouchCatcher, TutorialGuyText.
//   Collect order: CollectOrderText, CollectOrderRewardText, CollectOrderCollectButton.
//   Pirate: PirateText, PirateCollectButton (PirateCollectText), PirateCloseButton.
//   The confirm and explanation overlays keep their own names (ConfirmButton, CloseButton, ...).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Vec.h"
#include "ui/MedalButton.h"
#include "ui/PopUpBase.h"
#include "ui/PopUpShop.h"

namespace ferro::factories {
class FactoryController;
class PendingPopups;
}  // namespace ferro::factories
namespace ferro::scene {
class WorldScene;
}  // namespace ferro::scene
namespace ferro::harbour {
class CashPirate;
class HarbourController;
class StockPopUpModel;
}  // namespace ferro::harbour

namespace ferro::ui {

class AddressOpener;
class Camera;
class Hud;
class PopUpMedals;
class CameraController;
class LabBadges;
class PopUpIdle;
class PopUpLab;
class PopUpManager;
class PopUpOverlayCollectOrder;
class PopUpOverlayConfirm;
class PopUpOverlayExplanation;
class PopUpOverlayPirate;
class PopUpOverlayPrestige;
class PopUpPrestige;
class PopUpSkills;
class PopUpOverlaySimple;
class PopUpOverlayTutorialGuy;
class PopUpOverlayUnlockFactory;
class PopUpSettings;
class PopUpStock;
class PopUpBoost;
class PopUpWorker;
class WorldUi;

class PopUpCatalogue {
  public:
    // How a full popup is opened: its animation, whether a background tap closes it, and whether
    // it dims the world.
    struct Entry {
        const char* name;
        POPUPANIMATION animation;
        bool canClose;
        bool background;
    };
    static const std::vector<Entry>& PopUpTable();
    static const Entry* FindEntry(const std::string& pName);

    static constexpr const char* kConfirmHeadlineUnlock = "Unlock Factory";
    static constexpr const char* kConfirmHeadline = "Are you sure?";

    explicit PopUpCatalogue(WorldUi& pUi);
    PopUpCatalogue(scene::WorldScene& pWorld, PopUpManager& pPopUps, Camera& pCamera);
    ~PopUpCatalogue();
    PopUpCatalogue(const PopUpCatalogue&) = delete;
    PopUpCatalogue& operator=(const PopUpCatalogue&) = delete;

    // Registers every popup and overlay and answers the harbour's and the stock's requests to
    // close panels and move the camera.
    void Build();
    // Keeps the open panels in step with their rules, types the guide's text, and shows what the
    // rules asked for since the last frame.
    void Frame(float pFrameSeconds);

    // Opens a full popup the way the catalogue says it opens.
    void OpenPopUp(const std::string& pName);
    void OpenShop(SHOPPOSITION pPosition);
    // The harbour button on the map: the stock popup, when the tutorial allows it.
    bool OpenStockPopUp();
    void OpenPirate();
    // Prepares a popup that is about to be opened by name: the shop at its anchor ("COINS",
    // "BOOSTER" or none). The other panels read their rules as they open.
    void InitPopUp(const std::string& pName, const std::string& pAnchor);
    void OpenRate();
    // The manager list for a factory, as its manager figure opens it.
    void OpenWorkerPopUp(factories::FactoryController& pFactory);
    PopUpWorker& worker() { return *worker_; }
    PopUpBoost& boost() { return *boost_; }

    PopUpManager& popups() { return popups_; }
    PopUpSettings& settings() { return *settings_; }
    PopUpShop& shop() { return *shop_; }
    PopUpIdle& idle() { return *idle_; }
    PopUpLab& lab() { return *lab_; }
    PopUpMedals& medals() { return *medals_; }
    MedalButton& medalButton() { return medalButton_; }
    PopUpStock* stock() { return stock_; }
    PopUpOverlayConfirm& confirm() { return *confirm_; }
    PopUpOverlayExplanation& explanation() { return *explanation_; }
    PopUpOverlayUnlockFactory& unlockFactory() { return *unlockFactory_; }
    PopUpOverlayTutorialGuy& tutorialGuy() { return *tutorialGuy_; }
    PopUpOverlayCollectOrder* collectOrder() { return collectOrder_; }
    PopUpOverlayPirate& pirateOverlay() { return *pirateOverlay_; }
    PopUpSkills& skills() { return *skills_; }
    PopUpPrestige& prestige() { return *prestigePopUp_; }
    PopUpOverlayPrestige& prestigeOverlay() { return *prestigeOverlay_; }
    harbour::StockPopUpModel* stockModel() { return stockModel_.get(); }
    harbour::CashPirate& cashPirate() { return *cashPirate_; }

    AddressOpener& addressOpener() { return *opener_; }
    void SetAddressOpener(std::unique_ptr<AddressOpener> pOpener);

    // The quit overlay's button; without an app to end, the request is only noted.
    std::function<void()> quitApplication;
    bool quitRequested = false;
    // Camera flights the harbour asks for (map point, seconds); the popups' own glide when unset.
    std::function<void(platform::Vec3, float)> moveCamera;

  private:
    // The rules' overlay request being shown: known by its name, text and factory.
    struct ShownRequest {
        bool active = false;
        bool closed = false;
        bool completed = false;
        std::string name;
        std::string text;
        const factories::FactoryController* factory = nullptr;
    };

    void BridgePopUps();
    void BridgeOverlays();
    void BridgeHarbour();
    void ShowRequest();
    bool FrontIsShown() const;
    void CompleteShown(bool pConfirm);
    void MoveCamera(platform::Vec3 pPoint, float pSeconds);
    void ConnectHud();
    void ConnectMedals(Hud& pHud);

    // Set when built inside a world's interface: the HUD's hooks are answered then.
    WorldUi* ui_ = nullptr;
    bool ownsCameraHook_ = false;
    bool ownsInitHook_ = false;
    scene::WorldScene& world_;
    PopUpManager& popups_;
    Camera& camera_;
    factories::PendingPopups* pending_ = nullptr;
    harbour::HarbourController* harbour_ = nullptr;
    std::unique_ptr<AddressOpener> opener_;
    std::unique_ptr<CameraController> glide_;
    std::unique_ptr<harbour::StockPopUpModel> stockModel_;
    std::unique_ptr<harbour::CashPirate> cashPirate_;

    PopUpSettings* settings_ = nullptr;
    PopUpShop* shop_ = nullptr;
    PopUpIdle* idle_ = nullptr;
    PopUpLab* lab_ = nullptr;
    std::unique_ptr<LabBadges> labBadges_;
    PopUpMedals* medals_ = nullptr;
    MedalButton medalButton_;
    bool ownsAlertHook_ = false;
    PopUpStock* stock_ = nullptr;
    PopUpOverlayConfirm* confirm_ = nullptr;
    PopUpOverlayExplanation* explanation_ = nullptr;
    PopUpOverlayUnlockFactory* unlockFactory_ = nullptr;
    PopUpOverlayTutorialGuy* tutorialGuy_ = nullptr;
    PopUpOverlayCollectOrder* collectOrder_ = nullptr;
    PopUpOverlayPirate* pirateOverlay_ = nullptr;
    PopUpSkills* skills_ = nullptr;
    PopUpPrestige* prestigePopUp_ = nullptr;
    PopUpOverlayPrestige* prestigeOverlay_ = nullptr;
    PopUpWorker* worker_ = nullptr;
    PopUpBoost* boost_ = nullptr;

    // Popups opened for the rules' open requests, by name.
    std::vector<std::string> bridgedPopUps_;
    ShownRequest shown_;
    bool collectShown_ = false;
    bool built_ = false;
};

}  // namespace ferro::ui
