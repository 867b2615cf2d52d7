#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Scheduler.h"
#include "ui/MissionEntry.h"
#include "ui/PopUpSimple.h"

namespace ferro::goals {
class AchievementEntryBase;
class AchievementManager;
}  // namespace ferro::goals

namespace ferro::ui {

class Hud;

// "MedalsPopUp": the missions, one entry per achievement in list order, shown while open. A
// completed one is collected with its button: the rewards fly to the HUD's counters and are
// earned on arrival, the entry folds away, and a permanent achievement comes back at the end of
// the list with its next level.
//
// Nodes: "MedalsList" under "MedalsBody" holds the entries (see MissionEntry); "MedalsMoreText"
// says how many open missions do not fit below them.
class PopUpMedals : public PopUpSimple {
  public:
    static constexpr const char* kPopUpName = "MedalsPopUp";
    static constexpr float kCollapseSeconds = 0.75f;
    static constexpr float kEntryGap = 12;
    static constexpr const char* kCollectSound = "StockSellCoins";

    PopUpMedals(goals::AchievementManager& pAchievements,
                const std::vector<factories::ProductInfo>* pProducts);
    ~PopUpMedals() override;

    // The HUD the rewards fly to; without one they are earned at once.
    Hud* hud = nullptr;
    // Runs after every collection's alert refresh and when the popup closes.
    std::function<void()> onRefreshAlert;

    Node* list = nullptr;
    Node* moreText = nullptr;
    std::vector<std::unique_ptr<MissionEntry>> allMissionEntries;
    std::vector<goals::AchievementEntryBase*> allMissions;

    void InitializePopUp() override;
    // Sorts the entries by list position, lays them out and redraws each.
    void Init();
    void CollectButton(MissionEntry& pEntry);
    MissionEntry* FindEntry(const std::string& pName);

    void Intro(POPUPANIMATION pAnimation) override;
    void Outro() override;

  protected:
    void Build() override;

  private:
    void LayOutEntries();
    void FinishCollect(MissionEntry& pEntry);
    void Unsubscribe();

    goals::AchievementManager& achievements_;
    const std::vector<factories::ProductInfo>* products_;
    platform::Event<std::string>::Handle updateHandle_ = 0;
    std::vector<platform::Scheduler::Id> collapses_;
};

}  // namespace ferro::ui
