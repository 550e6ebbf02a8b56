/*
 * Turns the contacts begun in a physics step into a few scaled and panned sounds. Awake gives the
 * limiter its settings and creates the voices; both update hooks then call Hear, which drops pairs
 * that are too soft, within one ragdoll or marked quiet, and offers the rest to limiter_. What the
 * limiter chooses goes first to the listener and then, if sound is on, to PlayImpact, which finds
 * a clip, works out volume, pitch and pan, and takes a voice. Begin has to precede the step's
 * offers, and Played is reported only for sounds that started.
 */
#include "game/audio_fx/ImpactSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/audio_fx/SoundsController.h"
#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/PlayerRagdoll.h"

REGISTER_COMPONENT(ImpactSounds);

using engine::FieldCheck;

void ImpactSounds::Reflect(engine::Reflector<ImpactSounds>& r) {
    r.Field("groundSound", &ImpactSounds::groundSound);
    r.Field("propSound", &ImpactSounds::propSound);
    r.Field("bodySound", &ImpactSounds::bodySound);
    r.Field("metalClip", &ImpactSounds::metalClip);
    r.Field("metalVolume", &ImpactSounds::metalVolume, FieldCheck::Between(0, 1));
    r.Field("minImpulse", &ImpactSounds::minImpulse, FieldCheck::Positive(1e5));
    r.Field("fullImpulse", &ImpactSounds::fullImpulse, FieldCheck::Positive(1e5));
    r.Field("softestVolume", &ImpactSounds::softestVolume, FieldCheck::Between(0, 1));
    r.Field("softPitch", &ImpactSounds::softPitch, FieldCheck::Positive(3));
    r.Field("hardPitch", &ImpactSounds::hardPitch, FieldCheck::Positive(3));
    r.Field("maxImpacts", &ImpactSounds::maxImpacts,
            FieldCheck::Between(1, ImpactLimiter::kMaxChosen));
    r.Field("window", &ImpactSounds::window, FieldCheck::Between(0.02, 5));
    r.Field("bodyInterval", &ImpactSounds::bodyInterval, FieldCheck::Between(0, 5));
    r.Field("voices", &ImpactSounds::voices, FieldCheck::Between(1, kMaxVoices));
    r.Field("referenceDistance", &ImpactSounds::referenceDistance, FieldCheck::Positive(1e4));
    r.Field("rolloff", &ImpactSounds::rolloff, FieldCheck::Between(0, 100));
    r.Field("panWidth", &ImpactSounds::panWidth, FieldCheck::Between(0, 1));
}

namespace {

using engine::Collider;
using engine::SceneObject;
using engine::Transform;
namespace physics = engine::physics;

// The object whose components and tag speak for a collider: its rigid body's when it has one
// (a hat on a head is the head), else its own.
SceneObject* BodyObject(const Collider& c) {
    if (engine::RigidBody* rb = c.AttachedRigidbody()) return rb->Owner();
    return c.Owner();
}

// Which body an impact belongs to, for the per-body limit: a whole ragdoll is one body, so a
// ragdoll landing on its back is one thud and not eleven.
uint64_t BodyKey(const Collider& c, physics::MotionType motion) {
    // Static bodies all share key 0, which Hear never treats as a match; a kinematic body still
    // gets a key of its own.
    if (motion == physics::MotionType::Static) return 0;
    SceneObject* o = BodyObject(c);
    if (o->CompareTag("Character"))
        if (PlayerRagdoll* ragdoll = o->GetComponentInParent<PlayerRagdoll>(true))
            o = ragdoll->Owner();
    return engine::RemapKey(o->Id());
}

// The collider may have gone since the step, so the world is asked before its user index is read.
// The index packs a registry key with its first half in the high 32 bits.
Collider* ColliderOf(const physics::PhysicsWorld& world, physics::ColliderId id) {
    if (!world.IsAlive(id)) return nullptr;
    // A collider's user index is its own generation-checked key (see PhysicsSystem).
    const uint64_t key = world.GetColliderUserIndex(id);
    if (!key) return nullptr;
    return static_cast<Collider*>(engine::ObjectRegistry::Find(
        {static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)}));
}

