#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/ads/AdNetwork.h"
#include "game/weapons_props/WeaponType.h"

/// The one place game code reports what happened; every operation is static and fans the event
/// out to the analytics back ends, ByteBrew (`ByteBrewAnalyticsManager`) and GameAnalytics
/// (`GAManager`), at once and in the catalogue's order. Creating the component starts both back
/// ends and the ad revenue reporting.
///
/// Level arguments are 1-based level numbers (`CurrentLevel` + 1) for normal levels and
/// `CurrentBossLevel` for boss levels.
///
/// The most recent calls (`kRecordedCalls` of them) are also kept in memory, in call order, with
/// their arguments as text (numbers in decimal, networks and weapons by enumerator name), for
/// tests and tools to read through `Recorded()`; older ones are forgotten, so a long run holds
/// no more than that.
class AnalyticsManager : public engine::Component {
    COMPONENT(AnalyticsManager)
public:
    /// One fan-out call: the operation's name and its arguments as text.
    struct RecordedCall {
        std::string operation;
        std::vector<std::string> values;
        bool operator==(const RecordedCall&) const = default;
    };

    /// Keeps this object across scene loads (the fan-out lives for the whole run), then starts
    /// ByteBrew, GameAnalytics and the revenue reporting, in that order. A second instance
    /// destroys its own object.
    void Awake() override;
    void OnDestroy() override;

    /// The live fan-out component, or null.
    static AnalyticsManager* Instance();

    /// How many of the latest calls `Recorded()` keeps.
    static constexpr size_t kRecordedCalls = 512;

    /// The latest calls (at most `kRecordedCalls`), oldest first.
    static std::vector<RecordedCall> Recorded();
    /// Forgets the recorded calls.
    static void ClearRecorded();

    // Session.

    /// First start of this installation.
    static void LogFirstLaunchEvent();
    static void LogSessionStartEvent();
    static void LogSessionEndEvent();
    /// Install date, A/B group and `lvl` as user properties.
    static void SetUserPropertiesEvent(int lvl);

    // Levels.

    static void LogLevelStartEvent(int level);
    static void LogLevelCompletedEvent(int level);
    static void LogBossLevelStartEvent(int level);
    static void LogBossLevelCompletedEvent(int level);
    static void LogBossLevelRestartEvent(int level);
    /// The boss offer was declined.
    static void LogBossLevelSkipEvent(int level);
    static void LogLevelRestartEvent(int level);
    static void LogSkinShopOpen(int level);
    /// A ragdoll was spawned by tap.
    static void LogRagdollSpawnedEvent(int level);
    static void LogWeaponsSpawnedEvent(int level, WeaponType weapon);
    /// A skin was unlocked in the shop; `name` is its character name.
    static void LogSkinUnlock(const std::string& name);
    /// A skin was unlocked from the level complete offer.
    static void LogSkinUnlockLevelComplete(const std::string& name);

    // Interstitials.

    static void LogInterstitialTriedEvent(AdNetwork adNetwork);
    static void LogInterstitialSuccessEvent(AdNetwork adNetwork);
    static void LogInterstitialFailedEvent(AdNetwork adNetwork);
    static void LogInterstitialShownEvent(const std::string& placement, AdNetwork adNetwork);
    static void LogInterVideoDisplayFailedEvent(AdNetwork adNetwork);

    // Rewarded adverts.

    static void LogRewardedVideoTriedEvent(AdNetwork adNetwork);
    static void LogRewardedVideoSuccessEvent(AdNetwork adNetwork);
    static void LogRewardedVideoFailedEvent(AdNetwork adNetwork);
    /// The reward was earned.
    static void LogRewardedVideoShownEvent(const std::string& placement, AdNetwork adNetwork);
    static void LogRewardedVideoDisplayFailedEvent(AdNetwork adNetwork);

    // Medium rectangles.

    static void LogMrecTriedEvent(AdNetwork ad);
    static void LogMrecLoadSuccessEvent(AdNetwork adNetwork);
    static void LogMrecLoadFailedEvent(AdNetwork adNetwork);
    static void LogMRecShownEvent(const std::string& placement, AdNetwork adNetwork);
    static void LogMRecHideEvent(const std::string& placement);
    static void LogMrecFailedToDisplayEvent(AdNetwork adNetwork);

    // Banners.

    static void LogBannerTriedEvent(AdNetwork adNetwork);
    static void LogBannerLoadSuccessEvent(AdNetwork adNetwork);
    static void LogBannerLoadFailedEvent(AdNetwork adNetwork);
    static void LogBannerShownEvent(AdNetwork adNetwork);
    static void LogBannerHideEvent(AdNetwork adNetwork);
    static void LogBannerFailedToDisplayEvent(AdNetwork adNetwork);

    // The sandbox.

    static void LogSandboxOpened(int level);
    /// `kind`: the catalogue group and entry, "Weapons:TNT".
    static void LogSandboxObjectSpawned(const std::string& kind);
    static void LogSandboxCreationSaved();
    /// `how`: "edit" or "play".
    static void LogSandboxCreationLoaded(const std::string& how);
    /// `how`: "export" or "import".
    static void LogSandboxCreationShared(const std::string& how);
};
