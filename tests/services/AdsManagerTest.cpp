/*
 * Checks how a rewarded advert passes from AdsManager through AdNetworkAdapter to an AdNetwork,
 * and how the answer comes back through the listener to the callbacks held for it. A fixture puts
 * manager, adapter and a hand-driven network together; a test sets the network's readiness, steps
 * frames or asks for an advert, then plays the network's part by calling its listener.
 * Availability travels apart from that: the manager polls and tells the subscribers of a static
 * event, which separate managers share. The network must be set before Start, because Start
 * configures it and registers the adapter as its listener.
 */
#include "services/AdsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "services/AdNetwork.h"
#include "services/AdNetworkAdapter.h"

namespace ferro::services {
namespace {

// A network the test drives by hand: it is ready when told, and remembers what it was asked.
class FakeNetwork : public AdNetwork {
  public:
    void ValidateIntegration() override { calls.push_back("ValidateIntegration"); }
    void SetUserId(const std::string& pUserId) override { calls.push_back("SetUserId " + pUserId); }
    void SetConsent(bool pGranted) override {
        calls.push_back(pGranted ? "SetConsent true" : "SetConsent false");
    }
    void Init(const std::string& pAppKey) override { calls.push_back("Init " + pAppKey); }
    bool IsVideoReady() const override {
        ++readyQueries;
        return ready;
    }
    void ShowVideo(const std::string& pPlacement) override { shown.push_back(pPlacement); }
    void LoadBanner() override { calls.push_back("LoadBanner"); }
    void SetPaused(bool pPaused) override { paused = pPaused; }
    void SetListener(AdNetworkListener* pListener) override {
        calls.push_back(pListener != nullptr ? "SetListener" : "SetListener null");
        listener = pListener;
    }

    bool ready = false;
    bool paused = false;
    // Mutable because IsVideoReady is const yet has to count its calls; the count is how a test
    // sees whether a poll reached the network at all.
    mutable int readyQueries = 0;
    std::vector<std::string> calls;
    // Kept apart from calls, so the start-up sequence can be compared as a whole without adverts
    // mixed in.
    std::vector<std::string> shown;
    // Not owned. Tests speak through it in the network's name, so the adapter's Start must have
    // run first.
    AdNetworkListener* listener = nullptr;
};

class AdsManagerTest : public ::testing::Test {
  protected:
    // Ownership moves into the app or the adapter, so each raw pointer is taken before its move;
    // it stays usable as long as app_ keeps the object.
    void SetUp() override {
        auto log = std::make_unique<platform::MemoryLog>();
        log_ = log.get();
        app_.SetLog(std::move(log));
        auto analytics = std::make_unique<platform::RecordingAnalytics>();
        analytics_ = analytics.get();
        app_.SetAnalytics(std::move(analytics));

        adapter_ = &app_.permanent().Add<AdNetworkAdapter>();
        ads_ = &app_.permanent().Add<AdsManager>();
        auto network = std::make_unique<FakeNetwork>();
        network_ = network.get();
        adapter_->SetNetwork(std::move(network));
        adapter_->Start();
    }

    // Frames of `pFrame` seconds for `pSeconds` in all.
    void RunFrames(float pFrame, double pSeconds) {
        // The small slack keeps a sum that rounding left a hair short of the end from adding one
        // more frame. With 0.1f, half a second is five updates.
        for (double t = 0; t < pSeconds - 1e-9; t += pFrame) ads_->Update(pFrame);
    }