// The sound of a pair: metal rings whatever it meets, then the ground, then two bodies; a body
// hitting a prop, or two props, sound as the prop.
ImpactKind PairKind(ImpactKind a, ImpactKind b) {
    // The tests run in order of precedence and treat a and b alike, so it does not matter which
    // collider the pair lists first.
    if (a == ImpactKind::Metal || b == ImpactKind::Metal) return ImpactKind::Metal;
    if (a == ImpactKind::Ground || b == ImpactKind::Ground) return ImpactKind::Ground;
    if (a == ImpactKind::Body && b == ImpactKind::Body) return ImpactKind::Body;
    return ImpactKind::Prop;
}

}  // namespace

void ImpactSounds::Awake() {
    if (fullImpulse <= minImpulse) {
        engine::Log::Error("ImpactSounds on '" + Owner()->Name() + "': fullImpulse (" +
                           std::to_string(fullImpulse) + ") must be above minImpulse (" +
                           std::to_string(minImpulse) +
                           "); every impact plays at full volume until it is");
    }
    // The limiter settings and the number of voices are taken once, here, while the impulse,
    // volume, pitch and distance fields are read afresh for each impact. The clamp on voices keeps
    // indexes inside the voices_ array.
    limiter_.SetSettings(
        {std::clamp(maxImpacts, 1, ImpactLimiter::kMaxChosen), window, bodyInterval});
    voiceCount_ = std::clamp(voices, 1, kMaxVoices);
    for (int i = 0; i < voiceCount_; ++i) {
        SceneObject* go = Owner()->GetScene()->CreateObject("ImpactAudio", &GetTransform());
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        voices_[static_cast<size_t>(i)] = source;
    }
}

void ImpactSounds::FixedUpdate() {
    Hear();
}
void ImpactSounds::Update() {
    Hear();
}

// Places the impulse between the bounds by ratio: with 3 and 250, an impulse of 27.4 gives
// log(9.13) / log(83.3) = 0.5. The negated test also sends NaN to 0, and the hi <= lo test must
// come before the logarithms, as equal bounds would divide by log(1) = 0.
float ImpactSounds::Hardness(float impulse, float lo, float hi) {
    if (!(impulse >= lo)) return 0;
    if (hi <= lo) return 1;
    return std::clamp(std::log(impulse / lo) / std::log(hi / lo), 0.f, 1.f);
}

ImpactSounds::Placement ImpactSounds::Place(const engine::Camera* camera, engine::Vec3 point,
                                            float reference, float rolloff, float width) {
    if (!camera) return {};
    const Transform& eye = camera->GetTransform();
    const engine::Vec3 local = eye.Rotation().Inverse() * (point - eye.Position());
    float across;
    if (local.z > 1e-3f) {
        // Viewport x runs from 0 to 1 and is stretched to -1 to 1: x = 0.75 gives 0.5, which a
        // panWidth of 0.8 turns into a pan of 0.4. The small z threshold keeps out points almost
        // level with the camera, whose projection would divide by a depth near zero.
        across = std::clamp(2 * camera->WorldToViewportPoint(point).x - 1, -1.f, 1.f);
    } else {
        // Beside or behind the camera: out of the view on that side.
        across = local.x > 0 ? 1.f : (local.x < 0 ? -1.f : 0.f);
    }
    const float distance = local.Length();
    // Both forms give 1 at the reference distance, so the fade starts without a jump. With
    // reference 8 and rolloff 1, a distance of 16 gives 8 / (8 + 8) = 0.5.
    const float gain =
        distance <= reference ? 1.f : reference / (reference + rolloff * (distance - reference));
    return {across * width, gain};
}

