#pragma once
// An ad manager with the MAX and AdMob adapters over the simulated ad services, on a device
// whose connectivity, installed and free memory each test sets.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/ads/AdmobAdNetwork.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MaxAdNetwork.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/RamInfo.h"
#include "game/startup/RemoteConfig.h"
#include "services/ads/AdServices.h"
#include "services/hub/ServiceHub.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

class AdsFixture : public EngineFixture {
protected:
    AdsFixture() {
        engine::Log::SetEnabled(false);
        memFile_ = std::filesystem::temp_directory_path() /
                   ("ads-meminfo-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_));
        hub_ = std::make_unique<services::ServiceHub>(GetEngine().MainQueue(),
                                                      services::ServicesSettings{});
        hub_->SetReachableOverride(true);
        hub_->SetInstalledMegabytesOverride(4096);
        hub_->SetMemoryTablePath(memFile_);
        SetFreeMb(1000);
        RemoteConfig::RestoreBuiltInValues();
        RemoteConfig::interstitialAdDelay = 0;
        RemoteConfig::adStartLevel = 0;
        AnalyticsManager::ClearRecorded();
    }
    ~AdsFixture() override {
        ShutDown();
        ads_.reset();
        hub_.reset();
        std::error_code ec;
        std::filesystem::remove(memFile_, ec);
        RemoteConfig::RestoreBuiltInValues();
        AnalyticsManager::ClearRecorded();
        engine::Prefs::DeleteAll();
        RamInfo::Reset();
        engine::Log::SetEnabled(true);
    }

    /// The simulated services; `settings` apply from the next call on.
    services::SimulatedAdServices& Services(services::AdSimSettings settings = Defaults()) {
        if (!ads_) ads_ = std::make_unique<services::SimulatedAdServices>(settings);
        return *ads_;
    }
    static services::AdSimSettings Defaults() {
        services::AdSimSettings s;
        s.fill = 1;
        s.fail = 0;
        s.delay = 1;
        s.countdown = 5;
        s.consent = false;
        return s;
    }
    services::AdSimulation& Sim() { return Services().Simulation(); }

    /// Makes the manager (with its adapters over the services).
    AdsManager* MakeManager() {
        Services();
        manager_ = Create("Ads")->AddComponent<AdsManager>();
        Frames(1);
        return manager_;
    }
    /// Makes, initialises and runs the manager until start-up loads have filled.
    AdsManager* StartedManager(double seconds = 5) {
        MakeManager()->Initialize();
        Run(seconds);
        return manager_;
    }
    MaxAdNetwork* Max() { return dynamic_cast<MaxAdNetwork*>(manager_->adNetwork.Get()); }
    AdmobAdNetwork* Admob() {
        return dynamic_cast<AdmobAdNetwork*>(manager_->admobAdNetwork.Get());
    }

    void SetOnline(bool online) { hub_->SetReachableOverride(online); }
    void SetInstalledMb(int64_t mb) { hub_->SetInstalledMegabytesOverride(mb); }
    void SetFreeMb(int mb) {
        std::ofstream(memFile_) << "MemTotal: 4194304 kB\nMemAvailable: " << mb * 1024 << " kB\n";
    }

    /// Runs `seconds` of 60 fps frames on the virtual clock.
    void Run(double seconds) { GetEngine().Advance(seconds); }

    /// The analytics operations recorded so far whose name contains `part`.
    static std::vector<AnalyticsManager::RecordedCall> Calls(const std::string& part = "") {
        std::vector<AnalyticsManager::RecordedCall> out;
        for (const auto& c : AnalyticsManager::Recorded())
            if (c.operation.find(part) != std::string::npos) out.push_back(c);
        return out;
    }

    AdsManager* manager_ = nullptr;

private:
    static inline int counter_ = 0;
    std::filesystem::path memFile_;
    std::unique_ptr<services::ServiceHub> hub_;
    std::unique_ptr<services::SimulatedAdServices> ads_;
};

}  // namespace testing_support