    core::App app_;
    platform::MemoryLog* log_ = nullptr;
    platform::RecordingAnalytics* analytics_ = nullptr;
    AdNetworkAdapter* adapter_ = nullptr;
    AdsManager* ads_ = nullptr;
    FakeNetwork* network_ = nullptr;
};

// The calls are compared as one list, so a missing, extra or swapped step fails. With the banner
// on, LoadBanner comes before SetListener: a network that answered inside LoadBanner would have no
// listener to tell yet.
TEST_F(AdsManagerTest, AdapterStartsTheNetworkInItsOrder) {
    struct Case {
        bool useBanner;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false,
         {"ValidateIntegration", "SetUserId device-7", "SetConsent true", "Init 1a2b3c4d", "SetListener"}},
        {true,
         {"ValidateIntegration", "SetUserId device-7", "SetConsent true", "Init 1a2b3c4d", "LoadBanner",
          "SetListener"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useBanner ? "banner" : "no banner");
        AdNetworkAdapter adapter;
        auto network = std::make_unique<FakeNetwork>();
        // The adapter takes the network over, so the reference is taken first; it is good until
        // the adapter goes at the end of the pass.
        FakeNetwork& fake = *network;
        adapter.SetNetwork(std::move(network));
        // The two keys differ so that the recorded Init shows which one Start picked, here the
        // Android one.
        adapter.androidAppKey = "1a2b3c4d";
        adapter.iosAppKey = "ffffffff";
        adapter.deviceUniqueIdentifier = "device-7";
        adapter.useBanner = c.useBanner;
        adapter.Start();
        EXPECT_EQ(fake.calls, c.calls);
        EXPECT_EQ(fake.listener, &adapter);
    }
}

// The manager polls only while somebody is subscribed. Twenty frames without a subscriber leave
// readyQueries at 0 although the network is ready; five frames with one bring a single true.
TEST_F(AdsManagerTest, WithoutListenersTheLastValueStandsAndNothingIsAnnounced) {
    network_->ready = true;
    RunFrames(0.1f, 2);
    EXPECT_FALSE(ads_->adsAvailable);
    EXPECT_EQ(network_->readyQueries, 0);

    std::vector<bool> heard;
    const auto handle = AdsManager::OnAdsAvailableUpdate.Subscribe([&](bool v) { heard.push_back(v); });
    RunFrames(0.1f, 0.5);
    EXPECT_TRUE(ads_->adsAvailable);
    EXPECT_EQ(heard, std::vector<bool>{true});

    // The popup closes; the network runs dry, but nobody asks.
    AdsManager::OnAdsAvailableUpdate.Unsubscribe(handle);
    network_->ready = false;
    // Counted after unsubscribing: two more seconds must add nothing to it, so both availability
    // fields keep their old true although the network now says no.
    const int queries = network_->readyQueries;
    RunFrames(0.1f, 2);
    EXPECT_TRUE(ads_->adsAvailable);
    EXPECT_TRUE(ads_->adsAvailablePrevious);
    EXPECT_EQ(network_->readyQueries, queries);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

// However the frames fall, a change is announced at the next poll, never more than half a
// second after it happened, and only once.
TEST_F(AdsManagerTest, AvailabilityTurningTrueIsAnnouncedOnceWithinHalfASecond) {
    struct Case {
        float frame;
        int framesBeforeChange;
    };
    const Case cases[] = {{0.1f, 0},       {0.1f, 1},  {0.1f, 3}, {1.0f / 60, 1},
                          {1.0f / 60, 17}, {0.25f, 1}, {0.5f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + ", change after " +
                     std::to_string(c.framesBeforeChange));
        // This manager is not part of the App, yet its answers follow network_, so it finds the
        // fixture's adapter without being handed it. A new one per case makes the first poll fall
        // on the first frame again.
        AdsManager ads;
        std::vector<bool> heard;
        AdsManager::OnAdsAvailableUpdate.Subscribe([&](bool v) { heard.push_back(v); });
        network_->ready = false;

        ads.Update(c.frame);  // the first poll, on the first frame
        // These frames shift the change to another point between two polls. With 0.1f and 3, about
        // 0.3 seconds have gone since the first poll and about 0.2 remain; with 0, nearly the
        // whole half second is still to come.
        for (int i = 0; i < c.framesBeforeChange; ++i) ads.Update(c.frame);
        EXPECT_TRUE(heard.empty());

        network_->ready = true;
        double waited = 0;
        // The limit of 2 seconds turns an announcement that does not come into a failed check
        // instead of an endless loop.
        while (heard.empty() && waited < 2) {
            ads.Update(c.frame);
            waited += c.frame;
        }
        // The slack covers float steps: five of 0.1f add up to slightly more than 0.5.
        EXPECT_LE(waited, 0.5 + 1e-6);
        // Even at 60 frames a second this is over 1.6 seconds, enough for several polls that see
        // the same true, so a repeated announcement would show in heard.
        for (int i = 0; i < 100; ++i) ads.Update(c.frame);
        EXPECT_EQ(heard, std::vector<bool>{true});
        EXPECT_TRUE(ads.adsAvailable);
    }
}

// adsAvailable still has its initial false because no Update has run, and ShowRewardedAd goes by
// that field instead of asking the network. The error callback runs before the call returns, and a
// null one is accepted.
TEST_F(AdsManagerTest, UnavailableAdvertFailsAtOnceWithoutReachingTheNetwork) {
    network_->ready = true;  // the network has one, but the last poll said no
    int success = 0, error = 0;
    ads_->ShowRewardedAd([&] { ++success; }, [&] { ++error; }, "MegaUpgrade");
    EXPECT_EQ(error, 1);
    ads_->ShowRewardedAd([&] { ++success; }, nullptr, "SELLSTOCK");
    EXPECT_EQ(success, 0);
    EXPECT_TRUE(network_->shown.empty());
    EXPECT_FALSE(ads_->isShowingAds);
    EXPECT_TRUE(analytics_->events.empty());
}

TEST_F(AdsManagerTest, NetworkWithNoVideoReadyRunsTheErrorCallbackAndShowsNothing) {
    // Set by hand to pass the manager's own check. The refusal then has to come from further down,
    // where the network is found not ready: the error callback runs and no callbacks stay held.
    ads_->adsAvailable = true;
    network_->ready = false;
    int error = 0;
    ads_->ShowRewardedAd([] {}, [&] { ++error; }, "MegaUpgrade");
    EXPECT_EQ(error, 1);
    EXPECT_TRUE(network_->shown.empty());
    EXPECT_FALSE(ads_->isShowingAds);
    EXPECT_FALSE(adapter_->HasHeldCallbacks());
    EXPECT_TRUE(log_->Contains("Rewarded video not ready"));
    EXPECT_TRUE(analytics_->events.empty());
}

TEST_F(AdsManagerTest, RewardedAdvertReportsTheWatchThenGrantsOnce) {
    ads_->adsAvailable = true;
    network_->ready = true;
    std::vector<std::string> order;
    adapter_->onAdWatched = [&] { order.push_back("watched"); };
    ads_->ShowRewardedAd([&] { order.push_back("reward"); }, [&] { order.push_back("error"); },
                         "Boost_Speed");

    EXPECT_TRUE(ads_->isShowingAds);
    // The network gets the fixed placement, while the content id goes to analytics. That event is
    // sent when the advert is asked for, before any reward, so its Success of 1 does not mean that
    // the player was paid.
    EXPECT_EQ(network_->shown, std::vector<std::string>{"DefaultRewardedVideo"});
    ASSERT_EQ(analytics_->events.size(), 1u);
    EXPECT_EQ(analytics_->events[0].name, "AdWatch_Boost_Speed");
    const platform::AnalyticsSink::Params expected = {
        {"ContentID", "Boost_Speed"}, {"Description", "Ad Watched"}, {"Success", "1"}};
    EXPECT_EQ(analytics_->events[0].params, expected);
    EXPECT_TRUE(order.empty());

    // One reward runs onAdWatched first and the success callback second, clears the showing flag
    // and releases the held pair. With the pair gone, the repeats further down find nothing to
    // run.
    network_->listener->OnRewarded("DefaultRewardedVideo", 1, "Reward");
    EXPECT_EQ(order, (std::vector<std::string>{"watched", "reward"}));
    EXPECT_FALSE(ads_->isShowingAds);
    EXPECT_FALSE(adapter_->HasHeldCallbacks());

    // A late duplicate, or a failure after the reward, grants nothing more.
    network_->listener->OnRewarded("DefaultRewardedVideo", 1, "Reward");
    network_->listener->OnShowFailed(520, "late");
    EXPECT_EQ(order, (std::vector<std::string>{"watched", "reward"}));
}

TEST_F(AdsManagerTest, RewardedWithoutAHeldCallbackOnlyClearsTheShowingFlag) {
    bool watched = false;
    adapter_->onAdWatched = [&] { watched = true; };
    // Raised by hand with no advert asked for, so no callbacks are held. The flag has to fall all
    // the same, while onAdWatched belongs to a held pair and is not run.
    ads_->isShowingAds = true;
    network_->listener->OnRewarded("DefaultRewardedVideo", 1, "Reward");
    EXPECT_FALSE(ads_->isShowingAds);
    EXPECT_FALSE(watched);
}

TEST_F(AdsManagerTest, ShowFailedRunsTheErrorCallbackOrKeepsTheSuccessOneWaiting) {
    ads_->adsAvailable = true;
    network_->ready = true;
    int success = 0, error = 0;
    ads_->ShowRewardedAd([&] { ++success; }, [&] { ++error; }, "MegaUpgrade");
    network_->listener->OnShowFailed(520, "no fill");
    EXPECT_EQ(error, 1);
    EXPECT_FALSE(ads_->isShowingAds);
    EXPECT_FALSE(adapter_->HasHeldCallbacks());
    EXPECT_TRUE(log_->Contains("520"));

    // Without an error callback the pair stays held until the next advert.
    ads_->ShowRewardedAd([&] { ++success; }, nullptr, "IdleCash");
    // There is no error callback to run, so the pair outlives the failure and a later reward still
    // pays it: success becomes 1 here, while the 1 in error dates from the first advert.
    network_->listener->OnShowFailed(520, "no fill");
    EXPECT_FALSE(ads_->isShowingAds);
    EXPECT_TRUE(adapter_->HasHeldCallbacks());
    network_->listener->OnRewarded("DefaultRewardedVideo", 1, "Reward");
    EXPECT_EQ(success, 1);
    EXPECT_EQ(error, 1);
}

TEST_F(AdsManagerTest, ANewAdvertReplacesTheHeldCallbacks) {
    ads_->adsAvailable = true;
    network_->ready = true;
    std::vector<std::string> granted;
    ads_->ShowRewardedAd([&] { granted.push_back("pirate"); }, nullptr, "CASHPIRATE");
    // A second request is accepted while the first is still showing. It overwrites the held pair,
    // so the one reward goes to stock and the first callback is dropped without being called.
    ads_->ShowRewardedAd([&] { granted.push_back("stock"); }, nullptr, "SELLSTOCK");
    network_->listener->OnRewarded("DefaultRewardedVideo", 1, "Reward");
    EXPECT_EQ(granted, std::vector<std::string>{"stock"});
}

// None of these calls carries state. Availability comes from the polls, even when the network
// announces a change itself, and the showing flag falls on a reward or a failed show, not when the
// video closes.
TEST_F(AdsManagerTest, LoggedOnlyNotificationsChangeNothing) {
    ads_->isShowingAds = true;
    network_->listener->OnVideoOpened();
    network_->listener->OnVideoStarted();
    network_->listener->OnVideoEnded();
    network_->listener->OnVideoClicked();
    network_->listener->OnAvailabilityChanged(true);
    network_->listener->OnVideoClosed();
    EXPECT_TRUE(ads_->isShowingAds);
    EXPECT_FALSE(ads_->adsAvailable);
    EXPECT_TRUE(log_->Contains("Rewarded video clicked"));
}

TEST_F(AdsManagerTest, PauseIsForwardedToTheNetwork) {
    adapter_->OnApplicationPause(true);
    EXPECT_TRUE(network_->paused);
    adapter_->OnApplicationPause(false);
    EXPECT_FALSE(network_->paused);
}

// A popup that never unsubscribed must not be called by the next run: its listener goes with
// the App that owned the advert manager.
TEST(AdsManagerLifetime, ListenersLeftBehindGoWithTheApp) {
    // Declared outside the block, because the listener writes to it and could still be called
    // after the App is gone.
    bool heard = false;
    {
        core::App app;
        app.permanent().Add<AdsManager>();
        AdsManager::OnAdsAvailableUpdate.Subscribe([&](bool) { heard = true; });
        EXPECT_EQ(AdsManager::OnAdsAvailableUpdate.SubscriberCount(), 1u);
    }
    EXPECT_EQ(AdsManager::OnAdsAvailableUpdate.SubscriberCount(), 0u);
    // The event is static and outlives the App, so raising it here would reach a listener left
    // behind.
    AdsManager::OnAdsAvailableUpdate.Raise(true);
    EXPECT_FALSE(heard);
}

TEST(AdNetworkAdapterBanner, HeightFollowsTheRoundedDensityAndTheScreenHeight) {
    struct Case {
        float dpi;
        int screenHeight;
        int height;
    };
    const Case cases[] = {
        {160, 1920, 90},                                       // density 1
        {240, 1920, 180},                                      // 1.5 rounds to 2
        {400, 1920, 180},                                      // 2.5 rounds to 2, halves to even
        {480, 1920, 150},                                      // density 3: 2160 is not below 1920
        {480, 2160, 150}, {480, 2400, 270}, {560, 3200, 360},  // 3.5 rounds to 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.screenHeight) + " px");
        // A bare adapter without network or App is enough, since the height is worked out from the
        // two screen fields when OnBannerLoaded arrives.
        AdNetworkAdapter adapter;
        adapter.screenDpi = c.dpi;
        adapter.screenHeightPixels = c.screenHeight;
        EXPECT_FALSE(adapter.bannerShowing);
        adapter.OnBannerLoaded();
        EXPECT_TRUE(adapter.bannerShowing);
        EXPECT_EQ(adapter.bannerHeight, c.height);
    }
}

}  // namespace
}  // namespace ferro::services
