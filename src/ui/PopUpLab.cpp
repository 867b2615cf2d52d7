/*
 * Shows the current research above a paged list of factories and passes the player's choices to
 * the research lab. Build makes one row of nodes per factory; Refresh later picks the visible
 * rows, places the current page and switches between the research window and the idle text.
 * Starting, skipping, reducing and collecting call the lab first and refresh afterwards, so the
 * panel shows the resulting state. While open, the panel also refreshes when advert availability
 * changes. The first opening in world 1 brings up the guide, whose callback turns on an arrow that
 * Refresh keeps on the last listed entry.
 */
#include "ui/PopUpLab.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "persistence/SaveGameManager.h"
#include "platform/Bits.h"
#include "platform/Scheduler.h"
#include "progression/ResearchLab.h"
#include "services/AdsManager.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayTutorialGuy.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

using factories::FactoryController;

namespace {

constexpr float kWindowHeight = 400;
// Measured from the top of the body: the research window takes the first 400 units, which leaves a
// gap of 20 before the list.
constexpr float kEntriesTop = 420;
constexpr float kPagerTop = 1190;
constexpr Color kWindowColor = Color::Rgb(0xF3E4C6);
constexpr Color kSlotOff = Color::Rgb(0xDDD3C2);
constexpr Color kCoverColor{255, 248, 236, 190};

// Negative minutes are raised to 0, so an overdue time reads as zero time left.
std::string Readable(double pMinutes) {
    return core::ToolCollection::ToReadableString(core::TimeSpan::FromMinutes(std::max(0.0, pMinutes)), true,
                                                  false);
}

// Without a game manager the balance counts as 0, so only a skip that costs nothing would be
// affordable.
double Diamonds() {
    const core::GameManager* game = core::Singleton<core::GameManager>::Find();
    return game != nullptr ? game->currentMegaCash : 0;
}

Node& LeftText(Node& pParent, const std::string& pName, platform::Vec2 pOffset, platform::Vec2 pSize,
               float pFontSize, bool pBold) {
    Node& text = pParent.AddChild(pName);
    text.anchor = {0, 0};
    text.pivot = {0, 0};
    text.offset = pOffset;
    text.size = pSize;
    text.textStyle = {pFontSize, PopUpLayout::kInkColor, TEXTALIGN::LEFT, pBold};
    return text;
}
}  // namespace

// Gives the bonus text for a level reached. Level 0 and levels above 4 give an empty text, which
// is why RefreshWindow shows the sell price instead for a factory without a step.
const char* PopUpLab::StepText(int pLevel) {
    switch (pLevel) {
        case 1:
            return "<sprite=0>+30%";
        case 2:
            return "<sprite=0>+75%";
        case 3:
            return "<sprite=0>+125%";
        case 4:
            return "<sprite=0>+200%";
        default:
            return "";
    }
}

PopUpLab::PopUpLab(progression::ResearchLab& pLab, const std::vector<factories::ProductInfo>* pProducts)
    : PopUpSimple(kPopUpName, "Lab", "RESEARCH LAB"), lab_(pLab), products_(pProducts) {}

// The advert subscription and the delayed guide call both capture this panel, so both must be gone
// before it is destroyed.
PopUpLab::~PopUpLab() {
    StopListening();
    if (guideDelay_ != 0) {
        if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Find())
            scheduler->Cancel(guideDelay_);
    }
}

