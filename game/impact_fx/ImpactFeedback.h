#pragma once
// The themed look's own feedback on impacts, beside the specified hit effects: dust from the
// ground where a body lands (more for a harder hit), sparks off metal, a short screen shake on
// a TNT blast and on hard hits, and a brief flash on a limb that is hit hard. It follows the
// impacts the impact sounds choose (ImpactSounds' classification by surface and impulse), so what
// is seen and what is heard agree. Nothing here changes what the game does: it only draws and
// moves the camera by a few centimetres. Off unless the app turns it on (`--look basic` and the
// headless runs leave it off).
#include <array>

#include "engine/core/Object.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/audio_fx/ImpactLimiter.h"
#include "game/impact_fx/FeedbackCurves.h"

namespace engine {
class CameraNoise;
class Collider;
class ParticleSystem;
class SkinnedMeshRenderer;
}  // namespace engine
class ImpactSounds;

class ImpactFeedback : public engine::Component {
    COMPONENT(ImpactFeedback)
public:
    /// Whether any feedback plays (the app's look decides; off by default).
    static void SetOn(bool on) { on_ = on; }
    static bool On() { return on_; }
    /// A TNT blast at `point`: the strongest shake.
    static void Blast(engine::Vec3 point);

    /// Hardness (0..1) from which a hit shakes the screen and flashes its limb.
    float shakeHardness = 0.7f;
    float flashHardness = 0.35f;
    /// Shake strengths (in the camera noise's gain: 1 is 2 cm) and lengths in seconds.
    float hitShake = 1.2f, hitShakeSeconds = 0.25f;
    float blastShake = 4.f, blastShakeSeconds = 0.55f;
    float flashSeconds = 0.16f;
    int mostDust = 10, mostSparks = 12;
    engine::Color dustColor{0.78f, 0.72f, 0.62f, 0.5f};

    static void Reflect(engine::Reflector<ImpactFeedback>& r);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Takes one impact the impact sounds chose (public for tests and benches).
    void OnImpact(const ImpactLimiter::Impact& impact, float hardness);
    /// Shakes now running (tests).
    float ShakeNow() const;

private:
    static void Heard(void* self, const ImpactLimiter::Impact& impact, float hardness);
    void Flash(engine::Collider* limb);
    engine::CameraNoise* Noise() const;

    static inline bool on_ = false;
    static inline ImpactFeedback* live_ = nullptr;
    engine::Ref<ImpactSounds> sounds_;
    engine::Ref<engine::ParticleSystem> dust_, sparks_;
    engine::Ref<engine::CameraNoise> shaken_;
    impact_fx::ShakeMix shakes_;
    struct Flashing {
        engine::Ref<engine::SkinnedMeshRenderer> renderer;
        int part = -1;
        float left = 0;
    };
    std::array<Flashing, 12> flashes_{};
};
