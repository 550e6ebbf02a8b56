/*
 * Prints a timestamped line for each level load, ragdoll death and level completion it is told of.
 * Subscriptions last as long as the object: the destructor removes the same three handlers the
 * constructor registers. Loaded and Died share the death count.
 */
#include "app/common/LevelFollower.h"

#include "engine/store/Prefs.h"

#include <cstdio>

#include "engine/core/Time.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"

using Kestrelan::Tools::GlobalPrefs;

LevelFollower::LevelFollower() {
    EventManager::OnLevelLoaded.Subscribe(this, &LevelFollower::Loaded);
    EventManager::OnRagdollDie.Subscribe(this, &LevelFollower::Died);
    EventManager::OnLevelComplete.Subscribe(this, &LevelFollower::Complete);
}

LevelFollower::~LevelFollower() {
    EventManager::OnLevelLoaded.Unsubscribe(this, &LevelFollower::Loaded);
    EventManager::OnRagdollDie.Unsubscribe(this, &LevelFollower::Died);
    EventManager::OnLevelComplete.Unsubscribe(this, &LevelFollower::Complete);
}

// The label comes with the event, the number from the preferences, counted from zero: a stored 0
// prints as level 1.
void LevelFollower::Loaded(const std::string& label) {
    // Reset on load, not on completion, so deaths after a completion still count towards that
    // level.
    deaths_ = 0;
    // "stored" only when the store has everything on disk.
    std::printf("[%7.2f] level loaded: %s (%s level %lld)\n", engine::Time::Now(), label.c_str(),
                engine::Prefs::UnsavedCount() == 0 ? "stored" : "NOT saved:",
                static_cast<long long>(GlobalPrefs::CurrentLevel()) + 1);
}

void LevelFollower::Died() {
    std::printf("[%7.2f] ragdoll died (%d this level)\n", engine::Time::Now(), ++deaths_);
}

void LevelFollower::Complete(bool normal) {
    std::printf("[%7.2f] level complete (%s)\n", engine::Time::Now(), normal ? "normal" : "boss");
}
