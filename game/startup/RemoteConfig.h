#pragma once

#include <string>
#include <string_view>

/// The game's tuning values and feature switches, one process-wide copy.
///
/// The initial values below are the built-in ones: they hold from process start until the
/// loading scene loads the stored values, and for the whole run when loading times out.
/// Everyone else only reads these fields. Main thread only.
class RemoteConfig {
public:
    RemoteConfig() = delete;

    /// A/B test group, sent to analytics as a user property.
    static inline std::string ab_test_group = "local_default";
    /// Seconds since the last interstitial before a normal one may show.
    static inline int interstitialAdDelay = 30;
    /// Seconds since the last interstitial before a quick one may show; nothing loads it.
    static inline int interstitialQuickAdDelay = 60;
    /// Adverts show on levels whose number is greater than this.
    static inline int adStartLevel = 0;
    /// Level number of the first rate prompt.
    static inline int rateUsStartLevel = 18;
    /// Levels between rate prompts.
    static inline int rateUsInterval = 5;
    /// Level number from which the HUD shows the cross-promotion button.
    static inline int cpStartLevel = 19;
    /// App-open adverts on return to the foreground.
    static inline bool enableAppOpen = false;
    /// Loaded and logged only.
    static inline bool enableNoInternet = false;
    /// Shows the skin shop button.
    static inline bool enableSkinShop = false;
    /// A due level-complete interstitial is preceded by the ad break countdown.
    static inline bool enableAdBreak = false;
    /// Level number from which tap-to-spawn ragdolls is offered.
    static inline int enableRagdollTapToSpawn = 1200;
    /// Level number from which the rain of ragdolls is offered.
    static inline int enableRainOfRagdoll = 50;
    /// Level number from which the weapons button shows.
    static inline int enableWeapons = 50;
    /// Level number of the first boss level.
    static inline int BossLevel_StartLevel = 5;
    /// Levels between boss levels.
    static inline int BossLevel_RepeatInterval = 5;
    /// Loaded and logged only.
    static inline bool enableCollapsibleBanner = false;
    /// Plays the alternate level sequence instead of the normal one.
    static inline bool enableAlternateLevels = false;
    /// Shows the level complete panel; when off the complete screen continues by itself.
    static inline bool enableLevelComplete = false;

    /// Tap-to-spawn is offered on the current level (its number reaches the threshold).
    static bool isTapToSpawnRagdollsEnable();
    /// The rain of ragdolls is offered on the current level.
    static bool isRainOfRagdollsEnable();

    /// The configuration block the loading logs: a header line, then each value after its
    /// label padded to 36 characters; `complete` false leaves out the alternate-levels and
    /// collapsible-banner lines (the loading time-out's form).
    static std::string ConfigBlock(bool complete = true);
    /// Raises the stored `RateLevel` to `rateUsStartLevel` - 1 when the prompt would otherwise
    /// come earlier; never lowers it.
    static void ApplyRateLevelRaise();
    /// Puts every field back to its built-in value (a new run; tests).
    static void RestoreBuiltInValues();
};

/// Key names of the remote values and of their stored copies.
class GameConstants {
public:
    GameConstants() = delete;

    // Remote keys, as the configuration service knows them.

    static constexpr std::string_view ABTESTGROUP = "ab_test_group";
    static constexpr std::string_view INTERSTITIALADDELAY = "ad_delay";
    static constexpr std::string_view ADSTARTLEVEL = "ad_start_level";
    static constexpr std::string_view CP_START_LEVEL = "cp_start_level";
    /// Rate prompt start and interval as one "start_interval" pair.
    static constexpr std::string_view ENABLE_RATEUS = "rate_us_view";
    static constexpr std::string_view ENABLE_APPOPEN = "enable_appopen";
    static constexpr std::string_view ENABLE_NO_INTERNET = "enable_no_internet";
    static constexpr std::string_view ENABLE_SKIN_SHOP = "enable_skin_shop";
    static constexpr std::string_view ENABLE_AD_BREAK = "enable_ad_break";
    static constexpr std::string_view ENABLE_RAIN_OF_RAGDOLL = "enable_rain_of_ragdoll";
    static constexpr std::string_view ENABLE_WEAPONS = "enable_weapons";
    static constexpr std::string_view ENABLE_RAGDOLL_TAP_SPAWN = "enable_ragdoll_tap_to_spawn";
    /// Boss level start and interval as one "start_interval" pair.
    static constexpr std::string_view ENABLE_BOSS_OFFER = "boss_offer";
    static constexpr std::string_view ENABLE_COLLAPSIBLE_BANNER = "collapsible_banner";
    static constexpr std::string_view ENABLE_ALTERNATE_LEVELS = "enable_alternate_levels";
    static constexpr std::string_view ENABLE_LEVEL_COMPLETE = "enable_level_complete";

    // Stored keys of the settings store, letter for letter as earlier releases wrote them.

    static constexpr std::string_view LOCAL_GROUPNAMEKEY = "GroupNameKey";
    static constexpr std::string_view LOCAL_INTERADDELAY = "interstitialAdDelay";
    static constexpr std::string_view LOCAL_ADSTARTLEVEL = "AdStartLevel";
    static constexpr std::string_view LOCAL_CPSTARTLEVEL = "CrossPromoStartLevel";
    static constexpr std::string_view LOCAL_ENABLE_RATEUS = "RateUsView";
    static constexpr std::string_view LOCAL_ENABLE_APPOPENAD = "AppOpenAdKey";
    static constexpr std::string_view LOCAL_ENABLE_NO_INTERNET = "Enable_noInternet_local";
    static constexpr std::string_view LOCAL_ENABLE_SKIN_SHOP = "EnableSkinShop";
    static constexpr std::string_view LOCAL_ENABLE_AD_BREAK = "EnableAdBreak";
    static constexpr std::string_view LOCAL_ENABLE_RAIN_OF_RAGDOLL = "EnableRainOfRagdoll";
    static constexpr std::string_view LOCAL_ENABLE_WEAPON = "EnableWeapons";
    static constexpr std::string_view LOCAL_ENABLE_RAGDOLL_TAP_SPAWN = "EnableRagdollTapToSpawn";
    static constexpr std::string_view LOCAL_ENABLE_BOSS_OFFER = "Local_boss_offer";
    static constexpr std::string_view LOCAL_ENABLE_COLLAPSIBLE_BANNER = "Local_Collapsible_Banner";
    static constexpr std::string_view LOCAL_ENABLE_ALTERNATE_LEVELS = "Local_Alternate_Levels";
    static constexpr std::string_view LOCAL_ENABLE_LEVEL_COMPLETE = "EnableLevelComplete";
    /// Holds "local_assigned_group" once a full set of stored values has been written.
    static constexpr std::string_view LOCAL_ASSIGNDEFAULTGROUPKEY = "AssignLocalDefault";
};
