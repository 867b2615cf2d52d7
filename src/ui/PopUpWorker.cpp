/*
 * Builds one row per manager and keeps it in step with that manager's timer, the player's diamonds
 * and advert availability. Build stores the row nodes in entries; Init then picks the factory,
 * sets the title and scroll position, starts listening for adverts and fills in the states through
 * Refresh. Scrolling moves rows through ShowWindow without touching their states, while Refresh
 * updates states without moving anything. Build has to run before Init, which writes to the title
 * node.
 */
#include "ui/PopUpWorker.h"

#include <algorithm>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "progression/WorkerLibrary.h"
#include "services/AdsManager.h"
#include "ui/PopUpLayout.h"

namespace ferro::ui {

namespace {

constexpr Color kEntryColor = Color::Rgb(0xF3E6D0);
constexpr Color kHighlightColor = Color::Rgb(0xF2B230);

// Exactly zero minutes reads as a dash; anything else, however small, is formatted as a time.
std::string Minutes(double pMinutes) {
    if (pMinutes == 0) return "-";
    return core::ToolCollection::ToReadableString(core::TimeSpan::FromMinutes(pMinutes), false, false);
}

// A negative remainder is held at zero, so a timer read just past its end never shows a negative
// time.
std::string TimeLeft(double pMinutes) {
    return core::ToolCollection::ToReadableString(core::TimeSpan::FromMinutes(std::max(0.0, pMinutes)), true,
                                                  false);
}

Node& Label(Node& pParent, const std::string& pName, platform::Vec2 pOffset, platform::Vec2 pSize,
            float pFont, const std::string& pText, TEXTALIGN pAlign = TEXTALIGN::LEFT) {
    Node& node = pParent.AddChild(pName);
    node.anchor = {0, 0};
    node.pivot = {0, 0};
    node.offset = pOffset;
    node.size = pSize;
    node.text = pText;
    node.textStyle = {pFont, PopUpLayout::kInkColor, pAlign, false};
    return node;
}

Node& SmallButton(Node& pParent, const std::string& pName, platform::Vec2 pOffset, Color pColor,
                  const std::string& pText, std::function<void()> pPress) {
    Node& button = pParent.AddChild(pName);
    button.anchor = {0, 0};
    button.pivot = {0, 0};
    button.offset = pOffset;
    button.size = {100, 100};
    button.fill = pColor;
    button.cornerRadius = 24;
    button.text = pText;
    button.textStyle = {34, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
    // Has to be read before the move below, which may leave pPress empty. A button given nullptr
    // is drawn but cannot be pressed.
    button.pressable = static_cast<bool>(pPress);
    button.onPress = std::move(pPress);
    return button;
}

}  // namespace

PopUpWorker::PopUpWorker(progression::WorkerLibrary& pLibrary,
                         const std::vector<factories::ProductInfo>* pProducts)
    : PopUpSimple(kPopUpName, "Worker", "MANAGER"), library_(pLibrary), products_(pProducts) {}

void PopUpWorker::Build() {
    PopUpSimple::Build();
    const float width = body->size.x;
    scrollUp_ = &PopUpLayout::Button(*body, "WorkerScrollUp", "", 0, {80, 80}, PopUpLayout::kBlue,
                                     [this]() { Scroll(-1); });
    scrollUp_->icon = ICON::ARROW;
    scrollUp_->rotation = 90;
    // The arrow sits at 90 + 6 * 175 = 1140, past the last visible row, which starts at 85 + 5 *
    // 175 = 960 and is 160 high, so ends at 1120.
    scrollDown_ = &PopUpLayout::Button(*body, "WorkerScrollDown", "", 90 + kVisibleEntries * kEntryHeight,
                                       {80, 80}, PopUpLayout::kBlue, [this]() { Scroll(1); });
    scrollDown_->icon = ICON::ARROW;
    scrollDown_->rotation = -90;

    // Rows are appended in roster order, and Init relies on that order when it uses the library's
    // index of a manager as a scroll position.
    for (const factories::ManagerInfo& manager : library_.worker) {
        const std::string key = "WorkerEntry_" + std::to_string(manager.id);
        WorkerEntry entry;
        entry.workerID = manager.id;
        Node& root = body->AddChild(key);
        root.anchor = {0.5f, 0};
        root.pivot = {0.5f, 0};
        // The 15 units taken off the row pitch become the gap between neighbouring rows.
        root.size = {width, kEntryHeight - 15};
        root.fill = kEntryColor;
        root.cornerRadius = 24;
        entry.root = &root;
        entry.highlight = &root.AddChild(key + "_Highlight");
        entry.highlight->fillParent = true;
        entry.highlight->outline = kHighlightColor;
        entry.highlight->outlineWidth = 8;
        entry.highlight->cornerRadius = 24;

        Node& portrait = root.AddChild(key + "_Portrait");
        portrait.anchor = {0, 0.5f};
        portrait.pivot = {0, 0.5f};
        portrait.offset = {15, 0};
        portrait.size = {130, 130};
        // Half the side length, which makes the square portrait a circle.
        portrait.cornerRadius = 65;
        portrait.fill = Color::Rgb(manager.skinColour);
        portrait.icon = ICON::WORKER;
        portrait.iconColor = Color::Rgb(manager.shirtColour);
        portrait.outline = Color::Rgb(manager.hairColour);
        portrait.outlineWidth = 10;
        entry.portrait = &portrait;

        // "<br>" breaks the name where the data wants it.
        Label(root, key + "_Name", {160, 10}, {290, 90}, 38, "<b>" + manager.name + "</b>");
        Label(root, key + "_Duration", {160, 105}, {150, 45}, 30, "Work " + Minutes(manager.duration));
        Label(root, key + "_CoolDown", {310, 105}, {140, 45}, 30, "Rest " + Minutes(manager.coolDown));
        Node& speed = Label(root, key + "_SpeedBonus", {455, 10}, {190, 45}, 30,
                            "Speed " + progression::WorkerLibrary::GetProductionSpeedBonusString(manager));
        // A factor of exactly 1 hides its label. This is settled here for all three bonuses, as
        // Refresh does not revisit them.
        speed.visible = manager.productionSpeed != 1.0f;
        Node& sell = Label(root, key + "_SellBonus", {455, 58}, {190, 45}, 30,
                           "Price " + progression::WorkerLibrary::GetSellPriceString(manager));
        sell.visible = manager.sellPrice != 1.0f;
        Node& cost = Label(root, key + "_CostBonus", {455, 106}, {190, 45}, 30,
                           "Levels " + progression::WorkerLibrary::GetLevelCostString(manager));
        cost.visible = manager.upgradeCost != 1.0f;

        Node& bar = root.AddChild(key + "_Bar");
        bar.anchor = {1, 0};
        bar.pivot = {1, 0};
        // The bar and its time text cover the same right-hand area as the buttons below, so
        // InitEntry must show one group or the other, never both.
        bar.offset = {-15, 30};
        bar.size = {200, 40};
        bar.fill = Color::Rgb(0xD8CBB4);
        bar.cornerRadius = 20;
        bar.showBar = true;
        entry.bar = &bar;
        entry.timeText =
            &Label(root, key + "_TimeText", {width - 215, 80}, {200, 60}, 30, "", TEXTALIGN::CENTER);

        // The callbacks keep this copy of the ID but read factory through the pop-up when pressed,
        // so a row acts on whichever factory Init was given last.
        const int id = manager.id;
        // Two buttons of 100 with a gap of 10 take 210 units, which leaves a margin of 15 at the
        // right edge: 225 in all.
        const float x = width - 225;
        entry.adButton =
            &SmallButton(root, key + "_AdButton", {x, 30}, PopUpLayout::kGreen, "", [this, id]() {
                if (factory != nullptr) library_.AssignButtonAds(*factory, id);
            });
        entry.adButton->icon = ICON::ADVERT;
        entry.adButtonDisabled =
            &SmallButton(root, key + "_AdButtonDisabled", {x, 30}, PopUpLayout::kGrey, "", nullptr);
        entry.adButtonDisabled->icon = ICON::ADVERT;
        const std::string price = "<sprite=1>" + std::to_string(manager.diamondCost);
        entry.coinsButton =
            &SmallButton(root, key + "_CoinsButton", {x + 110, 30}, PopUpLayout::kBlue, price, [this, id]() {
                if (factory != nullptr) library_.AssignButtonCoins(*factory, id);
            });
        // Occupies the same spot and shows the same price as the blue button; InitEntry makes at
        // most one of the two visible.
        entry.noCoinsButton = &SmallButton(root, key + "_NoCoinsButton", {x + 110, 30}, PopUpLayout::kGrey,
                                           price, [this]() { library_.NoCoinsButton(); });
        entries.push_back(entry);
    }
    // Places the rows and sets the arrows before any factory has been chosen.
    ShowWindow();
}

void PopUpWorker::Init(factories::FactoryController& pFactory) {
    factory = &pFactory;
    std::string product = pFactory.factoryName;
    const int id = pFactory.factoryProductionValues.outputProductID;
    // Product IDs start at 1 while the vector starts at 0. Without a product table, or with an ID
    // outside it, the title falls back to the factory's own name.
    if (products_ != nullptr && id >= 1 && id <= static_cast<int>(products_->size()))
        product = (*products_)[static_cast<std::size_t>(id - 1)].name;
    titleText->text = product + " Factory";
    // Never to the very first entry: the list opens one down at least.
    const int index = pFactory.managerID <= 0 ? 1 : std::max(1, library_.GetIndexByID(pFactory.managerID));
    // Only a wish until ShowWindow clamps it: with 8 managers and 6 visible rows, an index of 7
    // becomes 2.
    firstShown = index;
    ShowWindow();
    // The callback holds this pop-up's pointer, so listening has to end before the pop-up is
    // destroyed. An event that arrives while the pop-up is not open changes nothing.
    adverts_.Listen([this]() {
        if (IsOpen()) Refresh();
    });
    Refresh();
}

void PopUpWorker::Scroll(int pEntries) {
    firstShown += pEntries;
    ShowWindow();
}

void PopUpWorker::ShowWindow() {
    const int count = static_cast<int>(entries.size());
    // The clamped value is stored back, so presses beyond either end do not pile up. With 6
    // managers or fewer the upper limit is 0 and the list cannot scroll.
    firstShown = std::clamp(firstShown, 0, std::max(0, count - kVisibleEntries));
    for (int i = 0; i < count; ++i) {
        WorkerEntry& entry = entries[static_cast<std::size_t>(i)];
        // Rows above the window get a negative number and those below it 6 or more; both are
        // hidden. With firstShown at 2, entry 4 is row 2 and sits at 85 + 2 * 175 = 435.
        const int row = i - firstShown;
        entry.root->visible = row >= 0 && row < kVisibleEntries;
        entry.root->offset = {0, 85 + static_cast<float>(row) * kEntryHeight};
    }
    if (scrollUp_ != nullptr) scrollUp_->visible = firstShown > 0;
    if (scrollDown_ != nullptr) scrollDown_->visible = firstShown + kVisibleEntries < count;
}

void PopUpWorker::Refresh() {
    for (WorkerEntry& entry : entries) InitEntry(entry);
}

void PopUpWorker::InitEntry(WorkerEntry& pEntry) {
    const progression::WorkerTimer* timer = library_.GetWorkerTimer(pEntry.workerID);
    const factories::ManagerInfo* manager = library_.GetWorkerByID(pEntry.workerID);
    // A missing timer counts as idle, so any other state guarantees a timer for the code below to
    // read. The timer is looked up by manager alone, not by factory.
    if (timer == nullptr || timer->IsTimerPassed())
        pEntry.state = WORKERENTRYSTATE::NORMAL;
    else if (timer->IsCoolingDown())
        pEntry.state = WORKERENTRYSTATE::COOLDOWN;
    else
        pEntry.state = WORKERENTRYSTATE::ACTIVE;
    const bool normal = pEntry.state == WORKERENTRYSTATE::NORMAL;
    // Independent of the state: the frame marks the manager whose ID the current factory holds.
    pEntry.highlight->visible = factory != nullptr && factory->managerID == pEntry.workerID;
    pEntry.portrait->opacity = pEntry.state == WORKERENTRYSTATE::COOLDOWN ? 0.4f : 1.0f;
    pEntry.bar->visible = !normal;
    pEntry.timeText->visible = !normal;
    if (!normal) {
        pEntry.bar->barFill = timer->GetPercentFinished();
        const double duration = timer->Duration();
        const double elapsed = timer->ElapsedMinutes();
        // Elapsed time runs on through both phases, so the work time is subtracted before
        // measuring the rest. With 10 minutes of work, 30 of rest and 15 elapsed, 30 - (15 - 10) =
        // 25 remain.
        const double left = pEntry.state == WORKERENTRYSTATE::ACTIVE
                                ? duration - elapsed
                                : timer->CoolDown() - (elapsed - duration);
        const std::string text = TimeLeft(left);
        pEntry.timeText->text = pEntry.state == WORKERENTRYSTATE::ACTIVE ? text : "Cooldown: " + text;
    }
    const bool advert = adverts_.available();
    const core::GameManager* game = core::Singleton<core::GameManager>::Find();
    // Without a game manager or a known worker the price counts as out of reach. Having exactly
    // the price is enough.
    const bool affordable =
        game != nullptr && manager != nullptr && game->currentMegaCash >= manager->diamondCost;
    // An idle row shows one button of each pair; a working or resting row shows none of the four.
    pEntry.adButton->visible = normal && advert;
    pEntry.adButtonDisabled->visible = normal && !advert;
    pEntry.coinsButton->visible = normal && affordable;
    pEntry.noCoinsButton->visible = normal && !affordable;
}

PopUpWorker::~PopUpWorker() {
    // Covers a pop-up destroyed before its closing animation ended, whose callback would otherwise
    // point at a dead object.
    adverts_.Stop();
}

void PopUpWorker::OnOutroAnimationEnded() {
    // Listening lasts until the closing animation is over; the next Init starts it again.
    adverts_.Stop();
}

}  // namespace ferro::ui
