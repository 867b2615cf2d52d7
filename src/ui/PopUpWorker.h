#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/AdvertWatch.h"
#include "ui/PopUpSimple.h"

namespace ferro::factories {
class FactoryController;
struct ProductInfo;
}  // namespace ferro::factories
namespace ferro::progression {
class WorkerLibrary;
}

namespace ferro::ui {

// What one manager's entry in the list shows.
enum class WORKERENTRYSTATE { NORMAL = 0, ACTIVE = 1, COOLDOWN = 2, LOCKED = 3 };

// "WorkerPopUp": the roster for one factory, one entry per manager in roster order, with the
// manager's bonuses and either the assign controls (idle) or the running timer. The list shows
// kVisibleEntries at a time and scrolls with its two arrow buttons.
//
// Nodes: WorkerTitle ("<product> Factory"), WorkerScrollUp, WorkerScrollDown, and per manager id
// WorkerEntry_<id> with _Portrait, _Name, _Duration, _CoolDown, _SpeedBonus, _SellBonus,
// _CostBonus, _Bar, _TimeText, _AdButton, _AdButtonDisabled, _CoinsButton, _NoCoinsButton,
// _Highlight.
class PopUpWorker : public PopUpSimple {
  public:
    static constexpr const char* kPopUpName = "WorkerPopUp";
    static constexpr int kVisibleEntries = 6;
    static constexpr float kEntryHeight = 175;

    struct WorkerEntry {
        int workerID = 0;
        WORKERENTRYSTATE state = WORKERENTRYSTATE::NORMAL;
        Node* root = nullptr;
        Node* portrait = nullptr;
        Node* bar = nullptr;
        Node* timeText = nullptr;
        Node* adButton = nullptr;
        Node* adButtonDisabled = nullptr;
        Node* coinsButton = nullptr;
        Node* noCoinsButton = nullptr;
        Node* highlight = nullptr;
    };

    PopUpWorker(progression::WorkerLibrary& pLibrary, const std::vector<factories::ProductInfo>* pProducts);

    // Opens the list for a factory: header, scroll position, every entry's state.
    void Init(factories::FactoryController& pFactory);
    // Keeps the entries in step with the timers and the diamonds while open.
    void Refresh();
    void Scroll(int pEntries);

    factories::FactoryController* factory = nullptr;
    std::vector<WorkerEntry> entries;
    int firstShown = 0;

    ~PopUpWorker() override;
    void OnOutroAnimationEnded() override;

  protected:
    void Build() override;

  private:
    // The advert buttons follow the availability event while the list is open; listening is also
    // what makes the advert manager ask the network.
    AdvertWatch adverts_;
    void InitEntry(WorkerEntry& pEntry);
    void ShowWindow();

    progression::WorkerLibrary& library_;
    const std::vector<factories::ProductInfo>* products_;
    Node* scrollUp_ = nullptr;
    Node* scrollDown_ = nullptr;
};

}  // namespace ferro::ui
