/*
 * Connects game events to the progress of the concrete achievement kinds. RegisterAchievement
 * subscribes to an event of the manager, or starts a timer for played time; the handler calls
 * Increment, which passes the base's MayProgress gate, changes currentCount and ends in
 * FinishStep. Counters and harbour orders add to the count, while factory levels and unlocks
 * overwrite it with the current state. Handlers hold a bare this, so an achievement must be
 * unregistered before it is destroyed; the timed kind also guards its callback with a flag.
 * MakeAchievement picks the class for a definition.
 */
#include "goals/AchievementKinds.h"

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "goals/AchievementManager.h"
#include "goals/AchievementWorldView.h"

namespace ferro::goals {

using core::ToolCollection;

namespace {
std::string Readable(double pSeconds) {
    return ToolCollection::ToReadableString(core::TimeSpan::FromSeconds(pSeconds), true, false);
}
}  // namespace

// ---- Counters ----------------------------------------------------------------------------------

AchievementCounter::AchievementCounter(AchievementManager& pManager, const AchievementDefinition& pDefinition,
                                       bool pRaiseLevel)
    : AchievementEntryBase(pManager, pDefinition),
      targetCount(pDefinition.targetCount),
      raiseLevel_(pRaiseLevel) {}

// Only a permanent achievement follows the curve; a one-time mission keeps its authored
// targetCount whatever its level. InitAchievement comes through here too.
void AchievementCounter::ResetGoal() {
    goal = isPermanent ? GetGoal() : static_cast<double>(targetCount);
}

// Unlike the base, counters pay stars and diamonds side by side at the current level, with no
// switch at maxLevel.
double AchievementCounter::GetRewardStars() const {
    return Curve(starRewardParameter, level);
}

double AchievementCounter::GetRewardDiamonds() const {
    return Curve(diamondRewardParameter, level);
}

// An amount above 1 may overshoot: at 8 of 10, selling 5 boxes gives 13, which completes the goal,
// and the surplus stays in currentCount until a reset.
void AchievementCounter::Increment(double pAmount) {
    if (!MayProgress()) return;
    currentCount += pAmount;
    FinishStep(raiseLevel_);
}

// Handle 0 means not subscribed, so registering twice keeps a single subscription. The handler is
// expanded inside a member function, which is what lets it capture this. Commas within its
// parentheses are fine, but one in the capture brackets would split the macro argument.
#define FERRO_COUNTER_EVENT(KIND, EVENT, HANDLER)                                 \
    void KIND::RegisterAchievement() {                                            \
        if (handle_ == 0) handle_ = AchievementManager::EVENT.Subscribe(HANDLER); \
    }                                                                             \
    void KIND::UnregisterAchievement() {                                          \
        AchievementManager::EVENT.Unsubscribe(handle_);                           \
        handle_ = 0;                                                              \
    }

// Each report counts as one step whatever it carries, except sold stock, which counts its boxes.
FERRO_COUNTER_EVENT(AchievementActivateBooster, OnActivateBooster, [this]() { Increment(1); })
FERRO_COUNTER_EVENT(AchievementAdWatch, OnAdWatch, [this]() { Increment(1); })
FERRO_COUNTER_EVENT(AchievementBoostVehicle, OnBoostCar, [this]() { Increment(1); })
FERRO_COUNTER_EVENT(AchievementResearch, OnResearchCollected,
                    [this](AchievementManager::Factory) { Increment(1); })
FERRO_COUNTER_EVENT(AchievementSellStock, OnSellStock, [this](int pBoxCount) { Increment(pBoxCount); })
FERRO_COUNTER_EVENT(AchievementSkill, OnSkillLevel, [this](int, int) { Increment(1); })

// ---- Time played -------------------------------------------------------------------------------

AchievementLivePlay::AchievementLivePlay(AchievementManager& pManager,
                                         const AchievementDefinition& pDefinition)
    : AchievementCounter(pManager, pDefinition, false) {}

// Tells a callback still held by the scheduler to return before it touches this object's members.
AchievementLivePlay::~AchievementLivePlay() {
    *alive_ = false;
}

// Shows only the time played so far; the goal appears in the description.
std::string AchievementLivePlay::GetProgressText() const {
    return Readable(currentCount);
}

std::string AchievementLivePlay::GetDescription() const {
    return FillGoal("#1", Readable(goal));
}

void AchievementLivePlay::RegisterAchievement() {
    if (running_) return;
    running_ = true;
    // The first second counts at once, and with a goal of one second that already completes it:
    // FinishStep then calls UnregisterAchievement, which clears running_, so no timer is started
    // for a finished achievement.
    Increment(1);
    if (running_) Arm();
}

void AchievementLivePlay::UnregisterAchievement() {
    // Cleared before the cancel so that a callback arriving anyway returns early. This may itself
    // run from inside that callback, when its Increment completes the goal.
    running_ = false;
    if (tick_ != 0 && manager_.scheduler != nullptr) manager_.scheduler->Cancel(tick_);
    tick_ = 0;
}

void AchievementLivePlay::Arm() {
    // Without a scheduler the achievement still counts as running, but no further seconds are
    // added.
    if (manager_.scheduler == nullptr) return;
    // One endless round a second, made once: a new call every second would allocate in a frame.
    // The phase falling back to the round's start is the second passing.
    phase_ = 0;
    // The callback gets a weak pointer because a shared one would keep the flag alive and
    // expired() would never report the end.
    std::weak_ptr<bool> alive = alive_;
    // Called every frame on the one thread of the game: looking whether the flag still lives, and
    // then at the flag itself, needs no lock and no count going up and down.
    const bool* flag = alive_.get();
    tick_ = manager_.scheduler->TweenLoop(0, 1, kStepSeconds, platform::EASE::LINEAR,
                                          platform::LOOPTYPE::RESTART, [this, alive, flag](float pPhase) {
                                              // The order matters: the raw flag may be read only
                                              // once expired() has ruled out its destruction, and
                                              // running_ only once the flag shows that the object
                                              // still exists.
                                              if (alive.expired() || !*flag || !running_) return;
                                              // The phase climbs from 0 to 1 within a round, so
                                              // 0.98 followed by 0.02 marks a new second, while
                                              // 0.40 followed by 0.42 does not.
                                              const bool passed = pPhase < phase_;
                                              // Stored before Increment, which may end in a fresh
                                              // Arm; storing it afterwards would overwrite the
                                              // zero set there.
                                              phase_ = pPhase;
                                              if (passed) Increment(1);
                                          });
}

// ---- Factory levels ----------------------------------------------------------------------------

AchievementLevel::AchievementLevel(AchievementManager& pManager, const AchievementDefinition& pDefinition,
                                   bool pSellLevel)
    : AchievementEntryBase(pManager, pDefinition),
      factoryID(pDefinition.factoryID),
      targetLevel(pDefinition.targetLevel),
      sellLevel_(pSellLevel) {}

int AchievementLevel::LevelOfFactory() const {
    const AchievementWorldView* world = manager_.worldView;
    if (world == nullptr) return 0;
    return sellLevel_ ? world->SellLevelAt(factoryID) : world->ProductionLevelAt(factoryID);
}

// Needs the world view in place, since the count starts from the factory's present level. With a
// target of 25 and a factory already at 30, the goal is met from the start and MayProgress refuses
// further steps.
void AchievementLevel::InitAchievement() {
    goal = targetLevel;
    currentCount = LevelOfFactory();
    if (const AchievementWorldView* world = manager_.worldView) {
        const int product = world->ProductAt(factoryID);
        // A product id of 3 gives "Product_3"; without a positive id the authored icon stays.
        if (product > 0) iconImage = "Product_" + std::to_string(product);
    }
}

double AchievementLevel::GetRewardStars() const {
    return Curve(starRewardParameter, level);
}

double AchievementLevel::GetRewardDiamonds() const {
    return Curve(diamondRewardParameter, level);
}

std::string AchievementLevel::GetDescription() const {
    // The goal goes in first, so a "#2" inside a factory's name is left as it is.
    std::string text = FillGoal("#2", ToolCollection::GetNumberString(goal));
    const AchievementWorldView* world = manager_.worldView;
    const std::string factory = world != nullptr ? world->FactoryNameAt(factoryID) : "";
    for (std::size_t at = text.find("#1"); at != std::string::npos;
         at = text.find("#1", at + factory.size() + 3))
        text.replace(at, 2, "<b>" + factory);
    return text;
}

void AchievementLevel::Increment(int pFactoryID, int pLevel) {
    if (pFactoryID != factoryID || !MayProgress()) return;
    // The event carries the level reached, not a difference, so it replaces the count: a jump from
    // 10 to 20 needs one report, and reports that were refused earlier are made up for.
    currentCount = pLevel;
    FinishStep(false);
}

void AchievementLevel::RegisterAchievement() {
    if (handle_ != 0) return;
    // sellLevel_ is fixed at construction, so UnregisterAchievement returns the handle to the same
    // event that issued it.
    if (sellLevel_)
        handle_ = AchievementManager::OnSellLevel.Subscribe(
            [this](int pFactoryID, int, int pLevel, bool) { Increment(pFactoryID, pLevel); });
    else
        handle_ = AchievementManager::OnProductionLevel.Subscribe(
            [this](int pFactoryID, int, int pLevel, bool) { Increment(pFactoryID, pLevel); });
}

void AchievementLevel::UnregisterAchievement() {
    if (sellLevel_)
        AchievementManager::OnSellLevel.Unsubscribe(handle_);
    else
        AchievementManager::OnProductionLevel.Unsubscribe(handle_);
    handle_ = 0;
}

// ---- Factory unlocks ---------------------------------------------------------------------------

AchievementUnlockFactory::AchievementUnlockFactory(AchievementManager& pManager,
                                                   const AchievementDefinition& pDefinition)
    : AchievementEntryBase(pManager, pDefinition), factoryCount(pDefinition.factoryCount) {}

// The default null argument stands for a plain count with no unlock under way, as InitAchievement
// needs it. Without a world view the count is 0.
int AchievementUnlockFactory::Unlocked(AchievementManager::Factory pUnlocking) const {
    const AchievementWorldView* world = manager_.worldView;
    return world != nullptr ? world->UnlockedFactoryCount(pUnlocking) : 0;
}

void AchievementUnlockFactory::InitAchievement() {
    goal = factoryCount;
    currentCount = Unlocked();
}

double AchievementUnlockFactory::GetRewardStars() const {
    return Curve(starRewardParameter, level);
}

double AchievementUnlockFactory::GetRewardDiamonds() const {
    return Curve(diamondRewardParameter, level);
}

void AchievementUnlockFactory::Increment(AchievementManager::Factory pUnlocking) {
    if (!MayProgress()) return;
    // Counts afresh instead of adding one, so unlocks that happened while the gate was closed are
    // included at the next accepted report.
    currentCount = Unlocked(pUnlocking);
    // Completion raises the level, and the rewards are read from the curves at that new level; the
    // goal stays, as ResetGoal does nothing here.
    FinishStep(true);
}

void AchievementUnlockFactory::RegisterAchievement() {
    if (handle_ == 0)
        handle_ = AchievementManager::OnUnlockFactory.Subscribe(
            [this](AchievementManager::Factory pFactory) { Increment(pFactory); });
}

void AchievementUnlockFactory::UnregisterAchievement() {
    AchievementManager::OnUnlockFactory.Unsubscribe(handle_);
    handle_ = 0;
}

// ---- Harbour orders ----------------------------------------------------------------------------

AchievementOrder::AchievementOrder(AchievementManager& pManager, const AchievementDefinition& pDefinition)
    : AchievementEntryBase(pManager, pDefinition),
      orderAmount(pDefinition.orderAmount),
      waitTime(pDefinition.waitTime) {
    // Set here because this kind's InitAchievement and ResetGoal are empty and would leave the
    // goal at 0, which counts as complete.
    goal = pDefinition.goal;
}

// Without a game the number is 0, and the reward curves are read at 0.
int AchievementOrder::OrderNumber() {
    const core::GameManager* game = core::Singleton<core::GameManager>::Find();
    return game != nullptr ? game->orderNumber : 0;
}

// The reward follows the order number at the moment of asking, not the achievement's level, so it
// changes when that number does.
double AchievementOrder::GetRewardStars() const {
    return Curve(starRewardParameter, OrderNumber());
}

double AchievementOrder::GetRewardDiamonds() const {
    return Curve(diamondRewardParameter, OrderNumber());
}

std::string AchievementOrder::GetDescription() const {
    return FillGoal("#2", ToolCollection::GetNumberString(goal));
}

void AchievementOrder::Increment(int pBoxSize) {
    // Being active replaces being among the first open entries; the other conditions of the gate
    // still hold.
    if (!MayProgress(true)) return;
    currentCount += pBoxSize;
    // It stays subscribed after completion, and the gate stops further counting: at 95 of 100, a
    // box size of 10 gives 105 and the unlock, and the next report is refused because the goal is
    // met.
    FinishStep(false, true);
}

void AchievementOrder::RegisterAchievement() {
    if (handle_ == 0)
        handle_ =
            AchievementManager::OnHarbourInput.Subscribe([this](int, int pBoxSize) { Increment(pBoxSize); });
}

void AchievementOrder::UnregisterAchievement() {
    AchievementManager::OnHarbourInput.Unsubscribe(handle_);
    handle_ = 0;
}

// ---- Making them -------------------------------------------------------------------------------

std::unique_ptr<AchievementEntryBase> MakeAchievement(AchievementManager& pManager,
                                                      const AchievementDefinition& pDefinition) {
    // A new kind needs its case here. There is no default, so compilers that check enum switches
    // can point out a forgotten one.
    switch (pDefinition.kind) {
        case ACHIEVEMENTKIND::ACTIVATEBOOSTER:
            return std::make_unique<AchievementActivateBooster>(pManager, pDefinition);
        case ACHIEVEMENTKIND::ADWATCH:
            return std::make_unique<AchievementAdWatch>(pManager, pDefinition);
        case ACHIEVEMENTKIND::BOOSTVEHICLE:
            return std::make_unique<AchievementBoostVehicle>(pManager, pDefinition);
        case ACHIEVEMENTKIND::LIVEPLAY:
            return std::make_unique<AchievementLivePlay>(pManager, pDefinition);
        case ACHIEVEMENTKIND::RESEARCH:
            return std::make_unique<AchievementResearch>(pManager, pDefinition);
        case ACHIEVEMENTKIND::SELLSTOCK:
            return std::make_unique<AchievementSellStock>(pManager, pDefinition);
        case ACHIEVEMENTKIND::SKILL:
            return std::make_unique<AchievementSkill>(pManager, pDefinition);
        case ACHIEVEMENTKIND::PRODUCTIONLEVEL:
            return std::make_unique<AchievementProductionLevel>(pManager, pDefinition);
        case ACHIEVEMENTKIND::SELLCOSTLEVEL:
            return std::make_unique<AchievementSellCostLevel>(pManager, pDefinition);
        case ACHIEVEMENTKIND::UNLOCKFACTORY:
            return std::make_unique<AchievementUnlockFactory>(pManager, pDefinition);
        case ACHIEVEMENTKIND::ORDER:
            return std::make_unique<AchievementOrder>(pManager, pDefinition);
    }
    // Reached only by a value outside the enum, so callers get null for a kind that was never
    // properly set.
    return nullptr;
}

}  // namespace ferro::goals
