/*
 * Carries the loading scene from the first check of the services to the next scene. With a
 * connection and a configured service it sets defaults, fetches and activates the remote
 * configuration and may copy it into the store; offline it seeds the store once with built-in
 * values. Either way LoadLocalConfigs reads the store into RemoteConfig, and OnDoneAllLoading
 * reports and moves on. finished_ and the watchdog's isTimeOut decide which of the two ends the
 * loading, so the asynchronous steps ask Superseded before they act.
 */
#include "game/startup/LoadingViewController.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <limits>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Tweens.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/LoadingTimeout.h"
#include "game/startup/RemoteConfig.h"
#include "game/startup/Utility.h"
#include "services/hub/ServiceHub.h"

REGISTER_COMPONENT(LoadingViewController);

using engine::Log;
using engine::Prefs;
using GC = GameConstants;
using Kestrelan::Tools::GlobalPrefs;

namespace {

// Null when the app runs without services, so callers test the result before using it.
services::ServiceHub* Hub() {
    return services::ServiceHub::Current();
}

std::string Key(std::string_view k) {
    return std::string(k);
}

// The platform's usual date-time text, local time.
std::string DateTimeText(std::chrono::system_clock::time_point t) {
    const std::time_t c = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&c, &tm);
    char text[64];
    // With a four-digit year the text takes 19 characters and its terminator, well within the 64
    // of the buffer.
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &tm);
    return text;
}