// The base Build has to run first, because body and panel are used right away. The panel height
// follows from the body: 170 + 1300 + 40 = 1510.
void PopUpLab::Build() {
    PopUpSimple::Build();
    body->size = {PopUpLayout::kPanelWidth - 80, 1300};
    panel->size.y = 170 + body->size.y + 40;

    window = &body->AddChild("LabResearchWindow");
    window->anchor = {0.5f, 0};
    window->pivot = {0.5f, 0};
    window->size = {body->size.x, kWindowHeight};
    window->fill = kWindowColor;
    window->cornerRadius = 32;
    productText = &PopUpLayout::Text(*window, "LabResearchProduct", 15, {840, 70}, 52);
    productText->textStyle.bold = true;
    beforeText = &PopUpLayout::Text(*window, "LabResearchBefore", 95, {360, 70}, 48);
    beforeText->offset.x = -230;
    Node& arrow = window->AddChild("LabResearchArrow");
    arrow.anchor = {0.5f, 0};
    arrow.pivot = {0.5f, 0};
    arrow.offset = {0, 95};
    arrow.size = {70, 70};
    arrow.icon = ICON::ARROW;
    arrow.iconColor = PopUpLayout::kGreen;
    afterText = &PopUpLayout::Text(*window, "LabResearchAfter", 95, {360, 70}, 48);
    afterText->offset.x = 230;
    afterText->textStyle.color = PopUpLayout::kGreen;
    afterText->textStyle.bold = true;
    bar = &PopUpLayout::Text(*window, "LabResearchBar", 185, {800, 70}, 40);
    bar->showBar = true;
    bar->fill = kSlotOff;
    bar->cornerRadius = 20;
    bar->textStyle.bold = true;

    // Skip and reduce share a row with the collect button: skip covers -380 to -20 and reduce 20
    // to 380 around the centre, while collect lies across the middle. RefreshWindow therefore
    // shows either the pair or collect, never all three.
    skipButton = &PopUpLayout::Button(*window, "LabSkipButton", "", 275, {360, 110}, PopUpLayout::kBlue,
                                      [this]() { SkipResearchButton(); });
    skipButton->offset.x = -200;
    reduceButton = &PopUpLayout::Button(*window, "LabReduceButton", "", 275, {360, 110}, PopUpLayout::kGreen,
                                        [this]() { ReduceResearchButton(); });
    reduceButton->offset.x = 200;
    Node& advert = reduceButton->AddChild("LabReduceIcon");
    advert.anchor = {0, 0.5f};
    advert.pivot = {0, 0.5f};
    advert.offset = {24, 0};
    advert.size = {70, 70};
    advert.icon = ICON::ADVERT;
    reduceText = &reduceButton->AddChild("LabReduceText");
    reduceText->anchor = {0.5f, 0.5f};
    reduceText->offset = {40, 0};
    reduceText->size = {240, 90};
    reduceText->textStyle = {48, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
    collectButton = &PopUpLayout::Button(*window, "LabCollectButton", "COLLECT", 275, {420, 110},
                                         PopUpLayout::kGreen, [this]() { CollectButton(); });

    // A child of the body and not of the window, because it appears exactly when the window is
    // hidden.
    idleText = &PopUpLayout::Text(*body, "LabIdleText", 110, {840, 180}, 46);
    idleText->text = "Start a research below<br>to raise the sell price of a product";

    Node& list = body->AddChild("LabEntries");
    list.anchor = {0.5f, 0};
    list.pivot = {0.5f, 0};
    list.offset = {0, kEntriesTop};
    list.size = {body->size.x, kEntriesPerPage * kEntryHeight};
    // Rows are made once, for the factories the lab lists at this moment. Which of them appear is
    // decided on each Refresh through IsEntryShown.
    for (FactoryController* fc : lab_.Entries()) {
        EntryNodes e;
        e.factory = fc;
        const std::string prefix = "LabEntry_" + std::to_string(fc->factoryProductionValues.factoryID);
        e.root = &list.AddChild(prefix);
        e.root->anchor = {0.5f, 0};
        e.root->pivot = {0.5f, 0};
        // Rows are placed kEntryHeight apart, so the 10 units taken off here become the gap
        // between them.
        e.root->size = {body->size.x, kEntryHeight - 10};
        e.root->fill = Color::Rgb(0xFFFFFF);
        e.root->cornerRadius = 24;
        e.root->outline = Color::Rgb(0xD9C7A8);
        e.root->outlineWidth = 3;
        e.name = &LeftText(*e.root, prefix + "_Name", {24, 8}, {400, 52}, 40, true);
        e.price = &LeftText(*e.root, prefix + "_Price", {24, 62}, {200, 44}, 34, false);
        e.time = &LeftText(*e.root, prefix + "_Time", {230, 62}, {200, 44}, 34, false);
        e.time->textStyle.color = PopUpLayout::kBlue;
        for (int k = 0; k < 4; ++k) {
            Node& slot = e.root->AddChild(prefix + "_Slot_" + std::to_string(k + 1));
            slot.anchor = {0, 0.5f};
            slot.pivot = {0, 0.5f};
            // Slots are 40 wide and 48 apart, so they start at 420, 468, 516 and 564 and the last
            // one ends at 604.
            slot.offset = {420.0f + static_cast<float>(k) * 48.0f, 0};
            slot.size = {40, 40};
            slot.cornerRadius = 10;
            e.slots[k] = &slot;
        }
        e.startButton = &e.root->AddChild(prefix + "_StartButton");
        e.startButton->anchor = {1, 0.5f};
        e.startButton->pivot = {1, 0.5f};
        e.startButton->offset = {-16, 0};
        e.startButton->size = {200, 90};
        e.startButton->cornerRadius = 28;
        e.startButton->textStyle = {40, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        e.startButton->pressable = true;
        // Captures the factory pointer and not the local e, which is copied into entries and gone
        // after this pass.
        e.startButton->onPress = [this, fc]() { ReseachButton(*fc); };
        e.maxText = &e.root->AddChild(prefix + "_MaxText");
        e.maxText->anchor = {1, 0.5f};
        e.maxText->pivot = {1, 0.5f};
        e.maxText->offset = {-16, 0};
        e.maxText->size = {200, 90};
        e.maxText->text = "MAX";
        e.maxText->textStyle = {44, PopUpLayout::kGreen, TEXTALIGN::CENTER, true};
        entries.push_back(e);
    }
    // Covers the list while a research exists and blocks touches on it. It reaches 6 units beyond
    // the rows at the top and at each side; the pager lies below it, so pages can still be turned.
    overlay = &body->AddChild("LabResearchOverlay");
    overlay->anchor = {0.5f, 0};
    overlay->pivot = {0.5f, 0};
    overlay->offset = {0, kEntriesTop - 6};
    overlay->size = {body->size.x + 12, kEntriesPerPage * kEntryHeight};
    overlay->fill = kCoverColor;
    overlay->cornerRadius = 24;
    overlay->blocksTouches = true;

    prevButton = &PopUpLayout::Button(*body, "LabPrevButton", "<", kPagerTop, {160, 100}, PopUpLayout::kBlue,
                                      [this]() { TurnPage(-1); });
    prevButton->offset.x = -300;
    nextButton = &PopUpLayout::Button(*body, "LabNextButton", ">", kPagerTop, {160, 100}, PopUpLayout::kBlue,
                                      [this]() { TurnPage(1); });
    nextButton->offset.x = 300;
    pageText = &PopUpLayout::Text(*body, "LabPageText", kPagerTop + 20, {300, 60}, 40);

    guideArrow = &body->AddChild("LabGuideArrow");
    guideArrow->anchor = {1, 0.5f};
    guideArrow->pivot = {1, 0.5f};
    // The start button is 200 wide and inset by 16, so its left edge is 216 from the row's right
    // edge. At -218 the arrow ends 2 units before it. The offset only fits once Refresh has moved
    // the arrow into a row.
    guideArrow->offset = {-218, 0};
    guideArrow->size = {56, 56};
    guideArrow->icon = ICON::ARROW;
    guideArrow->iconColor = PopUpLayout::kRed;
    guideArrow->visible = false;
}

// Falls back to the factory's own name when there is no product list, no matching id or an empty
// product name. The result is a reference into the product list or the factory, so it must not
// outlive them.
const std::string& PopUpLab::ProductName(const FactoryController& pFactory) const {
    const int id = pFactory.factoryProductionValues.outputProductID;
    if (products_ != nullptr)
        for (const factories::ProductInfo& product : *products_)
            if (product.id == id && !product.name.empty()) return product.name;
    return pFactory.factoryName;
}

std::vector<PopUpLab::EntryNodes*> PopUpLab::ShownEntries() {
    std::vector<EntryNodes*> shown;
    CollectShown(shown);
    return shown;
}

// The pointers lead into entries and become invalid if that vector grows. The order of entries is
// kept, which gives "last entry" and the page numbers their meaning.
void PopUpLab::CollectShown(std::vector<EntryNodes*>& pOut) {
    pOut.clear();
    for (EntryNodes& e : entries)
        if (lab_.IsEntryShown(*e.factory)) pOut.push_back(&e);
}

// Integer division turns the position among the shown entries into a page: position
// kEntriesPerPage is the first on page 1. An id that is not shown leaves the page unchanged. The
// nodes only follow at the next Refresh.
void PopUpLab::ShowPageOf(int pFactoryID) {
    const std::vector<EntryNodes*> shown = ShownEntries();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->factory->factoryProductionValues.factoryID == pFactoryID)
            page = static_cast<int>(i) / kEntriesPerPage;
}

// The page may leave its range here; Refresh clamps it before using it.
void PopUpLab::TurnPage(int pDelta) {
    page += pDelta;
    Refresh();
}

void PopUpLab::Intro(POPUPANIMATION pAnimation) {
    // Drops a subscription left from an earlier opening, so that a single handle is enough to end
    // listening.
    StopListening();
    adsHandle_ = services::AdsManager::OnAdsAvailableUpdate.Subscribe([this](bool) { Refresh(); });
    Refresh();
    // The base Intro comes before the guide, because StartIntroduction gives up unless the panel
    // is open.
    PopUpSimple::Intro(pAnimation);
    if (IntroductionSeen()) return;
    platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Find();
    if (scheduler == nullptr) {
        StartIntroduction();
        return;
    }
    // Reopening during the delay restarts it instead of leaving two guide calls pending.
    scheduler->Cancel(guideDelay_);
    guideDelay_ = scheduler->DelayedCall(kGuideDelaySeconds, [this]() {
        // The call has run, so the id is cleared and the destructor does not try to cancel it.
        guideDelay_ = 0;
        StartIntroduction();
    });
}

void PopUpLab::Outro() {
    StopListening();
    PopUpSimple::Outro();
}

// Handle 0 means not subscribed, which lets Intro, Outro and the destructor call this in any order
// and more than once.
void PopUpLab::StopListening() {
    if (adsHandle_ == 0) return;
    services::AdsManager::OnAdsAvailableUpdate.Unsubscribe(adsHandle_);
    adsHandle_ = 0;
}

void PopUpLab::OnOutroAnimationEnded() {
    PopUpSimple::OnOutroAnimationEnded();
    if (onClosed) onClosed();
}

bool PopUpLab::IntroductionSeen() const {
    if (introductionDone_) return true;
    const auto* saves = core::Singleton<persistence::SaveGameManager>::Find();
    // Only world 1 introduces the lab; its tutorial record keeps the flag for every world.
    return saves == nullptr || saves->WorldNumber() != 1 || saves->saveTutorial.labTutorial;
}

void PopUpLab::StartIntroduction() {
    PopUpManager* manager = Manager();
    // The state is checked again because the delay may end after the player has closed the panel;
    // Outro does not cancel the delayed call.
    if (manager == nullptr || !IsOpen() || IsClosing() || IntroductionSeen()) return;
    auto* guide = manager->GetPopUpOverlayAs<PopUpOverlayTutorialGuy>(PopUpOverlayTutorialGuy::kPopUpName);
    if (guide == nullptr) return;
    // Set as soon as the guide opens, while the saved flag waits for the guide's callback. Until
    // then this keeps a reopened panel from starting the guide a second time.
    introductionDone_ = true;
    manager->MakePopUpOverlay(PopUpOverlayTutorialGuy::kPopUpName, true);
    guide->Init({kGuideText1, kGuideText2}, [this]() {
        if (auto* saves = core::Singleton<persistence::SaveGameManager>::Find())
            saves->saveTutorial.labTutorial = true;
        const std::vector<EntryNodes*> shown = ShownEntries();
        if (shown.empty()) return;
        guideShown_ = true;
        // Turns to the last entry's page, since Refresh hides the arrow when its row is not on the
        // current page.
        ShowPageOf(shown.back()->factory->factoryProductionValues.factoryID);
        Refresh();
    });
}

void PopUpLab::Refresh() {
    // Before Build there are no nodes to update.
    if (window == nullptr) return;
    CollectShown(shown_);
    const std::vector<EntryNodes*>& shown = shown_;
    // Rounds up, so one entry more than a full page gives 2 pages. An empty list still counts as 1
    // page, which keeps the upper bound of the clamp at 0 or above.
    const int pages = std::max(1, (static_cast<int>(shown.size()) + kEntriesPerPage - 1) / kEntriesPerPage);
    page = std::clamp(page, 0, pages - 1);
    const bool covered = lab_.HasResearch();
    // Hiding every row first also removes those that left the list or belong to another page.
    for (EntryNodes& e : entries) e.root->visible = false;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EntryNodes& e = *shown[i];
        // Negative for entries on earlier pages and kEntriesPerPage or more for later ones; both
        // stay hidden.
        const int slot = static_cast<int>(i) - page * kEntriesPerPage;
        if (slot < 0 || slot >= kEntriesPerPage) continue;
        e.root->visible = true;
        e.root->offset.y = static_cast<float>(slot) * kEntryHeight;
        RefreshEntry(e, covered);
    }
    prevButton->visible = pages > 1;
    nextButton->visible = pages > 1;
    prevButton->enabled = page > 0;
    nextButton->enabled = page < pages - 1;
    prevButton->fill = prevButton->enabled ? PopUpLayout::kBlue : PopUpLayout::kGrey;
    nextButton->fill = nextButton->enabled ? PopUpLayout::kBlue : PopUpLayout::kGrey;
    pageText->visible = pages > 1;
    if (page != pageShown_ || pages != pagesShown_) {
        pageText->text = std::to_string(page + 1) + "/" + std::to_string(pages);
        pageShown_ = page;
        pagesShown_ = pages;
    }

    // The guide points at the start button of the list's last entry until it is pressed.
    EntryNodes* target = guideShown_ && !shown.empty() ? shown.back() : nullptr;
    // No arrow when the last entry is on another page or is maxed and has no start button.
    if (target != nullptr && (!target->root->visible || !target->startButton->visible)) target = nullptr;
    if (target != nullptr && guideArrow->Parent() != target->root) guideArrow->MoveTo(*target->root);
    guideArrow->visible = target != nullptr;

    overlay->visible = covered;
    idleText->visible = !covered;
    window->visible = covered;
    if (covered) RefreshWindow();
}

