#include "services/hub/ServiceHub.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

using services::DependencyStatus;
using services::ServiceHub;
using services::ServicesSettings;

DependencyStatus Check(ServiceHub& hub, engine::MainThreadQueue& queue) {
    std::optional<DependencyStatus> status;
    hub.CheckDependenciesAsync([&](DependencyStatus s) { status = s; });
    EXPECT_FALSE(status) << "answers through the queue";
    queue.Drain();
    return status.value_or(DependencyStatus::UnavailableOther);
}

TEST(ServiceHub, StartUpCheckRejectsAddressesThatAreNotHttp) {
    auto queue = std::make_shared<engine::MainThreadQueue>();
    struct Case {
        const char* url;
        const char* probe;
        DependencyStatus status;
    };
    const Case cases[] = {
        {"", "", DependencyStatus::Available},
        {"http://127.0.0.1:8787", "", DependencyStatus::Available},
        {"https://config.example", "http://probe.example/", DependencyStatus::Available},
        {"127.0.0.1:8787", "", DependencyStatus::UnavailableInvalid},
        {"http://127.0.0.1:8787", "file:///etc/hosts", DependencyStatus::UnavailableInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ServiceHub hub(queue, ServicesSettings{c.url, c.probe});
        EXPECT_EQ(Check(hub, *queue), c.status);
        hub.SetDependencyStatusOverride(DependencyStatus::UnavailableMissing);
        EXPECT_EQ(Check(hub, *queue), DependencyStatus::UnavailableMissing);
    }
    EXPECT_EQ(services::ToString(DependencyStatus::UnavailableInvalid), "UnavailableInvalid");
}

TEST(ServiceHub, CurrentIsTheInnermostLiveHubAndAddressesFollowTheBase) {
    auto queue = std::make_shared<engine::MainThreadQueue>();
    EXPECT_EQ(ServiceHub::Current(), nullptr);
    {
        ServiceHub outer(queue, ServicesSettings{"http://127.0.0.1:1/", ""});
        EXPECT_EQ(outer.ProbeUrl(), "http://127.0.0.1:1/probe");
        EXPECT_EQ(outer.RemoteConfig().Url(), "http://127.0.0.1:1/config");
        {
            ServiceHub inner(queue, ServicesSettings{"", "http://probe.example/"});
            EXPECT_EQ(ServiceHub::Current(), &inner);
            EXPECT_EQ(inner.ProbeUrl(), "http://probe.example/");
            EXPECT_FALSE(inner.RemoteConfig().Configured());
            inner.SetReachableOverride(false);
            EXPECT_FALSE(ServiceHub::NetworkReachable());
            inner.SetInstalledMegabytesOverride(2049);
            EXPECT_EQ(ServiceHub::InstalledMegabytes(), 2049);
        }
        EXPECT_EQ(ServiceHub::Current(), &outer);
    }
    EXPECT_EQ(ServiceHub::Current(), nullptr);
    EXPECT_GT(ServiceHub::InstalledMegabytes(), 0);
}

TEST(ServiceHub, ProbeWithoutAnAddressAnswersFalseNextFrame) {
    engine::Log::SetConsole(false);
    engine::Engine engine;
    std::optional<bool> answer;
    ServiceHub::WebProbe([&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer);
    engine.StepFrames(1);
    EXPECT_EQ(answer, false);
    engine::Log::SetConsole(true);
}

}  // namespace
