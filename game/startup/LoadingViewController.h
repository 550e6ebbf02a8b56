#pragma once

#include <cstdint>
#include <string_view>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextInput.h"
#include "services/remote_config/RemoteConfigService.h"

class LoadingTimeout;

/// The loading scene's controller: runs the services' start-up check, fetches and applies the
/// remote configuration (or the stored and offline values), fills the bar, reports the start of
/// play and loads the next scene. Every path ends the loading once; when the watchdog has fired
/// first, late service answers are ignored.
class LoadingViewController : public engine::Component {
    COMPONENT(LoadingViewController)
public:
    /// The group of users outside any test.
    static constexpr std::string_view DEFAULT = "default";
    /// The group of a user whose first start was offline.
    static constexpr std::string_view LOCAL_DEFAULT = "local_default";

    /// The loading progress bar (0 to 1).
    engine::Ref<engine::Slider> LoadingBarFill;
    /// Switches the engine log off for the whole app.
    bool disableAllLogs = false;
    /// Debug entry for the advert memory threshold (SetRAM).
    engine::Ref<engine::TextInput> inputField;
    /// The scene's watchdog; once it has fired this controller finishes nothing more.
    engine::Ref<LoadingTimeout> loadingTimeout;
    /// How long the configuration fetch may take before it fails (tests shorten it).
    static inline uint64_t fetchTimeoutMilliseconds = 5000;

    static void Reflect(engine::Reflector<LoadingViewController>& r);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Starts the services' start-up check; the configuration follows when it succeeds.
    void InitializeFirebaseAndStart();
    /// Registers the defaults and fetches when online; otherwise loads the stored (or first
    /// start's offline) values and finishes.
    void InitializeRemoteConfig();
    /// Handles the end of a fetch.
    void FetchComplete(services::TaskStatus fetchTask);
    /// The A/B group rule: whether a fetched set may replace the stored one.
    bool ShouldApplyFetchedRemoteConfig();
    /// Stores the fetched values when the rule allows, then loads and finishes.
    void ApplyFirebaseFetchedData();
    /// Loads the stored values into RemoteConfig, raises the rate level, logs the block.
    void LoadLocalConfigs();
    /// The failure finisher: stored values, then the finishing step.
    void MetaFileSyncFailed();
    /// Fills the bar, reports the start of play 0.5 s later and loads the next scene.
    void OnDoneAllLoading();
    /// Moves the bar: to `value` at once when `absolute`, else a 0.5 s tween from 0 by `value`.
    void UpdateServerProgress(float value, bool absolute);
    /// Debug entry: stores the typed memory threshold, then goes on as the finishing step does.
    void SetRAM();

    /// The finishing step has run (by any path).
    bool Finished() const { return finished_; }

private:
    // Continuations test this: the component is gone, or the loading has ended another way.
    bool Superseded() const;
    void ReportAndLoadNext();

    bool finished_ = false;
};