// A marker overrides the tags, so a limb below a Metal marker sounds as metal. The Character tag
// is read from the rigid body's object, so a hat's collider on a head counts as the body.
ImpactKind ImpactSounds::KindOf(const Collider& collider, bool* quietOnBodies) {
    if (quietOnBodies) *quietOnBodies = false;
    SceneObject* own = BodyObject(collider);
    // The nearest marker from the collider up; it names what the collider is made of.
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        if (auto* marker = t->Owner()->GetComponent<ImpactSurface>()) {
            if (quietOnBodies) *quietOnBodies = marker->quietOnBodies;
            return marker->kind;
        }
    }
    if (collider.Owner()->CompareTag("Ground") || own->CompareTag("Ground"))
        return ImpactKind::Ground;
    if (own->CompareTag("Character")) return ImpactKind::Body;
    return ImpactKind::Prop;
}

void ImpactSounds::Hear() {
    engine::PhysicsSystem* system = engine::PhysicsSystem::Find(*this);
    if (!system) return;
    const physics::PhysicsWorld& world = system->World();
    const uint64_t step = world.StepCount();
    // Both update hooks end up here, so a step already heard is skipped rather than sounded twice.
    if (step == heardStep_) return;
    heardStep_ = step;
    const physics::StepEvents& events = world.Events();
    if (events.contactEnter.empty()) return;

    // The limiter's clock is physics time, not frame time: step 100 at 0.02 s is 2 s.
    limiter_.Begin(static_cast<double>(step) * world.StepLength());
    for (const physics::ContactPair& pair : events.contactEnter) {
        const physics::MotionType motionA = world.GetMotionType(pair.bodyA);
        const physics::MotionType motionB = world.GetMotionType(pair.bodyB);
        const bool dynamicA = motionA == physics::MotionType::Dynamic;
        const bool dynamicB = motionB == physics::MotionType::Dynamic;
        if (!dynamicA && !dynamicB) continue;
        // The impulse that stops the bodies closing along the normal.
        engine::Vec3 normal = pair.relativeVelocity.Normalized();
        // Without a contact point the direction of the relative velocity stays, which makes
        // closing the full relative speed.
        if (pair.pointCount > 0 && pair.firstPoint < events.points.size())
            normal = events.points[pair.firstPoint].normal;
        const float closing = std::fabs(engine::Dot(pair.relativeVelocity, normal));
        const float massA = world.GetMass(pair.bodyA);
        const float massB = world.GetMass(pair.bodyB);
        float mass;
        // Two dynamic bodies count with their reduced mass: 70 and 10 give 700 / 80 = 8.75, so
        // closing at 4 m/s makes an impulse of 35. A static or kinematic partner does not give
        // way, so the dynamic mass counts in full.
        if (dynamicA && dynamicB)
            mass = massA + massB > 0 ? massA * massB / (massA + massB) : 0;
        else
            mass = dynamicA ? massA : massB;
        const float impulse = mass * closing;
        // Tested before the collider lookups and parent walks below, so that a pile of soft
        // contacts costs little.
        if (impulse < minImpulse || !limiter_.WouldTake(impulse)) continue;

        Collider* a = ColliderOf(world, pair.colliderA);
        Collider* b = ColliderOf(world, pair.colliderB);
        if (!a || !b) continue;
        ImpactLimiter::Impact impact;
        impact.keyA = BodyKey(*a, motionA);
        impact.keyB = BodyKey(*b, motionB);
        // A ragdoll folding onto itself is not an impact anyone listens for.
        if (impact.keyA != 0 && impact.keyA == impact.keyB) continue;
        bool quietA = false, quietB = false;
        const ImpactKind kindA = KindOf(*a, &quietA);
        const ImpactKind kindB = KindOf(*b, &quietB);
        // Either collider may carry the marker, so both ways round are tested. A quiet Metal blade
        // is dropped against a limb but still rings on the ground.
        if ((quietA && kindB == ImpactKind::Body) || (quietB && kindA == ImpactKind::Body))
            continue;
        impact.kind = PairKind(kindA, kindB);
        impact.impulse = impulse;
        impact.point = pair.pointCount > 0 && pair.firstPoint < events.points.size()
                           ? events.points[pair.firstPoint].point
                           : b->GetTransform().Position();
        impact.colliderA = a;
        impact.colliderB = b;
        limiter_.Offer(impact);
    }
    if (limiter_.ChosenCount() == 0) return;
    if (listener_)
        for (int i = 0; i < limiter_.ChosenCount(); ++i) {
            const ImpactLimiter::Impact& impact = limiter_.Chosen(i);
            listener_(listenerContext_, impact, Hardness(impact.impulse, minImpulse, fullImpulse));
        }
    // The same switches as every other sound effect.
    if (Kestrelan::Tools::GlobalPrefs::Sound() == 0 || !SoundsController::SoundEffects()) return;
    const engine::Camera* camera = engine::Camera::Main();
    // Impacts that overlap share the loudness: n at once sound sqrt(n) times as loud as one, so
    // a pile is full but not a wall, and the mixer's limiter is not left to duck everything.
    int ringing = 0;
    for (int i = 0; i < voiceCount_; ++i)
        if (const engine::AudioSource* v = voices_[static_cast<size_t>(i)].Get();
            v && v->IsPlaying())
            ++ringing;
    // Capped at the number of voices, as no more can sound. With two voices ringing and two
    // impacts chosen, each new one gets 1 / sqrt(4) = 0.5; voices already ringing keep their
    // volume.
    const float crowd =
        1 / std::sqrt(static_cast<float>(std::min(voiceCount_, ringing + limiter_.ChosenCount())));
    for (int i = 0; i < limiter_.ChosenCount(); ++i) {
        const ImpactLimiter::Impact& impact = limiter_.Chosen(i);
        if (PlayImpact(impact, camera, crowd)) {
            limiter_.Played(impact);
            ++played_;
        }
    }
}

