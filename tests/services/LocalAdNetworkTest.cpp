/*
 * Steps LocalAdNetwork, which plays adverts on frame time, through its four modes and compares
 * what its listener hears with exact lists. No video loads before Init; after it, time passes
 * through Update alone, so the number of frames fixes when a load, a reward or a reload is due.
 * The last test puts the network behind AdNetworkAdapter and AdsManager and counts the rewards and
 * errors that reach the player's callbacks in each mode.
 */
#include "services/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "services/AdNetworkAdapter.h"
#include "services/AdsManager.h"

namespace ferro::services {
namespace {

class RecordingListener : public AdNetworkListener {
  public:
    void OnBannerLoaded() override { heard.push_back("banner"); }
    void OnVideoOpened() override { heard.push_back("opened"); }
    void OnVideoClosed() override { heard.push_back("closed"); }
    void OnVideoStarted() override { heard.push_back("started"); }
    void OnVideoEnded() override { heard.push_back("ended"); }
    void OnVideoClicked() override { heard.push_back("clicked"); }
    void OnAvailabilityChanged(bool pAvailable) override {
        heard.push_back(pAvailable ? "available" : "unavailable");
    }
    void OnRewarded(const std::string& pPlacement, int pRewardAmount,
                    const std::string& pRewardName) override {
        heard.push_back("rewarded " + pPlacement + " " + std::to_string(pRewardAmount) + " " + pRewardName);
    }
    void OnShowFailed(int pErrorCode, const std::string& pDescription) override {
        (void)pDescription;
        // The code alone is kept, so the wording of the description can change without breaking a
        // test.
        heard.push_back("failed " + std::to_string(pErrorCode));
    }

