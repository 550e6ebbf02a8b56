#pragma once
// The analytics event catalogue as one table: for every fan-out operation, what it takes, the
// ByteBrew custom event and the GameAnalytics design event it becomes, and which back end hears
// first. The fan-out (`AnalyticsManager`) and the back ends' one-per-event operations
// (`ByteBrewAnalyticsManager`, `GAManager`) all send through it, so a new event is a new
// enumerator, its row and the fan-out operation that names it.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflect/EnumNames.h"

/// One event of the catalogue, named after the fan-out operation that sends it.
enum class AnalyticsEvent : uint8_t {
    LogFirstLaunchEvent,
    LogSessionStartEvent,
    LogSessionEndEvent,
    SetUserPropertiesEvent,
    LogLevelStartEvent,
    LogLevelCompletedEvent,
    LogBossLevelStartEvent,
    LogBossLevelCompletedEvent,
    LogBossLevelRestartEvent,
    LogBossLevelSkipEvent,
    LogLevelRestartEvent,
    LogSkinShopOpen,
    LogRagdollSpawnedEvent,
    LogWeaponsSpawnedEvent,
    LogSkinUnlock,
    LogSkinUnlockLevelComplete,
    LogInterstitialTriedEvent,
    LogInterstitialSuccessEvent,
    LogInterstitialFailedEvent,
    LogInterstitialShownEvent,
    LogInterVideoDisplayFailedEvent,
    LogRewardedVideoTriedEvent,
    LogRewardedVideoSuccessEvent,
    LogRewardedVideoFailedEvent,
    LogRewardedVideoShownEvent,
    LogRewardedVideoDisplayFailedEvent,
    LogMrecTriedEvent,
    LogMrecLoadSuccessEvent,
    LogMrecLoadFailedEvent,
    LogMRecShownEvent,
    LogMRecHideEvent,
    LogMrecFailedToDisplayEvent,
    LogBannerTriedEvent,
    LogBannerLoadSuccessEvent,
    LogBannerLoadFailedEvent,
    LogBannerShownEvent,
    LogBannerHideEvent,
    LogBannerFailedToDisplayEvent,
    // The sandbox's own events (game/sandbox), beside the levels' catalogue.
    LogSandboxOpened,
    LogSandboxObjectSpawned,
    LogSandboxCreationSaved,
    LogSandboxCreationLoaded,
    LogSandboxCreationShared,
};

template <>
struct engine::EnumNames<AnalyticsEvent> {
    static constexpr const char* names[] = {
        "LogFirstLaunchEvent",
        "LogSessionStartEvent",
        "LogSessionEndEvent",
        "SetUserPropertiesEvent",
        "LogLevelStartEvent",
        "LogLevelCompletedEvent",
        "LogBossLevelStartEvent",
        "LogBossLevelCompletedEvent",
        "LogBossLevelRestartEvent",
        "LogBossLevelSkipEvent",
        "LogLevelRestartEvent",
        "LogSkinShopOpen",
        "LogRagdollSpawnedEvent",
        "LogWeaponsSpawnedEvent",
        "LogSkinUnlock",
        "LogSkinUnlockLevelComplete",
        "LogInterstitialTriedEvent",
        "LogInterstitialSuccessEvent",
        "LogInterstitialFailedEvent",
        "LogInterstitialShownEvent",
        "LogInterVideoDisplayFailedEvent",
        "LogRewardedVideoTriedEvent",
        "LogRewardedVideoSuccessEvent",
        "LogRewardedVideoFailedEvent",
        "LogRewardedVideoShownEvent",
        "LogRewardedVideoDisplayFailedEvent",
        "LogMrecTriedEvent",
        "LogMrecLoadSuccessEvent",
        "LogMrecLoadFailedEvent",
        "LogMRecShownEvent",
        "LogMRecHideEvent",
        "LogMrecFailedToDisplayEvent",
        "LogBannerTriedEvent",
        "LogBannerLoadSuccessEvent",
        "LogBannerLoadFailedEvent",
        "LogBannerShownEvent",
        "LogBannerHideEvent",
        "LogBannerFailedToDisplayEvent",
        "LogSandboxOpened",
        "LogSandboxObjectSpawned",
        "LogSandboxCreationSaved",
        "LogSandboxCreationLoaded",
        "LogSandboxCreationShared",
    };
};

