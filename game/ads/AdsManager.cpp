#include "ads/AdsManager.h"

#include <utility>

#include "core/Engine.h"
#include "core/GlobalPrefs.h"
#include "core/Log.h"
#include "core/Time.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "startup/RemoteConfig.h"

REGISTER_COMPONENT(AdsManager);

using Kestrelan::Tools::GlobalPrefs;

AdsManager* AdsManager::Instance() {
    if (AdsManager* live = m_Instance.Get(); live && !live->IsDestroying()) return live;
    if (!engine::Engine::Exists()) return nullptr;
    AdsManager* found = nullptr;
    engine::Engine::Current().Scenes().ForEach([&found](engine::Scene& scene) {
        if (!found) found = scene.FindObjectOfType<AdsManager>();
    });
    m_Instance = found;
    return found;
}

void AdsManager::Awake() {
    if (AdsManager* current = m_Instance.Get();
        current && current != this && !current->IsDestroying()) {
        engine::Destroy(Owner());
        return;
    }
    m_Instance = this;
    engine::DontDestroyOnLoad(Owner());
}

void AdsManager::OnDestroy() {
    if (m_Instance.Get() == this) m_Instance = nullptr;
}

void AdsManager::Initialize() {
    // Pacing counts from start-up, so the first interstitial also waits the full delay.
    lastDisplayInterstitialTime = std::chrono::system_clock::now();
    canShowAppOpenAd = true;
}

bool AdsManager::CallInterstitial(AdsPlacement /*placement*/, std::function<void()> actionToCall,
                                  bool /*isQuickAd*/) {
    // Nothing is ever loaded without a network, so the caller goes on at once.
    if (actionToCall) actionToCall();
    return false;
}

bool AdsManager::IsInterCanBeSeenAfterLastInter() {
    return false;
}

bool AdsManager::IsQuickInterCanBeSeenAfterLastInter() {
    return false;
}

bool AdsManager::CanShowAdInThisLevel() const {
    return GlobalPrefs::CurrentLevel() + 1 > RemoteConfig::adStartLevel;
}

bool AdsManager::IsInterstitialAdLoaded() const {
    return false;
}

bool AdsManager::IsRewardedAdLoaded() const {
    return false;
}

void AdsManager::ShowRewardedAd(const std::string& /*placement*/,
                                std::function<void(bool)> callback) {
    engine::Log::Info("IsMaxRewardedAdLoaded False");
    engine::Log::Info("IsAdmobRewardedAdLoaded False");
    if (callback) callback(false);
}

void AdsManager::ShowBanner() {}

void AdsManager::HideBanner() {}

void AdsManager::RefreshBannerAd() {
    if (isMrecShowing) return;
    HideBanner();
    ShowBanner();
}

void AdsManager::ShowMRec(const std::string& /*placement*/) {}

void AdsManager::HideMRec(const std::string& /*placement*/) {}

void AdsManager::ShowAppOpenAd() {}

void AdsManager::OnInterstitialClosed() {
    canShowInterstitial = true;
    lastDisplayInterstitialTime = std::chrono::system_clock::now();
    // Taken out first: the continuation may ask for the next advert.
    auto action = std::exchange(actionToCallOnInterstitialClose, nullptr);
    if (action) action();
    engine::Time::SetTimeScale(1);
}

void AdsManager::SetRamThreshold(int32_t threshold) {
    AdShow_MemoryThershold = threshold;
}

void AdsManager::ShowMobRewarded() {}
void AdsManager::ShowMobInter() {}
void AdsManager::ShowMobBanner() {}
void AdsManager::HideMobBanner() {}
void AdsManager::ShowMobMrecBanner() {}
void AdsManager::HideMobMrecBanner() {}
void AdsManager::ShowRewarded() {}
void AdsManager::ShowInter() {}
void AdsManager::ShowMaxBanner() {}
void AdsManager::HideMaxBanner() {}
void AdsManager::ShowMrecBanner() {}
void AdsManager::HideMrecBanner() {}
