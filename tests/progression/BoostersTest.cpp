/*
 * Exercises the timed boosters: how buying or activating them adds minutes, what they cost, which
 * factors they change and how they end. Time comes from a test clock that is moved by hand, and an
 * expiry is looked for after a frame has run or the game has been closed and reopened. Saved keys
 * are checked next to the running state, since a finished booster must leave neither behind. The
 * last tests follow the effect outward, to factory texts, the idle rate and the step clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "ManagerTestWorld.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/StepManager.h"
#include "factories/FactoryAreaManager.h"
#include "progression/BoostManager.h"
#include "session/GameStateManager.h"

namespace ferro::progression {
namespace {

using core::BOOSTERTYPE;
using testing::ManagerWorld;

// Stands in for the player's skills with a single fixed value: 60 minutes for skill 43.
class SpeedSkill : public core::SkillFactors {
  public:
    float doubleSpeedBooster_43() const override { return 60.0f; }
};

// Builds an offer from the values a test cares about. The default skill of -1 means that no skill
// is linked, so the offer's own minutes count.
factories::BoosterOfferInfo Offer(BOOSTERTYPE pType, double pMinutes, int pCost, int pSkill = -1) {
    factories::BoosterOfferInfo offer;
    offer.boosterType = pType;
    offer.timeAdd = pMinutes;
    offer.coinCost = pCost;
    offer.skillID = pSkill;
    return offer;
}

// Joins the test framework's fixture with the shared game world, which supplies the scene, the
// clock, the store and the factory used below.
class BoostersTest : public ::testing::Test, public ManagerWorld {};

// Speed: 60 minutes per activation, at most 120 left.
TEST_F(BoostersTest, SpeedActivationAddsUpToTheCap) {
    struct Case {
        double leftBefore;
        double leftAfter;
    };
    // 100 + 60 would be 160 and is cut to 120; starting at 120 nothing more is added.
    const Case cases[] = {{0, 60}, {100, 120}, {120, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftBefore);
        // Removes the saved time of the previous row, so that each row begins only with the
        // minutes it sets itself.
        app.store().DeleteKey(BoostManager::kSpeedKey);
        Start();
        SpeedSkill skill;
        scene->Place<core::SkillFactors>(skill);
        boosts().maxBoostTime = 120;
        if (c.leftBefore > 0) boosts().speedTimer->SetTimer(c.leftBefore, false);
        boosts().MakeBooster(BOOSTERTYPE::SPEED, nullptr);
        EXPECT_NEAR(boosts().GetBoostSpeedTimeLeft(), c.leftAfter, 1e-6);
        EXPECT_TRUE(boosts().IsSpeedActive());
        // The skill is a local of this pass, so it has to leave the scene before it is destroyed.
        scene->Remove<core::SkillFactors>(skill);
    }
}

TEST_F(BoostersTest, IncomeBoughtTwiceExtendsAndRaisesTheSellFactor) {
    Start();
    scene->game().EarnMegaCoins(100);
    EXPECT_DOUBLE_EQ(boosts().boostMultiplicatorSell(), 2);  // the statue
    const factories::BoosterOfferInfo offer = Offer(BOOSTERTYPE::DOUBLE, 30, 20);
    EXPECT_TRUE(boosts().ButtonActivate(offer));
    EXPECT_TRUE(boosts().ButtonActivate(offer));
    // Two purchases of 30 minutes add up to 60 and cost 2 * 20 of the 100 diamonds. The sell
    // factor rises from 2 to 3 once; the second purchase lengthens the booster without raising it
    // again.
    EXPECT_NEAR(boosts().GetBoostDoubleTimeLeft(), 60, 1e-6);
    EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, 60);
    EXPECT_DOUBLE_EQ(boosts().boostMultiplicatorSell(), 3);
    EXPECT_TRUE(app.store().HasKey(BoostManager::kIncomeKey));

    // One minute past the end. The frame that follows gives the boosters a chance to notice it
    // before the checks.
    clock->AdvanceMinutes(61);
    scene->Frame(1.0f / 60);
    EXPECT_FALSE(boosts().IncomeBoost());
    EXPECT_DOUBLE_EQ(boosts().boostMultiplicatorSell(), 2);
    EXPECT_FALSE(app.store().HasKey(BoostManager::kIncomeKey));
}

TEST_F(BoostersTest, OfferIsRefusedWhenDiamondsAreShortAndSpeedNeverCosts) {
    Start();
    // One diamond short of the price: the purchase must neither start the booster nor take part of
    // the balance.
    scene->game().EarnMegaCoins(19);
    EXPECT_FALSE(boosts().ButtonActivate(Offer(BOOSTERTYPE::REDUCE, 30, 20)));
    EXPECT_FALSE(boosts().ReduceBoost());
    EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, 19);
    // A speed offer starts the advert booster's time and spends nothing.
    EXPECT_TRUE(boosts().ButtonActivate(Offer(BOOSTERTYPE::SPEED, 30, 10)));
    EXPECT_TRUE(boosts().SpeedBoost());
    EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, 19);
}

TEST_F(BoostersTest, LinkedSkillReplacesTheOfferMinutes) {
    Start();
    SpeedSkill skill;
    scene->Place<core::SkillFactors>(skill);
    // With skill 43 linked, its 60 minutes replace the 30 of the offer instead of adding to them.
    EXPECT_DOUBLE_EQ(BoostManager::OfferMinutes(Offer(BOOSTERTYPE::DOUBLE, 30, 20, 43)), 60);
    EXPECT_DOUBLE_EQ(BoostManager::OfferMinutes(Offer(BOOSTERTYPE::DOUBLE, 30, 20)), 30);
    scene->Remove<core::SkillFactors>(skill);
}

TEST_F(BoostersTest, BoosterThatEndsWhileClosedIsGoneAtTheReturn) {
    Start();
    const double cost = mine->GetProductionCost(1);
    boosts().SetReduceBoostTimer(30);
    EXPECT_NEAR(mine->GetProductionCost(1), cost * 0.5, 1e-9);
    // Time away counts: 20 of the 30 minutes pass and 10 remain. The next 15 run past the end, so
    // the booster, its saved key and the halved cost must all be gone.
    CloseAndReturn(20);
    EXPECT_TRUE(boosts().ReduceBoost());
    EXPECT_NEAR(boosts().GetBoostReduceTimeLeft(), 10, 1e-6);
    CloseAndReturn(15);
    EXPECT_FALSE(boosts().ReduceBoost());
    EXPECT_FALSE(app.store().HasKey(BoostManager::kReduceKey));
    EXPECT_NEAR(mine->GetProductionCost(1), cost, 1e-9);
}

TEST_F(BoostersTest, RunningBoosterSurvivesPauseAndResume) {
    Start();
    session::GameStateManager& state = scene->Add<session::GameStateManager>(*scene);
    // Connects the resume path to the boosters' recheck. That recheck has to keep the one that
    // still has 25 minutes and must not switch on another.
    state.checkBoosters = [this] { boosts().RecheckAllBoosters(); };
    boosts().SetReduceBoostTimer(30);
    state.OnFocus(false);
    clock->AdvanceMinutes(5);
    state.OnFocus(true);
    EXPECT_TRUE(boosts().ReduceBoost());
    EXPECT_FALSE(boosts().ProduceBoost());
}

// Starting and ending a booster tells every factory: its button text follows at once.
TEST_F(BoostersTest, BoosterUpdateRefreshesTheFactoryTexts) {
    Start();
    const std::string before = mine->view.productionButtonText;
    boosts().SetProduceBoostTimer(5);
    EXPECT_NE(mine->view.productionButtonText, before);
    clock->AdvanceMinutes(6);
    scene->Frame(1.0f / 60);
    EXPECT_EQ(mine->view.productionButtonText, before);
}

// The speed booster doubles the pace of play, never the idle payment: the idle rate is the same
// with it running.
TEST_F(BoostersTest, SpeedLeavesTheIdleRateAlone) {
    Start();
    const double idle = scene->area().CalculateIdleFactories(true);
    boosts().MakeBooster(BOOSTERTYPE::SPEED, nullptr);
    ASSERT_TRUE(boosts().IsSpeedActive());
    EXPECT_DOUBLE_EQ(scene->area().CalculateIdleFactories(true), idle);
    // ... while the step clock gets twice the frame time.
    float counted = 0;
    // The event is static and outlives this test, while the handler writes to a local, so it must
    // be unsubscribed before the test returns.
    const auto handle =
        core::StepManager::OnStepperUpdate.Subscribe([&counted](float pSteps) { counted += pSteps; });
    // Counts the steps of 30 frames, half a second of play, starting from zero on each call so
    // that the two measurements do not mix.
    const auto steps = [this, &counted] {
        counted = 0;
        for (int i = 0; i < 30; ++i) scene->Frame(1.0f / 60);
        return counted;
    };
    const float fast = steps();
    // Ends the booster early, so the same number of frames can be measured again at normal pace.
    boosts().speedTimer->Delete();
    const float normal = steps();
    core::StepManager::OnStepperUpdate.Unsubscribe(handle);
    // Without this, two counts of zero would pass the doubling check. That check allows two steps
    // either way.
    EXPECT_GT(normal, 0.0f);
    EXPECT_NEAR(fast, normal * 2, 2.0f);
}

}  // namespace
}  // namespace ferro::progression
