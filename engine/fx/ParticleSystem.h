#pragma once
// A particle emitter: bursts at set times and a steady rate, each particle with a random
// lifetime, speed and size, flying out in a cone around the object's up axis from a sphere of
// `shapeRadius`, falling with gravity, slowed by drag, and changing size and colour over its
// life. Simulated in Update on scaled game time; the same seed gives the same particles.
//
//   {"type": "ParticleSystem", "duration": 0.3, "bursts": [{"time": 0, "count": 40}],
//    "rateOverTime": 0, "speedMin": 2, "speedMax": 6, "coneAngle": 60, "gravity": 1,
//    "startColor": [1, 0.8, 0.3, 1], "endColor": [1, 0.2, 0, 0], "additive": true}
#include <cstdint>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

/// Where live particles are kept: they stay where they were emitted (World) or move with the
/// emitter (Local).
enum class ParticleSpace : int32_t { Local, World };
template <>
struct EnumNames<ParticleSpace> {
    static constexpr const char* names[] = {"Local", "World"};
};

/// `count` particles at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    static void Reflect(Reflector<ParticleBurst>& r) {
        r.Field("time", &ParticleBurst::time, FieldCheck::Between(0, 60));
        r.Field("count", &ParticleBurst::count, FieldCheck::Between(0, 10000));
    }
};

/// One live particle; positions are world or emitter-local as `simulationSpace` says.
struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;  // random scale of the size curve
    float spin = 0;  // quad rotation, radians
};

class ParticleSystem : public Component {
    COMPONENT(ParticleSystem)
public:
    /// Seconds of one cycle; bursts and rate emission happen within it.
    float duration = 1;
    /// Starts a new cycle when one ends.
    bool looping = false;
    /// Plays as soon as the object is enabled.
    bool playOnAwake = true;
    /// Particles per second while playing.
    float rateOverTime = 0;
    std::vector<ParticleBurst> bursts;
    /// Live particles never exceed this (storage is made once for it).
    int maxParticles = 500;
    float lifetimeMin = 0.5f, lifetimeMax = 1;
    float speedMin = 1, speedMax = 3;
    /// Half-angle in degrees of the cone around the object's up axis; 180 is every way.
    float coneAngle = 25;
    /// Emission from a sphere of this radius around the object.
    float shapeRadius = 0;
    /// Multiple of the world's downward 9.81 m/s².
    float gravity = 0;
    /// Fraction of speed lost per second.
    float drag = 0;
    /// World-space size at birth and at death, and the random spread around them (0..1).
    float sizeStart = 0.2f, sizeEnd = 0.1f, sizeRandom = 0.3f;
    /// Colour and alpha at birth and at death; each particle blends from one to the other.
    Color startColor = Color::White();
    Color endColor = {1, 1, 1, 0};
    /// Random brightness flicker each frame, 0..1 (sparks, electricity).
    float flicker = 0;
    /// Added light (fire, sparks, shocks) instead of covering what is behind (smoke, blood).
    bool additive = false;
    ParticleSpace simulationSpace = ParticleSpace::World;
    /// Seed of the random numbers: the same seed and frames give the same particles.
    uint32_t seed = 1;

    static void Reflect(Reflector<ParticleSystem>& r);

    /// Starts a cycle from its beginning (particles already out go on).
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles now.
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    /// Playing or with particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Live particles, valid until the next Update, Emit or Clear.
    const std::vector<Particle>& Particles() const { return particles_; }
    /// A particle's world position, size and colour as they are drawn now.
    Vec3 WorldPosition(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    /// Seconds into the current cycle.
    float Time() const { return time_; }
    /// Moves the simulation on by `dt` seconds (Update does this with the frame's scaled time).
    void Simulate(float dt);

    /// Enabled systems, for the renderer.
    static const std::vector<ParticleSystem*>& Enabled();

    ParticleSystem() = default;
    ~ParticleSystem() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float Random01();
    float Random(float lo, float hi) { return lo + (hi - lo) * Random01(); }

    std::vector<Particle> particles_;
    uint32_t rng_ = 1;
    uint32_t plays_ = 0;
    float time_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool listed_ = false;
    float flickerNow_ = 1;
};

}  // namespace engine
