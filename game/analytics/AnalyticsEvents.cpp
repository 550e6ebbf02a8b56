/*
 * Sends each analytics event as its row in one constant table describes. The enumerator is the
 * index into that table, and the row holds the names, parameters, once-only keys, hooks and order
 * for the two back ends. SendToBoth picks which back end goes first; each sender then checks that
 * the row names an event for it, checks the once-only key, runs the hook before, sends the event
 * and runs the hook after. The values come from the caller's EventArgs and are turned into text by
 * FieldText. Nothing is remembered between calls except the once-only keys, which are kept in
 * Prefs.
 */
#include "game/analytics/AnalyticsEvents.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "engine/store/Prefs.h"
#include "game/analytics/GAManager.h"
#include "services/analytics/ByteBrewService.h"
#include "services/analytics/GameAnalyticsService.h"

namespace analytics {
namespace {

using E = AnalyticsEvent;
using F = EventField;
using services::ByteBrewService;
using services::GameAnalyticsService;

// Runs before the "level_started" custom event, so the progression event goes out first. The level
// is passed as a number of its own beside "level_", not joined to it.
void ByteBrewLevelStarted(const EventArgs& a) {
    ByteBrewService::NewProgressionEvent(services::ByteBrewProgression::Started, "Levels", "level_",
                                         a.level);
}
// Uses the same "Levels" and "level_" pair as the start, so the two differ only in status and
// level. It too goes before its custom event.
void ByteBrewLevelCompleted(const EventArgs& a) {
    ByteBrewService::NewProgressionEvent(services::ByteBrewProgression::Completed, "Levels",
                                         "level_", a.level);
}
// The user attributes follow the "user_props" event, in the same order.
void ByteBrewUserAttributes(const EventArgs& a) {
    // The year, day and level are passed as numbers here, while the parameters of the event itself
    // carry them as text from FieldText.
    ByteBrewService::SetCustomData("install_year", a.installYear);
    ByteBrewService::SetCustomData("install_day", a.installDay);
    ByteBrewService::SetCustomData("config", std::string_view(a.config));
    ByteBrewService::SetCustomData("level", a.level);
}
// Level start and level complete do not share a progression path: two texts and a score
// against one text naming the level.
void GameAnalyticsLevelStart(const EventArgs& a) {
    // Sent before the design event: level 7 goes as the path "Levels", "level_" with 7 beside it.
    GameAnalyticsService::NewProgressionEvent(services::GAProgressionStatus::Start,
                                              {"Levels", "level_"}, a.level);
}
void GameAnalyticsLevelComplete(const EventArgs& a) {
    // Sent after the design event: level 7 goes as the single text "level_7", with no separate
    // number.
    GameAnalyticsService::NewProgressionEvent(services::GAProgressionStatus::Complete,
                                              {"level_" + std::to_string(a.level)});
}
// Follows the design event. Only the placement is passed on; the network is already in the design
// event id.
void GameAnalyticsInterstitialShown(const EventArgs& a) {
    GAManager::LogGAInterstitialVideoEvent(services::GAAdAction::Show, a.placement);
}
// The rewarded counterpart, also run after its design event and also without the network.
void GameAnalyticsRewardedShown(const EventArgs& a) {
    GAManager::LogGARewardedVideoEvent(services::GAAdAction::Show, a.placement);
}

// The other three slots keep a null key, and SendToByteBrew skips those, so the event gets one
// parameter.
constexpr std::array<ByteBrewParam, 4> kLevelParam{{{"level", F::Level}}};
// The interstitial and rewarded shown rows use this, so ByteBrew gets no network for them although
// the operation takes one.
constexpr std::array<ByteBrewParam, 4> kPlacementParam{{{"placement", F::Placement}}};
// MREC and banner events carry the network, not a screen, as their ByteBrew placement.
constexpr std::array<ByteBrewParam, 4> kNetworkAsPlacement{{{"placement", F::Network}}};
// Shared by both skin unlock rows, which differ in their event names and not in their parameters.
constexpr std::array<ByteBrewParam, 4> kSkinParam{{{"skin", F::Skin}}};

// One row per event, in the catalogue's order. A row names only what it sets; every other
// member keeps its default (nothing sent, no hook).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// clang-format off
constexpr EventRow kEvents[] = {
    {.event = E::LogFirstLaunchEvent,
     .byteBrew = "launch_first_time", .byteBrewOnceKey = "FirstSessionKeyByteBrew",
     .gameAnalytics = "first_session", .gameAnalyticsOnceKey = "GaFirstSessionKey"},
    {.event = E::LogSessionStartEvent, .byteBrew = "session_start", .gameAnalytics = "session_start"},
    {.event = E::LogSessionEndEvent, .gameAnalyticsFirst = true, .byteBrew = "session_end",
     .gameAnalytics = "session_end"},
    {.event = E::SetUserPropertiesEvent, .takes = {F::Level},
     .byteBrew = "user_props",
     .byteBrewParams = {{{"install_year", F::InstallYear}, {"install_day", F::InstallDay}, {"config", F::Config},
                         {"level", F::Level}}},
     .byteBrewAfter = ByteBrewUserAttributes},
    {.event = E::LogLevelStartEvent, .takes = {F::Level}, .gameAnalyticsFirst = true,
     .byteBrew = "level_started", .byteBrewParams = kLevelParam, .byteBrewBefore = ByteBrewLevelStarted,
     .gameAnalytics = "level_started:level_{level}", .gameAnalyticsBefore = GameAnalyticsLevelStart},
    {.event = E::LogLevelCompletedEvent, .takes = {F::Level},
     .byteBrew = "level_completed", .byteBrewParams = kLevelParam, .byteBrewBefore = ByteBrewLevelCompleted,
     .gameAnalytics = "level_completed:level_{level}", .gameAnalyticsAfter = GameAnalyticsLevelComplete},
    {.event = E::LogBossLevelStartEvent, .takes = {F::Level},
     .byteBrew = "level_started_boss", .byteBrewParams = kLevelParam,
     .gameAnalytics = "level_started_boss:level_{level}"},
    {.event = E::LogBossLevelCompletedEvent, .takes = {F::Level},
     .byteBrew = "level_completed_boss", .byteBrewParams = kLevelParam,
     .gameAnalytics = "level_completed_boss:level_{level}"},
    {.event = E::LogBossLevelRestartEvent, .takes = {F::Level},
     .byteBrew = "level_restarted_boss", .byteBrewParams = kLevelParam,
     .gameAnalytics = "level_restarted_boss:level_{level}"},
    {.event = E::LogBossLevelSkipEvent, .takes = {F::Level},
     .byteBrew = "level_skipped_boss", .byteBrewParams = kLevelParam,
     .gameAnalytics = "level_skiped_boss:level_{level}"},
    {.event = E::LogLevelRestartEvent, .takes = {F::Level},
     .byteBrew = "level_restart", .byteBrewParams = kLevelParam,
     .gameAnalytics = "level_restarted:level_{level}"},
    {.event = E::LogSkinShopOpen, .takes = {F::Level},
     .byteBrew = "skin_btn_tapped", .byteBrewParams = kLevelParam,
     .gameAnalytics = "skin_shop_open:level_{level}"},
    {.event = E::LogRagdollSpawnedEvent, .takes = {F::Level},
     .byteBrew = "ragdolls_spawned", .byteBrewParams = kLevelParam,
     .gameAnalytics = "ragdolls_spawned:level_{level}"},
    {.event = E::LogWeaponsSpawnedEvent, .takes = {F::Level, F::Weapon}, .gameAnalyticsFirst = true,
     .byteBrew = "weapons_spawned", .byteBrewParams = {{{"level", F::Level}, {"weapon", F::Weapon}}},
     .gameAnalytics = "weapons_spawned:level_{level}:weapon_{weapon}"},
    {.event = E::LogSkinUnlock, .takes = {F::Skin},
     .byteBrew = "skin_unlocked", .byteBrewParams = kSkinParam,
     .gameAnalytics = "skin_unlocked:skin_{skin}"},
    {.event = E::LogSkinUnlockLevelComplete, .takes = {F::Skin},
     .byteBrew = "skin_unlocked_level_complete", .byteBrewParams = kSkinParam,
     .gameAnalytics = "skin_unlocked_level_complete:skin_{skin}"},

    {.event = E::LogInterstitialTriedEvent, .takes = {F::Network},
     .byteBrew = "ads_interstitial_tried", .gameAnalytics = "ads_inter_tried:{network}"},
    {.event = E::LogInterstitialSuccessEvent, .takes = {F::Network},
     .byteBrew = "ads_interstitial_success", .gameAnalytics = "ads_inter_success:{network}"},
    {.event = E::LogInterstitialFailedEvent, .takes = {F::Network},
     .byteBrew = "ads_interstitial_failed", .gameAnalytics = "ads_inter_failed:{network}"},
    {.event = E::LogInterstitialShownEvent, .takes = {F::Placement, F::Network},
     .byteBrew = "ads_interstitial_shown", .byteBrewParams = kPlacementParam,
     .gameAnalytics = "ads_interstitial_shown:{placement}:{network}",
     .gameAnalyticsAfter = GameAnalyticsInterstitialShown},
    {.event = E::LogInterVideoDisplayFailedEvent, .takes = {F::Network},
     .byteBrew = "ads_interstitial_display_failed", .gameAnalytics = "ads_inter_display_failed:{network}"},

    {.event = E::LogRewardedVideoTriedEvent, .takes = {F::Network},
     .byteBrew = "ads_rewarded_tried", .gameAnalytics = "ads_rewarded_tried:{network}"},
    {.event = E::LogRewardedVideoSuccessEvent, .takes = {F::Network},
     .byteBrew = "ads_rewarded_success", .gameAnalytics = "ads_rewarded_success:{network}"},
    {.event = E::LogRewardedVideoFailedEvent, .takes = {F::Network},
     .byteBrew = "ads_rewarded_failed", .gameAnalytics = "ads_rewarded_failed:{network}"},
    {.event = E::LogRewardedVideoShownEvent, .takes = {F::Placement, F::Network},
     .byteBrew = "ads_rewarded_shown", .byteBrewParams = kPlacementParam,
     .gameAnalytics = "ads_rewarded_shown:{placement}:{network}", .gameAnalyticsAfter = GameAnalyticsRewardedShown},
    {.event = E::LogRewardedVideoDisplayFailedEvent, .takes = {F::Network},
     .byteBrew = "ads_rewarded_display_failed", .gameAnalytics = "ads_rewarded_display_failed:{network}"},

    {.event = E::LogMrecTriedEvent, .takes = {F::Network}, .gameAnalyticsFirst = true,
     .byteBrew = "ads_mrec_tried", .byteBrewParams = kNetworkAsPlacement, .gameAnalytics = "ads_mrec_tried:{network}"},
    {.event = E::LogMrecLoadSuccessEvent, .takes = {F::Network}, .gameAnalyticsFirst = true,
     .byteBrew = "ads_mrec_success", .byteBrewParams = kNetworkAsPlacement,
     .gameAnalytics = "ads_mrec_success:{network}"},
    {.event = E::LogMrecLoadFailedEvent, .takes = {F::Network}, .gameAnalyticsFirst = true,
     .byteBrew = "ads_mrec_failed", .byteBrewParams = kNetworkAsPlacement, .gameAnalytics = "ads_mrec_failed:{network}"},
    // The space after the second colon is in the id the dashboards already count.
    {.event = E::LogMRecShownEvent, .takes = {F::Placement, F::Network},
     .byteBrew = "ads_mrec_shown", .byteBrewParams = kPlacementParam,
     .gameAnalytics = "ads_mrec_shown:{placement}: {network}"},
    {.event = E::LogMRecHideEvent, .takes = {F::Placement},
     .byteBrew = "ui_mrec_hide", .byteBrewParams = kPlacementParam, .gameAnalytics = "ui_mrec_hide:{placement}"},
    {.event = E::LogMrecFailedToDisplayEvent, .takes = {F::Network},
     .gameAnalytics = "ads_mrec_failed_to_display:{network}"},

    {.event = E::LogBannerTriedEvent, .takes = {F::Network}, .gameAnalyticsFirst = true,
     .byteBrew = "ads_banner_tried", .byteBrewParams = kNetworkAsPlacement,
     .gameAnalytics = "ads_banner_tried:{network}"},
    {.event = E::LogBannerLoadSuccessEvent, .takes = {F::Network}, .gameAnalyticsFirst = true,
     .byteBrew = "ads_banner_success", .byteBrewParams = kNetworkAsPlacement,
     .gameAnalytics = "ads_banner_success:{network}"},
    {.event = E::LogBannerLoadFailedEvent, .takes = {F::Network}, .gameAnalyticsFirst = true,
     .byteBrew = "ads_banner_failed", .byteBrewParams = kNetworkAsPlacement,
     .gameAnalytics = "ads_banner_failed:{network}"},
    {.event = E::LogBannerShownEvent, .takes = {F::Network}, .gameAnalyticsFirst = true,
     .byteBrew = "ads_banner_shown", .byteBrewParams = kNetworkAsPlacement,
     .gameAnalytics = "ads_banner_shown:{network}"},
    {.event = E::LogBannerHideEvent, .takes = {F::Network}, .gameAnalyticsFirst = true,
     .byteBrew = "ui_banner_hide", .byteBrewParams = kNetworkAsPlacement, .gameAnalytics = "ui_banner_hide:{network}"},
    {.event = E::LogBannerFailedToDisplayEvent, .takes = {F::Network},
     .gameAnalytics = "ads_banner_failed_to_display:{network}"},
    // The sandbox's: what was placed ("Weapons:TNT") and how a creation was used travel as
    // the config value.
    {.event = E::LogSandboxOpened, .takes = {F::Level},
     .byteBrew = "sandbox_opened", .byteBrewParams = kLevelParam,
     .gameAnalytics = "sandbox_opened:level_{level}"},
    {.event = E::LogSandboxObjectSpawned, .takes = {F::Config},
     .byteBrew = "sandbox_spawned", .byteBrewParams = {{{"kind", F::Config}}},
     .gameAnalytics = "sandbox_spawned:{config}"},
    {.event = E::LogSandboxCreationSaved,
     .byteBrew = "sandbox_saved", .gameAnalytics = "sandbox_creation:saved"},
    {.event = E::LogSandboxCreationLoaded, .takes = {F::Config},
     .byteBrew = "sandbox_loaded", .byteBrewParams = {{{"how", F::Config}}},
     .gameAnalytics = "sandbox_creation:loaded:{config}"},
    {.event = E::LogSandboxCreationShared, .takes = {F::Config},
     .byteBrew = "sandbox_shared", .byteBrewParams = {{{"how", F::Config}}},
     .gameAnalytics = "sandbox_creation:shared:{config}"},
};

#pragma GCC diagnostic pop

// Catches a missing or surplus row, but not two rows in the wrong places; RowsInEnumOrder covers
// that.
static_assert(std::size(kEvents) == engine::EnumCount<AnalyticsEvent>(), "every event needs its row");

// Evaluated at compile time. If the rows for session start and session end changed places, index 1
// would hold the enumerator with value 2 and the build would stop.
constexpr bool RowsInEnumOrder() {
    for (size_t i = 0; i < std::size(kEvents); ++i)
        if (static_cast<size_t>(kEvents[i].event) != i) return false;
    return true;
}

// Whether the once-per-installation key allows sending; stored before the event goes, so a
// crash right after can cost the event but never send it twice.
bool FirstTime(const char* onceKey) {
    // Most rows have no key, and their events go out on every call without touching Prefs.
    if (!onceKey) return true;
    // Only the presence of the key counts; the text stored under it is not read here.
    if (engine::Prefs::HasKey(onceKey)) return false;
    engine::Prefs::SetString(onceKey, "true");
    return true;
}

}  // namespace

// Plain indexing replaces a search: LogSessionEndEvent has the value 2 and gets kEvents[2]. The
// index is not checked at run time, so `event` has to be a declared enumerator. The reference
// points into the constant table and stays valid for the whole run.
const EventRow& Row(AnalyticsEvent event) {
    // The check stands here because this function is what relies on the order.
    static_assert(RowsInEnumOrder(), "rows follow the order of AnalyticsEvent");
    return kEvents[static_cast<size_t>(event)];
}

// Numbers become decimal text and strings are returned as copies, with no escaping or trimming.
// The switch has no default, so a compiler with switch warnings on can point out a new field that
// lacks a case.
std::string FieldText(const EventArgs& args, EventField field) {
    switch (field) {
        case F::None:
            return {};
        case F::Level:
            return std::to_string(args.level);
        case F::Placement:
            return args.placement;
        case F::Network:
            return args.network;
        case F::Weapon:
            return args.weapon;
        case F::Skin:
            return args.skin;
        case F::InstallYear:
            return std::to_string(args.installYear);
        case F::InstallDay:
            return std::to_string(args.installDay);
        case F::Config:
            return args.config;
    }
    // Reached only by a value outside the enumerators, which gives empty text like None.
    return {};
}

// Copies the pattern from left to right and swaps each slot for its value. With level 12 and
// weapon "Rifle", "weapons_spawned:level_{level}:weapon_{weapon}" becomes
// "weapons_spawned:level_12:weapon_Rifle".
std::string DesignId(const EventRow& row, const EventArgs& args) {
    // The install year and day have no slot, so "{install_year}" in a pattern would come out as
    // written. A new slot needs an entry here as well as its field.
    static constexpr std::pair<std::string_view, EventField> kSlots[] = {
        {"{level}", F::Level}, {"{placement}", F::Placement}, {"{network}", F::Network},
        {"{weapon}", F::Weapon}, {"{skin}", F::Skin}, {"{config}", F::Config}};
    // A string_view must not be built from a null pointer, so a row without a GameAnalytics event
    // gives an empty pattern and an empty id.
    const std::string_view pattern = row.gameAnalytics ? row.gameAnalytics : "";
    std::string id;
    // The header has no increment because the step varies: a whole slot when one matches,
    // otherwise one character.
    for (size_t i = 0; i < pattern.size();) {
        bool filled = false;
        for (const auto& [slot, field] : kSlots) {
            // substr cuts its length at the end of the pattern, so a slot longer than what is left
            // simply fails to match.
            if (pattern.substr(i, slot.size()) == slot) {
                // A value is put in as it is: a brace inside a placement is not read again.
                id += FieldText(args, field);
                // Moves on by the length of the slot, not of the value: "{level}" takes 7
                // characters of the pattern even when the value is "3".
                i += slot.size();
                filled = true;
                break;
            }
        }
        // A brace that starts no known slot is copied like any other character, so a misspelt slot
        // shows up unchanged in the id.
        if (!filled) id += pattern[i++];
    }
    return id;
}

// The once-only key guards the hooks as well as the event: when it blocks a repeat, nothing at all
// is sent.
void SendToByteBrew(AnalyticsEvent event, const EventArgs& args) {
    const EventRow& row = Row(event);
    // The name is tested first because FirstTime stores the key as it answers; the other way
    // round, a row with no ByteBrew event could use up its key without sending.
    if (!row.byteBrew || !FirstTime(row.byteBrewOnceKey)) return;
    if (row.byteBrewBefore) row.byteBrewBefore(args);
    services::TextParams params;
    // Parameters keep the order of the row. Empty slots are skipped rather than ending the loop,
    // so a gap between two keys would do no harm.
    for (const ByteBrewParam& p : row.byteBrewParams)
        if (p.key) params.emplace_back(p.key, FieldText(args, p.from));
    // Rows without parameters, such as "session_start", use the form that takes only a name.
    // "ads_interstitial_tried" goes this way too, so its network reaches GameAnalytics alone.
    if (params.empty()) ByteBrewService::NewCustomEvent(row.byteBrew);
    else ByteBrewService::NewCustomEvent(row.byteBrew, params);
    // The "user_props" row relies on this place: its attributes are set once the event has been
    // handed over.
    if (row.byteBrewAfter) row.byteBrewAfter(args);
}

// Mirrors SendToByteBrew, except that the values are written into the event id instead of being
// passed as parameters.
void SendToGameAnalytics(AnalyticsEvent event, const EventArgs& args) {
    const EventRow& row = Row(event);
    // The key is separate from ByteBrew's. On first launch each back end stores its own, so one
    // having sent already does not hold back the other.
    if (!row.gameAnalytics || !FirstTime(row.gameAnalyticsOnceKey)) return;
    if (row.gameAnalyticsBefore) row.gameAnalyticsBefore(args);
    // The level start progression goes before this call and the level complete progression after
    // it, as their rows say.
    GameAnalyticsService::NewDesignEvent(DesignId(row, args));
    if (row.gameAnalyticsAfter) row.gameAnalyticsAfter(args);
}

// Both senders get the same arguments. "session_start" goes to ByteBrew first and "session_end" to
// GameAnalytics first. Where a row leaves one back end out, as LogMrecFailedToDisplayEvent does
// with ByteBrew, that sender returns at once and the other still runs.
void SendToBoth(AnalyticsEvent event, const EventArgs& args) {
    if (Row(event).gameAnalyticsFirst) {
        SendToGameAnalytics(event, args);
        SendToByteBrew(event, args);
    } else {
        SendToByteBrew(event, args);
        SendToGameAnalytics(event, args);
    }
}

// Reads only the `takes` list and sends nothing. Weapons spawned with level 3 and "Rifle" gives
// "3", "Rifle"; session start gives an empty list. The list can be shorter than what is sent:
// SetUserPropertiesEvent yields the level alone, though its ByteBrew event also carries the
// install date and config.
std::vector<std::string> TakenValues(AnalyticsEvent event, const EventArgs& args) {
    std::vector<std::string> values;
    // `takes` has two places, and an unused one holds None. An empty string in a field that is
    // taken is still kept, so the positions match the operation's arguments.
    for (EventField f : Row(event).takes)
        if (f != F::None) values.push_back(FieldText(args, f));
    return values;
}

}  // namespace analytics
