/*
 * Shows achievements as a column of cards and pays out their rewards. The cards are made once and
 * from then on only sorted, redrawn and placed again; while the popup is open, achievement updates
 * redraw single cards. Collecting starts the payout, folds the card and ends in FinishCollect,
 * which sorts and lays out the list anew. The collapsing flag ties these paths together: it keeps
 * a folding card in the layout but exempts it from state updates until the fold is over.
 */
#include "ui/PopUpMedals.h"

#include <algorithm>

#include "core/App.h"
#include "goals/AchievementEntryBase.h"
#include "goals/AchievementManager.h"
#include "ui/Hud.h"
#include "ui/PopUpLayout.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

PopUpMedals::PopUpMedals(goals::AchievementManager& pAchievements,
                         const std::vector<factories::ProductInfo>* pProducts)
    : PopUpSimple(kPopUpName, "Medals", "MISSIONS"), achievements_(pAchievements), products_(pProducts) {}

// The subscription and the fold animations both capture this popup, so they have to end before it
// does.
PopUpMedals::~PopUpMedals() {
    Unsubscribe();
    for (platform::Scheduler::Id& id : collapses_) CancelEntry(id);
}

void PopUpMedals::Build() {
    PopUpSimple::Build();
    Node& entries = body->AddChild("MedalsList");
    entries.fillParent = true;
    list = &entries;
    moreText = &PopUpLayout::Text(*body, "MedalsMoreText", 0, {body->size.x, 60}, 34);
    moreText->visible = false;
}

void PopUpMedals::InitializePopUp() {
    // Does nothing before Build has made the list or once the cards exist. If there were no
    // achievements yet, the next opening tries again through Init.
    if (list == nullptr || !allMissionEntries.empty()) return;
    allMissions = achievements_.GetAchievements();
    for (goals::AchievementEntryBase* achievement : allMissions) {
        auto entry = std::make_unique<MissionEntry>(*achievement, products_);
        entry->Build(*list, [this](MissionEntry& pEntry) { CollectButton(pEntry); });
        allMissionEntries.push_back(std::move(entry));
    }
    LayOutEntries();
}

MissionEntry* PopUpMedals::FindEntry(const std::string& pName) {
    for (const auto& entry : allMissionEntries)
        if (entry->myAchievement->name == pName) return entry.get();
    return nullptr;
}

void PopUpMedals::Init() {
    InitializePopUp();
    allMissions = achievements_.GetAchievements();
    // Compares positions in allMissions: with the missions X, Y, Z, the cards Z, X become X, Z. A
    // card whose achievement is not in that list gets the end position and sorts last, and the
    // stable sort keeps such cards in their present order.
    std::stable_sort(
        allMissionEntries.begin(), allMissionEntries.end(),
        [this](const std::unique_ptr<MissionEntry>& pA, const std::unique_ptr<MissionEntry>& pB) {
            const auto a = std::find(allMissions.begin(), allMissions.end(), pA->myAchievement);
            const auto b = std::find(allMissions.begin(), allMissions.end(), pB->myAchievement);
            return a < b;
        });
    for (const auto& entry : allMissionEntries)
        if (!entry->collapsing) entry->UpdateState();
    LayOutEntries();
}

void PopUpMedals::LayOutEntries() {
    if (list == nullptr) return;
    // The panel shows as many open missions as fit, first in list order; the rest wait below.
    float y = 0;
    int hidden = 0;
    for (const auto& entry : allMissionEntries) {
        Node* card = entry->root;
        if (!entry->collapsing && !entry->ShouldShow()) continue;
        if (!entry->collapsing) entry->UpdateState();
        // Keeps 60 free at the bottom for the "more" text. With cards 200 high and a body of 1000,
        // the limit is 940: cards start at 0, 212, 424 and 636, and the fifth would end at 1048,
        // so it is hidden and counted.
        if (y + MissionEntry::kHeight > body->size.y - 60) {
            card->visible = false;
            ++hidden;
            continue;
        }
        card->visible = true;
        card->offset = {0, y};
        // Uses the card's current height rather than the full one, so the cards below slide up
        // while it folds.
        y += card->size.y + kEntryGap;
    }
    moreText->visible = hidden > 0;
    moreText->offset.y = y;
    moreText->text = "+" + std::to_string(hidden) + (hidden == 1 ? " more mission" : " more missions");
}

