// The shop through a real rewarded advert (the simulated networks and the drawn advert with its
// close button): the unlocked skin is the one the display character and the ragdolls wear, and
// the first tap on the shop's X closes the shop.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "game/ads/AdOverlay.h"
#include "game/ads/AdsManager.h"
#include "game/skins/PlayerSkinHandler.h"
#include "services/ads/AdServices.h"
#include "services/hub/ServiceHub.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

class ShopAfterAdvertTest : public testing_support::ScreensFixture {
protected:
    ShopAfterAdvertTest() {
        mem_ =
            std::filesystem::temp_directory_path() / ("shop-meminfo-" + std::to_string(::getpid()));
        std::ofstream(mem_) << "MemTotal: 4194304 kB\nMemAvailable: 1024000 kB\n";
        hub_ = std::make_unique<services::ServiceHub>(GetEngine().MainQueue(),
                                                      services::ServicesSettings{});
        hub_->SetReachableOverride(true);
        hub_->SetInstalledMegabytesOverride(4096);
        hub_->SetMemoryTablePath(mem_);
        services::AdSimSettings s;
        s.fill = 1;
        s.fail = 0;
        s.delay = 1;
        s.countdown = 5;
        s.consent = false;
        ads_ = std::make_unique<services::SimulatedAdServices>(s);
        RemoteConfig::enableSkinShop = true;
    }
    ~ShopAfterAdvertTest() override {
        ShutDown();
        ads_.reset();
        hub_.reset();
        std::error_code ec;
        std::filesystem::remove(mem_, ec);
    }
    // The one skin `h` shows; -1 for none, -2 for more than one.
    static int ShownSkin(PlayerSkinHandler* h) {
        int shown = -1;
        for (size_t i = 0; i < h->skins.size(); ++i)
            if (auto* m = h->skins[i].skin.Get(); m && m->Owner()->ActiveSelf())
                shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
    void Press(engine::Button* b) {
        const engine::Vec2 at = b->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        GetEngine().GetInput().InjectPointerDown(at);
        Frames(1);
        GetEngine().GetInput().InjectPointerUp(at);
        Frames(1);
    }

    std::filesystem::path mem_;
    std::unique_ptr<services::ServiceHub> hub_;
    std::unique_ptr<services::SimulatedAdServices> ads_;
};

TEST_F(ShopAfterAdvertTest, TheUnlockedSkinIsWornAndOneTapClosesTheShop) {
    StartAt(4);
    AdsManager* ads = Create("Ads")->AddComponent<AdsManager>();
    Frames(1);
    ads->Initialize();
    Seconds(5);  // the start-up loads fill
    AdOverlay* overlay = ads->Owner()->GetComponentInChildren<AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(Click("BtnSkins"));
    ASSERT_TRUE(Click("Card5"));
    PlayerSkinHandler* display = nullptr;
    for (auto* h : ActiveScene().FindObjectsOfType<PlayerSkinHandler>(true))
        if (h->Owner()->Name() == "ShopPreview") display = h;
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(ads->IsRewardedAdLoaded());

    ASSERT_TRUE(Click("BtnGetSkin"));
    ASSERT_TRUE(ads_->Simulation().FullScreen());
    Seconds(5.5);  // its countdown runs out
    Press(overlay->CloseButton());
    ASSERT_FALSE(ads_->Simulation().FullScreen());
    Seconds(1);  // the reward is granted half a second after the close
    EXPECT_EQ(GlobalPrefs::CurrentPlayerSkinIndex(), 5);
    for (auto* h : ActiveScene().FindObjectsOfType<PlayerSkinHandler>(true))
        EXPECT_EQ(ShownSkin(h), 5) << h->Owner()->Name();

    ASSERT_TRUE(Click("BtnClose"));
    EXPECT_FALSE(Shown("Shop")) << "one tap closes it";
    EXPECT_TRUE(Shown("Hud"));
    for (auto* h : ActiveScene().FindObjectsOfType<PlayerSkinHandler>())
        EXPECT_EQ(ShownSkin(h), 5) << h->Owner()->Name();
}

}  // namespace
