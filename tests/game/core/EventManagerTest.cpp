/*
 * Checks that the events of EventManager reach whoever is subscribed at the moment they are
 * raised, and nobody else. The events are static and outlive any scene or engine, so a listener
 * has to unsubscribe before it goes away. The scene tests do this through a probe component that
 * follows its enabled state and writes to a global log. The payload tests subscribe local objects
 * directly and remove them by the same key before they go out of scope.
 */
#include "game/core/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"

namespace {

// Global so that its entries survive the scene whose probe wrote them; SetUp empties it for each
// test.
std::vector<std::string> g_log;

// Listens the way every game component does: subscribe when enabled, unsubscribe when disabled.
class LevelLabelProbe : public engine::Component {
public:
    // Tells the probes of successive scenes apart in the log, as in "2:Boss Level".
    int scene = 0;

    void OnEnable() override {
        EventManager::OnLevelLoaded.Subscribe(this, &LevelLabelProbe::UpdateLevelTextUI);
    }
    void OnDisable() override {
        EventManager::OnLevelLoaded.Unsubscribe(this, &LevelLabelProbe::UpdateLevelTextUI);
    }
    void UpdateLevelTextUI(const std::string& levelNo) {
        g_log.push_back(std::to_string(scene) + ":" + levelNo);
    }
};

class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        // The builder runs again at each load, so after a reload probe points to the new scene's
        // component and the number has gone up by one.
        engine.Scenes().AddBuildScene("game", [this](engine::Scene& s) {
            probe = s.CreateObject("HUD")->AddComponent<LevelLabelProbe>();
            // Set after the component was added. That is early enough, because the number is read
            // only when an event arrives.
            probe->scene = ++scenesBuilt;
            return true;
        });
        engine.Scenes().LoadSceneNow(0);
    }

    engine::Engine engine;
    LevelLabelProbe* probe = nullptr;
    int scenesBuilt = 0;
};

TEST_F(EventManagerTest, AfterASceneReloadOnlyTheNewSceneHears) {
    EventManager::DoFireLevelLoaded("Lv 1");
    // Unloading the first scene disables its probe, which unsubscribes it. Otherwise the next
    // event would be logged by both scenes and the count below would be 2.
    engine.Scenes().LoadSceneNow(0);
    EventManager::DoFireLevelLoaded("Boss Level");

    EXPECT_EQ(g_log, (std::vector<std::string>{"1:Lv 1", "2:Boss Level"}));
    EXPECT_EQ(EventManager::OnLevelLoaded.Count(), 1u);
}

TEST_F(EventManagerTest, EnablingAndDisablingRepeatedlyKeepsOneCopy) {
    for (int i = 0; i < 3; ++i) {
        // Each round must remove exactly what the next enable adds. A leftover subscription would
        // log "1:Lv 4" more than once.
        probe->SetEnabled(false);
        probe->SetEnabled(true);
    }
    EventManager::DoFireLevelLoaded("Lv 4");
    EXPECT_EQ(g_log, (std::vector<std::string>{"1:Lv 4"}));

    probe->SetEnabled(false);
    EventManager::DoFireLevelLoaded("Lv 5");
    EXPECT_EQ(g_log.size(), 1u);
}

TEST(EventManagerPayloadTest, WeaponSpawnCarriesKindAndPosition) {
    struct Spawner {
        WeaponType type = WeaponType::none;
        engine::Vec3 pos;
        void OnWeaponSpawn(WeaponType t, const engine::Vec3& p) { type = t, pos = p; }
    } spawner;
    // The event keeps the address of a local object, so the matching Unsubscribe has to run before
    // this test returns.
    EventManager::OnSpawnWeapon.Subscribe(&spawner, &Spawner::OnWeaponSpawn);
    EventManager::DoFireOnSpawnWeapon(WeaponType::TNT, {1, 2, -3});
    EventManager::OnSpawnWeapon.Unsubscribe(&spawner, &Spawner::OnWeaponSpawn);

    EXPECT_EQ(spawner.type, WeaponType::TNT);
    EXPECT_EQ(spawner.pos, (engine::Vec3{1, 2, -3}));
    EXPECT_EQ(EventManager::OnSpawnWeapon.Count(), 0u);
}

TEST(EventManagerPayloadTest, OpenListIsRaisedDirectlyOrThroughItsRaiseOperation) {
    int hits = 0;
    // A lambda cannot be compared, so the address of hits serves as the key by which Unsubscribe
    // finds it again.
    EventManager::OnSpearHit.Subscribe(&hits, [&hits] { ++hits; });
    EventManager::OnSpearHit();  // the way a spear raises it
    EventManager::DoOnSpearHit();
    EventManager::OnSpearHit.Unsubscribe(&hits);
    EventManager::DoOnSpearHit();
    // Two raises while subscribed count, and the third, after unsubscribing, does not.
    EXPECT_EQ(hits, 2);
}

}  // namespace
