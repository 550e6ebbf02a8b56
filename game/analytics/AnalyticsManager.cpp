/*
 * Turns game events into one uniform fan-out: a static log method packs its arguments into an
 * `EventArgs`, and `Fan` first records the call and then hands event and arguments to the shared
 * event table code, which sends them on. The log methods read no component state, so they run
 * whether or not a component is alive. The component itself is there for start-up: the first one
 * to awake becomes the live instance and starts the back ends, and a later duplicate removes
 * itself. Two function-local statics hold the shared state, the reference to the live instance and
 * the queue of recorded calls.
 */
#include "game/analytics/AnalyticsManager.h"

#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/ads/RevenueEventsManager.h"
#include "game/analytics/AnalyticsEvents.h"
#include "game/analytics/ByteBrewAnalyticsManager.h"
#include "game/analytics/GAManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/RemoteConfig.h"

REGISTER_COMPONENT(AnalyticsManager);

using BB = ByteBrewAnalyticsManager;
using GA = GAManager;
using Kestrelan::Tools::GlobalPrefs;

namespace {

// Holds the reference inside a function so that it is built on first use and does not depend on
// the initialization order of statics in other source files.
engine::Ref<AnalyticsManager>& Live() {
    static engine::Ref<AnalyticsManager> live;
    return live;
}

// Recorded calls, oldest at the front. The queue belongs to the program and not to the component,
// so it outlives any instance and is emptied only by `ClearRecorded`.
std::deque<AnalyticsManager::RecordedCall>& Calls() {
    static std::deque<AnalyticsManager::RecordedCall> calls;
    return calls;
}

// Appends one call and takes ownership of `values`. `operation` is only a view, so its text is
// copied into the stored call.
void Record(std::string_view operation, std::vector<std::string> values) {
    auto& calls = Calls();
    // Dropping the oldest before adding keeps the size at or below the limit: with 512 calls
    // stored, the 513th removes the first and the queue stays at 512.
    if (calls.size() >= AnalyticsManager::kRecordedCalls) calls.pop_front();
    calls.push_back({std::string(operation), std::move(values)});
}

// Records the call, then sends the event to the back ends its row names, in the row's order.
void Fan(AnalyticsEvent event, const analytics::EventArgs& args) {
    // The operation text is the enumerator's name, so renaming an `AnalyticsEvent` value also
    // changes what `Recorded()` reports. The values come from `TakenValues`, which is given the
    // event as well as the arguments, so the event has a say in what is recorded.
    Record(engine::EnumName(event), analytics::TakenValues(event, args));
    analytics::SendToBoth(event, args);
}

// Enumerator names are the texts the back ends receive. A stray network value gives an empty
// text, a stray weapon its number, as the back ends have always received them.
std::string Text(AdNetwork network) {
    // `EnumName` gives text that must be copied into a string here, because the argument setters
    // are handed an owned value.
    return std::string(engine::EnumName(network));
}

std::string Text(WeaponType weapon) {
    return engine::EnumText(weapon);
}

}  // namespace

// An instance already marked for destruction counts as absent. `Awake` relies on this: a new
// component can take over while the old one is still being torn down.
AnalyticsManager* AnalyticsManager::Instance() {
    AnalyticsManager* live = Live().Get();
    return live && !live->IsDestroying() ? live : nullptr;
}

void AnalyticsManager::Awake() {
    // Only a different, still living instance makes this one a duplicate. Returning here keeps the
    // duplicate from replacing the live reference and from starting the back ends a second time.
    if (AnalyticsManager* current = Instance(); current && current != this) {
        engine::Destroy(Owner());
        return;
    }
    // Set before the back ends start, so code they run during initialization already finds this
    // component through `Instance()`.
    Live() = this;
    engine::DontDestroyOnLoad(Owner());
    BB::Initialize();
    GA::Initialize();
    RevenueEventsManager::Initialize();
}

void AnalyticsManager::OnDestroy() {
    // Clears the reference only if it is still ours. A duplicate destroyed by `Awake`, or an old
    // instance whose place was taken, must not wipe out the current one.
    if (Live().Get() == this) Live() = nullptr;
}

