#include "game/core/Level.h"
#include <algorithm>

#include <fmt/format.h>

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tweens.h"
#include "game/core/EventManager.h"
#include "game/core/LevelCameraFraming.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/ragdoll/RagdollSpawner.h"
#include "game/ragdoll/RagdollSpawnerUI.h"

REGISTER_COMPONENT(Level);

namespace {
constexpr engine::FieldCheck kShrink = engine::FieldCheck::Between(0, 0.9);
}  // namespace

void Level::Reflect(engine::Reflector<Level>& r) {
    r.Field("isWeaponSpawning", &Level::isWeaponSpawning);
    r.Field("isMultiply", &Level::isMultiply);
    // Taken off a dropped weapon's scale of 1: all of it would leave nothing to drop.
    r.Field("weaponTnt", &Level::weaponTnt, kShrink);
    r.Field("weaponKatana", &Level::weaponKatana, kShrink);
    r.Field("weaponShuriken", &Level::weaponShuriken, kShrink);
    r.Field("playerRagdolls", &Level::playerRagdolls, engine::FieldCheck::NonEmpty());
    // 0 or less breaks every joint at once (the level completes by itself); far above the
    // shipped 500-1700 no fling could ever break one.
    r.Field("jointBreakForce", &Level::jointBreakForce, engine::FieldCheck::Positive(1e6));
    r.Field("dieOnCollision", &Level::dieOnCollision);
    r.Field("collsionForce", &Level::collsionForce, engine::FieldCheck::Positive(1e6));
    r.Field("isBossLevel", &Level::isBossLevel);
    r.Field("changeGravity", &Level::changeGravity);
    r.Field("gravity", &Level::gravity, engine::FieldCheck::Between(-100, 100));
    r.Field("killHeight", &Level::killHeight, engine::FieldCheck::Between(-1e6, 1e6));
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
    killY_ = killHeight ? *killHeight : ComputedKillHeight();
    InitValues();
    CharactersSetup();
    if (RagdollSpawnerUI* ui = RagdollSpawnerUI::Instance())
        ui->RagdollSpawnBtnState(GetComponent<RagdollSpawner>() != nullptr);
}

namespace {
std::string Progress(int current, int target) {
    return fmt::format("{0}/{1}", current, target);
}
}  // namespace

void Level::InitValues() {
    currentAmount = 0;
    isTaskComplete = false;
    targetAmount = static_cast<int>(playerRagdolls.size());
    // Gravity belongs to the physics world, not to this level, so it is written even when
    // changeGravity is off; otherwise a value set by an earlier level would stay in force.
    engine::Physics::SetGravity(engine::Vec3::Down() * (changeGravity ? gravity : GRAVITY_DEFAULT));
    vCam = GetComponentInChildren<engine::VirtualCamera>();
    // Without a virtual camera shaker stays null, and ShakeCam then does nothing.
    shaker = vCam ? vCam->Noise() : nullptr;
    EventManager::DoFireUpdateProgressText(Progress(currentAmount, targetAmount));
    EventManager::DoFireCheckForWeaponSpawning(isWeaponSpawning);
}

void Level::CharactersSetup() {
    for (auto& r : playerRagdolls)
        if (PlayerRagdoll* p = r.Get())
            p->SetupCharacter(jointBreakForce, dieOnCollision, collsionForce);
}

void Level::AddRagdoll(PlayerRagdoll* playerRagdoll) {
    if (!playerRagdoll) return;
    playerRagdoll->SetupCharacter(jointBreakForce, dieOnCollision, collsionForce);
    playerRagdolls.emplace_back(playerRagdoll);
    targetAmount += 1;
    EventManager::DoFireUpdateProgressBar(static_cast<float>(currentAmount) /
                                          static_cast<float>(targetAmount));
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
    float bar = targetAmount > 0
                    ? static_cast<float>(currentAmount) / static_cast<float>(targetAmount)
                    : 1.f;
    EventManager::DoFireUpdateProgressBar(bar);
    EventManager::DoFireUpdateProgressText(Progress(currentAmount, targetAmount));
}

float Level::ComputedKillHeight() const {
    float lowest = GetTransform().Position().y;
    bool any = false;
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>()) {
        const float bottom = c->WorldBounds().min.y;
        lowest = any ? std::min(lowest, bottom) : bottom;
        any = true;
    }
    return lowest - kKillMargin;
}

void Level::Update() {
    // Bodies only move in physics steps, and a tenth of a second more of falling changes
    // nothing: looking every few steps keeps the walk over every body (1700 of them with 150
    // ragdolls) out of most frames, and out of all of them while the game stands still.
    engine::PhysicsSystem& physics = engine::PhysicsSystem::Of(*this);
    if (physics.StepCount() < nextCheckStep_) return;
    nextCheckStep_ = physics.StepCount() + kStepsPerCheck;
    below_.clear();
    physics.DynamicBodiesBelow(killY_, below_);
    if (below_.empty()) return;
    // Deaths below raise events whose handlers may deactivate or destroy things: hold the
    // bodies by handle from here on.
    // (Destruction waits for the end of the frame, so the list outlives the loop.)
    fallen_.assign(below_.begin(), below_.end());
    for (const auto& ref : fallen_) {
        engine::RigidBody* rb = ref.Get();
        if (!rb || !rb->Owner()->ActiveInHierarchy()) continue;  // went with an earlier one
        if (PlayerRagdoll* ragdoll = rb->GetComponentInParent<PlayerRagdoll>()) {
            if (!ragdoll->isDead) {
                // A living ragdoll falls as one piece: it dies as any ragdoll does (counted,
                // grey, its sounds), then all of it goes at once instead of four seconds later.
                ragdoll->JointBroken();
                ragdoll->Owner()->SetActive(false);
            } else {
                // A dead one may have lost this limb over the edge and still lie on the level.
                rb->Owner()->SetActive(false);
            }
        } else if (!GetTransform().IsChildOf(&rb->GetTransform())) {  // never the level itself
            engine::Destroy(rb->Owner());
        }
    }
}

void Level::ShakeCam() {
    engine::CameraNoise* noise = shaker.Get();
    // A gain above 0.1 is taken as a shake still fading from 6 to 0, so a joint breaking meanwhile
    // does not stack another tween.
    if (!noise || noise->amplitudeGain > 0.1f) return;
    engine::Ref<engine::CameraNoise> target(noise);
    engine::Tweens::To([target] { return target ? target->amplitudeGain : 0.f; },
                       [target](float v) {
                           if (target) target->amplitudeGain = v;
                       },
                       6.f, 0.f, 1.f)
        .SetTarget(noise);
}
