/*
 * Turns impacts and blasts into particles, camera shake and limb flashes. Impacts arrive through
 * the listener registered on ImpactSounds and emit particles at once, while shakes and flashes are
 * only recorded, in shakes_ and flashes_. Update then plays them out each frame, writing flash
 * values into renderer parts and the shake strength into the current camera's noise. Blast is
 * static and reaches the component through live_, which Awake sets and OnDestroy clears. The
 * shared on_ switch gates impacts, blasts and Update alike.
 */
#include "game/impact_fx/ImpactFeedback.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/components/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/audio_fx/ImpactSounds.h"

REGISTER_COMPONENT(ImpactFeedback);

void ImpactFeedback::Reflect(engine::Reflector<ImpactFeedback>& r) {
    r.Field("shakeHardness", &ImpactFeedback::shakeHardness, engine::FieldCheck::Between(0, 1));
    r.Field("flashHardness", &ImpactFeedback::flashHardness, engine::FieldCheck::Between(0, 1));
    r.Field("hitShake", &ImpactFeedback::hitShake, engine::FieldCheck::Between(0, 20));
    r.Field("hitShakeSeconds", &ImpactFeedback::hitShakeSeconds, engine::FieldCheck::Between(0, 5));
    r.Field("blastShake", &ImpactFeedback::blastShake, engine::FieldCheck::Between(0, 20));
    r.Field("blastShakeSeconds", &ImpactFeedback::blastShakeSeconds,
            engine::FieldCheck::Between(0, 5));
    r.Field("flashSeconds", &ImpactFeedback::flashSeconds, engine::FieldCheck::Between(0, 5));
    r.Field("mostDust", &ImpactFeedback::mostDust, engine::FieldCheck::Between(0, 200));
    r.Field("mostSparks", &ImpactFeedback::mostSparks, engine::FieldCheck::Between(0, 200));
    r.Field("dustColor", &ImpactFeedback::dustColor);
}

void ImpactFeedback::Awake() {
    // The latest instance to awake receives the static Blast calls.
    live_ = this;
    // Two emitters of its own, placed at each impact before they emit: world-space particles
    // stay where they were born.
    auto make = [this](const char* name) {
        engine::SceneObject* o = Owner()->GetScene()->CreateObject(name, &GetTransform());
        auto* p = o->AddComponent<engine::ParticleSystem>();
        // These three settings leave the emitters idle, so particles appear only through the Emit
        // calls in OnImpact.
        p->playOnAwake = false;
        p->looping = false;
        p->rateOverTime = 0;
        p->simulationSpace = engine::ParticleSpace::World;
        p->maxParticles = 90;  // a pile's worth at most: each is a blended quad on the screen
        return p;
    };
    engine::ParticleSystem* dust = make("Dust");
    dust->lifetimeMin = 0.35f;
    dust->lifetimeMax = 0.7f;
    dust->speedMin = 0.5f;
    dust->speedMax = 1.8f;
    dust->coneAngle = 75;
    dust->shapeRadius = 0.12f;
    dust->gravity = 0.12f;
    dust->drag = 2.8f;
    dust->sizeStart = 0.16f;
    dust->sizeEnd = 0.42f;
    dust->sizeRandom = 0.4f;
    // The colour is copied once here, so changing dustColor later does not affect this emitter.
    dust->startColor = dustColor;
    // Same colour with zero alpha, so the dust fades out without shifting hue.
    dust->endColor = {dustColor.r, dustColor.g, dustColor.b, 0};
    dust->seed = 0x6475;
    dust_ = dust;
    engine::ParticleSystem* sparks = make("Sparks");
    sparks->lifetimeMin = 0.12f;
    sparks->lifetimeMax = 0.32f;
    sparks->speedMin = 2.5f;
    sparks->speedMax = 6.5f;
    sparks->coneAngle = 85;
    sparks->gravity = 1.2f;
    sparks->drag = 1.5f;
    sparks->sizeStart = 0.06f;
    sparks->sizeEnd = 0.015f;
    sparks->sizeRandom = 0.3f;
    sparks->startColor = {1, 0.86f, 0.5f, 1};
    sparks->endColor = {1, 0.45f, 0.12f, 0};
    sparks->flicker = 0.4f;
    sparks->additive = true;
    sparks->seed = 0x7370;
    sparks_ = sparks;
}

void ImpactFeedback::Start() {
    // With no ImpactSounds in the scene no impacts are heard, but Blast still shakes the camera.
    if (ImpactSounds* sounds = Owner()->GetScene()->FindObjectOfType<ImpactSounds>()) {
        sounds->SetListener(&ImpactFeedback::Heard, this);
        sounds_ = sounds;
    }
}

void ImpactFeedback::OnDestroy() {
    // The listener holds a raw pointer to this component, so it must be removed before the
    // component goes away.
    if (ImpactSounds* sounds = sounds_.Get()) sounds->SetListener(nullptr, nullptr);
    // The gain is written only from Update, so without this reset the camera would keep its last
    // shake strength.
    if (engine::CameraNoise* noise = shaken_.Get()) noise->feedbackGain = 0;
    // A newer instance may have taken live_ over; it must stay registered.
    if (live_ == this) live_ = nullptr;
}

