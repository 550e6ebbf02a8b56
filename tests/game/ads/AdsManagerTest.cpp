/*
 * Checks two things about AdsManager: that at most one stays alive, and that the level gate for
 * adverts opens at the configured level. The single-instance tests put a second manager in place,
 * by reloading a scene or by creating another object, then run frames and compare Instance() with
 * the managers found in the loaded scenes. The gate test drives static settings shared by the
 * whole process, so it puts them back.
 */
#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/RemoteConfig.h"
#include "tests/support/EngineFixture.h"

namespace {

using Kestrelan::Tools::GlobalPrefs;

class AdsManagerTest : public testing_support::EngineFixture {
protected:
    // Every manager in the loaded scenes, kept ones included.
    std::vector<AdsManager*> AllManagers() {
        std::vector<AdsManager*> all;
        GetEngine().Scenes().ForEach([&all](engine::Scene& s) {
            for (AdsManager* m : s.FindObjectsOfType<AdsManager>(true)) all.push_back(m);
        });
        return all;
    }
};

TEST_F(AdsManagerTest, NoManagerReadsAsNull) {
    EXPECT_EQ(AdsManager::Instance(), nullptr);
}

TEST_F(AdsManagerTest, InstanceSurvivesASceneReload) {
    // The splash scene holds a manager; reloading it brings a second one, which must go.
    GetEngine().Scenes().AddBuildScene("Splash", [](engine::Scene& s) {
        s.CreateObject("Ads")->AddComponent<AdsManager>();
        return true;
    });
    GetEngine().Scenes().LoadSceneNow(0);
    AdsManager* first = AdsManager::Instance();
    ASSERT_NE(first, nullptr);
    // A raw pointer cannot show that its object was destroyed, so the Ref is tested after the
    // reload, before first is compared.
    engine::Ref<AdsManager> firstRef(first);

    GetEngine().Scenes().LoadScene(0);
    // LoadScene only takes effect as frames run, unlike LoadSceneNow above, so the checks must
    // wait.
    Frames(2);

    ASSERT_TRUE(firstRef);
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(AllManagers(), std::vector<AdsManager*>{first});
}

TEST_F(AdsManagerTest, SecondInstanceDestroysItsOwnObject) {
    auto* first = Create("Ads")->AddComponent<AdsManager>();
    // The Ref holds the scene object, not the component, so the test proves that the whole
    // duplicate object goes.
    engine::Ref<engine::SceneObject> secondObject(Create("Ads copy"));
    secondObject->AddComponent<AdsManager>();
    Frames(1);

    EXPECT_FALSE(secondObject);
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(AllManagers(), std::vector<AdsManager*>{first});
}

// Levels are shown 1-based: with a start level of 3, the fourth level is the first with adverts.
TEST_F(AdsManagerTest, AdvertsStartAfterTheStartLevel) {
    auto* ads = Create("Ads")->AddComponent<AdsManager>();
    // Both settings are static and would otherwise leak into later tests.
    const int savedLevel = GlobalPrefs::CurrentLevel();
    const int savedStart = RemoteConfig::adStartLevel;
    struct Case {
        int adStartLevel;
        int currentLevel;
        bool allowed;
    };
    // A start level of 0 allows adverts from the very first level. With 3, CurrentLevel 2 is still
    // refused and 3 is the first value allowed.
    for (Case c : {Case{0, 0, true}, Case{3, 0, false}, Case{3, 2, false}, Case{3, 3, true}}) {
        RemoteConfig::adStartLevel = c.adStartLevel;
        GlobalPrefs::CurrentLevel(c.currentLevel);
        EXPECT_EQ(ads->CanShowAdInThisLevel(), c.allowed)
            << "adStartLevel " << c.adStartLevel << ", CurrentLevel " << c.currentLevel;
    }
    // The loop uses EXPECT, not ASSERT, so these lines run even after a failed case.
    RemoteConfig::adStartLevel = savedStart;
    GlobalPrefs::CurrentLevel(savedLevel);
}

}  // namespace
