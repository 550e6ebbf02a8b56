/*
 * Turns stored progress into a playable level. PreLoadGame picks the boss or the normal path, each
 * of which chooses a template, has Play clone it and fires the level-loaded event. LevelComplete
 * records whether to advance, and CompleteContinue later applies that flag and fires the reset
 * event, so the two must arrive in that order. Progress lives in GlobalPrefs: the boss counter
 * moves when a boss level starts, the normal counter when the player continues.
 */
#include "game/core/LevelManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/startup/RemoteConfig.h"

REGISTER_COMPONENT(LevelManager);

using Kestrelan::Tools::GlobalPrefs;

// Stored levels come from disk and may be anything: sums on them stay inside int.
static int AddClamped(int a, int b) {
    // The addition is done in 64 bits because signed int overflow is undefined: INT_MAX plus 1
    // comes back as INT_MAX.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void LevelManager::Reflect(engine::Reflector<LevelManager>& r) {
    r.Field("levels", &LevelManager::levels);
    r.Field("newSeqLevels", &LevelManager::newSeqLevels);
    r.Field("levelIndex", &LevelManager::levelIndex);
    r.Field("BossLevels", &LevelManager::BossLevels);
    r.Field("bossLevelIndex", &LevelManager::bossLevelIndex);
    r.Field("adTimer", &LevelManager::adTimer);
    r.Field("adPlacementType", &LevelManager::adPlacementType);
    r.Field("shouldIncrementLevel", &LevelManager::shouldIncrementLevel);
}

void LevelManager::OnEnable() {
    EventManager::OnPreLoadGame.Subscribe(this, &LevelManager::PreLoadGame);
    EventManager::OnLevelComplete.Subscribe(this, &LevelManager::LevelComplete);
    EventManager::OnCompleteContinue.Subscribe(this, &LevelManager::CompleteContinue);
}

void LevelManager::OnDisable() {
    EventManager::OnPreLoadGame.Unsubscribe(this, &LevelManager::PreLoadGame);
    EventManager::OnLevelComplete.Unsubscribe(this, &LevelManager::LevelComplete);
    EventManager::OnCompleteContinue.Unsubscribe(this, &LevelManager::CompleteContinue);
}

void LevelManager::PreLoadGame() {
    levelIndex = GlobalPrefs::CurrentLevel();
    // The stored level counts from zero while IsBossLevel takes a number from one, so a stored 4
    // asks about level 5. The call also writes to GlobalPrefs, so make it once per load.
    if (IsBossLevel(AddClamped(GlobalPrefs::CurrentLevel(), 1)))
        PlayBossLevel();
    else
        PlayNormalLevel();
}

// This test has side effects: a true answer either moves the next boss threshold or steps the boss
// counter back.
bool LevelManager::IsBossLevel(int level) {
    // The configured start level applies until the stored threshold exceeds it.
    int threshold =
        std::max(RemoteConfig::BossLevel_StartLevel, GlobalPrefs::LastBossLevelShownLevel());
    if (level >= threshold) {
        // The stored value is the next level due a boss, not the last one shown. With start 5 and
        // interval 5, level 5 stores 10, so 6 to 9 are normal unless a boss is being restarted.
        GlobalPrefs::LastBossLevelShownLevel(
            AddClamped(level, RemoteConfig::BossLevel_RepeatInterval));
        return true;
    }
    // PlayBossLevel has already advanced the counter by the time a boss is restarted. Stepping
    // back from 3 to 2 replays boss 2, and playing it stores 3 again.
    if (GlobalPrefs::isBossLevelRestarted) {
        GlobalPrefs::CurrentBossLevel(AddClamped(GlobalPrefs::CurrentBossLevel(), -1));
        return true;
    }
    return false;
}

// Without a template nothing is cloned and current_ keeps its previous value.
void LevelManager::Play(Level* tmpl, const std::string& name) {
    if (!tmpl) {
        engine::Log::Error("LevelManager: the level template '" + name + "' is missing");
        return;
    }
    engine::SceneObject* clone = engine::Instantiate(tmpl->Owner(), &GetTransform());
    clone->SetName(name);
    current_ = clone->GetComponent<Level>();
}

