// A save the game cannot write: the player reads it in the world and can dismiss it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "RenderTestAtlas.h"
#include "TempFolder.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "render/FrameRenderer.h"
#include "render/SoftwareRasterizer.h"
#include "session/GameSession.h"
#include "session/IntroManager.h"
#include "ui/Node.h"
#include "ui/SaveNotice.h"

namespace ferro::render {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(SaveNoticePicture, ASaveThatCannotBeWrittenIsShownUntilDismissed) {
    test_support::TempFolder folder;
    // The save's folder would have to be made where a file stands.
    const std::string blocker = folder.dir() + "/blocker";
    std::ofstream(blocker) << "x";
    session::GameSessionOptions options;
    options.savePath = blocker + "/save.db";
    options.world = 1;
    options.systemClock = false;
    session::GameSession session(std::move(options));
    ASSERT_EQ(session.storeMessage().rfind("Progress cannot be saved: ", 0), 0u) << session.storeMessage();
    session.Start();
    for (int i = 0; session.Intro() != nullptr && i < 60 * 30; ++i) {
        session.Frame(kFrame);
        if (session.Intro() != nullptr && session.Intro()->ConsentShown()) session.Press("AcceptButton");
    }
    ASSERT_NE(session.World(), nullptr) << session.loadError();
    for (int i = 0; i < 30; ++i) session.Frame(kFrame);

    ui::Node* notice = session.Root()->FindOrNull("SaveNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->visible);
    EXPECT_EQ(session.Root()->FindOrNull("SaveNoticeText")->text, session.storeMessage());

    FrameRenderer frames(testing::SharedAtlas());
    frames.Render(session.World(), session.Camera(), session.Root(), kFrame);
    SoftwareRasterizer picture;
    picture.Resize(540, 960);
    picture.Clear(ui::Color{0, 0, 0, 255});
    picture.Draw(frames.list(), testing::SharedAtlas());
    // The notice's red panel is painted where it was laid out, inside the canvas.
    const ui::Rect r = notice->rect;
    EXPECT_GE(r.x, 0);
    EXPECT_LE(r.x + r.width, 1080);
    EXPECT_LE(r.y + r.height, 1920);
    const float s = picture.scale();
    const ui::Color panel =
        picture.PixelAt(static_cast<int>((r.x + 12) * s + picture.offsetX()),
                        static_cast<int>((r.y + r.height * 0.5f) * s + picture.offsetY()));
    EXPECT_GT(panel.r, panel.g + 40) << int(panel.r) << " " << int(panel.g);

    // A finger on OK closes it, and it stays closed while the message stays the same.
    ASSERT_TRUE(session.Press("SaveNoticeClose"));
    for (int i = 0; i < 5; ++i) session.Frame(kFrame);
    EXPECT_FALSE(notice->visible);
    EXPECT_FALSE(session.saveNotice().Visible());
}

// A save that works shows no notice.
TEST(SaveNoticePicture, AWorkingSaveShowsNone) {
    test_support::TempFolder folder;
    session::GameSessionOptions options;
    options.savePath = folder.dir() + "/save.db";
    options.world = 1;
    options.systemClock = false;
    session::GameSession session(std::move(options));
    session.Start();
    for (int i = 0; session.Intro() != nullptr && i < 60 * 30; ++i) {
        session.Frame(kFrame);
        if (session.Intro() != nullptr && session.Intro()->ConsentShown()) session.Press("AcceptButton");
    }
    ASSERT_NE(session.World(), nullptr);
    session.Frame(kFrame);
    EXPECT_FALSE(session.Root()->FindOrNull("SaveNotice")->visible);
}

}  // namespace
}  // namespace ferro::render