namespace analytics {

/// The values an event can carry, already as the text the back ends write (the network and
/// weapon by enumerator name).
struct EventArgs {
    int level = 0;
    std::string placement;
    std::string network;
    std::string weapon;
    std::string skin;
    int installYear = 0;
    int installDay = 0;
    std::string config;

    EventArgs& Level(int v) {
        level = v;
        return *this;
    }
    EventArgs& Placement(std::string v) {
        placement = std::move(v);
        return *this;
    }
    EventArgs& Network(std::string v) {
        network = std::move(v);
        return *this;
    }
    EventArgs& Weapon(std::string v) {
        weapon = std::move(v);
        return *this;
    }
    EventArgs& Skin(std::string v) {
        skin = std::move(v);
        return *this;
    }
    EventArgs& InstallYear(int v) {
        installYear = v;
        return *this;
    }
    EventArgs& InstallDay(int v) {
        installDay = v;
        return *this;
    }
    EventArgs& Config(std::string v) {
        config = std::move(v);
        return *this;
    }
};

/// One value of `EventArgs`; `None` ends a list.
enum class EventField : uint8_t {
    None,
    Level,
    Placement,
    Network,
    Weapon,
    Skin,
    InstallYear,
    InstallDay,
    Config
};

/// A ByteBrew parameter: its key and the value it takes.
struct ByteBrewParam {
    const char* key = nullptr;
    EventField from = EventField::None;
};

/// Work a back end does around its event that a name and parameters cannot say (progression
/// and ad events, user attributes).
using EventHook = void (*)(const EventArgs&);

struct EventRow {
    AnalyticsEvent event;
    /// What the fan-out operation takes, in order; recorded as text with the call.
    std::array<EventField, 2> takes{};
    /// GameAnalytics hears the event before ByteBrew.
    bool gameAnalyticsFirst = false;

    /// The ByteBrew custom event, or null when ByteBrew does not hear it.
    const char* byteBrew = nullptr;
    std::array<ByteBrewParam, 4> byteBrewParams{};
    /// Settings key that makes the ByteBrew event once per installation (stored before sending).
    const char* byteBrewOnceKey = nullptr;
    EventHook byteBrewBefore = nullptr;
    EventHook byteBrewAfter = nullptr;

    /// The GameAnalytics design event id, or null when GameAnalytics does not hear it.
    /// "{level}", "{placement}", "{network}", "{weapon}", "{skin}" and "{config}" stand for the
    /// values.
    const char* gameAnalytics = nullptr;
    const char* gameAnalyticsOnceKey = nullptr;
    EventHook gameAnalyticsBefore = nullptr;
    EventHook gameAnalyticsAfter = nullptr;
};

/// The row of `event`.
const EventRow& Row(AnalyticsEvent event);
/// The text of one value of `args`.
std::string FieldText(const EventArgs& args, EventField field);
/// The GameAnalytics design event id of `row` with the values of `args` put in.
std::string DesignId(const EventRow& row, const EventArgs& args);

/// Sends the ByteBrew part of `event` (nothing when ByteBrew does not hear it).
void SendToByteBrew(AnalyticsEvent event, const EventArgs& args);
/// Sends the GameAnalytics part of `event` (nothing when GameAnalytics does not hear it).
void SendToGameAnalytics(AnalyticsEvent event, const EventArgs& args);
/// Both parts, in the row's order.
void SendToBoth(AnalyticsEvent event, const EventArgs& args);
/// The values the fan-out operation took, as text, in order.
std::vector<std::string> TakenValues(AnalyticsEvent event, const EventArgs& args);

}  // namespace analytics
