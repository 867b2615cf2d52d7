/*
 * Builds the HUD's node tree and connects it to the game. Build turns the recipe tables into
 * buttons through MakeButtons, which stores the made nodes in Hud members by way of member
 * pointers; the Fill and Keep methods add a button's contents or hand it to the notices. Nodes
 * come first, then the subscriptions, then one refresh of texts and badges, because the refreshes
 * write to nodes that must exist by then. The pools made in BuildTouchLayer are the ones the touch
 * rings and fly-ins borrow from.
 */
#include "ui/Hud.h"

#include <iterator>
#include <string>
#include <utility>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "factories/PendingPopups.h"
#include "factories/WorldManager.h"
#include "harbour/HarbourController.h"
#include "harbour/HarbourStock.h"
#include "ui/Camera.h"
#include "ui/PopUpManager.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

namespace {

// Adds a filled, rounded button under pParent. With an empty pPress it stays a plain panel that is
// not made pressable, as for the cash display.
Node& MakeButton(Node& pParent, const char* pName, platform::Vec2 pAnchor, platform::Vec2 pOffset,
                 platform::Vec2 pSize, ICON pIcon, std::function<void()> pPress) {
    Node& button = pParent.AddChild(pName);
    button.anchor = pAnchor;
    // The pivot follows the anchor, so an offset is measured from the same corner or edge of both
    // nodes. With anchor {1, 1} and offset {-30, -30}, the button's bottom-right corner sits 30
    // units in from the parent's bottom-right corner. Callers that want another pivot set it
    // afterwards.
    button.pivot = pAnchor;
    button.offset = pOffset;
    button.size = pSize;
    button.icon = pIcon;
    button.fill = Color::Rgb(0x2D6DA8);
    // Rounding follows the height: a button 150 high gets a radius of 45, one 80 high gets 24.
    button.cornerRadius = pSize.y * 0.3f;
    if (pPress) {
        button.pressable = true;
        button.onPress = std::move(pPress);
    }
    return button;
}

// Adds a white, centred text node. It is not given a pivot or an offset here, so callers that need
// them set them on the returned node.
Node& MakeText(Node& pParent, const char* pName, platform::Vec2 pAnchor, platform::Vec2 pSize,
               float pFontSize) {
    Node& text = pParent.AddChild(pName);
    text.anchor = pAnchor;
    text.size = pSize;
    text.textStyle = {pFontSize, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
    return text;
}

// A red dot in a button's top-right corner.
Node& MakeBadge(Node& pButton, const char* pName) {
    Node& badge = pButton.AddChild(pName);
    badge.anchor = {1, 0};
    // Inside the corner, so that it never reaches over the next button of the row.
    badge.pivot = {1, 0};
    badge.size = {44, 44};
    badge.fill = Color::Rgb(0xE53935);
    // Half of the 44-unit side, which makes the square a circle.
    badge.cornerRadius = 22;
    badge.text = "!";
    badge.textStyle = {32, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
    // Badges start hidden; the checks for each notification decide when one is shown.
    badge.visible = false;
    return badge;
}

// Adds an 80 by 80 icon node. ICON::NONE is allowed and gives a node that serves only as a holder.
Node& MakeIcon(Node& pParent, const char* pName, platform::Vec2 pAnchor, ICON pIcon) {
    Node& icon = pParent.AddChild(pName);
    icon.anchor = pAnchor;
    icon.size = {80, 80};
    icon.icon = pIcon;
    return icon;
}

constexpr platform::Vec2 kRowButton{150, 150};
// The notice buttons are placed 150 units apart (520, 670, 820), so a height of 130 leaves a gap
// of 20 between them. A larger size needs new offsets in kNoticeButtons.
constexpr platform::Vec2 kNoticeButton{130, 130};

}  // namespace

// ---- The buttons -------------------------------------------------------------------------------

// Columns: name, anchor, offset, size, icon, press, kept as, badge, badge kept as, contents.
// clang-format off

// Currencies along the top.
const Hud::ButtonRecipe Hud::kTopButtons[] = {
    {"CashButton",     {0.5f, 0}, {0, 40},   {420, 110}, ICON::NONE,     nullptr,
     &Hud::buttonVisCash,      nullptr, nullptr, &Hud::FillCashButton},
    {"IdleCashButton", {0.5f, 0}, {0, 160},  {320, 80},  ICON::NONE,     nullptr,
     &Hud::buttonVisIdle,      nullptr, nullptr, &Hud::FillIdleCashButton},
    {"DiamondsButton", {1, 0},    {-30, 40}, {260, 100}, ICON::NONE,     &Hud::ShopButton,
     &Hud::buttonVizMegaCoins, nullptr, nullptr, &Hud::FillDiamondsButton},
    {"SettingsButton", {0, 0},    {30, 40},  {110, 110}, ICON::SETTINGS, &Hud::SettingsButton,
     &Hud::buttonVizSettings,  nullptr, nullptr, nullptr},
};

// The button row along the bottom. The skill button shows the stars to spend: their icon stands
// for the button's own.
const Hud::ButtonRecipe Hud::kBottomButtons[] = {
    {"ShopButton",     {0, 1},    {30, -30},   kRowButton, ICON::SHOP,     &Hud::ShopButton,
     &Hud::buttonVizShop,     "ShopBadge",     &Hud::shopNotificationIcon,     nullptr},
    {"BoosterButton",  {0.2f, 1}, {0, -30},    kRowButton, ICON::BOOSTER,  &Hud::BoostButton,
     &Hud::buttonVizBooster,  nullptr,         nullptr,                        &Hud::FillBoosterButton},
    {"SkillButton",    {0.4f, 1}, {0, -30},    kRowButton, ICON::NONE,     &Hud::SkillButton,
     &Hud::buttonVizSkill,    "SkillBadge",    &Hud::skillNoticationIcon,      &Hud::FillSkillButton},
    {"LabButton",      {0.6f, 1}, {0, -30},    kRowButton, ICON::LAB,      &Hud::LabButton,
     &Hud::buttonVizLab,      "LabBadge",      &Hud::labNotificationIcon,      nullptr},
    {"MedalsButton",   {0.8f, 1}, {0, -30},    kRowButton, ICON::MEDAL,    &Hud::MedalsButton,
     &Hud::buttonVizMedals,   "MedalAlert",    &Hud::medalAlert,               nullptr},
    {"WorldButton",    {1, 1},    {-30, -30},  kRowButton, ICON::WORLD,    &Hud::WorldButton,
     &Hud::buttonVizWorldMap, "WorldBadge",    &Hud::worldNotificationIcon,    nullptr},
    {"PrestigeButton", {1, 1},    {-30, -210}, kRowButton, ICON::PRESTIGE, &Hud::PrestigeButton,
     &Hud::buttonVizPrestige, "PrestigeBadge", &Hud::prestigeNotificationIcon, &Hud::FillPrestigeButton},
};

// Notices down the left side, shown when there is something to notice.
const Hud::ButtonRecipe Hud::kNoticeButtons[] = {
    {"FactoryUnlockButton", {0, 0}, {30, 520}, kNoticeButton, ICON::FACTORY, &Hud::FactoryUnlockButton,
     nullptr,                nullptr, nullptr, &Hud::KeepFactoryUnlockButton},
    {"StockFullButton",     {0, 0}, {30, 670}, kNoticeButton, ICON::STOCK,   &Hud::StockFullButton,
     nullptr,                nullptr, nullptr, &Hud::KeepStockFullButton},
    {"CashPirateButton",    {0, 0}, {30, 820}, kNoticeButton, ICON::ADVERT,  &Hud::CashPirateButton,
     &Hud::cashPirateButton, nullptr, nullptr, &Hud::KeepCashPirateButton},
};

// clang-format on

// The cash text brings its own icon ("<sprite=0>"), so "CashIcon" draws nothing itself: it holds
// the text and bounces it, icon and all, and is where cash fly-ins land.
void Hud::FillCashButton(Node& pButton) {
    cashIcon_ = &MakeIcon(pButton, "CashIcon", {0.5f, 0.5f}, ICON::NONE);
    // Replaces the 80 by 80 from MakeIcon with the size of the text, so that the centre used as
    // the fly-in target is the centre of the whole cash display.
    cashIcon_->size = {380, 90};
    cashText = &MakeText(*cashIcon_, "CashText", {0.5f, 0.5f}, {380, 90}, 56);
}

void Hud::FillIdleCashButton(Node& pButton) {
    // The clock sits at 12% of the button's width and the text at 58%, so the two stand side by
    // side: on the 320-unit button that is about 38 and 186.
    idleCashIcon_ = &MakeIcon(pButton, "IdleCashIcon", {0.12f, 0.5f}, ICON::CLOCK);
    idleCashText = &MakeText(pButton, "IdleCashText", {0.58f, 0.5f}, {240, 70}, 40);
}

void Hud::FillDiamondsButton(Node& pButton) {
    // Kept because it is both the landing point of the diamond fly-ins and the node that bounces
    // when diamonds are earned.
    diamondIcon_ = &MakeIcon(pButton, "DiamondIcon", {0.18f, 0.5f}, ICON::DIAMOND);
    megaCashText = &MakeText(pButton, "DiamondText", {0.62f, 0.5f}, {170, 80}, 48);
}

void Hud::FillBoosterButton(Node& pButton) {
    // Over the booster button's right edge, clear of the row's other buttons.
    Node& boosterShop = MakeButton(pButton, "BoosterShopButton", {1, 0}, {0, -10}, {70, 70}, ICON::PLUS,
                                   [this]() { BoosterShopButton(); });
    // MakeButton set the pivot to the anchor {1, 0}, which would hang the button down inside its
    // parent. With the pivot at its own bottom edge and an offset of -10, its 70 units of height
    // run from 80 to 10 units above the parent's top.
    boosterShop.pivot = {1, 1};
}

void Hud::FillSkillButton(Node& pButton) {
    // Icon above, count below: on a button 150 high their anchors lie at 52.5 and 120 units from
    // the top. The icon node is also what bounces for stars.
    starIcon_ = &MakeIcon(pButton, "StarIcon", {0.5f, 0.35f}, ICON::STAR);
    starText = &MakeText(pButton, "StarText", {0.5f, 0.8f}, {150, 50}, 36);
}

void Hud::FillPrestigeButton(Node& pButton) {
    prestigeText = &MakeText(pButton, "PrestigeText", {0.5f, 0.8f}, {150, 50}, 36);
}

// The notices' buttons start hidden and belong to the notices once made.
void Hud::KeepFactoryUnlockButton(Node& pButton) {
    // Hidden until the notices show it, since Build makes the button whether or not there is
    // anything to report.
    pButton.visible = false;
    notifications_.factoryUnlockButton = &pButton;
}

void Hud::KeepStockFullButton(Node& pButton) {
    pButton.visible = false;
    notifications_.stockFullButton = &pButton;
}

void Hud::KeepCashPirateButton(Node& pButton) {
    pButton.visible = false;
    notifications_.cashPirateButton = &pButton;
}

// Recipes hold pointers to Hud methods, so a press meant for the notices needs a Hud method that
// passes it on.
void Hud::FactoryUnlockButton() {
    notifications_.FactoryUnlockButton();
}

void Hud::StockFullButton() {
    notifications_.StockFullButton();
}

// Makes one button per recipe, in table order. A null entry in a recipe means that step is
// skipped, so press, keep, contents and badge are each optional.
void Hud::MakeButtons(Node& pParent, const ButtonRecipe* pRecipes, std::size_t pCount) {
    for (std::size_t i = 0; i < pCount; ++i) {
        const ButtonRecipe& recipe = pRecipes[i];
        std::function<void()> press;
        // Binds the method pointer to this Hud. The pointer itself is captured, not the recipe.
        // Without a press method the function stays empty, and MakeButton then leaves the button
        // unpressable.
        if (recipe.press != nullptr) press = [this, handler = recipe.press]() { (this->*handler)(); };
        Node& button = MakeButton(pParent, recipe.name, recipe.anchor, recipe.offset, recipe.size,
                                  recipe.icon, std::move(press));
        // Stored before the contents are filled in, so a Fill method can already rely on the kept
        // member.
        if (recipe.keep != nullptr) this->*recipe.keep = &button;
        // What the button holds goes in before its badge, so that the badge draws on top.
        if (recipe.contents != nullptr) (this->*recipe.contents)(button);
        if (recipe.badge != nullptr) {
            Node& badge = MakeBadge(button, recipe.badge);
            if (recipe.keepBadge != nullptr) this->*recipe.keepBadge = &badge;
        }
    }
}

// ---- Building ----------------------------------------------------------------------------------

void Hud::Build() {
    // Three layers: one for things standing on the map, one for the normal HUD, and a front one
    // for whatever must stay above an open popup.
    worldLayer = &Layer("World");
    buttonBackgroundContainer = &Layer("HUD");
    buttonForegroundContainer = &Layer("HUDFront");
    // Lifted buttons sit with the open popup, above its dimmed background and below the overlays.
    if (buttonForegroundContainer->layer <= PopUpManager::kLayer)
        buttonForegroundContainer->layer = PopUpManager::kLayer + 1;
    Node& hud = *buttonBackgroundContainer;

    MakeButtons(hud, kTopButtons, std::size(kTopButtons));
    // Under the idle-cash button, clear of it.
    worldNameText = &MakeText(hud, "WorldNameText", {0.5f, 0}, {600, 60}, 36);
    worldNameText->pivot = {0.5f, 0};
    worldNameText->offset = {0, 255};
    debugTxt = &MakeText(hud, "DebugText", {0, 1}, {400, 40}, 24);
    // Starts hidden, so the debug text takes no attention in normal play.
    debugTxt->visible = false;
    MakeButtons(hud, kBottomButtons, std::size(kBottomButtons));

    // One container that fills the HUD, so the notice offsets count from the same corner as those
    // of the other buttons.
    buttonVizBullet = &hud.AddChild("Notices");
    buttonVizBullet->fillParent = true;
    MakeButtons(*buttonVizBullet, kNoticeButtons, std::size(kNoticeButtons));
    // Comes after MakeButtons, because the Keep methods have by then put the three buttons into
    // notifications_.
    notifications_.Build(*buttonVizBullet);

    orderButton_.Build(hud);
    // Read only after orderButton_.Build has run, which is what creates the button.
    buttonVizOrder = orderButton_.button;

    BuildHarbourButton();
    BuildTouchLayer();

    // Lets the popups choose which buttons stay visible, and which one is lifted to the front,
    // without holding the HUD's nodes themselves. The function captures this, so it must not be
    // called once the Hud is gone.
    popUps_.applyButtonFocus = [this](const ButtonVisibilityPopUp& pSet, Node* pFront) {
        SetButtonFocus(pSet, pFront);
    };

    // The camera: drags move it by what a whole-screen drag shows.
    cameraController_.Init(camera_.canvasHeight);

    // Start: badges off, the world's name, the notices as the world stands.
    SetVisible(medalAlert, false);
    SetVisible(skillNoticationIcon, false);
    SetVisible(worldNotificationIcon, false);
    SetVisible(prestigeNotificationIcon, false);
    SetVisible(labNotificationIcon, false);
    if (const factories::WorldManager* worlds = core::Singleton<factories::WorldManager>::Find()) {
        // currentWorld counts from 1 while the list counts from 0: world 1 reads entry 0. A value
        // of 0 gives -1 and fails the range check, as does one past the end, and the name then
        // stays unset.
        const int index = worlds->currentWorld - 1;
        if (index >= 0 && index < static_cast<int>(worlds->allWorlds.size()))
            worldNameText->text = worlds->allWorlds[static_cast<std::size_t>(index)].name;
    }
    notifications_.RemoveFactoryMarker();

    SubscribeToUpdates();
    if (const factories::PendingPopups* pending = core::Singleton<factories::PendingPopups>::Find())
        seenNoDiamonds_ = pending->notEnoughDiamondsShown;
    built_ = true;

    // The first values are written directly, without waiting for an update event. This also fills
    // the remembered amounts that the event handlers compare with to tell earning from spending.
    UpdateCashText();
    UpdateIdleCashText();
    UpdateMegaCoinsText();
    UpdateStarsText();
    UpdatePrestigeText();
    CheckStarUpdate();
    CheckLabNotification();
    OnDiamondUpdate();
    CheckMedalAlert();
    StockUpdate();
    orderButton_.UpdateButton();
    notifications_.SetFloatingRV();
}

// The harbour's own button stands on the map.
void Hud::BuildHarbourButton() {
    harbourButton = &worldLayer->AddChild("HarbourButton");
    harbourButton->worldAnchored = true;
    harbourButton->size = {200, 110};
    harbourButton->fill = Color::Rgb(0x1F4E79);
    harbourButton->cornerRadius = 30;
    harbourButton->icon = ICON::SHIP;
    harbourButton->pressable = true;
    harbourButton->onPress = [this]() { HarbourButton(); };
    // An anchor of 1.2 lies outside the button: at a height of 110 it falls at 132, which is 22
    // units below the bottom edge.
    stockText = &MakeText(*harbourButton, "StockText", {0.5f, 1.2f}, {200, 60}, 40);
    // The harbour may be absent. The button is made either way, so harbourButton and stockText are
    // valid pointers, but without a harbour it is hidden and gets no map point.
    harbour::HarbourController* harbour = core::Singleton<harbour::HarbourController>::Find();
    if (harbour != nullptr) {
        harbourButton->mapPoint = harbour->position;
        // The harbour asks for camera moves through this function and so needs no knowledge of the
        // camera controller. It captures this and must not be called after the Hud is destroyed.
        harbour->onMoveCamera = [this](platform::Vec3 pPoint, float pSeconds) {
            cameraController_.MakeCameraAnimation(pPoint, pSeconds, {});
        };
    } else {
        harbourButton->visible = false;
    }
}

// Fly-ins and touch rings above everything the popups dim.
void Hud::BuildTouchLayer() {
    touchFeedbackOverlay = &buttonForegroundContainer->AddChild("TouchLayer");
    touchFeedbackOverlay->fillParent = true;
    // Raises the overlay within the front layer, so that lifted buttons do not cover the touch
    // rings and fly-ins.
    touchFeedbackOverlay->layer = 10;
    // Sized once, before any pointer to an entry is handed out. Running tweens keep FlyIn
    // pointers, and growing the vector later could move the entries and leave those pointers
    // dangling.
    flyIns_.resize(kFlyInPoolSize);
    for (int i = 0; i < kFlyInPoolSize; ++i) {
        Node& node = touchFeedbackOverlay->AddChild("FlyIn_" + std::to_string(i));
        // Anchored at the top-left of an overlay that fills its parent, so a canvas point can be
        // written straight into offset, as the fly-in methods do.
        node.anchor = {0, 0};
        node.size = {90, 90};
        node.visible = false;
        node.textStyle = {48, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        flyIns_[static_cast<std::size_t>(i)].node = &node;
    }
    touchRings_.resize(kTouchRingPoolSize);
    for (int i = 0; i < kTouchRingPoolSize; ++i) {
        Node& ring = touchFeedbackOverlay->AddChild("TouchRing_" + std::to_string(i));
        ring.anchor = {0, 0};
        ring.size = {120, 120};
        // Half of the 120-unit side, so the outline drawn around the node is a circle.
        ring.cornerRadius = 60;
        ring.outline = Color::Rgb(0xFFFFFF);
        ring.outlineWidth = 8;
        ring.visible = false;
        touchRings_[static_cast<std::size_t>(i)].node = &ring;
    }
}

// Connects the game's update events to the HUD. The returned handles are kept in members so that
// the subscriptions can be told apart and ended later.
void Hud::SubscribeToUpdates() {
    moneyHandle_ = core::GameManager::OnMoneyUpdate.Subscribe([this]() {
        const core::GameManager* game = Game();
        // Must be worked out before UpdateCashText, which overwrites lastCash_ with the new
        // amount. Going from 100 to 150 counts as earned and bounces the icon; going from 150 to
        // 80 only changes the text.
        const bool earned = game != nullptr && game->currentCash > lastCash_;
        UpdateCashText();
        if (earned) BounceCurrencyIcon(core::CURRENCY::CASH);
        MoneyUpdate();
    });
    megaCashHandle_ = core::GameManager::OnMegaCashUpdate.Subscribe([this]() {
        const core::GameManager* game = Game();
        // The same order as for cash: UpdateMegaCoinsText replaces lastMegaCash_, and a comparison
        // made after it would never find an increase.
        const bool earned = game != nullptr && game->currentMegaCash > lastMegaCash_;
        UpdateMegaCoinsText();
        if (earned) BounceCurrencyIcon(core::CURRENCY::DIAMONDS);
        OnDiamondUpdate();
    });
    // Stars keep no remembered amount, so this handler refreshes text and badge without a bounce.
    starHandle_ = core::GameManager::OnStarUpdate.Subscribe([this]() {
        UpdateStarsText();
        CheckStarUpdate();
    });
    stockHandle_ = harbour::HarbourStock::OnStockUpdate.Subscribe([this]() { StockUpdate(); });
}

}  // namespace ferro::ui
