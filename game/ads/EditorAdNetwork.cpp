/*
 * Imitates an advert network with log lines and timed routines. Initialize starts a rewarded load
 * that raises the availability flag after a delay; showing a rewarded advert lowers it, pays the
 * reward and loads again, so the cycle keeps itself going. Interstitials and banners always report
 * loaded, and an interstitial's end goes straight to the ad manager.
 */
#include "game/ads/EditorAdNetwork.h"

#include <random>

#include "engine/core/Log.h"
#include "game/ads/AdsManager.h"

REGISTER_COMPONENT(EditorAdNetwork);

using engine::Log;

void EditorAdNetwork::Initialize() {
    Log::Info("[EditorAdNetwork] Initialize");
    LoadRewardedAd();
}

void EditorAdNetwork::LoadRewardedAd() {
    Log::Info("[EditorAdNetwork] LoadRewardedAd");
    // The fixed seed gives the same sequence of delays on every run, and the generator is shared
    // by all instances.
    static std::minstd_rand rng{7};
    const float delay = std::uniform_real_distribution<float>(0.5f, 1.0f)(rng);
    StartRoutine(LoadAfterDelay(delay));
}

engine::Routine EditorAdNetwork::LoadAfterDelay(float seconds) {
    co_await engine::WaitSeconds{seconds};
    m_AdAvailable = true;
}

void EditorAdNetwork::ShowRewardedAd(const std::string& placement,
                                     std::function<void(bool)> callback) {
    Log::Info("[EditorAdNetwork] ShowRewardedAd.Placement: " + placement);
    // Cleared before the wait, so no second advert is offered until the reload ends: 0.3 s to the
    // reward plus 0.5 to 1.0 s of loading.
    m_AdAvailable = false;
    StartRoutine(RewardAfterDelay(std::move(callback)));
}

engine::Routine EditorAdNetwork::RewardAfterDelay(std::function<void(bool)> callback) {
    co_await engine::WaitSeconds{0.3f};
    if (callback) callback(true);
    LoadRewardedAd();
}

void EditorAdNetwork::LoadInterstitialAd() {
    Log::Info("[EditorAdNetwork] LoadInterstitialAd");
}

bool EditorAdNetwork::IsBannerAdLoaded() {
    Log::Info("[EditorAdNetwork] Is Banner Ad Loaded");
    return true;
}

bool EditorAdNetwork::IsMrecAdLoaded() {
    Log::Info("[EditorAdNetwork] Is Mrec Ad Loaded");
    return true;
}

void EditorAdNetwork::ShowInterstitial(const std::string& placement) {
    Log::Info("[EditorAdNetwork] ShowInterstitialPlacement: " + placement);
    StartRoutine(CloseAfterRealDelay());
}

engine::Routine EditorAdNetwork::CloseAfterRealDelay() {
    // Counts real time, so the close arrives even while game time is slowed or stopped.
    co_await engine::WaitRealSeconds{0.1f};
    if (AdsManager* ads = AdsManager::Instance()) ads->OnInterstitialClosed();
}

void EditorAdNetwork::ShowBanner() {
    Log::Info("[EditorAdNetwork] ShowBanner");
}
void EditorAdNetwork::HideBanner() {
    Log::Info("[EditorAdNetwork] HideBanner");
}
void EditorAdNetwork::ShowMRec(const std::string& placement) {
    Log::Info("[EditorAdNetwork] ShowMRec" + placement);
}
void EditorAdNetwork::HideMRec() {
    Log::Info("[EditorAdNetwork] HideMrec");
}
void EditorAdNetwork::ShowAppOpen() {
    Log::Info("[EditorAdNetwork] ShowAppOpen");
}
