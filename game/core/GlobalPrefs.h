#pragma once
#include <string>

namespace Kestrelan::Tools {

/// The game-state keys of the settings store, each behind a static getter/setter pair.
///
/// Getters read the store (default when the key is absent, never writing it); setters write at
/// once. Flags are ints meaning on when greater than 0. Writes are not validated: values are
/// stored as given and their readers deal with them. The two level counters are range-checked
/// when read: below 0 (or beyond 32 bits in the file) they read as 0, logged once, so no label
/// shows a negative or wrapped level.
class GlobalPrefs {
public:
    /// 0-based current normal level; shown and reported as CurrentLevel() + 1.
    static int CurrentLevel();
    static void CurrentLevel(int value);

    /// Boss levels entered so far, also the index of the next boss level template.
    static int CurrentBossLevel();
    static void CurrentBossLevel(int value);

    /// 1-based level number from which the next boss level may be offered.
    static int LastBossLevelShownLevel();
    static void LastBossLevelShownLevel(int value);

    /// Greater than 0 once the first boss level has been entered.
    static int FirstTimeBossLevel();
    static void FirstTimeBossLevel(int value);

    /// Interstitial placement of the next ad break: 0 after continue, 1 after a HUD restart.
    static int AdPlacement();
    static void AdPlacement(int value);

    /// The player's cash.
    static int CashAmount();
    static void CashAmount(int value);

    /// Index of the selected skin in the skin catalogue.
    static int CurrentPlayerSkinIndex();
    static void CurrentPlayerSkinIndex(int value);

    /// Greater than 1 once the player has rated the game four or five stars.
    static int Rated();
    static void Rated(int value);

    /// 0-based level from which the next rating prompt may show.
    static int RateLevel();
    static void RateLevel(int value);
    /// The hint for a kind of prop the player sets off ("Lever", "Match", "Torch") has been
    /// shown: key "PropHint_" + kind.
    static bool PropHintShown(const std::string& kind);
    static void PropHintShown(const std::string& kind, bool value);

    /// Joint strength used by the ragdoll binding.
    static float BreakForce();
    static void BreakForce(float value);

    /// Remaining weapon drops, one pool for every weapon kind.
    static int GetWeaponCount();
    /// Stores the weapon drops and always raises OnUpdateWeaponCount so the display refreshes.
    static void SetWeaponCount(int count);

    /// Remaining tap-to-spawn ragdolls.
    static int RagdollCount();
    static void RagdollCount(int value);

    /// 1 once the tap-to-spawn supply was refilled this run (reset at every launch).
    static int TapToSpawnRagdol10Plus();
    static void TapToSpawnRagdol10Plus(int value);

    /// Tap-to-spawn button shown in its upgraded look (reset at every launch).
    static int TapToSpawnRagdollLegendaryBtn();
    static void TapToSpawnRagdollLegendaryBtn(int value);

    /// Sound effects on; the setter also sets the master volume to 1 (on) or 0 (off).
    static int Sound();
    static void Sound(int value);

    /// Music on; the setter also sets the master volume to 1 (on) or 0 (off).
    static int Music();
    static void Music(int value);

    /// Haptic feedback on.
    static int Haptics();
    static void Haptics(int value);

    /// Year of installation; reads as the current local year until the store holds one.
    static int InstallYear();
    static void InstallYear(int value);

    /// Day of the year (1 to 366) of installation; reads as today until the store holds one.
    static int InstallDay();
    static void InstallDay(int value);

    /// Clears both tap-to-spawn flags so they last one run of the program.
    static void ResetTapToSpawn();

    /// True between a paid boss level restart and the next continue or boss offer dismissal;
    /// survives scene reloads, not a restart of the program.
    static inline bool isBossLevelRestarted = false;
};

}  // namespace Kestrelan::Tools
