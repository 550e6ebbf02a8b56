/*
 * Simulates particle effects on the CPU. Play resets the clock and the random state, then each
 * Update ages and moves the live particles before Simulate emits new ones from bursts and the
 * steady rate. Enabled systems are kept in one shared list, which Enabled hands out for others to
 * read. Particles store only their motion and random factors; size, colour and world position are
 * worked out on request from age and the current settings. All random draws come from one state
 * per system, so adding or reordering a draw changes every later particle of a seeded effect.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

REGISTER_COMPONENT(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;
std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> list;
    return list;
}
// `t` is not clamped; callers pass age over lifetime, which stays below 1 for live particles.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
    r.Field("duration", &ParticleSystem::duration, FieldCheck::Positive(60));
    r.Field("looping", &ParticleSystem::looping);
    r.Field("playOnAwake", &ParticleSystem::playOnAwake);
    r.Field("rateOverTime", &ParticleSystem::rateOverTime, FieldCheck::Between(0, 10000));
    r.Field("bursts", &ParticleSystem::bursts);
    // Storage for this many is made at once.
    r.Field("maxParticles", &ParticleSystem::maxParticles, FieldCheck::Between(1, 100000));
    r.Field("lifetimeMin", &ParticleSystem::lifetimeMin, FieldCheck::Positive(60));
    r.Field("lifetimeMax", &ParticleSystem::lifetimeMax, FieldCheck::Positive(60));
    r.Field("speedMin", &ParticleSystem::speedMin, FieldCheck::Between(0, 1000));
    r.Field("speedMax", &ParticleSystem::speedMax, FieldCheck::Between(0, 1000));
    r.Field("coneAngle", &ParticleSystem::coneAngle, FieldCheck::Between(0, 180));
    r.Field("shapeRadius", &ParticleSystem::shapeRadius, FieldCheck::Between(0, 100));
    r.Field("gravity", &ParticleSystem::gravity, FieldCheck::Between(-100, 100));
    r.Field("drag", &ParticleSystem::drag, FieldCheck::Between(0, 100));
    r.Field("sizeStart", &ParticleSystem::sizeStart, FieldCheck::Between(0, 100));
    r.Field("sizeEnd", &ParticleSystem::sizeEnd, FieldCheck::Between(0, 100));
    r.Field("sizeRandom", &ParticleSystem::sizeRandom, FieldCheck::Between(0, 1));
    r.Field("startColor", &ParticleSystem::startColor);
    r.Field("endColor", &ParticleSystem::endColor);
    r.Field("flicker", &ParticleSystem::flicker, FieldCheck::Between(0, 1));
    r.Field("additive", &ParticleSystem::additive);
    r.Field("simulationSpace", &ParticleSystem::simulationSpace);
    r.Field("seed", &ParticleSystem::seed);
    // Registering these two lets editor event entries start or clear an effect by name.
    r.Method("Play", &ParticleSystem::Play);
    r.Method("Clear", &ParticleSystem::Clear);
}

// This is the live list, not a copy: enabling or disabling a system while looping over it
// invalidates the loop's iterators.
const std::vector<ParticleSystem*>& ParticleSystem::Enabled() {
    return Registry();
}

ParticleSystem::~ParticleSystem() {
    // Covers a system destroyed while still enabled, which would leave a dangling pointer in the
    // list.
    if (listed_) std::erase(Registry(), this);
}

void ParticleSystem::Awake() {
    // Reserving up front keeps Emit from reallocating mid-play. The clamp matters because a
    // negative count cast to size_t would be enormous.
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
}

void ParticleSystem::OnEnable() {
    if (!listed_) Registry().push_back(this);
    listed_ = true;
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (listed_) std::erase(Registry(), this);
    listed_ = false;
    // A pooled effect comes back clean.
    Stop(true);
}

// A xorshift generator: the top 24 bits divided by 2^24 give a value from 0 up to but not
// including 1, which a float holds exactly.
float ParticleSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.f;
}

void ParticleSystem::Play() {
    // Each play of the same system is a new, but repeatable, draw of its random numbers.
    rng_ = (seed ? seed : 1) * 2654435761u + plays_++ * 40503u;
    // Zero would stay zero through every shift and xor, giving the same number forever.
    if (rng_ == 0) rng_ = 1;
    time_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
    playing_ = true;
    // The limit may have been raised since Awake. Particles still alive from an earlier play are
    // kept.
    if (particles_.capacity() < static_cast<size_t>(std::max(maxParticles, 0)))
        particles_.reserve(static_cast<size_t>(maxParticles));
    // Simulate walks the bursts with a single index, so they must be in time order.
    std::sort(bursts.begin(), bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    const bool world = simulationSpace == ParticleSpace::World;
    // In local space particles stay relative to the object and WorldPosition applies the transform
    // when asked, so they follow it. In world space the transform is applied once, here.
    const Quat rot = world ? t.Rotation() : Quat::Identity();
    const Vec3 origin = world ? t.Position() : Vec3{};
    const float cosCone =
        std::cos(std::clamp(coneAngle, 0.f, 180.f) * std::numbers::pi_v<float> / 180.f);
    const size_t cap = static_cast<size_t>(std::max(maxParticles, 0));
    // Emission stops at the limit; particles beyond it are dropped, not postponed.
    for (int i = 0; i < count && particles_.size() < cap; ++i) {
        // A direction in the cone around up: cos(theta) uniform gives an even spread.
        const float cz = 1 - Random01() * (1 - cosCone);
        // The angle is measured from the axis: 0 sends everything straight up, 90 fills the upper
        // half and 180 the whole sphere. The clamp guards the root against rounding below zero.
        const float sz = std::sqrt(std::max(0.f, 1 - cz * cz));
        const float phi = Random01() * 2 * std::numbers::pi_v<float>;
        const Vec3 dir{sz * std::cos(phi), cz, sz * std::sin(phi)};
        Particle p;
        Vec3 offset{};
        if (shapeRadius > 0) {
            const Vec3 r{Random(-1, 1), Random(-1, 1), Random(-1, 1)};
            // Each axis is drawn separately, so starting points fill a cube reaching `shapeRadius`
            // from its centre along each axis.
            offset = r * shapeRadius;
        }
        p.position = origin + rot * offset;
        p.velocity = rot * dir * Random(speedMin, speedMax);
        // Size and colour divide by the lifetime, so it must not be zero.
        p.lifetime = std::max(Random(lifetimeMin, lifetimeMax), 1e-3f);
        // A `sizeRandom` of 0.2 gives factors from 0.8 to 1.2.
        p.size = 1 + sizeRandom * (Random01() * 2 - 1);
        p.spin = Random01() * 6.2831853f;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    Simulate(engine::Time::DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    // A paused game has zero delta time, which freezes the particles and draws no random numbers.
    if (dt <= 0) return;
    // Age, move and drop the dead, keeping order (older first) without moving memory around.
    const Vec3 fall{0, -kGravity * gravity * dt, 0};
    // With drag 2 and a step of 0.1 s, 0.8 of the velocity remains. Without the clamp, strong drag
    // in a long frame would turn it backwards.
    const float keep = std::max(0.f, 1 - drag * dt);
    size_t out = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + fall) * keep;
        p.position += p.velocity * dt;
        // `out` never passes `i`, so survivors slide down over the dead without overwriting unread
        // ones.
        particles_[out++] = p;
    }
    particles_.resize(out);
    // One draw per step is shared by the whole system, so its particles flicker together.
    if (flicker > 0) flickerNow_ = 1 - flicker * Random01();

    // A stopped system emits nothing, but its live particles have already moved above and so play
    // out.
    if (!playing_) return;
    const float end = time_ + dt;
    while (nextBurst_ < bursts.size() &&
           bursts[nextBurst_].time < std::min(end, duration) + 1e-6f) {
        Emit(bursts[nextBurst_].count);
        ++nextBurst_;
    }
    if (rateOverTime > 0) {
        // Only time inside the duration counts: from 0.95 with a step of 0.1 and duration 1, just
        // 0.05 s emits. At rate 20, steps of 0.03 s carry 0.6, then 1.2, which emits one and keeps
        // 0.2.
        emitCarry_ += rateOverTime * (std::min(end, duration) - std::min(time_, duration));
        // The small allowance keeps float sums such as 20 x 0.3 from coming out one short.
        const int n = static_cast<int>(emitCarry_ + 1e-3f);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
    time_ = end;
    if (time_ >= duration) {
        if (looping) {
            // Keeps the overshoot, so 2.05 in a 2 s cycle continues at 0.05. The floor keeps fmod
            // from dividing by zero.
            time_ = std::fmod(time_, std::max(duration, 1e-3f));
            nextBurst_ = 0;
            // Bursts in the part of the frame past the cycle's end fire in the next frame.
        } else {
            playing_ = false;
        }
    }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSpace::World) return p.position;
    const Transform& t = GetTransform();
    // Only position and rotation apply; the object's scale does not affect local particles.
    return t.Position() + t.Rotation() * p.position;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float u = p.age / p.lifetime;
    // From 1 to 3 at half its life, a particle with factor 1.1 measures 2.2.
    return (sizeStart + (sizeEnd - sizeStart) * u) * p.size;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = Mix(startColor, endColor, p.age / p.lifetime);
    // Alpha is left alone, so flicker dims the colour without making particles more transparent.
    if (flicker > 0) {
        c.r *= flickerNow_;
        c.g *= flickerNow_;
        c.b *= flickerNow_;
    }
    return c;
}

}  // namespace engine
