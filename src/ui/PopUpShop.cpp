/*
 * Builds the shop's scrolled list, moves it to the section asked for and runs the guide's booster
 * introduction. Init is called after Build, on each visit: it subscribes to diamond changes,
 * scrolls, and may start the introduction after a short delay. The subscription and the delayed
 * call both capture the popup, so Outro, the end of the closing animation and the destructor
 * release what is still pending. The gift itself captures nothing and lands even if the shop has
 * closed meanwhile.
 */
#include "ui/PopUpShop.h"

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "persistence/SaveGameManager.h"
#include "platform/Scheduler.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayTutorialGuy.h"

namespace ferro::ui {

namespace {
// Without a scheduler the action runs at once, so the gift is paid in that case too.
void After(float pSeconds, std::function<void()> pAction) {
    if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Find())
        scheduler->DelayedCall(pSeconds, std::move(pAction));
    else
        pAction();
}
}  // namespace

PopUpShop::PopUpShop() : PopUpSimple(kPopUpName, "Shop", "SHOP") {}

PopUpShop::~PopUpShop() {
    Unsubscribe();
    if (guideDelay_ != 0) {
        if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Find())
            scheduler->Cancel(guideDelay_);
    }
}

void PopUpShop::Build() {
    PopUpSimple::Build();
    // The content is taller than the body and moved to the section asked for: the rest is hidden.
    body->clipsChildren = true;
    content = &body->AddChild("ShopContent");
    content->anchor = {0.5f, 0};
    content->pivot = {0.5f, 0};
    // The 2400 hold both sections: the booster offers span 120 to 1120, the second heading starts
    // at 1160 and its offers end at 2280.
    content->size = {body->size.x, 2400};

    boosterAnchor = &PopUpLayout::Text(*content, "ShopBoosterAnchor", 0, {body->size.x, 100}, 60);
    boosterAnchor->text = "<b>BOOSTERS</b>";
    Node& boosters = content->AddChild("ShopBoosterOffers");
    boosters.anchor = {0.5f, 0};
    boosters.pivot = {0.5f, 0};
    boosters.offset = {0, 120};
    boosters.size = {body->size.x, 1000};

    coinsAnchor = &PopUpLayout::Text(*content, "ShopCoinsAnchor", 1160, {body->size.x, 100}, 60);
    coinsAnchor->text = "<b>DIAMONDS</b>";
    Node& coins = content->AddChild("ShopCoinOffers");
    coins.anchor = {0.5f, 0};
    coins.pivot = {0.5f, 0};
    coins.offset = {0, 1280};
    coins.size = {body->size.x, 1000};
}

void PopUpShop::Init(SHOPPOSITION pPosition) {
    position = pPosition;
    // Dropping an earlier subscription first keeps a second Init from rebuilding the offers twice
    // per change.
    Unsubscribe();
    diamondsSubscription_ = core::GameManager::OnMegaCashUpdate.Subscribe([this]() {
        if (reinitBoosterOffers) reinitBoosterOffers();
    });
    // Shifting the list up by a heading's own offset brings that heading to the top of the body.
    // NONE leaves the list where it was last.
    if (pPosition == SHOPPOSITION::BOOSTER)
        content->offset.y = -boosterAnchor->offset.y;
    else if (pPosition == SHOPPOSITION::COINS)
        content->offset.y = -coinsAnchor->offset.y;
    if (pPosition == SHOPPOSITION::BOOSTER && !BoosterIntroductionGiven()) {
        platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Find();
        if (scheduler == nullptr) {
            StartBoosterIntroduction();
        } else {
            // A second Init within the delay replaces the waiting call instead of adding another.
            scheduler->Cancel(guideDelay_);
            guideDelay_ = scheduler->DelayedCall(kGuideDelaySeconds, [this]() {
                // Cleared before the introduction starts, so the destructor does not cancel a call
                // that has already run.
                guideDelay_ = 0;
                StartBoosterIntroduction();
            });
        }
    }
}

void PopUpShop::StartBoosterIntroduction() {
    PopUpManager* manager = Manager();
    // Checked again because the shop may have closed during the delay, which Outro does not
    // cancel.
    if (manager == nullptr || !IsOpen() || BoosterIntroductionGiven()) return;
    auto* guide = manager->GetPopUpOverlayAs<PopUpOverlayTutorialGuy>(PopUpOverlayTutorialGuy::kPopUpName);
    if (guide == nullptr) return;
    manager->MakePopUpOverlay(PopUpOverlayTutorialGuy::kPopUpName, true);
    guide->Init({kGuideText1, kGuideText2}, [this]() {
        // Set before the gift's flight, so that reopening the shop meanwhile does not start a
        // second introduction.
        boosterTutorialDone = true;
        After(kGiftFlightSeconds, []() {
            // The record and the diamonds change together, so that the next save keeps both or
            // neither: a game closed during the flight gives the gift at the next visit instead.
            if (auto* saves = core::Singleton<persistence::SaveGameManager>::Find())
                saves->saveTutorial.boosterTutorial = true;
            if (core::GameManager* game = core::Singleton<core::GameManager>::Instance())
                game->EarnMegaCoins(kBoosterGiftDiamonds);
        });
    });
}

bool PopUpShop::BoosterIntroductionGiven() const {
    if (boosterTutorialDone) return true;
    const auto* saves = core::Singleton<persistence::SaveGameManager>::Find();
    if (saves == nullptr) return false;
    // Every player starts in world 1, which keeps the flag; the other worlds never introduce the
    // boosters, so the gift comes once per player.
    return saves->WorldNumber() != 1 || saves->saveTutorial.boosterTutorial;
}

void PopUpShop::Outro() {
    // Stops the rebuilding as soon as closing begins, not only when the animation has ended.
    if (IsOpen()) Unsubscribe();
    PopUpSimple::Outro();
}

void PopUpShop::OnOutroAnimationEnded() {
    Unsubscribe();
}

void PopUpShop::Unsubscribe() {
    // Handle 0 means not subscribed, which makes repeated calls harmless.
    if (diamondsSubscription_ == 0) return;
    core::GameManager::OnMegaCashUpdate.Unsubscribe(diamondsSubscription_);
    diamondsSubscription_ = 0;
}

}  // namespace ferro::ui