// The sequences loop for ever: an index past the end wraps by the sequence's length. A
// negative stored value (never written by the game) wraps the same way instead of reading
// outside the list.
static int Wrap(int value, size_t count) {
    // The count must not be zero, since the remainder would be undefined; both callers return
    // early on an empty list. With 5 entries, 7 wraps to 2, and -1 leaves remainder -1, which
    // becomes 4.
    int n = static_cast<int>(count);
    if (value >= 0 && value < n) return value;
    int m = value % n;
    return m < 0 ? m + n : m;
}

void LevelManager::PlayBossLevel() {
    if (BossLevels.empty()) {
        engine::Log::Error("LevelManager: no boss level templates are set");
        return;
    }
    // The wrapped index goes in the field while the stored counter keeps growing: counter 7 with 5
    // templates plays index 2 under the name "BossLevel: 8".
    bossLevelIndex = Wrap(GlobalPrefs::CurrentBossLevel(), BossLevels.size());
    Play(BossLevels[bossLevelIndex].Get(),
         fmt::format("BossLevel: {0}", AddClamped(GlobalPrefs::CurrentBossLevel(), 1)));
    EventManager::DoFireLevelLoaded("Boss Level");
    // Advancing at the start rather than on completion is what the restart branch of IsBossLevel
    // relies on.
    GlobalPrefs::CurrentBossLevel(AddClamped(GlobalPrefs::CurrentBossLevel(), 1));
}

void LevelManager::PlayNormalLevel() {
    const auto& sequence = RemoteConfig::enableAlternateLevels ? newSeqLevels : levels;
    if (sequence.empty()) {
        engine::Log::Error("LevelManager: no level templates are set");
        return;
    }
    // The search below makes at most one pass over the sequence, so it ends even when every
    // template is gone; Play then reports the null.
    levelIndex = Wrap(GlobalPrefs::CurrentLevel(), sequence.size());
    // A level whose template is gone is skipped (with its error) rather than leaving an empty
    // scene.
    for (size_t tried = 0; tried < sequence.size() && !sequence[levelIndex].Get(); ++tried) {
        engine::Log::Error(fmt::format(
            "LevelManager: level template {} of the sequence is missing; skipped", levelIndex));
        levelIndex = Wrap(levelIndex + 1, sequence.size());
    }
    // The number comes from stored progress, not from levelIndex, so it keeps rising after a wrap
    // or a skip: stored 12 with 10 templates plays index 2 as level 13.
    int number = AddClamped(GlobalPrefs::CurrentLevel(), 1);
    Play(sequence[levelIndex].Get(), fmt::format("Level: {0}", number));
    EventManager::DoFireLevelLoaded(levelLabel.empty() ? fmt::format("Lv {0}", number)
                                                       : levelLabel);
    AnalyticsManager::LogLevelStartEvent(number);
}

void LevelManager::LevelComplete(bool ShouldIncrementLevel) {
    shouldIncrementLevel = ShouldIncrementLevel;
}

void LevelManager::CompleteContinue() {
    // Zero selects the level-complete branch in CallInterAd.
    GlobalPrefs::AdPlacement(0);
    // Left set, this flag would make the next non-boss check step the boss counter back.
    GlobalPrefs::isBossLevelRestarted = false;
    // Progress is stored before the reset event fires, so a handler that reads it sees the new
    // level.
    if (shouldIncrementLevel) GlobalPrefs::CurrentLevel(AddClamped(GlobalPrefs::CurrentLevel(), 1));
    EventManager::DoFireResetLevel();
}

// A nonzero placement requests the restart advert without the interval and loaded checks that the
// level-complete path makes.
void LevelManager::CallInterAd() {
    adPlacementType = GlobalPrefs::AdPlacement();
    // Hiding the countdown first means it shows only if this call turns it on again.
    if (engine::SceneObject* t = adTimer.Get()) t->SetActive(false);
    AdsManager* ads = AdsManager::Instance();
    if (adPlacementType != 0) {
        if (ads) ads->CallInterstitial(AdsPlacement::level_restart, nullptr, false);
        return;
    }
    if (ads && ads->IsInterCanBeSeenAfterLastInter() && ads->IsInterstitialAdLoaded()) {
        // With the ad break enabled, this method just activates the countdown object and requests
        // no interstitial itself.
        if (RemoteConfig::enableAdBreak) {
            if (engine::SceneObject* t = adTimer.Get()) t->SetActive(true);
        } else {
            ads->CallInterstitial(AdsPlacement::level_complete, nullptr, false);
        }
    }
}