// Plain function for the listener callback; `self` is the pointer Start passed to SetListener.
void ImpactFeedback::Heard(void* self, const ImpactLimiter::Impact& impact, float hardness) {
    static_cast<ImpactFeedback*>(self)->OnImpact(impact, hardness);
}

// The position is ignored, so distance from the camera does not weaken the shake. Does nothing
// while feedback is off or no instance is alive.
void ImpactFeedback::Blast(engine::Vec3) {
    if (!on_ || !live_) return;
    live_->shakes_.Start(engine::Time::RealNow(), live_->blastShake, live_->blastShakeSeconds);
}

float ImpactFeedback::ShakeNow() const {
    return shakes_.At(engine::Time::RealNow());
}

void ImpactFeedback::OnImpact(const ImpactLimiter::Impact& impact, float hardness) {
    if (!on_ || !IsActiveAndEnabled()) return;
    auto emit = [&](engine::ParticleSystem* p, int count) {
        if (!p || count <= 0) return;
        // Each kind has one shared emitter, so it has to be moved before emitting; earlier
        // particles stay put because they live in world space.
        p->GetTransform().SetPosition(impact.point);
        p->Emit(count);
    };
    if (impact.kind == ImpactKind::Ground)
        emit(dust_.Get(), impact_fx::DustCount(hardness, mostDust));
    else if (impact.kind == ImpactKind::Metal)
        emit(sparks_.Get(),
             std::max(3, static_cast<int>(hardness * static_cast<float>(mostSparks))));
    // Applies to every impact kind. At the default settings, hardness 0.8 starts a shake of peak
    // 0.96.
    if (hardness >= shakeHardness)
        shakes_.Start(engine::Time::RealNow(), hitShake * hardness, hitShakeSeconds);
    if (hardness >= flashHardness) {
        // Either side of the contact may be the limb; Flash ignores null colliders and those not
        // tagged Character.
        Flash(impact.colliderA);
        Flash(impact.colliderB);
    }
}

void ImpactFeedback::Flash(engine::Collider* limb) {
    if (!limb || !limb->Owner()->CompareTag("Character")) return;
    auto* renderer = limb->GetComponentInParent<engine::SkinnedMeshRenderer>();
    if (!renderer) return;
    const engine::Transform* bone = &limb->GetTransform();
    // A flash belongs to a renderer part, so the collider's transform must be the bone of one; if
    // several parts share it, the last is used.
    int part = -1;
    for (size_t i = 0; i < renderer->parts.size(); ++i)
        if (renderer->parts[i].bone.Get() == bone) part = static_cast<int>(i);
    if (part < 0) return;
    // The same limb again restarts its flash; otherwise the one nearest its end makes room.
    Flashing* slot = &flashes_[0];
    // Free slots have `left` at 0, so they are chosen before any running flash is displaced.
    for (Flashing& f : flashes_) {
        if (f.renderer.Get() == renderer && f.part == part) {
            slot = &f;
            break;
        }
        if (f.left < slot->left) slot = &f;
    }
    // Update will no longer visit the displaced part, so its flash has to be zeroed here or it
    // would stay lit. The index is checked again because the parts list may have shrunk.
    if (slot->renderer.Get() && !(slot->renderer.Get() == renderer && slot->part == part) &&
        slot->part >= 0 && static_cast<size_t>(slot->part) < slot->renderer->parts.size())
        slot->renderer->parts[static_cast<size_t>(slot->part)].flash = 0;
    slot->renderer = renderer;
    slot->part = part;
    slot->left = flashSeconds;
}

engine::CameraNoise* ImpactFeedback::Noise() const {
    // The framing camera of the level being played: the live virtual camera of highest priority.
    engine::VirtualCamera* best = nullptr;
    // On equal priority the first camera in the registry wins.
    for (engine::VirtualCamera* v : engine::Registry<engine::VirtualCamera>::All())
        if (!v->IsDestroying() && (!best || v->priority > best->priority)) best = v;
    return best ? best->Noise() : nullptr;
}

void ImpactFeedback::Update() {
    if (!on_) return;
    // Unscaled time matches the RealNow clock of the shakes, so slowed game time stretches
    // neither.
    const float dt = engine::Time::UnscaledDeltaTime();
    for (Flashing& f : flashes_) {
        engine::SkinnedMeshRenderer* r = f.renderer.Get();
        // The renderer may be gone or its parts reduced since the flash began; the slot is then
        // freed.
        if (!r || f.part < 0 || static_cast<size_t>(f.part) >= r->parts.size()) {
            f = {};
            continue;
        }
        f.left = std::max(0.f, f.left - dt);
        const float k = flashSeconds > 0 ? f.left / flashSeconds : 0;
        // Squared fade: with flashSeconds 0.16 and 0.08 left, the flash is 0.25.
        r->parts[static_cast<size_t>(f.part)].flash = k * k;
        // Freed only after the line above has written 0, so the limb ends unlit.
        if (f.left <= 0) f = {};
    }
    engine::CameraNoise* noise = Noise();
    // When another camera takes over, the previous one must be stilled, as only the current one is
    // written below.
    if (engine::CameraNoise* old = shaken_.Get(); old && old != noise) old->feedbackGain = 0;
    shaken_ = noise;
    // Written every frame, including the 0 that ends a shake.
    if (noise) noise->feedbackGain = shakes_.At(engine::Time::RealNow());
}
