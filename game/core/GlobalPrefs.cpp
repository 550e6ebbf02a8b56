/*
 * Maps each game-state accessor to one key of the settings store and supplies the default for a
 * key that is absent. Values go straight to the store with no cached copy here, so a getter sees
 * whatever was last written. A few setters do more than store: the sound and music ones also set
 * the listener volume, and the weapon count one raises an event.
 */
#include "game/core/GlobalPrefs.h"

#include <ctime>
#include <limits>

#include "engine/audio/AudioListener.h"
#include "engine/store/Prefs.h"
#include "game/core/EventManager.h"

using engine::Prefs;

namespace Kestrelan::Tools {

namespace {

// Stored keys, letter for letter as saved by every earlier release of the game.
constexpr const char* currentLevelKey = "CurrenctLevel";
constexpr const char* bossLevelKey = "BossLevel";
constexpr const char* lastBossLevelKey = "LastBossLevel";
constexpr const char* firstTimeBossLevelKey = "FirstTimeBossLevel";
constexpr const char* adPlacementKey = "AdPlacement";
// The strings, not the constant names, identify the saved values. A respelled string would find
// nothing under the new key, so its getter would return the default although the player's old
// value is still stored.
constexpr const char* currencyKey = "Currency";
constexpr const char* currentPlayerKey = "Current Player";
constexpr const char* gameRatedKey = "GameRated";
constexpr const char* showRateUsLevelKey = "ShowRateUsLevel";
constexpr const char* breakForceKey = "BreakForceValue";
constexpr const char* weaponCountKey = "WeaponCount";
constexpr const char* ragdollCountKey = "RagDollCount";
constexpr const char* tapToSpawn10PlusKey = "TapToSpawnRagdoll10Plus";
constexpr const char* tapToSpawnLegendaryKey = "TapToSpawnRagdollLegendaryBtn";
constexpr const char* soundKey = "SoundState";
constexpr const char* musicKey = "MusicState";
constexpr const char* hapticsKey = "HapticsState";
constexpr const char* installYearKey = "InstallYear";
constexpr const char* installDayKey = "InstallDay";

// Levels are counted from 0: a negative stored level (a hand edit, a damaged file, an older
// build's overflow) reads as level 0, logged once, rather than as "Lv -4"; one beyond 32 bits
// already reads as the default in the store. The level cycle saturates at the top (AddClamped).
// The stored value stays until the game next writes the key.
constexpr int maxStoredLevel = std::numeric_limits<int>::max();

// localtime_r fills the caller's own struct instead of the static buffer that localtime shares
// between calls.
std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Reduces a stored flag to full volume or silence: 1 and 2 both give 1.0, while 0 and -1 give 0.0.
// It stores nothing; the setters do that themselves.
void SetVolumeFor(int value) {
    engine::AudioListener::SetVolume(value > 0 ? 1.0f : 0.0f);
}

}  // namespace

int GlobalPrefs::CurrentLevel() {
    return Prefs::GetInt(currentLevelKey, 0, 0, maxStoredLevel);
}
// Stores the value as given, since the range applies only on reading: after CurrentLevel(-4) the
// store holds -4 and the getter returns 0.
void GlobalPrefs::CurrentLevel(int value) {
    Prefs::SetInt(currentLevelKey, value);
}

int GlobalPrefs::CurrentBossLevel() {
    return Prefs::GetInt(bossLevelKey, 0, 0, maxStoredLevel);
}
void GlobalPrefs::CurrentBossLevel(int value) {
    Prefs::SetInt(bossLevelKey, value);
}

int GlobalPrefs::LastBossLevelShownLevel() {
    // No range is passed here, unlike for the two level counters, so a negative stored value comes
    // back as it is.
    return Prefs::GetInt(lastBossLevelKey, 0);
}
void GlobalPrefs::LastBossLevelShownLevel(int value) {
    Prefs::SetInt(lastBossLevelKey, value);
}

bool GlobalPrefs::PropHintShown(const std::string& kind) {
    return Prefs::GetInt("PropHint_" + kind, 0) > 0;
}
// Each kind has its own flag, and the spelling and case of kind are part of the key. Passing false
// stores 0 rather than removing the key, which reads the same as a hint not yet shown.
void GlobalPrefs::PropHintShown(const std::string& kind, bool value) {
    Prefs::SetInt("PropHint_" + kind, value ? 1 : 0);
}

int GlobalPrefs::FirstTimeBossLevel() {
    return Prefs::GetInt(firstTimeBossLevelKey, 0);
}
void GlobalPrefs::FirstTimeBossLevel(int value) {
    Prefs::SetInt(firstTimeBossLevelKey, value);
}

int GlobalPrefs::AdPlacement() {
    // The default of -1 matches neither placement 0 nor 1, so a caller can tell that none has been
    // chosen yet.
    return Prefs::GetInt(adPlacementKey, -1);
}
void GlobalPrefs::AdPlacement(int value) {
    Prefs::SetInt(adPlacementKey, value);
}

int GlobalPrefs::CashAmount() {
    return Prefs::GetInt(currencyKey, 0);
}
void GlobalPrefs::CashAmount(int value) {
    Prefs::SetInt(currencyKey, value);
}

int GlobalPrefs::CurrentPlayerSkinIndex() {
    return Prefs::GetInt(currentPlayerKey, 0);
}
void GlobalPrefs::CurrentPlayerSkinIndex(int value) {
    Prefs::SetInt(currentPlayerKey, value);
}

int GlobalPrefs::Rated() {
    return Prefs::GetInt(gameRatedKey, 0);
}
void GlobalPrefs::Rated(int value) {
    Prefs::SetInt(gameRatedKey, value);
}

int GlobalPrefs::RateLevel() {
    return Prefs::GetInt(showRateUsLevelKey, 0);
}
void GlobalPrefs::RateLevel(int value) {
    Prefs::SetInt(showRateUsLevelKey, value);
}

float GlobalPrefs::BreakForce() {
    return Prefs::GetFloat(breakForceKey, 1000.0f);
}
void GlobalPrefs::BreakForce(float value) {
    Prefs::SetFloat(breakForceKey, value);
}

int GlobalPrefs::GetWeaponCount() {
    // The 5 applies only while the key is absent. A stored 0 reads as 0, so a pool that has been
    // used up does not fill again.
    return Prefs::GetInt(weaponCountKey, 5);
}
void GlobalPrefs::SetWeaponCount(int count) {
    // The count is stored before the event is raised, so a handler that calls GetWeaponCount reads
    // the new value. A handler that called this setter in turn would raise the event again.
    Prefs::SetInt(weaponCountKey, count);
    EventManager::DoFireOnUpdateWeaponCount();
}

int GlobalPrefs::RagdollCount() {
    return Prefs::GetInt(ragdollCountKey, 0);
}
void GlobalPrefs::RagdollCount(int value) {
    Prefs::SetInt(ragdollCountKey, value);
}

int GlobalPrefs::TapToSpawnRagdol10Plus() {
    return Prefs::GetInt(tapToSpawn10PlusKey, 0);
}
void GlobalPrefs::TapToSpawnRagdol10Plus(int value) {
    Prefs::SetInt(tapToSpawn10PlusKey, value);
}

int GlobalPrefs::TapToSpawnRagdollLegendaryBtn() {
    return Prefs::GetInt(tapToSpawnLegendaryKey, 0);
}
void GlobalPrefs::TapToSpawnRagdollLegendaryBtn(int value) {
    Prefs::SetInt(tapToSpawnLegendaryKey, value);
}

int GlobalPrefs::Sound() {
    return Prefs::GetInt(soundKey, 1);
}
void GlobalPrefs::Sound(int value) {
    SetVolumeFor(value);
    Prefs::SetInt(soundKey, value);
}

int GlobalPrefs::Music() {
    return Prefs::GetInt(musicKey, 1);
}
void GlobalPrefs::Music(int value) {
    SetVolumeFor(value);
    Prefs::SetInt(musicKey, value);
}

int GlobalPrefs::Haptics() {
    return Prefs::GetInt(hapticsKey, 1);
}
void GlobalPrefs::Haptics(int value) {
    Prefs::SetInt(hapticsKey, value);
}

int GlobalPrefs::InstallYear() {
    // tm_year counts from 1900, so 124 becomes 2024. The default is worked out on every call and
    // not saved: until InstallYear(value) is called, the result moves on with the device's clock.
    return Prefs::GetInt(installYearKey, LocalNow().tm_year + 1900);
}
void GlobalPrefs::InstallYear(int value) {
    Prefs::SetInt(installYearKey, value);
}

int GlobalPrefs::InstallDay() {
    // tm_yday starts at 0, so 1 January gives 1 and 31 December of a leap year gives 365 + 1 =
    // 366.
    return Prefs::GetInt(installDayKey, LocalNow().tm_yday + 1);
}
void GlobalPrefs::InstallDay(int value) {
    Prefs::SetInt(installDayKey, value);
}

// Writes 0 to both keys, the same value their getters return for an absent key. The remaining
// ragdoll count has its own key and is left alone.
void GlobalPrefs::ResetTapToSpawn() {
    Prefs::SetInt(tapToSpawn10PlusKey, 0);
    Prefs::SetInt(tapToSpawnLegendaryKey, 0);
}

}  // namespace Kestrelan::Tools
