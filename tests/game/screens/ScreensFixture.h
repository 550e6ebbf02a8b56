#pragma once
// The real game scene with its screens, driven like a player: presses and releases on the
// buttons' screen rectangles through the input path, on the virtual clock. Remote switches,
// the rewarded-advert script and the URL opener are restored after every test.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/platform/Url.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/screens/RewardedAds.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameSceneFixture.h"

namespace testing_support {

class ScreensFixture : public EngineFixture {
protected:
    using GlobalPrefs = Kestrelan::Tools::GlobalPrefs;

    ScreensFixture() {
        engine::Prefs::DeleteAll();
        GlobalPrefs::isBossLevelRestarted = false;
        saved_ = {RemoteConfig::enableLevelComplete,  RemoteConfig::enableSkinShop,
                  RemoteConfig::BossLevel_StartLevel, RemoteConfig::rateUsStartLevel,
                  RemoteConfig::rateUsInterval,       RemoteConfig::cpStartLevel};
        RemoteConfig::enableLevelComplete = true;
        RemoteConfig::BossLevel_StartLevel = 1000;
        engine::Url::SetOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        RewardedAds::SetScript({});
        engine::Physics::SetGravity(engine::Vec3::Down() * Level::GRAVITY_DEFAULT);
        GameBoot::RegisterScenes(GetEngine());
    }
    ~ScreensFixture() override {
        ShutDown();
        RemoteConfig::enableLevelComplete = saved_.levelComplete;
        RemoteConfig::enableSkinShop = saved_.skinShop;
        RemoteConfig::BossLevel_StartLevel = saved_.bossStart;
        RemoteConfig::rateUsStartLevel = saved_.rateStart;
        RemoteConfig::rateUsInterval = saved_.rateInterval;
        RemoteConfig::cpStartLevel = saved_.cpStart;
        engine::Url::SetOpener(nullptr);
        RewardedAds::SetScript({});
        GlobalPrefs::isBossLevelRestarted = false;
        engine::Prefs::DeleteAll();
        // Levels set the process-wide gravity; the next test starts from the default.
        engine::Physics::SetGravity(engine::Vec3::Down() * Level::GRAVITY_DEFAULT);
    }

    /// Loads the game scene at 1-based `level` and lets it start.
    void StartAt(int level) {
        GlobalPrefs::CurrentLevel(level - 1);
        testing_support::StartGameScene(GetEngine());
    }
    Level* CurrentLevel() {
        auto* lm = ActiveScene().FindObjectOfType<LevelManager>();
        return lm ? lm->CurrentLevelInstance() : nullptr;
    }
    /// Every ragdoll of the level dies now.
    void KillAll() {
        Level* level = CurrentLevel();
        ASSERT_NE(level, nullptr);
        for (auto& r : level->playerRagdolls)
            if (PlayerRagdoll* p = r.Get()) p->JointBroken();
    }
    /// The object named `name` (first found, active or not), or null.
    engine::SceneObject* Named(std::string_view name) {
        for (engine::RectTransform* r :
             ActiveScene().FindObjectsOfType<engine::RectTransform>(true))
            if (r->Owner()->Name() == name) return r->Owner();
        return nullptr;
    }
    bool Shown(std::string_view name) {
        engine::SceneObject* o = Named(name);
        return o && o->ActiveInHierarchy();
    }
    /// The shown, interactable button on the object named `name`, or null.
    engine::Button* ShownButton(std::string_view name) {
        for (engine::Button* b : ActiveScene().FindObjectsOfType<engine::Button>())
            if (b->Owner()->Name() == name && b->Owner()->ActiveInHierarchy() &&
                b->IsInteractable())
                return b;
        return nullptr;
    }
    /// Presses and releases on the centre of the shown button `name`; false when none is shown.
    bool Click(std::string_view name) {
        engine::Button* b = ShownButton(name);
        if (!b) return false;
        const engine::Vec2 at = b->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        GetEngine().GetInput().InjectPointerDown(at);
        Frames(1);
        GetEngine().GetInput().InjectPointerUp(at);
        Frames(1);
        return true;
    }
    /// Rewarded adverts are ready and pay (or not) at once.
    void ScriptRewards(bool loaded, bool reward) {
        RewardedAds::SetScript(
            {[loaded] { return loaded; },
             [reward](const std::string&, std::function<void(bool)> cb) { cb(reward); }});
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    std::vector<std::string> opened;

private:
    struct Saved {
        bool levelComplete, skinShop;
        int bossStart, rateStart, rateInterval, cpStart;
    } saved_;
};

}  // namespace testing_support