void PopUpLab::RefreshEntry(EntryNodes& pEntry, bool pCovered) {
    const FactoryController& fc = *pEntry.factory;
    const std::string& product = ProductName(fc);
    if (pEntry.name->text != product) pEntry.name->text = product;
    const double price = fc.GetSellPrice(true);
    const bool maxed = progression::ResearchLab::IsMaxed(fc);
    // A maxed factory has no next step, so its time is not asked for.
    const double time = maxed ? 0 : fc.GetMegaUpgradeTime();
    const int cost = fc.GetMegaUpgradeCost();
    // Each text follows from its number alone: written again only when the number changed.
    const bool known = pEntry.numbersShown;
    if (!known || pEntry.priceBits != platform::BitsOf(price))
        pEntry.price->text = "<sprite=0>" + core::ToolCollection::GetNumberString(price);
    if (!known || pEntry.maxed != maxed || pEntry.timeBits != platform::BitsOf(time))
        pEntry.time->text = maxed ? "" : Readable(time);
    if (!known || pEntry.cost != cost)
        pEntry.startButton->text = cost == 0 ? "START" : "<sprite=1>" + std::to_string(cost);
    // The remembered numbers must be stored together with the texts. The maxed flag belongs to
    // them because a time of 0 reads differently for a maxed entry, whose text is empty.
    pEntry.numbersShown = true;
    pEntry.priceBits = platform::BitsOf(price);
    pEntry.maxed = maxed;
    pEntry.timeBits = platform::BitsOf(time);
    pEntry.cost = cost;
    // Slot k stands for level k + 1, so at level 2 the first two are green.
    for (int k = 0; k < 4; ++k)
        pEntry.slots[k]->fill = k < fc.megaUpgradeLevel ? PopUpLayout::kGreen : kSlotOff;
    pEntry.startButton->visible = !maxed;
    pEntry.maxText->visible = maxed;
    // A running research disables the button, but the colour depends on CanStart alone, so the
    // cover does not by itself turn buttons grey.
    const bool usable = !pCovered && lab_.CanStart(fc);
    pEntry.startButton->enabled = usable;
    pEntry.startButton->fill = lab_.CanStart(fc) ? PopUpLayout::kGreen : PopUpLayout::kGrey;
}