    // Hands over what was heard and leaves the list empty, so the next comparison covers just the
    // calls made since this one.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

// With the default frame, 2.9 seconds are 29 updates and a further 0.1 is the thirtieth. The tests
// use this to stop one frame before a deadline and then step onto it.
void RunFrames(LocalAdNetwork& pNetwork, double pSeconds, float pFrame = 0.1f) {
    for (double t = 0; t < pSeconds - 1e-9; t += pFrame) pNetwork.Update(pFrame);
}

TEST(LocalAdNetwork, ParseModeReadsTheFourSettingTexts) {
    struct Case {
        const char* text;
        bool known;
        LOCALADMODE mode;
    };
    const Case cases[] = {{"normal", true, LOCALADMODE::NORMAL}, {"instant", true, LOCALADMODE::INSTANT},
                          {"never", true, LOCALADMODE::NEVER},   {"fail", true, LOCALADMODE::FAIL},
                          {"Normal", false, LOCALADMODE::NEVER}, {"", false, LOCALADMODE::NEVER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // ParseMode tells by its return value whether it knew the text and gives the mode through
        // this argument. Case matters: "Normal" is refused, and mode holds NEVER afterwards.
        LOCALADMODE mode = LOCALADMODE::NEVER;
        EXPECT_EQ(LocalAdNetwork::ParseMode(c.text, mode), c.known);
        EXPECT_EQ(mode, c.mode);
    }
}

TEST(LocalAdNetwork, NormalLoadsPlaysRewardsAndReloadsOnFrameTime) {
    LocalAdNetwork network(LOCALADMODE::NORMAL);
    RecordingListener listener;
    network.SetListener(&listener);
    // Ten seconds without Init earn no credit: the load of 3 seconds still has to run in full
    // afterwards.
    RunFrames(network, 10);
    EXPECT_FALSE(network.IsVideoReady()) << "nothing loads before the network is initialised";

    network.Init("0a0b0c0d");
    RunFrames(network, 2.9);
    EXPECT_FALSE(network.IsVideoReady());
    RunFrames(network, 0.1);
    EXPECT_TRUE(network.IsVideoReady());
    EXPECT_EQ(listener.Take(), (Heard{"available"}));

    // Showing uses up the loaded advert, hence the unavailable right after started.
    network.ShowVideo("DefaultRewardedVideo");
    EXPECT_TRUE(network.playing());
    EXPECT_FALSE(network.IsVideoReady());
    EXPECT_EQ(listener.Take(), (Heard{"opened", "started", "unavailable"}));

    // Asking again while one plays fails at once.
    network.ShowVideo("DefaultRewardedVideo");
    EXPECT_EQ(listener.Take(), (Heard{"failed 509"}));

    RunFrames(network, 4.9);
    EXPECT_TRUE(listener.heard.empty());
    RunFrames(network, 0.1);
    // After 4.9 silent seconds the frame that completes 5 reports all three calls, the reward
    // ahead of the close.
    EXPECT_EQ(listener.Take(), (Heard{"ended", "rewarded DefaultRewardedVideo 1 Reward", "closed"}));
    EXPECT_FALSE(network.playing());

    // The reload is shorter than the first load: 2 seconds from the close, against 3 from Init.
    RunFrames(network, 1.9);
    EXPECT_FALSE(network.IsVideoReady());
    RunFrames(network, 0.1);
    EXPECT_TRUE(network.IsVideoReady());
    EXPECT_EQ(listener.Take(), (Heard{"available"}));
}

TEST(LocalAdNetwork, InstantIsReadyAtOnceAndRewardsInsideTheShow) {
    LocalAdNetwork network(LOCALADMODE::INSTANT);
    RecordingListener listener;
    network.SetListener(&listener);
    network.Init("00000000");
    EXPECT_TRUE(network.IsVideoReady());
    // Drops whatever Init announced, so that the list below holds the show alone.
    listener.Take();
    // No Update runs in this test: the whole sequence arrives before ShowVideo returns, so a
    // caller must have its own state in place before the call. No unavailable is heard, since the
    // next advert is ready at once.
    network.ShowVideo("DefaultRewardedVideo");
    EXPECT_EQ(listener.Take(),
              (Heard{"opened", "started", "ended", "rewarded DefaultRewardedVideo 1 Reward", "closed"}));
    EXPECT_TRUE(network.IsVideoReady());
}

TEST(LocalAdNetwork, NeverHasAnythingToShow) {
    LocalAdNetwork network(LOCALADMODE::NEVER);
    RecordingListener listener;
    network.SetListener(&listener);
    network.Init("00000000");
    RunFrames(network, 60);
    EXPECT_FALSE(network.IsVideoReady());
    network.ShowVideo("DefaultRewardedVideo");
    // The list was not emptied since the listener was set, so it also shows that 60 seconds
    // brought no availability call. The code is the one given for asking while another advert
    // plays.
    EXPECT_EQ(listener.Take(), (Heard{"failed 509"}));
}

TEST(LocalAdNetwork, FailOffersAdvertsThatNeverShow) {
    LocalAdNetwork network(LOCALADMODE::FAIL);
    RecordingListener listener;
    network.SetListener(&listener);
    network.Init("00000000");
    EXPECT_TRUE(network.IsVideoReady());
    listener.Take();
    for (int i = 0; i < 2; ++i) {
        network.ShowVideo("DefaultRewardedVideo");
        // Running on before the list is read shows that no late reward or close follows the
        // failure. The second pass shows that the offer survives it.
        RunFrames(network, 10);
        EXPECT_EQ(listener.Take(), (Heard{"failed 520"}));
        EXPECT_TRUE(network.IsVideoReady());
    }
}

TEST(LocalAdNetwork, BannerLoadIsReportedOnTheFollowingFrame) {
    LocalAdNetwork network(LOCALADMODE::NEVER);
    RecordingListener listener;
    network.SetListener(&listener);
    network.LoadBanner();
    EXPECT_TRUE(listener.heard.empty());
    network.Update(0.1f);
    // The second update shows that the report comes once and is not repeated. No Init is needed
    // for it.
    network.Update(0.1f);
    EXPECT_EQ(listener.Take(), (Heard{"banner"}));
}

// The whole chain as the game uses it: a popup listens, the player presses its advert button
// as soon as it is enabled, and the frames run on.
TEST(LocalAdNetworkInGame, EachModeGrantsOrRefusesThroughTheAdsManager) {
    struct Case {
        LOCALADMODE mode;
        bool announced;
        int successes;
        int errors;
    };
    const Case cases[] = {
        {LOCALADMODE::NORMAL, true, 1, 0},
        {LOCALADMODE::INSTANT, true, 1, 0},
        {LOCALADMODE::NEVER, false, 0, 1},
        {LOCALADMODE::FAIL, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        core::App app;
        AdNetworkAdapter& adapter = app.permanent().Add<AdNetworkAdapter>();
        AdsManager& ads = app.permanent().Add<AdsManager>();
        adapter.SetNetwork(std::make_unique<LocalAdNetwork>(c.mode));
        adapter.Start();

        bool enabled = false;
        AdsManager::OnAdsAvailableUpdate.Subscribe([&](bool v) { enabled = v; });
        double t = 0;
        // Five seconds leave room for NORMAL's load of 3 plus the half second a poll may lag. The
        // manager is the one object stepped here, so the frame time reaches the network through
        // its Update.
        while (!enabled && t < 5) {
            ads.Update(0.1f);
            t += 0.1;
        }
        EXPECT_EQ(enabled, c.announced);

        int successes = 0, errors = 0;
        // NEVER is refused by the manager, as no poll said yes; FAIL gets past it and fails in the
        // network. INSTANT pays inside this call, so isShowingAds has to be raised before the
        // network is asked, or it would stay up afterwards.
        ads.ShowRewardedAd([&] { ++successes; }, [&] { ++errors; }, "MegaUpgrade");
        const bool showingAfterAsking = ads.isShowingAds;
        // Ten seconds cover NORMAL's 5 of playback, 2 of reload and the poll after it. The
        // listener is still subscribed, so enabled follows the availability through all of that.
        for (int i = 0; i < 100; ++i) ads.Update(0.1f);
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(errors, c.errors);
        EXPECT_FALSE(ads.isShowingAds);
        if (c.mode == LOCALADMODE::NORMAL) {
            EXPECT_TRUE(showingAfterAsking);
            EXPECT_TRUE(enabled) << "the next advert has loaded again";
        }
    }
}

}  // namespace
}  // namespace ferro::services