// Returns a copy, so later calls, evictions or `ClearRecorded` do not change a list the caller
// already holds.
std::vector<AnalyticsManager::RecordedCall> AnalyticsManager::Recorded() {
    return {Calls().begin(), Calls().end()};
}

void AnalyticsManager::ClearRecorded() {
    Calls().clear();
}

void AnalyticsManager::LogFirstLaunchEvent() {
    Fan(AnalyticsEvent::LogFirstLaunchEvent, analytics::EventArgs());
}
void AnalyticsManager::LogSessionStartEvent() {
    Fan(AnalyticsEvent::LogSessionStartEvent, analytics::EventArgs());
}
void AnalyticsManager::LogSessionEndEvent() {
    Fan(AnalyticsEvent::LogSessionEndEvent, analytics::EventArgs());
}
// Only the level comes from the caller. The install year and day and the test group are read at
// the moment of the call, so the preferences and the remote configuration should hold their final
// values before this runs. The group travels in the `Config` argument.
void AnalyticsManager::SetUserPropertiesEvent(int lvl) {
    Fan(AnalyticsEvent::SetUserPropertiesEvent, analytics::EventArgs()
                                                    .Level(lvl)
                                                    .InstallYear(GlobalPrefs::InstallYear())
                                                    .InstallDay(GlobalPrefs::InstallDay())
                                                    .Config(RemoteConfig::ab_test_group));
}
void AnalyticsManager::LogLevelStartEvent(int level) {
    Fan(AnalyticsEvent::LogLevelStartEvent, analytics::EventArgs().Level(level));
}
void AnalyticsManager::LogLevelCompletedEvent(int level) {
    Fan(AnalyticsEvent::LogLevelCompletedEvent, analytics::EventArgs().Level(level));
}
void AnalyticsManager::LogBossLevelStartEvent(int level) {
    Fan(AnalyticsEvent::LogBossLevelStartEvent, analytics::EventArgs().Level(level));
}
void AnalyticsManager::LogBossLevelCompletedEvent(int level) {
    Fan(AnalyticsEvent::LogBossLevelCompletedEvent, analytics::EventArgs().Level(level));
}
void AnalyticsManager::LogBossLevelRestartEvent(int level) {
    Fan(AnalyticsEvent::LogBossLevelRestartEvent, analytics::EventArgs().Level(level));
}
void AnalyticsManager::LogBossLevelSkipEvent(int level) {
    Fan(AnalyticsEvent::LogBossLevelSkipEvent, analytics::EventArgs().Level(level));
}
void AnalyticsManager::LogLevelRestartEvent(int level) {
    Fan(AnalyticsEvent::LogLevelRestartEvent, analytics::EventArgs().Level(level));
}
void AnalyticsManager::LogSkinShopOpen(int level) {
    Fan(AnalyticsEvent::LogSkinShopOpen, analytics::EventArgs().Level(level));
}
void AnalyticsManager::LogRagdollSpawnedEvent(int level) {
    Fan(AnalyticsEvent::LogRagdollSpawnedEvent, analytics::EventArgs().Level(level));
}
// The weapon is converted to text here, so the back ends and the recorded call both get the same
// string.
void AnalyticsManager::LogWeaponsSpawnedEvent(int level, WeaponType weapon) {
    Fan(AnalyticsEvent::LogWeaponsSpawnedEvent,
        analytics::EventArgs().Level(level).Weapon(Text(weapon)));
}
void AnalyticsManager::LogSkinUnlock(const std::string& name) {
    Fan(AnalyticsEvent::LogSkinUnlock, analytics::EventArgs().Skin(name));
}
// Sends its own event and not `LogSkinUnlock` as well, so a caller picks one of the two for an
// unlock.
void AnalyticsManager::LogSkinUnlockLevelComplete(const std::string& name) {
    Fan(AnalyticsEvent::LogSkinUnlockLevelComplete, analytics::EventArgs().Skin(name));
}
void AnalyticsManager::LogInterstitialTriedEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogInterstitialTriedEvent, analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogInterstitialSuccessEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogInterstitialSuccessEvent,
        analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogInterstitialFailedEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogInterstitialFailedEvent,
        analytics::EventArgs().Network(Text(adNetwork)));
}
// Shown events for interstitials, rewarded videos and medium rectangles carry both the placement
// and the network; the tried, success and failed events carry the network alone.
void AnalyticsManager::LogInterstitialShownEvent(const std::string& placement,
                                                 AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogInterstitialShownEvent,
        analytics::EventArgs().Placement(placement).Network(Text(adNetwork)));
}
void AnalyticsManager::LogInterVideoDisplayFailedEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogInterVideoDisplayFailedEvent,
        analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogRewardedVideoTriedEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogRewardedVideoTriedEvent,
        analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogRewardedVideoSuccessEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogRewardedVideoSuccessEvent,
        analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogRewardedVideoFailedEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogRewardedVideoFailedEvent,
        analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogRewardedVideoShownEvent(const std::string& placement,
                                                  AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogRewardedVideoShownEvent,
        analytics::EventArgs().Placement(placement).Network(Text(adNetwork)));
}
void AnalyticsManager::LogRewardedVideoDisplayFailedEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogRewardedVideoDisplayFailedEvent,
        analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogMrecTriedEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogMrecTriedEvent, analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogMrecLoadSuccessEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogMrecLoadSuccessEvent, analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogMrecLoadFailedEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogMrecLoadFailedEvent, analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogMRecShownEvent(const std::string& placement, AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogMRecShownEvent,
        analytics::EventArgs().Placement(placement).Network(Text(adNetwork)));
}
// Takes no network, unlike `LogMRecShownEvent`, so the placement is what ties a hide to its show.
void AnalyticsManager::LogMRecHideEvent(const std::string& placement) {
    Fan(AnalyticsEvent::LogMRecHideEvent, analytics::EventArgs().Placement(placement));
}
void AnalyticsManager::LogMrecFailedToDisplayEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogMrecFailedToDisplayEvent,
        analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogBannerTriedEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogBannerTriedEvent, analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogBannerLoadSuccessEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogBannerLoadSuccessEvent, analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogBannerLoadFailedEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogBannerLoadFailedEvent, analytics::EventArgs().Network(Text(adNetwork)));
}
// Banner events are identified by network alone, for showing and hiding too; there is no placement
// to pass.
void AnalyticsManager::LogBannerShownEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogBannerShownEvent, analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogBannerHideEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogBannerHideEvent, analytics::EventArgs().Network(Text(adNetwork)));
}
void AnalyticsManager::LogBannerFailedToDisplayEvent(AdNetwork adNetwork) {
    Fan(AnalyticsEvent::LogBannerFailedToDisplayEvent,
        analytics::EventArgs().Network(Text(adNetwork)));
}

void AnalyticsManager::LogSandboxOpened(int level) {
    Fan(AnalyticsEvent::LogSandboxOpened, analytics::EventArgs().Level(level));
}
// The sandbox events reuse the `Config` argument for their free text, here the kind and below the
// way of loading or sharing. The event tells which meaning applies.
void AnalyticsManager::LogSandboxObjectSpawned(const std::string& kind) {
    Fan(AnalyticsEvent::LogSandboxObjectSpawned, analytics::EventArgs().Config(kind));
}
void AnalyticsManager::LogSandboxCreationSaved() {
    Fan(AnalyticsEvent::LogSandboxCreationSaved, analytics::EventArgs());
}
void AnalyticsManager::LogSandboxCreationLoaded(const std::string& how) {
    Fan(AnalyticsEvent::LogSandboxCreationLoaded, analytics::EventArgs().Config(how));
}
// Export and import share this one event and differ only in the text of `how`, which is passed on
// unchecked against the expected words.
void AnalyticsManager::LogSandboxCreationShared(const std::string& how) {
    Fan(AnalyticsEvent::LogSandboxCreationShared, analytics::EventArgs().Config(how));
}
