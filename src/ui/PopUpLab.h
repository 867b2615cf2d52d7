#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Scheduler.h"
#include "ui/PopUpSimple.h"
#include "ui/ShownTime.h"

namespace ferro::factories {
class FactoryController;
struct ProductInfo;
}  // namespace ferro::factories
namespace ferro::progression {
class ResearchLab;
}

namespace ferro::ui {

// "LabPopUp", the research lab: the research window at the top (the product under research, its
// price before and after, the time bar, finishing for diamonds, the advert, collecting) and one
// entry per product below, a page at a time, each with its research level, price, research time
// and start button. While a research exists its overlay covers the entries.
//
// Node names: LabPanel, LabTitle, LabCloseButton, LabBody; LabResearchWindow with
// LabResearchProduct, LabResearchBefore, LabResearchAfter, LabResearchBar, LabSkipButton,
// LabReduceButton (LabReduceText), LabCollectButton; LabIdleText; LabEntries with
// LabEntry_<factoryID> (_Name, _Price, _Time, _Slot_<1..4>, _StartButton, _MaxText);
// LabResearchOverlay; LabPrevButton, LabPageText, LabNextButton; LabGuideArrow.
class PopUpLab : public PopUpSimple {
  public:
    static constexpr const char* kPopUpName = "LabPopUp";
    static constexpr int kEntriesPerPage = 6;
    static constexpr float kEntryHeight = 125;
    static constexpr float kGuideDelaySeconds = 0.5f;
    static constexpr const char* kGuideText1 = "Hey boss, glad you<br>found the <b>RESEARCH LAB</b>";
    static constexpr const char* kGuideText2 =
        "<b>START A RESEARCH</b> to increase<br>the sell price of a product!";
    // The research steps' texts, by the level reached.
    static const char* StepText(int pLevel);

    PopUpLab(progression::ResearchLab& pLab, const std::vector<factories::ProductInfo>* pProducts);
    ~PopUpLab() override;

    struct EntryNodes {
        factories::FactoryController* factory = nullptr;
        Node* root = nullptr;
        Node* name = nullptr;
        Node* price = nullptr;
        Node* time = nullptr;
        Node* slots[4] = {nullptr, nullptr, nullptr, nullptr};
        Node* startButton = nullptr;
        Node* maxText = nullptr;
        // The numbers the texts were last written for (the doubles as bits), so that an open
        // lab makes no new texts on a frame like the last.
        bool numbersShown = false;
        std::uint64_t priceBits = 0;
        bool maxed = false;
        std::uint64_t timeBits = 0;
        int cost = 0;
    };
    std::vector<EntryNodes> entries;
    int page = 0;
    // The diamonds that finish the running research, as shown.
    int skipDiamonds = 0;

    Node* window = nullptr;
    Node* productText = nullptr;
    Node* beforeText = nullptr;
    Node* afterText = nullptr;
    Node* bar = nullptr;
    Node* skipButton = nullptr;
    Node* reduceButton = nullptr;
    Node* reduceText = nullptr;
    Node* collectButton = nullptr;
    Node* idleText = nullptr;
    Node* overlay = nullptr;
    Node* prevButton = nullptr;
    Node* nextButton = nullptr;
    Node* pageText = nullptr;
    Node* guideArrow = nullptr;

    // Redraws everything from the lab's state; every frame while open.
    void Refresh();
    void Intro(POPUPANIMATION pAnimation) override;
    void Outro() override;
    void OnOutroAnimationEnded() override;
    // Called when the lab has closed (the HUD's badge is refreshed then).
    std::function<void()> onClosed;

    // The buttons.
    void ReseachButton(factories::FactoryController& pFactory);
    void SkipResearchButton();
    void ReduceResearchButton();
    void CollectButton();
    void TurnPage(int pDelta);

  protected:
    void Build() override;

  private:
    // What the research window's price and time texts were last written for.
    ShownNumber beforePrice_;
    ShownTime barTime_;
    // What the pager's and the skip button's texts were last written for (pages -1: not yet).
    int pageShown_ = -1;
    int pagesShown_ = -1;
    int skipShown_ = 0;
    bool skipKnown_ = false;

    std::vector<EntryNodes*> ShownEntries();
    // The same into a list kept for it: the open lab refreshes on every frame.
    void CollectShown(std::vector<EntryNodes*>& pOut);
    std::vector<EntryNodes*> shown_;
    void ShowPageOf(int pFactoryID);
    void RefreshEntry(EntryNodes& pEntry, bool pCovered);
    void RefreshWindow();
    const std::string& ProductName(const factories::FactoryController& pFactory) const;
    void StartIntroduction();
    bool IntroductionSeen() const;
    void StopListening();

    progression::ResearchLab& lab_;
    const std::vector<factories::ProductInfo>* products_;
    bool guideShown_ = false;
    bool introductionDone_ = false;
    // The advert availability is only polled while someone listens.
    platform::Event<bool>::Handle adsHandle_ = 0;
    platform::Scheduler::Id guideDelay_ = 0;
};

}  // namespace ferro::ui
