/*
 * Plays the skills pop-up through a complete game session held in memory, from the button that
 * opens it to the one that closes it. The fixture fills a store, starts the session and runs
 * frames until the world is there; the test then presses nodes by name and compares their texts
 * and visibility with the skill manager and the star balance. At the end the same node tree is
 * rendered to a picture and one pixel of the panel is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "persistence/Records.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "progression/SkillManager.h"
#include "render/FrameRenderer.h"
#include "render/RenderTestAtlas.h"
#include "render/SoftwareRasterizer.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"
#include "ui/Node.h"
#include "ui/PopUpCatalogue.h"
#include "ui/PopUpSkills.h"
#include "ui/WorldUi.h"

namespace ferro::ui {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// World 1 with 60 stars to spend, as a player opens it.
class SkillsPopUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto store = std::make_unique<platform::MemoryStore>();
        // The records have to be in the store before the session is built, because the options
        // take the store over and Start runs on it.
        persistence::GeneralSaveClass general;
        general.stars = "60";
        store->SetString("General", general.ToText());
        store->SetString("GDPR", "True");
        session::GameSessionOptions options;
        options.world = 1;
        options.store = std::move(store);
        options.log = std::make_unique<platform::MemoryLog>();
        options.systemClock = false;
        session = std::make_unique<session::GameSession>(std::move(options));
        session->Start();
        // Waits at most 600 frames, ten seconds of game time, for the world. If the UI is still
        // missing, the assertion fails SetUp and the test body is not run.
        for (int i = 0; i < 600 && session->World() == nullptr; ++i) session->Frame(kFrame);
        ASSERT_NE(session->Ui(), nullptr);
    }
    bool PressWhenShown(const std::string& pName) {
        // Tries once per frame for up to 300 frames, five seconds. A successful press returns
        // without another frame, so the checks after it see what the press itself changed.
        for (int i = 0; i < 300; ++i) {
            if (session->Root()->PressByName(pName)) return true;
            session->Frame(kFrame);
        }
        return false;
    }
    // The name must exist in the tree, as the result is dereferenced unchecked. Hidden nodes are
    // found too, which the visibility checks rely on.
    const Node& Named(const std::string& pName) { return *session->Root()->FindOrNull(pName); }

    std::unique_ptr<session::GameSession> session;
};

TEST_F(SkillsPopUpTest, NodesShowTheTreeAndTheLevelUpButtonBuysWithStars) {
    progression::SkillManager& skills = session->World()->skills();
    ASSERT_TRUE(PressWhenShown("SkillButton"));
    for (int i = 0; i < 60; ++i) session->Frame(kFrame);
    PopUpSkills& popUp = session->Ui()->catalogue().skills();
    ASSERT_TRUE(popUp.IsOpen());
    // One node per skill of the tree, in id order.
    ASSERT_EQ(popUp.items.size(), skills.allSkills.size());
    // Strictly rising ids also rule out a skill that appears twice.
    for (std::size_t i = 1; i < popUp.items.size(); ++i) EXPECT_LT(popUp.items[i - 1].id, popUp.items[i].id);

    // A skill behind a locked one offers nothing; a root can be unlocked for its first price.
    ASSERT_TRUE(PressWhenShown("SkillNode_2"));
    EXPECT_EQ(Named("SkillHeadline").text, "Overtime Pay");
    EXPECT_NE(Named("SkillDescription").text.find("Unlock previous skill first"), std::string::npos);
    EXPECT_FALSE(Named("SkillLevelUpButton").visible);
    EXPECT_FALSE(Named("SkillLevelUpButtonDisabled").visible);

    ASSERT_TRUE(PressWhenShown("SkillNode_45"));
    EXPECT_EQ(Named("SkillLevelUpButton").text, "UNLOCK");
    EXPECT_EQ(Named("SkillLevelUpButtonCostText").text, "<sprite=4>10");
    EXPECT_EQ(Named("SkillDescription").text, "Sell price of every factory: <b>+5%");
    ASSERT_TRUE(PressWhenShown("SkillLevelUpButton"));
    EXPECT_DOUBLE_EQ(session->World()->game().currentStars, 50);
    // Levels count from 0 once unlocked, with -1 for a locked skill, so the headline below shows
    // level 0 as 1 of 10.
    EXPECT_EQ(skills.GetSkillByID(45)->currentLevel, 0);
    EXPECT_FLOAT_EQ(core::Skills().sellPriceIncrease_45(), 1.05f);
    EXPECT_EQ(Named("SkillHeadline").text, "Sales Training (1/10)");
    EXPECT_EQ(Named("SkillLevelUpButton").text, "UPGRADE");
    // The branches below it open.
    EXPECT_EQ(skills.GetSkillByID(21)->State(), progression::SKILLSTATE::UNLOCKABLE);

    // Stars short of the next price: the disabled twin shows instead.
    session->World()->game().currentStars = 5;
    // The balance was changed behind the pop-up's back, so a frame has to pass before its buttons
    // follow.
    session->Frame(kFrame);
    EXPECT_FALSE(Named("SkillLevelUpButton").visible);
    EXPECT_TRUE(Named("SkillLevelUpButtonDisabled").visible);
    // Pressed directly, since PressWhenShown would run through its 300 frames before giving up.
    EXPECT_FALSE(session->Root()->PressByName("SkillLevelUpButton"));

    // Drawn: the panel's cream lies under its lower left corner.
    render::FrameRenderer frames(render::testing::SharedAtlas());
    frames.Render(session->World(), session->Camera(), session->Root(), kFrame);
    render::SoftwareRasterizer picture;
    picture.Resize(540, 960);
    // Black differs from the expected cream, so a match below means something was drawn there.
    picture.Clear(Color{0, 0, 0, 255});
    picture.Draw(frames.list(), render::testing::SharedAtlas());
    const Node& panel = Named("SkillsPanel");
    // The picture is half the size of the UI's coordinates, hence the 0.5. The point lies 30 units
    // in from the panel's left and bottom edges, 15 pixels in the picture.
    const int x = static_cast<int>((panel.rect.x + 30) * 0.5f);
    const int y = static_cast<int>((panel.rect.y + panel.rect.height - 30) * 0.5f);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width() && y < picture.height());
    // Pixels are stored row by row with four bytes each; the first three are compared as red,
    // green and blue, and the fourth is ignored.
    const std::uint8_t* pixel = &picture.Pixels()[static_cast<std::size_t>((y * picture.width() + x) * 4)];
    EXPECT_EQ(Color::Rgb((pixel[0] << 16) | (pixel[1] << 8) | pixel[2]), Color::Rgb(0xFFF8EC));

    ASSERT_TRUE(PressWhenShown("SkillsCloseButton"));
}

}  // namespace
}  // namespace ferro::ui
