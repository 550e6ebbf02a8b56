#include "app/common/GameScenes.h"

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/startup/GameBoot.h"

GameScenes::GameScenes(engine::Engine& engine, int startScene) : engine_(engine) {
    if (startScene == GameBoot::kSplashScene) return;
    engine::Scene& scene = engine.Scenes().Active();
    if (!AdsManager::Instance()) scene.CreateObject("AdsManager")->AddComponent<AdsManager>();
    if (!AnalyticsManager::Instance())
        scene.CreateObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
    // What the splash controller does first.
    if (AdsManager* ads = AdsManager::Instance()) ads->Initialize();
}

GameScenes::~GameScenes() {
    // In the order the engine's own end takes: the scene in play, then what outlives loads.
    engine_.Scenes().Active().Clear();
    engine_.Scenes().Persistent().Clear();
}