void PopUpMedals::Intro(POPUPANIMATION pAnimation) {
    PopUpSimple::Intro(pAnimation);
    Init();
    // Opening a popup that is already open runs Intro again without an Outro; dropping the old
    // handle first avoids a second subscription.
    Unsubscribe();
    updateHandle_ =
        goals::AchievementManager::OnAchievementUpdate.Subscribe([this](const std::string& pName) {
            MissionEntry* entry = FindEntry(pName);
            if (entry == nullptr || entry->collapsing) return;
            const bool wasShown = entry->root->visible;
            entry->UpdateState();
            // A redraw alone moves nothing, so the column is laid out again only when the card
            // appeared or disappeared.
            if (wasShown != entry->root->visible) LayOutEntries();
        });
}

void PopUpMedals::Outro() {
    // Read before the base class closes the popup. An Outro on a closed popup then skips the alert
    // refresh.
    const bool open = IsOpen();
    PopUpSimple::Outro();
    if (!open) return;
    Unsubscribe();
    achievements_.RefreshAlert();
    if (onRefreshAlert) onRefreshAlert();
}

void PopUpMedals::Unsubscribe() {
    if (updateHandle_ == 0) return;
    goals::AchievementManager::OnAchievementUpdate.Unsubscribe(updateHandle_);
    updateHandle_ = 0;
}

void PopUpMedals::CollectButton(MissionEntry& pEntry) {
    goals::AchievementManager::Reward reward;
    // A refused collection ends here, before anything is paid or folded.
    if (!achievements_.BeginCollect(*pEntry.myAchievement, reward)) return;
    const platform::Vec2 source = pEntry.collectButton->rect.Center();
    // The arrival callbacks run later, when the local reward is gone, so they capture this pointer
    // and a copy of the amount.
    goals::AchievementManager* manager = &achievements_;
    if (reward.cash > 0) {
        if (hud != nullptr)
            hud->MakeCashAnimation(reward.cash, source,
                                   [manager, cash = reward.cash]() { manager->PayCash(cash); });
        else
            manager->PayCash(reward.cash);
    }
    if (reward.stars > 0) {
        if (hud != nullptr)
            hud->MakeStarAnimation(reward.stars, source,
                                   [manager, stars = reward.stars]() { manager->PayStars(stars); });
        else
            manager->PayStars(reward.stars);
    }
    if (reward.diamonds > 0) {
        if (hud != nullptr)
            hud->MakeMegaCoinAnimation(reward.diamonds, source, [manager, diamonds = reward.diamonds]() {
                manager->PayDiamonds(diamonds);
            });
        else
            manager->PayDiamonds(reward.diamonds);
    }
    if (core::App* app = core::App::Current()) app->audio().PlaySound(kCollectSound);

    pEntry.collapsing = true;
    pEntry.content->visible = false;
    platform::Scheduler* scheduler = SceneScheduler();
    // With nothing to drive the animation, the collection is finished at once.
    if (scheduler == nullptr) {
        FinishCollect(pEntry);
        return;
    }
    // Stays valid during the fold even if the list is sorted, because sorting moves the owning
    // pointers and not the entries.
    MissionEntry* entry = &pEntry;
    collapses_.push_back(scheduler->Tween(
        MissionEntry::kHeight, 0, kCollapseSeconds, platform::EASE::IN_SINE,
        [this, entry](float pHeight) {
            entry->root->size.y = pHeight;
            LayOutEntries();
        },
        [this, entry]() { FinishCollect(*entry); }));
}

void PopUpMedals::FinishCollect(MissionEntry& pEntry) {
    // Cleared first, since Init and LayOutEntries pass over the state of a collapsing card. A
    // permanent achievement gets its new order before Init, so that the sort there already sees
    // it.
    pEntry.collapsing = false;
    goals::AchievementEntryBase& achievement = *pEntry.myAchievement;
    if (achievement.isPermanent) achievements_.SetAchievementOrder(achievement);
    pEntry.UpdateState();
    Init();
    achievements_.RefreshAlert();
    if (onRefreshAlert) onRefreshAlert();
}

}  // namespace ferro::ui
