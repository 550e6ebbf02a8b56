/*
 * Brings the game to one named screen in two stages. BeforeLoad writes the stored progress and
 * remote switches that the screen depends on, so it must run before the game scene reads them.
 * BeforeFrame then takes the remaining steps, at most one press at a time, with step_ recording
 * how far it has got. Names that need no further step, such as hud or boss, rely on the stored
 * values alone.
 */
#include "app/common/bot/ScreenTour.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/skins/PlayerSkinHandler.h"
#include "game/startup/RemoteConfig.h"

using Kestrelan::Tools::GlobalPrefs;

const std::vector<std::string>& ScreenTour::Names() {
    static const std::vector<std::string> names = {"hud",      "settings", "complete", "boss",
                                                   "tutorial", "rate",     "shop",     "skins"};
    return names;
}

// An empty name is not in the list, so it gives false like any unknown one.
bool ScreenTour::Known(std::string_view name) {
    const auto& n = Names();
    return std::find(n.begin(), n.end(), name) != n.end();
}

void ScreenTour::BeforeLoad() {
    RemoteConfig::enableSkinShop = true;
    RemoteConfig::enableLevelComplete = true;
    RemoteConfig::enableWeapons = 1;  // the HUD's weapons button shows on the early levels too
    // Levels are stored counting from zero: level(2) stores 1.
    auto level = [](int n) { GlobalPrefs::CurrentLevel(n - 1); };
    if (name_ == "hud" || name_ == "settings") level(2);
    if (name_ == "complete" || name_ == "skins") level(3);
    if (name_ == "tutorial") level(1);
    if (name_ == "shop") {
        level(4);
        for (const char* key : {"Skin_Ninja", "Skin_Knight", "Skin_Robot"})
            engine::Prefs::SetInt(key, 1);
    }
    if (name_ == "boss") {
        level(10);
        GlobalPrefs::FirstTimeBossLevel(7);
        GlobalPrefs::LastBossLevelShownLevel(0);
    }
    // Level 18 is stored as 17, the same number that RateLevel is given here.
    if (name_ == "rate") {
        level(18);
        GlobalPrefs::Rated(0);
        GlobalPrefs::RateLevel(17);
        GlobalPrefs::LastBossLevelShownLevel(19);  // no boss level in the way
    }
}

// Presses only; the release follows in the next BeforeFrame. The point is kept in at_ so that both
// land on the same spot even if the button moves in between. False leaves the caller's step_ where
// it is, and the press is tried again next frame.
bool ScreenTour::Press(engine::Input& input, std::string_view button) {
    engine::Button* b = ScreenVerb::FindButton(button);
    if (!b) return false;
    at_ = b->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    input.InjectPointerDown(at_);
    releasePending_ = true;
    return true;
}

void ScreenTour::BeforeFrame(engine::Input& input) {
    // The release takes a frame of its own, before any other step, so a press is always ended
    // before the next one begins.
    if (releasePending_) {
        input.InjectPointerUp(at_);
        releasePending_ = false;
        return;
    }
    const double now = engine::Time::RealNow();
    if (now < 0.6) return;  // let the level settle first
    auto* lm = engine::Engine::Current().Scenes().Active().FindObjectOfType<LevelManager>();
    Level* level = lm ? lm->CurrentLevelInstance() : nullptr;
    if (name_ == "settings" && step_ == 0 && Press(input, "BtnSettings")) ++step_;
    // Waits until a level instance exists, then breaks a joint on every ragdoll still there, once.
    if (name_ == "complete" && step_ == 0 && level) {
        for (auto& r : level->playerRagdolls)
            if (PlayerRagdoll* p = r.Get()) p->JointBroken();
        ++step_;
    }
    if (name_ == "shop") {
        if (step_ == 0 && Press(input, "BtnSkins"))
            ++step_;
        else if (step_ == 1 && now > 1.2 && Press(input, "Card5"))
            ++step_;
    }
    // The index moves on only for a ragdoll that has a skin handler: the first gets 8, the second
    // 5, the third 7, and a fourth would get 8 again.
    if (name_ == "skins" && step_ == 0 && level) {
        const int looks[] = {8, 5, 7};
        size_t i = 0;
        for (auto& r : level->playerRagdolls)
            if (PlayerRagdoll* p = r.Get())
                if (auto* h = p->GetComponent<PlayerSkinHandler>())
                    h->ChangeSkinShop(looks[i++ % 3]);
        ++step_;
    }
}
