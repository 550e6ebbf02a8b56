/*
 * Presses one of two ragdoll buttons on the HUD and reports what changed in the level's target
 * amount. TryStart prefers the rain button and falls back to the tap button, which also needs a
 * tap on the ground afterwards. Each has a flag that is set as soon as its steps are laid out, and
 * the level-loaded event clears both along with the count.
 */
#include "app/common/bot/SpawnVerb.h"

#include <cstdio>
#include <memory>

#include "app/common/bot/VerbScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/ragdoll/RagdollSpawnerUI.h"

SpawnVerb::SpawnVerb(engine::Engine& engine) : HudVerb(engine) {
    EventManager::OnLevelLoaded.Subscribe(this, &SpawnVerb::OnLevelLoaded);
}

// Unsubscribing keeps the event from calling into a destroyed verb.
SpawnVerb::~SpawnVerb() {
    EventManager::OnLevelLoaded.Unsubscribe(this, &SpawnVerb::OnLevelLoaded);
}

void SpawnVerb::OnLevelLoaded(const std::string&) {
    tapUsed_ = rainUsed_ = false;
    spawned_ = 0;
}

namespace {
// Null for a missing or hidden button, so callers need a single test.
engine::SceneObject* Showing(engine::Button* button) {
    return button && button->Owner()->ActiveInHierarchy() ? button->Owner() : nullptr;
}
int Target() {
    Level* level = bot::CurrentLevel();
    return level ? level->targetAmount : 0;
}
}  // namespace

// Returns false without using up a flag when no button can be pressed, so a button that appears
// later in the level still gets its turn.
bool SpawnVerb::TryStart(std::mt19937& rng) {
    RagdollSpawnerUI* ui = RagdollSpawnerUI::Instance();
    if (!ui) return false;
    if (engine::SceneObject* rain = Showing(ui->btnRainOfRagdoll.Get()); rain && !rainUsed_) {
        rainUsed_ = true;
        Begin();
        PressWidget(rain);
        Wait(0.6);
        Do([] {
            std::printf("[%7.2f] bot: pressed the rain of ragdolls (target %d)\n",
                        engine::Time::Now(), Target());
        });
        return true;
    }
    engine::SceneObject* tap = Showing(ui->btnOnTapToSpawnRagdoll.Get());
    if (!tap || tapUsed_) return false;
    tapUsed_ = true;
    // Clear ground in front of the level's ragdolls, to one side.
    const float side = std::uniform_int_distribution<int>(0, 1)(rng) ? 1.f : -1.f;
    // The sign and the distance are drawn separately, leaving the middle clear: side -1 with a
    // draw of 2.5 gives x -2.5, and x never falls between -2 and 2.
    const engine::Vec3 ground{side * std::uniform_real_distribution<float>(2.f, 3.5f)(rng), 0,
                              -1.6f};
    // Shared between the steps below, which outlive this function's locals.
    auto before = std::make_shared<int>(0);
    Begin();
    PressWidget(tap);
    Wait(0.7);  // a rewarded refill arms tap mode half a second after the reward
    Do([before] { *before = Target(); });
    TapAt([ground] {
        engine::Vec2 screen;
        return bot::Tappable(ground, screen) ? screen : bot::kNowhere;
    });
    Wait(0.2);
    // The number added is the growth of the target amount since just before the tap: 3 before and
    // 4 now counts one. A tap that met nothing adds zero.
    Do([this, before] {
        const int added = Target() - *before;
        spawned_ += added;
        std::printf("[%7.2f] bot: tapped %d ragdoll(s) into the level (stored %d left)\n",
                    engine::Time::Now(), added, Kestrelan::Tools::GlobalPrefs::RagdollCount());
    });
    return true;
}
