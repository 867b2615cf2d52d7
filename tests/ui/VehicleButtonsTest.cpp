#include "ui/VehicleButtons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Bonuses.h"
#include "logistics/GamePool.h"
#include "logistics/TrailerBase.h"
#include "logistics/Vehicle.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "progression/SkillManager.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"
#include "session/IntroManager.h"
#include "ui/Camera.h"
#include "ui/Node.h"
#include "ui/WorldUi.h"

namespace ferro::ui {
namespace {

struct HalfBoost : core::SkillFactors {
    float vehicleBoost_41() const override { return 0.5f; }
};

// World 1 as a player opens it, on a save in memory and a clock that moves with the frames.
class VehicleButtonsTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        session::GameSessionOptions options;
        options.world = 1;
        options.store = std::make_unique<platform::MemoryStore>();
        options.log = std::make_unique<platform::MemoryLog>();
        options.systemClock = false;
        session = std::make_unique<session::GameSession>(std::move(options));
        session->Start();
        for (int i = 0; i < 600 && session->World() == nullptr; ++i) {
            session->Frame(kFrame);
            if (session->Intro() != nullptr && session->Intro()->ConsentShown())
                session->Press("AcceptButton");
        }
        ASSERT_NE(session->Ui(), nullptr);
    }

    void Frame() { session->Frame(kFrame); }
    // Frames until a finger can press the button, for at most five seconds.
    bool PressWhenShown(const char* pName) {
        for (int i = 0; i < 300; ++i) {
            if (session->Root()->PressByName(pName)) return true;
            Frame();
        }
        return false;
    }
    WorldUi& ui() { return *session->Ui(); }
    const logistics::GamePool& pool() { return session->World()->pool(); }

    // Every tap button in play has a shown button at its vehicle's drawn place; no other shows,
    // so a button whose truck has gone is hidden on the next frame.
    void CheckButtons() {
        std::size_t bound = 0;
        for (const logistics::Vehicle* vehicle : pool().VehiclesInUse()) {
            // A trailer has a button of its own.
            if (const logistics::TrailerBase* trailer = vehicle->AttachedTrailer()) {
                if (trailer->overlay.visible && trailer->overlay.vehicle != nullptr) {
                    ++bound;
                    EXPECT_NE(ui().vehicleButtons().ButtonFor(&trailer->overlay), nullptr);
                }
            }
            if (vehicle->vehicleOverlay == nullptr) continue;
            ++bound;
            const Node* button = ui().vehicleButtons().ButtonFor(vehicle->vehicleOverlay);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->visible);
            EXPECT_FLOAT_EQ(button->mapPoint.x, vehicle->MapPoint().x);
            EXPECT_FLOAT_EQ(button->mapPoint.y, vehicle->MapPoint().y);
        }
        std::size_t shown = 0;
        for (const auto& child : ui().root().FindOrNull("VehicleButtons")->Children())
            shown += child->visible ? 1 : 0;
        EXPECT_EQ(shown, bound);
    }

    std::unique_ptr<session::GameSession> session;
};

TEST_F(VehicleButtonsTest, ATapOnADrivingTruckBoostsItAndTheButtonsFollowTheTrucks) {
    HalfBoost skill;
    // The skill tree steps aside for a bonus of one half.
    session->World()->Remove<core::SkillFactors>(session->World()->skills());
    session->World()->Place<core::SkillFactors>(skill);
    // The first site is unlocked as a player does it; its trucks then drive.
    ASSERT_TRUE(PressWhenShown("Factory_0_UnlockOffer"));
    ASSERT_TRUE(PressWhenShown("UnlockedFactoryCollectButton"));
    auto& audio = static_cast<platform::RecordingAudio&>(session->app().audio());

    // A truck out on the road, in view and under nothing else.
    logistics::Vehicle* truck = nullptr;
    for (int frame = 0; frame < 60 * 120 && truck == nullptr; ++frame) {
        Frame();
        CheckButtons();
        for (logistics::Vehicle* vehicle : pool().VehiclesInUse()) {
            const Node* button = ui().vehicleButtons().ButtonFor(vehicle->vehicleOverlay);
            const platform::Vec2 drawn = ui().camera().WorldToCanvas(vehicle->MapPoint());
            if (vehicle->IsDriving() && vehicle->velocity > 0.1f && button != nullptr &&
                ui().root().HitTest(drawn) == button)
                truck = vehicle;
        }
    }
    ASSERT_NE(truck, nullptr) << "no truck drove in view; " << pool().VehiclesInUse().size() << " in play";
    audio.sounds.clear();
    EXPECT_TRUE(ui().root().Tap(ui().camera().WorldToCanvas(truck->MapPoint())));
    EXPECT_FLOAT_EQ(truck->velocity, truck->targetVelocity * 1.5f);
    EXPECT_EQ(audio.sounds, std::vector<std::string>{"CarBoost"});

    // Trucks come and go; their buttons are reused, never piled up.
    std::size_t most = 0;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        Frame();
        CheckButtons();
        std::size_t inPlay = 0;
        for (const logistics::Vehicle* vehicle : pool().VehiclesInUse())
            inPlay += vehicle->vehicleOverlay != nullptr;
        most = std::max(most, inPlay);
    }
    EXPECT_GT(most, 0u);
    EXPECT_LE(ui().vehicleButtons().ButtonsMade(), 2 * most);
}

}  // namespace
}  // namespace ferro::ui
