#include "game/core/Level.h"

#include <fmt/format.h>

#include "game/core/EventManager.h"
#include "game/core/LevelCameraFraming.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/ragdoll/RagdollSpawner.h"
#include "game/ragdoll/RagdollSpawnerUI.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tweens.h"

REGISTER_COMPONENT(Level);

void Level::Reflect(engine::Reflector<Level>& r) {
    r.Field("isWeaponSpawning", &Level::isWeaponSpawning);
    r.Field("isMultiply", &Level::isMultiply);
    r.Field("weaponTnt", &Level::weaponTnt);
    r.Field("weaponKatana", &Level::weaponKatana);
    r.Field("weaponShuriken", &Level::weaponShuriken);
    r.Field("playerRagdolls", &Level::playerRagdolls, engine::FieldCheck::NonEmpty());
    r.Field("jointBreakForce", &Level::jointBreakForce);
    r.Field("dieOnCollision", &Level::dieOnCollision);
    r.Field("collsionForce", &Level::collsionForce);
    r.Field("isBossLevel", &Level::isBossLevel);
    r.Field("changeGravity", &Level::changeGravity);
    r.Field("gravity", &Level::gravity);
}

void Level::OnEnable() {
    EventManager::OnRagdollDie.Subscribe(this, &Level::RagdollDie);
    EventManager::OnRagdollJointBreak.Subscribe(this, &Level::ShakeCam);
}

void Level::OnDisable() {
    EventManager::OnRagdollDie.Unsubscribe(this, &Level::RagdollDie);
    EventManager::OnRagdollJointBreak.Unsubscribe(this, &Level::ShakeCam);
}

void Level::Start() {
    if (!GetComponent<LevelCameraFraming>()) Owner()->AddComponent<LevelCameraFraming>();
    InitValues();
    CharactersSetup();
    if (RagdollSpawnerUI* ui = RagdollSpawnerUI::Instance())
        ui->RagdollSpawnBtnState(GetComponent<RagdollSpawner>() != nullptr);
}

namespace {
std::string Progress(int current, int target) { return fmt::format("{0}/{1}", current, target); }
}  // namespace

void Level::InitValues() {
    currentAmount = 0;
    isTaskComplete = false;
    targetAmount = static_cast<int>(playerRagdolls.size());
    engine::Physics::SetGravity(engine::Vec3::Down() * (changeGravity ? gravity : GRAVITY_DEFAULT));
    vCam = GetComponentInChildren<engine::VirtualCamera>();
    shaker = vCam ? vCam->Noise() : nullptr;
    EventManager::DoFireUpdateProgressText(Progress(currentAmount, targetAmount));
    EventManager::DoFireCheckForWeaponSpawning(isWeaponSpawning);
}

void Level::CharactersSetup() {
    for (auto& r : playerRagdolls)
        if (PlayerRagdoll* p = r.Get()) p->SetupCharacter(jointBreakForce, dieOnCollision, collsionForce);
}

void Level::AddRagdoll(PlayerRagdoll* playerRagdoll) {
    if (!playerRagdoll) return;
    playerRagdoll->SetupCharacter(jointBreakForce, dieOnCollision, collsionForce);
    playerRagdolls.emplace_back(playerRagdoll);
    targetAmount += 1;
    EventManager::DoFireUpdateProgressBar(static_cast<float>(currentAmount) / static_cast<float>(targetAmount));
    EventManager::DoFireUpdateProgressText(Progress(currentAmount, targetAmount));
}

void Level::RagdollDie() {
    currentAmount += 1;
    if (currentAmount >= targetAmount) {
        if (isTaskComplete) return;
        isTaskComplete = true;
        EventManager::DoFireLevelComplete(!isBossLevel);
    }
    // A level with no ragdolls completes on the first death; its bar reads full, not 1/0.
    float bar = targetAmount > 0 ? static_cast<float>(currentAmount) / static_cast<float>(targetAmount) : 1.f;
    EventManager::DoFireUpdateProgressBar(bar);
    EventManager::DoFireUpdateProgressText(Progress(currentAmount, targetAmount));
}

void Level::ShakeCam() {
    engine::CameraNoise* noise = shaker.Get();
    if (!noise || noise->amplitudeGain > 0.1f) return;
    engine::Ref<engine::CameraNoise> target(noise);
    engine::Tweens::To([target] { return target ? target->amplitudeGain : 0.f; },
                       [target](float v) {
                           if (target) target->amplitudeGain = v;
                       },
                       6.f, 0.f, 1.f)
        .SetTarget(noise);
}