bool ImpactSounds::PlayImpact(const ImpactLimiter::Impact& impact, const engine::Camera* camera,
                              float share) {
    engine::AudioClip* clip = nullptr;
    float volume = 1, pitch = 1;
    // Metal needs no controller. For the other kinds a missing controller leaves clip null, and
    // the impact is given up below.
    if (impact.kind == ImpactKind::Metal) {
        clip = metalClip.Get();
        volume = metalVolume;
    } else if (SoundsController* sounds = SoundsController::_soundController()) {
        const SoundType type = impact.kind == ImpactKind::Ground ? groundSound
                               : impact.kind == ImpactKind::Body ? bodySound
                                                                 : propSound;
        clip = sounds->GetSoundClip(type);
        volume = sounds->GetSoundEffectVolume(type);
        pitch = sounds->GetSoundEffectPitch(type);
    }
    if (!clip) return false;
    const float hard = Hardness(impact.impulse, minImpulse, fullImpulse);
    const Placement place = Place(camera, impact.point, referenceDistance, rolloff, panWidth);
    // The final volume is needed before a voice is taken, since TakeVoice compares it with the
    // playing ones. With softestVolume 0.15, hard 0.5, gain 0.5 and share 0.5, a row volume of 1
    // becomes 0.575 * 0.25 = 0.144.
    volume *= (softestVolume + (1 - softestVolume) * hard) * place.gain * share;
    engine::AudioSource* voice = TakeVoice(volume);
    if (!voice) return false;
    voice->clip = clip;
    voice->volume = volume;
    voice->pitch = pitch * (softPitch + (hardPitch - softPitch) * hard);
    voice->panStereo = place.pan;
    voice->Play();
    return voice->IsPlaying();
}

// Returns the first idle voice at once; only when none is idle does the quietest one matter. An
// impact exactly as loud as that one does not replace it.
engine::AudioSource* ImpactSounds::TakeVoice(float volume) {
    engine::AudioSource* quietest = nullptr;
    for (int i = 0; i < voiceCount_; ++i) {
        engine::AudioSource* v = voices_[static_cast<size_t>(i)].Get();
        if (!v) continue;
        if (!v->IsPlaying()) return v;
        if (!quietest || v->volume < quietest->volume) quietest = v;
    }
    // All busy: a louder impact cuts the quietest one short; a softer one is dropped.
    return quietest && quietest->volume < volume ? quietest : nullptr;
}