// Service integers arrive as 64-bit values; stored ones are 32-bit. Out-of-range values are
// clamped rather than wrapped, so a huge level threshold cannot turn into a negative one.
int32_t Narrow(int64_t v) {
    // For example, 3000000000 becomes 2147483647, where plain 32-bit wrapping would give
    // -1294967296.
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// A stored boolean word; a missing or malformed one keeps what `field` holds.
void LoadBool(std::string_view key, bool& field) {
    try {
        // The assignment happens only after ToBool has returned, so a word that makes it throw
        // leaves the field untouched.
        field = Utility::ToBool(Prefs::GetString(key));
    } catch (const Utility::FormatError&) {
        Log::Warning("stored " + Key(key) + " is not true or false; keeping " +
                     (field ? "true" : "false"));
    }
}

bool ParseInt(std::string_view text, int& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be a number: "18" passes, while "18x" stops before the end and fails,
    // although from_chars has by then written 18 to `out`.
    return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

// A stored "start_interval" pair; each part that is missing or not a number keeps its field.
void LoadPair(std::string_view key, int& first, int& second) {
    const std::string text = Prefs::GetString(key);
    const auto underscore = text.find('_');
    const std::string_view all = text;
    // Parsing goes into copies, because ParseInt can change its output and still fail; the fields
    // are written only when their own part is good.
    int a = first, b = second;
    const bool okA = ParseInt(all.substr(0, underscore), a);
    // "18_5" splits at position 2 into 18 and 5. "18" alone has no underscore, so the first part
    // is the whole text, the second field keeps its value and a warning is logged.
    const bool okB = underscore != std::string::npos && ParseInt(all.substr(underscore + 1), b);
    if (okA) first = a;
    if (okB) second = b;
    if (!okA || !okB)
        Log::Warning("stored " + Key(key) + " \"" + text + "\" is not start_interval");
}

}  // namespace

void LoadingViewController::Reflect(engine::Reflector<LoadingViewController>& r) {
    r.Field("LoadingBarFill", &LoadingViewController::LoadingBarFill);
    r.Field("disableAllLogs", &LoadingViewController::disableAllLogs);
    r.Field("inputField", &LoadingViewController::inputField);
    r.Field("loadingTimeout", &LoadingViewController::loadingTimeout);
    r.Method("SetRAM", &LoadingViewController::SetRAM);
}

void LoadingViewController::Awake() {
    // Set in Awake so that it already holds for the messages logged from Start onwards.
    Log::SetEnabled(!disableAllLogs);
}

void LoadingViewController::Start() {
    InitializeFirebaseAndStart();
    GlobalPrefs::ResetTapToSpawn();
}

void LoadingViewController::OnDestroy() {
    // The progress tween has the slider as its target, so it must be killed through the slider.
    if (LoadingBarFill) engine::Tweens::Kill(LoadingBarFill.Get());
}

// True once the loading has been ended, by this controller or by the watchdog. Callbacks that
// arrive after that must neither change the configuration nor load a scene a second time.
bool LoadingViewController::Superseded() const {
    return finished_ || (loadingTimeout && loadingTimeout->isTimeOut);
}

void LoadingViewController::InitializeFirebaseAndStart() {
    engine::Ref<LoadingViewController> self(this);
    // The answer can come after the component has gone, so the callback holds a Ref and tests it
    // before each use.
    auto answer = [self](services::DependencyStatus status) {
        if (!self || self->Superseded()) return;
        if (status == services::DependencyStatus::Available) {
            self->InitializeRemoteConfig();
        } else {
            // Nothing further is started here, so the loading stays open until the watchdog's time
            // runs out or SetRAM ends it.
            Log::Error("Could not resolve all Firebase dependencies: " +
                       std::string(services::ToString(status)));
        }
    };
    if (services::ServiceHub* hub = Hub()) {
        hub->CheckDependenciesAsync(answer);
    } else {
        // No services at all: the check passes and the configuration runs offline.
        engine::Engine::Current().MainQueue()->Post(
            [answer] { answer(services::DependencyStatus::Available); });
    }
}

void LoadingViewController::InitializeRemoteConfig() {
    // Keyed by the remote names and handed to the service before the fetch. The explicit
    // std::string and int32_t fix the type of each default, and switches are the words "true" and
    // "false" because they are stored as text and parsed by LoadBool.
    std::map<std::string, services::DefaultValue> defaults = {
        {Key(GC::ABTESTGROUP), std::string(DEFAULT)},
        {Key(GC::INTERSTITIALADDELAY), int32_t{30}},
        {Key(GC::ADSTARTLEVEL), int32_t{0}},
        {Key(GC::CP_START_LEVEL), int32_t{19}},
        {Key(GC::ENABLE_RATEUS), std::string("18_5")},
        {Key(GC::ENABLE_BOSS_OFFER), std::string("18_5")},
        {Key(GC::ENABLE_APPOPEN), std::string("false")},
        {Key(GC::ENABLE_NO_INTERNET), std::string("false")},
        {Key(GC::ENABLE_SKIN_SHOP), std::string("false")},
        {Key(GC::ENABLE_AD_BREAK), std::string("true")},
        {Key(GC::ENABLE_LEVEL_COMPLETE), std::string("false")},
        {Key(GC::ENABLE_RAIN_OF_RAGDOLL), int32_t{50}},
        {Key(GC::ENABLE_WEAPONS), int32_t{50}},
        {Key(GC::ENABLE_RAGDOLL_TAP_SPAWN), int32_t{1200}},
        {Key(GC::ENABLE_ALTERNATE_LEVELS), std::string("false")},
        {Key(GC::ENABLE_COLLAPSIBLE_BANNER), std::string("false")},
    };

    // No configured address counts as offline: there is nobody to ask.
    services::ServiceHub* hub = Hub();
    // The hub is tested before its service is asked. If one of the three conditions fails, the
    // code below works from the store alone.
    if (Utility::IsInternetAvailable() && hub && hub->RemoteConfig().Configured()) {
        services::RemoteConfigService& service = hub->RemoteConfig();
        engine::Ref<LoadingViewController> self(this);
        // The steps are nested to keep their order: defaults, then settings, then the fetch. The
        // status of the first two is ignored, so a failure there still leads to the fetch, and
        // FetchComplete judges the outcome.
        service.SetDefaultsAsync(defaults, [self, &service](services::TaskStatus) {
            if (!self || self->Superseded()) return;
            Log::Info("RemoteConfig configured and ready!");
            // Moves the bar to a fifth, a first sign of progress while the fetch is still to come.
            self->UpdateServerProgress(0.2f, false);
            service.SetConfigSettingsAsync(
                {.fetchTimeoutInMilliseconds = fetchTimeoutMilliseconds,
                 .minimumFetchInternalInMilliseconds = 0},
                [self, &service](services::TaskStatus) {
                    if (!self || self->Superseded()) return;
                    service.FetchAsync([self](services::TaskStatus status) {
                        if (!self || self->Superseded()) return;
                        self->FetchComplete(status);
                    });
                });
        });
        return;
    }

    // The marker key lets the built-in values be written only once. ApplyFirebaseFetchedData sets
    // the same key, so an offline start after a successful fetch keeps the fetched values instead
    // of overwriting them here.
    if (!Prefs::HasKey(GC::LOCAL_ASSIGNDEFAULTGROUPKEY)) {
        Prefs::SetString(GC::LOCAL_ASSIGNDEFAULTGROUPKEY, "local_assigned_group");
        Log::Info(">>>AB:LOCAL_ASSIGNDEFAULTGROUPKEY" +
                  Prefs::GetString(GC::LOCAL_ASSIGNDEFAULTGROUPKEY));
        // This group name has a lasting effect: ShouldApplyFetchedRemoteConfig later refuses a
        // fetched group other than DEFAULT while it is stored.
        Prefs::SetString(GC::LOCAL_GROUPNAMEKEY, LOCAL_DEFAULT);
        Prefs::SetInt(GC::LOCAL_INTERADDELAY, 30);
        Prefs::SetInt(GC::LOCAL_ADSTARTLEVEL, 0);
        Prefs::SetInt(GC::LOCAL_CPSTARTLEVEL, 1200);
        Prefs::SetString(GC::LOCAL_ENABLE_RATEUS, "18_5");
        Prefs::SetString(GC::LOCAL_ENABLE_BOSS_OFFER, "18_5");
        Prefs::SetString(GC::LOCAL_ENABLE_APPOPENAD, "false");
        Prefs::SetString(GC::LOCAL_ENABLE_NO_INTERNET, "false");
        Prefs::SetString(GC::LOCAL_ENABLE_SKIN_SHOP, "false");
        Prefs::SetString(GC::LOCAL_ENABLE_AD_BREAK, "false");
        Prefs::SetInt(GC::LOCAL_ENABLE_RAIN_OF_RAGDOLL, 50);
        Prefs::SetInt(GC::LOCAL_ENABLE_WEAPON, 50);
        Prefs::SetInt(GC::LOCAL_ENABLE_RAGDOLL_TAP_SPAWN, 1200);
        Prefs::SetString(GC::LOCAL_ENABLE_ALTERNATE_LEVELS, "false");
        Prefs::SetString(GC::LOCAL_ENABLE_COLLAPSIBLE_BANNER, "false");
        Prefs::SetString(GC::LOCAL_ENABLE_LEVEL_COMPLETE, "false");
    }
    LoadLocalConfigs();
    OnDoneAllLoading();
}

void LoadingViewController::FetchComplete(services::TaskStatus fetchTask) {
    // The task's status is only logged; the service's own lastFetchStatus below decides what
    // happens next.
    switch (fetchTask) {
        case services::TaskStatus::Canceled:
            Log::Info("Fetch canceled.");
            break;
        case services::TaskStatus::Faulted:
            Log::Info("Fetch encountered an error.");
            break;
        case services::TaskStatus::Completed:
            Log::Info("Fetch completed successfully!");
            break;
    }
    services::ServiceHub* hub = Hub();
    // Without a hub there is no fetch result to read, so the stored values are used as after a
    // failed fetch.
    if (!hub) {
        MetaFileSyncFailed();
        return;
    }
    services::RemoteConfigService& service = hub->RemoteConfig();
    const services::ConfigInfo& info = service.Info();
    switch (info.lastFetchStatus) {
        case services::LastFetchStatus::Pending:
            Log::Info("Latest Fetch call still pending.");
            // Returns without ending the loading, which is then left to the watchdog or to SetRAM.
            return;
        case services::LastFetchStatus::Failure:
            switch (info.lastFetchFailureReason) {
                case services::FetchFailureReason::Throttled:
                    Log::Info("Fetch throttled until " + DateTimeText(info.throttledEndTime));
                    break;
                case services::FetchFailureReason::Error:
                    Log::Info("Fetch failed for unknown reason");
                    break;
                case services::FetchFailureReason::Invalid:
                    break;
            }
            if (!info.failureMessage.empty()) Log::Info("  (" + info.failureMessage + ")");
            MetaFileSyncFailed();
            return;
        case services::LastFetchStatus::Success: {
            engine::Ref<LoadingViewController> self(this);
            // The values are read only after activation. Its bool result is ignored, so the
            // configuration is applied in either case.
            service.ActivateAsync([self, hub](bool) {
                if (!self || self->Superseded()) return;
                Log::Info("Remote data loaded and ready (last fetch time " +
                          DateTimeText(hub->RemoteConfig().Info().fetchTime) + ").");
                self->ApplyFirebaseFetchedData();
            });
            return;
        }
    }
}

// Decides whether fetched values may replace the stored ones. A fetched group equal to DEFAULT is
// accepted; another one only if the stored group is neither LOCAL_DEFAULT nor DEFAULT. After an
// offline first start, which stores LOCAL_DEFAULT, a named group is therefore refused, while on an
// online first start no group is stored yet and it is accepted.
bool LoadingViewController::ShouldApplyFetchedRemoteConfig() {
    services::ServiceHub* hub = Hub();
    const std::string fetched =
        hub ? hub->RemoteConfig().GetValue(Key(GC::ABTESTGROUP)).StringValue() : std::string();
    Log::Info(">>>> AB_Testing = " + fetched);
    const std::string stored = Prefs::GetString(GC::LOCAL_GROUPNAMEKEY, "");
    return fetched == DEFAULT || (stored != LOCAL_DEFAULT && stored != DEFAULT);
}

void LoadingViewController::ApplyFirebaseFetchedData() {
    services::ServiceHub* hub = Hub();
    // When the fetched group is refused, the store stays as it is and the loading goes on with the
    // earlier values.
    if (hub && ShouldApplyFetchedRemoteConfig()) {
        services::RemoteConfigService& s = hub->RemoteConfig();
        // Both helpers copy one remote value to its stored key, so each remote name must be paired
        // with the stored name that LoadLocalConfigs reads. Text values are stored unchecked;
        // LoadBool and LoadPair deal with malformed ones.
        auto text = [&s](std::string_view remote, std::string_view stored) {
            Prefs::SetString(stored, s.GetValue(Key(remote)).StringValue());
        };
        auto integer = [&s](std::string_view remote, std::string_view stored) {
            Prefs::SetInt(stored, Narrow(s.GetValue(Key(remote)).LongValue()));
        };
        text(GC::ABTESTGROUP, GC::LOCAL_GROUPNAMEKEY);
        integer(GC::INTERSTITIALADDELAY, GC::LOCAL_INTERADDELAY);
        integer(GC::ADSTARTLEVEL, GC::LOCAL_ADSTARTLEVEL);
        integer(GC::CP_START_LEVEL, GC::LOCAL_CPSTARTLEVEL);
        text(GC::ENABLE_RATEUS, GC::LOCAL_ENABLE_RATEUS);
        text(GC::ENABLE_APPOPEN, GC::LOCAL_ENABLE_APPOPENAD);
        text(GC::ENABLE_NO_INTERNET, GC::LOCAL_ENABLE_NO_INTERNET);
        text(GC::ENABLE_SKIN_SHOP, GC::LOCAL_ENABLE_SKIN_SHOP);
        text(GC::ENABLE_AD_BREAK, GC::LOCAL_ENABLE_AD_BREAK);
        integer(GC::ENABLE_RAIN_OF_RAGDOLL, GC::LOCAL_ENABLE_RAIN_OF_RAGDOLL);
        integer(GC::ENABLE_WEAPONS, GC::LOCAL_ENABLE_WEAPON);
        integer(GC::ENABLE_RAGDOLL_TAP_SPAWN, GC::LOCAL_ENABLE_RAGDOLL_TAP_SPAWN);
        text(GC::ENABLE_BOSS_OFFER, GC::LOCAL_ENABLE_BOSS_OFFER);
        text(GC::ENABLE_COLLAPSIBLE_BANNER, GC::LOCAL_ENABLE_COLLAPSIBLE_BANNER);
        text(GC::ENABLE_ALTERNATE_LEVELS, GC::LOCAL_ENABLE_ALTERNATE_LEVELS);
        text(GC::ENABLE_LEVEL_COMPLETE, GC::LOCAL_ENABLE_LEVEL_COMPLETE);
        // Marks the store as filled, which keeps a later offline start from seeding it with
        // built-in values.
        Prefs::SetString(GC::LOCAL_ASSIGNDEFAULTGROUPKEY, "local_assigned_group");
        Log::Info(">>> ApplyFirebaseFetchedData");
    }
    // Reads everything back from the store, so fetched, seeded and older values take the same path
    // into RemoteConfig.
    LoadLocalConfigs();
    OnDoneAllLoading();
}

// A stored value that is missing (a first start whose fetch failed stores none) keeps the value
// in force: 0 for a start level or the advert pacing would switch every feature on at level 1.
void LoadingViewController::LoadLocalConfigs() {
    // The value in force is passed as the fallback, so a key that is not stored changes nothing.
    RemoteConfig::ab_test_group =
        Prefs::GetString(GC::LOCAL_GROUPNAMEKEY, RemoteConfig::ab_test_group);
    RemoteConfig::interstitialAdDelay =
        Prefs::GetInt(GC::LOCAL_INTERADDELAY, RemoteConfig::interstitialAdDelay);
    RemoteConfig::adStartLevel = Prefs::GetInt(GC::LOCAL_ADSTARTLEVEL, RemoteConfig::adStartLevel);
    RemoteConfig::cpStartLevel = Prefs::GetInt(GC::LOCAL_CPSTARTLEVEL, RemoteConfig::cpStartLevel);
    LoadBool(GC::LOCAL_ENABLE_APPOPENAD, RemoteConfig::enableAppOpen);
    LoadBool(GC::LOCAL_ENABLE_NO_INTERNET, RemoteConfig::enableNoInternet);
    LoadBool(GC::LOCAL_ENABLE_SKIN_SHOP, RemoteConfig::enableSkinShop);
    LoadBool(GC::LOCAL_ENABLE_AD_BREAK, RemoteConfig::enableAdBreak);
    RemoteConfig::enableRainOfRagdoll =
        Prefs::GetInt(GC::LOCAL_ENABLE_RAIN_OF_RAGDOLL, RemoteConfig::enableRainOfRagdoll);
    RemoteConfig::enableWeapons =
        Prefs::GetInt(GC::LOCAL_ENABLE_WEAPON, RemoteConfig::enableWeapons);
    RemoteConfig::enableRagdollTapToSpawn =
        Prefs::GetInt(GC::LOCAL_ENABLE_RAGDOLL_TAP_SPAWN, RemoteConfig::enableRagdollTapToSpawn);
    LoadBool(GC::LOCAL_ENABLE_ALTERNATE_LEVELS, RemoteConfig::enableAlternateLevels);
    LoadBool(GC::LOCAL_ENABLE_COLLAPSIBLE_BANNER, RemoteConfig::enableCollapsibleBanner);
    LoadBool(GC::LOCAL_ENABLE_LEVEL_COMPLETE, RemoteConfig::enableLevelComplete);
    LoadPair(GC::LOCAL_ENABLE_RATEUS, RemoteConfig::rateUsStartLevel, RemoteConfig::rateUsInterval);
    // Must follow the LoadPair above, which would otherwise overwrite the raised rate level with
    // the stored one.
    RemoteConfig::ApplyRateLevelRaise();
    LoadPair(GC::LOCAL_ENABLE_BOSS_OFFER, RemoteConfig::BossLevel_StartLevel,
             RemoteConfig::BossLevel_RepeatInterval);
    Log::Info(RemoteConfig::ConfigBlock(true));
}

// The way on after a failed fetch: whatever an earlier start stored is used, and the loading still
// ends normally.
void LoadingViewController::MetaFileSyncFailed() {
    Log::Info("MetaFileSyncFailed");
    LoadLocalConfigs();
    OnDoneAllLoading();
}

void LoadingViewController::OnDoneAllLoading() {
    if (Superseded()) return;
    // Set before the half-second delay, so that neither the watchdog nor a late callback can end
    // the loading again while it runs.
    finished_ = true;
    UpdateServerProgress(1, true);
    engine::Ref<LoadingViewController> self(this);
    engine::Tweens::DelayedCall(0.5f, [self] {
        if (self) self->ReportAndLoadNext();
    }).SetTarget(this);
}

void LoadingViewController::ReportAndLoadNext() {
    AnalyticsManager::LogFirstLaunchEvent();
    AnalyticsManager::LogSessionStartEvent();
    // The level counts from 0 in GlobalPrefs and is reported from 1, so a stored 0 is sent as 1.
    AnalyticsManager::SetUserPropertiesEvent(GlobalPrefs::CurrentLevel() + 1);
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    // Build indices follow the order of play: from loading, 1, this goes to the game, 2.
    scenes.LoadScene(scenes.Active().BuildIndex() + 1);
}

// With `absolute` the bar jumps to `value`; without it the bar climbs by `value` over 0.5 s. It is
// reset to 0 first in both cases, so 0.2 runs from 0 to 0.2 and not from where the bar stood.
void LoadingViewController::UpdateServerProgress(float value, bool absolute) {
    engine::Slider* bar = LoadingBarFill.Get();
    if (!bar) return;
    // A tween still running would go on writing its own values over the new one.
    engine::Tweens::Kill(bar);
    bar->SetValue(0);
    if (absolute) {
        bar->SetValue(value);
        return;
    }
    engine::Ref<engine::Slider> ref(bar);
    const float from = bar->Value();
    engine::Tweens::To([ref] { return ref ? ref->Value() : 0.f; },
                       [ref](float v) {
                           if (ref) ref->SetValue(v);
                       },
                       from, from + value, 0.5f)
        .SetTarget(bar);
}

// Ends the loading by hand, optionally with a memory threshold for adverts. It does not load the
// stored configuration, so RemoteConfig stays as it is at that moment. Without an input field the
// threshold is left alone and the loading still ends.
void LoadingViewController::SetRAM() {
    if (Superseded()) return;
    if (inputField) {
        int threshold = 0;
        // "512" is accepted; an empty text or "512 MB" is refused, and the return below leaves the
        // normal loading running.
        if (ParseInt(inputField->text, threshold)) {
            // Without an adverts manager the number is dropped and the loading ends all the same.
            if (AdsManager* ads = AdsManager::Instance()) ads->AdShow_MemoryThershold = threshold;
        } else {
            Log::Warning("SetRAM: \"" + inputField->text + "\" is not a whole number of megabytes");
            return;
        }
    }
    // Makes the remaining service callbacks stop at Superseded, and a second call of SetRAM return
    // at once.
    finished_ = true;
    engine::Ref<LoadingViewController> self(this);
    engine::Tweens::DelayedCall(0.5f, [self] {
        if (self) self->ReportAndLoadNext();
    }).SetTarget(this);
}
