// The drawn adverts: the close button works through the real input path and the game waits.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdOverlay.h"
#include "tests/game/ads/AdsFixture.h"

#include <string_view>

namespace {

using testing_support::AdsFixture;

// Plays the user in front of the drawn adverts: it finds the overlay's buttons, clicks them
// through injected pointer events and checks what the manager, the simulation and the game clock
// do in response. Click does the pressing for all these tests, and ButtonNamed finds buttons that
// are reachable by object name alone. The last test covers the end of the manager itself.
class AdOverlayTest : public AdsFixture {
protected:
    // Presses the middle of the button's screen rectangle and releases one frame later, so the
    // engine sees two separate events. A failed assertion leaves this helper but not the calling
    // test.
    void Click(engine::Button* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->Owner()->ActiveInHierarchy());
        const engine::Vec2 at = b->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        GetEngine().GetInput().InjectPointerDown(at);
        Frames(1);
        GetEngine().GetInput().InjectPointerUp(at);
        Frames(1);
    }
};

TEST_F(AdOverlayTest, CloseButtonAfterTheCountdownPaysAndUnpauses) {
    engine::Screen::SetSize(540, 960);
    AdsManager* ads = StartedManager();
    AdOverlay* overlay = ads->Owner()->GetComponentInChildren<AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    std::vector<bool> results;
    ads->ShowRewardedAd("weapons", [&results](bool r) { results.push_back(r); });
    ASSERT_TRUE(Sim().FullScreen());
    Frames(2);
    EXPECT_EQ(engine::Time::TimeScale(), 0) << "the game waits under the advert";
    // The simulated advert counts down 5 s, so at 5.2 s the reward is earned. This works with the
    // game's time scale at zero.
    Run(5.2);
    Click(overlay->CloseButton());
    EXPECT_FALSE(Sim().FullScreen());
    // The reward is handed over a short real time after the close, so the result is not there at
    // once.
    Run(0.5);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(AdOverlayTest, TheMrecCloseButtonHidesItAndBringsTheBannerBack) {
    engine::Screen::SetSize(540, 960);
    AdsManager* ads = StartedManager();
    AdOverlay* overlay = ads->Owner()->GetComponentInChildren<AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    // The banner must be up first, or its return at the end would prove nothing.
    ASSERT_EQ(Sim().bannerVisible, "AppLovin");
    // AdMob's MREC (MAX has none), loaded as the test screen does: the first request makes its
    // view, the next loads it; the manager shows only a loaded one.
    ads->ShowMobMrecBanner();
    ads->ShowMobMrecBanner();
    Run(1.5);
    ads->ShowMRec("pause");
    ASSERT_EQ(Sim().mrecVisible, "AdMob");
    EXPECT_TRUE(Sim().bannerVisible.empty()) << "the MREC takes the banner's place";
    // Gives the overlay a frame to bring up the close button.
    Frames(1);
    Click(overlay->MrecCloseButton());
    EXPECT_TRUE(Sim().mrecVisible.empty());
    EXPECT_FALSE(ads->isMrecShowing) << "the banner refresh runs again";
    EXPECT_EQ(Sim().bannerVisible, "AppLovin");
}

// Searches the loaded scenes, inactive objects included, since the entry button is hidden when
// first looked up. The last match wins, and null means that no button has the name.
engine::Button* ButtonNamed(engine::Engine& e, std::string_view name) {
    engine::Button* found = nullptr;
    e.Scenes().ForEach([&](engine::Scene& s) {
        for (engine::Button* b : s.FindObjectsOfType<engine::Button>(true))
            if (b->Owner()->Name() == name) found = b;
    });
    return found;
}

TEST_F(AdOverlayTest, SettingsViewOffersTheAdTestScreen) {
    engine::Screen::SetSize(540, 960);
    AdsManager* ads = StartedManager();
    engine::Button* entry = ButtonNamed(GetEngine(), "AdTestEntry");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->Owner()->ActiveInHierarchy()) << "only beside the settings view";
    // An object with this name is enough to make the entry button appear on the next frame.
    Create("Settings");
    Frames(1);
    Click(entry);
    engine::Button* inter = ButtonNamed(GetEngine(), "AdTestMaxCallInterstitial");
    Click(inter);
    ASSERT_TRUE(Sim().FullScreen());
    EXPECT_EQ(Sim().FullScreen()->placement, "test_inter");
    EXPECT_TRUE(ads->canShowInterstitial) << "the test screen bypasses the manager";
}

TEST_F(AdOverlayTest, TheManagersEndIsTheSessionsEnd) {
    AdsManager* ads = StartedManager();
    AnalyticsManager::ClearRecorded();
    // Destroyed here and not in the fixture's teardown, so the recorded calls can still be read.
    engine::DestroyImmediate(ads->Owner());
    EXPECT_EQ(Calls("SessionEnd").size(), 1u);
}

}  // namespace