void PopUpLab::RefreshWindow() {
    const FactoryController* fc = lab_.ResearchedFactory();
    const int level = fc != nullptr ? fc->megaUpgradeLevel : 0;
    // The open lab refreshes on every frame: each text is compared before it is written.
    if (fc == nullptr)
        productText->text.clear();
    else if (const std::string& product = ProductName(*fc); productText->text != product)
        productText->text = product;
    // At level 0 there is no earlier bonus to show, so the current sell price stands on the left.
    // At level 1 the pair reads +30% and +75%.
    if (level == 0 && fc != nullptr) {
        // The price text follows from the price alone.
        const double price = fc->GetSellPrice(true);
        if (beforePrice_.Changed(price))
            beforeText->text = "<sprite=0>" + core::ToolCollection::GetNumberString(price);
    } else {
        SetText(beforeText, StepText(level));
        // The text no longer shows a price. Without forgetting it, a later level 0 research at the
        // same price would count as unchanged and keep the bonus text.
        beforePrice_.Forget();
    }
    SetText(afterText, StepText(std::min(level + 1, progression::ResearchLab::kMaxLevel)));
    const bool running = lab_.IsRunning();
    skipButton->visible = running;
    reduceButton->visible = running;
    collectButton->visible = !running;
    bar->barFill = static_cast<float>(lab_.GetProgress());
    // A research that is no longer running waits to be collected. The remembered time is dropped
    // because "completed" has replaced it, and the skip and reduce values below are not needed for
    // hidden buttons.
    if (!running) {
        SetText(bar, "completed");
        barTime_.Forget();
        return;
    }
    // A new text once a second, not once a frame.
    const double left = lab_.GetResearchTimeLeft();
    if (barTime_.Changed(core::TimeSpan::FromMinutes(std::max(0.0, left)))) bar->text = Readable(left);
    skipDiamonds = lab_.GetSkipDiamonds();
    // The known flag forces the first write, whatever number skipShown_ starts with.
    if (!skipKnown_ || skipDiamonds != skipShown_) {
        skipButton->text = "<sprite=1>" + std::to_string(skipDiamonds);
        skipShown_ = skipDiamonds;
        skipKnown_ = true;
    }
    skipButton->enabled = Diamonds() >= skipDiamonds;
    skipButton->fill = skipButton->enabled ? PopUpLayout::kBlue : PopUpLayout::kGrey;
    SetText(reduceText, lab_.AdvertFinishes() ? "SKIP" : "-50%");
    const services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    // Needs an advert ready and none being shown, so the button stays grey while one plays.
    reduceButton->enabled = ads != nullptr && ads->adsAvailable && !ads->isShowingAds;
    reduceButton->fill = reduceButton->enabled ? PopUpLayout::kGreen : PopUpLayout::kGrey;
}

void PopUpLab::ReseachButton(FactoryController& pFactory) {
    // The arrow has done its work once the entry it points at is started. Starting another factory
    // leaves the flag set, so the arrow can return later.
    if (guideShown_ && !ShownEntries().empty() && ShownEntries().back()->factory == &pFactory)
        guideShown_ = false;
    lab_.StartResearch(pFactory);
    Refresh();
}

void PopUpLab::SkipResearchButton() {
    lab_.SkipResearch();
    Refresh();
}

void PopUpLab::ReduceResearchButton() {
    lab_.ReduceResearch();
    Refresh();
}

void PopUpLab::CollectButton() {
    // The id is read before collecting, while the lab still holds the research. A refused Collect
    // leaves page and nodes as they are; after a successful one the list turns to the factory that
    // gained the level.
    const int id = lab_.ResearchedFactoryID();
    if (!lab_.Collect()) return;
    ShowPageOf(id);
    Refresh();
}

}  // namespace ferro::ui
