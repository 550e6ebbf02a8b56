#pragma once
// The real splash and loading scenes, the development server in-process on 127.0.0.1 and the
// services hub, with a fresh settings store and the built-in configuration for every test. The
// game scene is replaced by an empty one that counts its loads.
//
// Time: frames run on the virtual clock; while a reply is on its way the fixture runs
// zero-length frames in real time, so a local reply never costs virtual time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/Prefs.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"
#include "services/devserver/DevServer.h"
#include "services/hub/ServiceHub.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

class StartupFixture : public EngineFixture {
protected:
    StartupFixture() {
        engine::Prefs::DeleteAll();
        RemoteConfig::RestoreBuiltInValues();
        AnalyticsManager::ClearRecorded();
        GameBoot::RegisterScenes(GetEngine());
        GetEngine().Scenes().SetBuilder(GameBoot::kGameScene, [this](engine::Scene&) {
            ++gameLoads_;
            return true;
        });
        auto started = server_.Start();
        EXPECT_TRUE(started) << started.error();
    }
    ~StartupFixture() override {
        hub_.reset();
        server_.Stop();
        ShutDown();
        engine::Log::SetEnabled(true);
        RemoteConfig::RestoreBuiltInValues();
        AnalyticsManager::ClearRecorded();
        engine::Prefs::DeleteAll();
    }

    services::DevServer& Server() { return server_; }
    services::ServiceHub& Hub() { return *hub_; }

    /// Services at the in-process server (or none with `withAddress` false), with the network
    /// reachable or not.
    void MakeHub(bool reachable = true, bool withAddress = true) {
        hub_.reset();
        services::ServicesSettings settings;
        if (withAddress) settings.url = server_.Url();
        hub_ = std::make_unique<services::ServiceHub>(GetEngine().MainQueue(), settings);
        hub_->SetReachableOverride(reachable);
    }
    void DropHub() { hub_.reset(); }

    void StartLoading() { GetEngine().Scenes().LoadSceneNow(GameBoot::kLoadingScene); }
    int ActiveIndex() { return ActiveScene().BuildIndex(); }
    int GameLoads() const { return gameLoads_; }

    /// Runs zero-length frames until no request is in flight and no continuation waits.
    void Settle() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto busy = [this] {
            return (hub_ && hub_->Http().InFlight() > 0) || GetEngine().MainQueue()->Pending() > 0;
        };
        while (busy() && std::chrono::steady_clock::now() < end) {
            GetEngine().Tick(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    /// Runs 60 fps frames (settling before each) until the game scene is active or
    /// `maxSeconds` of virtual time pass; returns the virtual seconds it took.
    double RunUntilGame(double maxSeconds = 15) {
        double t = 0;
        while (ActiveIndex() != GameBoot::kGameScene && t < maxSeconds) {
            Settle();
            Frames(1);
            t += 1.0 / 60.0;
        }
        return t;
    }

    /// Runs `seconds` more of 60 fps frames, settling before each.
    void RunFor(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            Settle();
            Frames(1);
        }
    }

    /// How often `operation` was reported to analytics.
    static int Reported(const std::string& operation) {
        int n = 0;
        for (const auto& call : AnalyticsManager::Recorded()) n += call.operation == operation;
        return n;
    }

private:
    services::DevServer server_;
    std::unique_ptr<services::ServiceHub> hub_;
    int gameLoads_ = 0;
};

}  // namespace testing_support
