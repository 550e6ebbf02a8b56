// Every screen as a player meets it, with the advert banner up, at two phone sizes and a
// landscape one: each button of the screen can be pressed all over (the top widget under every
// part of it is the button or its own content, never the banner or another widget), and its own
// pictures and texts stay inside it.
#include <algorithm>
#include <memory>
#include <sstream>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "game/ads/AdOverlay.h"
#include "game/core/EventManager.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/screens/SafeArea.h"
#include "game/screens/TutorialController.h"
#include "services/ads/AdServices.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

struct Size {
    int w, h;
};

engine::Rect Intersect(engine::Rect a, engine::Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool Under(const engine::SceneObject* o, const engine::SceneObject* root) {
    for (const engine::Transform* t = &o->GetTransform(); t; t = t->Parent())
        if (t->Owner() == root) return true;
    return false;
}

// The button a hit belongs to: the nearest one on the hit object or above it.
const engine::Button* ButtonOf(const engine::SceneObject* o) {
    for (const engine::Transform* t = &o->GetTransform(); t; t = t->Parent())
        if (const auto* b = t->Owner()->GetComponent<engine::Button>()) return b;
    return nullptr;
}

class ScreenLayoutTest : public testing_support::ScreensFixture,
                         public ::testing::WithParamInterface<Size> {
protected:
    ScreenLayoutTest() {
        RemoteConfig::enableSkinShop = true;
        services::AdSimSettings s;
        s.fill = 1;
        s.fail = 0;
        ads_ = std::make_unique<services::SimulatedAdServices>(s);
        engine::Screen::SetSize(GetParam().w, GetParam().h);
    }
    ~ScreenLayoutTest() override {
        engine::Screen::SetSize(540, 960);
        RemoteConfig::enableWeapons = savedWeapons_;
    }

    /// Starts `level` with the banner up and the ad overlay drawn over the game.
    void Begin(int level) {
        RemoteConfig::enableWeapons = 1;  // the weapons button on every level
        StartAt(level);
        Create("Ads")->AddComponent<AdOverlay>();
        ads_->Simulation().bannerVisible = "AppLovin";
        Frames(2);
    }

    /// What is wrong with the shown buttons under `rootName` (every one when empty), one line
    /// per fault; empty when nothing is.
    std::string Faults(std::string_view rootName) {
        Frames(1);
        engine::Canvas::ForceUpdateCanvases();
        const engine::SceneObject* root = rootName.empty() ? nullptr : Named(rootName);
        const engine::Rect screen{0, 0, static_cast<float>(GetParam().w),
                                  static_cast<float>(GetParam().h)};
        std::ostringstream out;
        int checked = 0;
        for (engine::Button* b : ActiveScene().FindObjectsOfType<engine::Button>()) {
            engine::SceneObject* o = b->Owner();
            if (!o->ActiveInHierarchy() || !b->IsInteractable()) continue;
            if (root && !Under(o, root)) continue;
            auto* rt = b->GetComponent<engine::RectTransform>();
            if (!rt) continue;
            const engine::Rect full = rt->ScreenRect();
            engine::Rect r = Intersect(full, screen);
            // A scroll view shows only what is inside it; cards scrolled away are not faults.
            for (const engine::Transform* t = o->GetTransform().Parent(); t; t = t->Parent())
                if (t->Owner()->GetComponent<engine::RectMask>())
                    r = Intersect(r, engine::RectTransform::Of(*t->Owner())->ScreenRect());
            const bool inList =
                o->GetTransform().Parent() &&
                o->GetTransform().Parent()->Owner()->GetComponent<engine::GridLayoutGroup>();
            if (r.width < full.width * 0.5f || r.height < full.height * 0.5f) {
                // A card mostly scrolled out of its list is reached by scrolling.
                if (!inList) out << o->Name() << " is off the screen\n";
                continue;
            }
            ++checked;
            bool reported = false;
            for (float fx : {0.08f, 0.5f, 0.92f})
                for (float fy : {0.08f, 0.5f, 0.92f}) {
                    const engine::Vec2 p{r.x + r.width * fx, r.y + r.height * fy};
                    auto hits = engine::EventSystem::RaycastAll(p);
                    if (reported || (!hits.empty() && ButtonOf(hits.front().gameObject) == b))
                        continue;
                    out << o->Name() << " at (" << p.x << ", " << p.y << ") is under "
                        << (hits.empty() ? std::string("nothing") : hits.front().gameObject->Name())
                        << "\n";
                    reported = true;  // one line per button
                }
            // Its own pictures and texts inside it (a little overhang for frames and badges).
            const float slack = 0.12f * std::min(full.width, full.height);
            for (engine::Graphic* g : o->GetComponentsInChildren<engine::Graphic>()) {
                if (g->Owner() == o || !g->Owner()->ActiveInHierarchy() || !g->Enabled()) continue;
                const engine::Rect c = g->GetComponent<engine::RectTransform>()->ScreenRect();
                if (c.x < full.x - slack || c.y < full.y - slack ||
                    c.x + c.width > full.x + full.width + slack ||
                    c.y + c.height > full.y + full.height + slack)
                    out << g->Owner()->Name() << " of " << o->Name() << " sits outside it\n";
            }
        }
        if (checked == 0) out << "no button shown under " << rootName << "\n";
        return out.str();
    }

    std::unique_ptr<services::SimulatedAdServices> ads_;
    int savedWeapons_ = RemoteConfig::enableWeapons;
};

TEST_P(ScreenLayoutTest, TheHudInPlay) {
    Begin(2);
    EXPECT_EQ(Faults("Hud"), "");
    // With no weapons left the button offers "Get +5"; its icon stays inside it.
    GlobalPrefs::SetWeaponCount(0);
    EXPECT_EQ(Faults("Hud"), "");
}

TEST_P(ScreenLayoutTest, TheTutorialOnLevel1) {
    Begin(1);
    EXPECT_EQ(Faults("Hud"), "");
}

TEST_P(ScreenLayoutTest, Settings) {
    Begin(2);
    ASSERT_TRUE(Click("BtnSettings"));
    EXPECT_EQ(Faults("Settings"), "");
    // The development entry to the ad test screen shows with it, clear of everything.
    if (AdOverlay::DEVELOPMENT_BUILD) {
        EXPECT_EQ(Faults("AdTestEntry"), "");
        // Nor does it sit on a HUD button seen through the dim (the gear).
        const engine::Rect entry =
            Named("AdTestEntry")->GetComponent<engine::RectTransform>()->ScreenRect();
        for (engine::Button* b : ActiveScene().FindObjectsOfType<engine::Button>())
            if (b->Owner()->ActiveInHierarchy() && Under(b->Owner(), Named("Hud"))) {
                const engine::Rect o =
                    Intersect(entry, b->GetComponent<engine::RectTransform>()->ScreenRect());
                EXPECT_TRUE(o.width < 1 || o.height < 1)
                    << "the ad test entry covers " << b->Owner()->Name();
            }
    }
}

TEST_P(ScreenLayoutTest, TheShopWithItsUnlockButton) {
    Begin(4);
    ASSERT_TRUE(Click("BtnSkins"));
    ASSERT_TRUE(Click("Card5"));
    ASSERT_TRUE(Shown("BtnGetSkin"));
    EXPECT_EQ(Faults("Shop"), "");
}

TEST_P(ScreenLayoutTest, LevelCompleteWithAndWithoutASkinOffer) {
    for (int level : {3, 2}) {
        Begin(level);
        KillAll();
        Seconds(2.5);
        ASSERT_TRUE(Shown("Win"));
        EXPECT_EQ(Shown("SkinHolder"), level == 3);
        EXPECT_EQ(Faults("Win"), "") << "level " << level;
    }
}

TEST_P(ScreenLayoutTest, TheRatePrompt) {
    GlobalPrefs::Rated(0);
    GlobalPrefs::RateLevel(17);
    GlobalPrefs::LastBossLevelShownLevel(19);
    Begin(18);
    Seconds(1);
    ASSERT_TRUE(Shown("Rate"));
    EXPECT_EQ(Faults("Rate"), "");
}

TEST_P(ScreenLayoutTest, TheBossOffer) {
    RemoteConfig::BossLevel_StartLevel = 5;
    GlobalPrefs::FirstTimeBossLevel(7);
    GlobalPrefs::LastBossLevelShownLevel(0);
    Begin(10);
    Seconds(3.5);  // the decline button shows after its delay
    ASSERT_TRUE(Shown("BossOffer"));
    EXPECT_EQ(Faults("BossOffer"), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayoutTest,
                         ::testing::Values(Size{540, 960}, Size{390, 844}, Size{960, 540}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

// The faults one at a time, at the size the pictures are made.
class ScreenFaultTest : public testing_support::ScreensFixture {};

TEST_F(ScreenFaultTest, SettingsLeaveTheLevelsRagdollsInSight) {
    engine::Screen::SetSize(540, 960);
    StartAt(2);
    ASSERT_TRUE(Click("BtnSettings"));
    Frames(2);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect panel = Named("Settings")
                                   ->GetTransform()
                                   .Find("Panel")
                                   ->Owner()
                                   ->GetComponent<engine::RectTransform>()
                                   ->ScreenRect();
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    int seen = 0;
    for (auto& r : CurrentLevel()->playerRagdolls)
        if (PlayerRagdoll* p = r.Get()) {
            const engine::Vec3 s = cam->WorldToScreenPoint(p->GetTransform().Position());
            EXPECT_FALSE(panel.Contains({s.x, s.y}))
                << p->Owner()->Name() << " is behind the panel";
            ++seen;
        }
    EXPECT_GT(seen, 0);
}

TEST_F(ScreenFaultTest, TheTutorialHandDrawsUnderTheMenusAndGoesAfterADrag) {
    StartAt(1);
    auto* tut = ActiveScene().FindObjectOfType<TutorialController>();
    ASSERT_NE(tut, nullptr);
    engine::Canvas* hand = tut->GetComponent<engine::Canvas>();
    engine::Canvas* menus = Named("Settings")->GetComponentInParent<engine::Canvas>();
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(menus, nullptr);
    EXPECT_LT(hand->sortOrder, menus->sortOrder) << "shop, settings and level complete cover it";

    Seconds(2);
    ASSERT_TRUE(tut->hand.Get()->Owner()->ActiveInHierarchy());
    EventManager::DoFireDragging(nullptr);
    Frames(1);
    EXPECT_FALSE(tut->hand.Get()->Owner()->ActiveInHierarchy());
    Seconds(3);  // no stroke brings it back
    EXPECT_FALSE(tut->hand.Get()->Owner()->ActiveInHierarchy());
}

TEST_F(ScreenFaultTest, TheLevelCompleteCardIsShorterWithoutAnOffer) {
    auto cardHeight = [this](int level) {
        StartAt(level);
        KillAll();
        Seconds(2.5);
        return Named("Win")
            ->GetTransform()
            .Find("Container")
            ->Find("Panel")
            ->Owner()
            ->GetComponent<engine::RectTransform>()
            ->sizeDelta.y;
    };
    const float offered = cardHeight(3), plain = cardHeight(2);
    EXPECT_LT(plain, offered - 300) << "no blank space where the offer would be";
}

}  // namespace
