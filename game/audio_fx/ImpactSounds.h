#pragma once
// Impact sounds from the physics contacts of the scene: every new contact whose impulse passes
// `minImpulse` is a candidate; what was hit picks the sound (the ground, a prop, another body,
// metal: see ImpactSurface), the impulse its volume and pitch, and the main camera its stereo
// pan (where it is in the view) and its distance fade. ImpactLimiter keeps a pile from roaring,
// and impacts sounding together share their loudness (n of them are sqrt(n) times one).
//
// It plays on its own small set of voices, beside the sounds controller's one-shot pool, and it
// honours the same switches: nothing plays while the Sound setting is 0 or the controller's
// SoundEffects is off. Clips, volumes and pitches of the ground, prop and body sounds come from
// their sound types' rows in the catalogue; metal has a clip of its own, as no sound type names
// it. Main thread only; hearing a step allocates nothing.
#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/audio_fx/ImpactLimiter.h"
#include "game/audio_fx/ImpactSurface.h"
#include "game/audio_fx/SoundType.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine

class ImpactSounds : public engine::Component {
    COMPONENT(ImpactSounds)
public:
    /// Most voices it may own.
    static constexpr int kMaxVoices = 16;

    SoundType groundSound = SoundType::GroundHit;
    SoundType propSound = SoundType::ObstaclesHit;
    SoundType bodySound = SoundType::BloodSplash;
    engine::Ref<engine::AudioClip> metalClip;
    float metalVolume = 0.8f;

    /// Impulse (newton-seconds: the closing speed along the contact normal times the pair's
    /// reduced mass) below which a contact is silent, and at which it is heard at full volume.
    float minImpulse = 3;
    float fullImpulse = 250;
    /// Volume share of the softest impact heard (the hardest plays at its row's volume).
    float softestVolume = 0.15f;
    /// Pitch factor of the softest and of the hardest impact.
    float softPitch = 0.9f;
    float hardPitch = 1.12f;

    /// Impacts heard at once, and the seconds in which the budget comes back (see ImpactLimiter).
    int maxImpacts = 6;
    float window = 0.25f;
    float bodyInterval = 0.2f;
    /// Voices of its own; a new impact takes a free one or the quietest that is quieter.
    int voices = 8;

    /// Up to this distance from the camera (metres) an impact is heard at its full volume;
    /// beyond, it falls off as referenceDistance / (referenceDistance + rolloff * (d -
    /// referenceDistance)).
    float referenceDistance = 8;
    float rolloff = 1;
    /// Pan at the edges of the view (0: everything in the middle, 1: hard left and right).
    float panWidth = 0.8f;

    static void Reflect(engine::Reflector<ImpactSounds>& r);

    void Awake() override;
    /// Hears the step that has just run (a frame's earlier steps are heard before the next).
    void FixedUpdate() override;
    void Update() override;

    /// Hears the contacts of the scene's last physics step, once per step (benches call it
    /// directly, with the component disabled).
    void Hear();

    /// 0 below `minImpulse`, rising to 1 at `fullImpulse` (on a log scale: a hit twice as hard
    /// is always the same step louder).
    static float Hardness(float impulse, float minImpulse, float fullImpulse);
    /// Where a sound at `point` sits for the listener at `camera` (none: centred and unfaded).
    struct Placement {
        float pan = 0;
        float gain = 1;
    };
    static Placement Place(const engine::Camera* camera, engine::Vec3 point,
                           float referenceDistance, float rolloff, float panWidth);
    /// What a collider sounds like when hit, and whether it keeps quiet against bodies.
    static ImpactKind KindOf(const engine::Collider& collider, bool* quietOnBodies = nullptr);

    /// Who else follows the impacts chosen in each step (the impact feedback's dust, sparks and
    /// flashes): called with each chosen impact and its hardness, whether or not it is heard
    /// (the sound switches do not apply). One listener; null for none.
    using ImpactListener = void (*)(void* context, const ImpactLimiter::Impact& impact,
                                    float hardness);
    void SetListener(ImpactListener listener, void* context) {
        listener_ = listener;
        listenerContext_ = context;
    }

    /// Impacts played since creation (tests, benches).
    int ImpactsPlayed() const { return played_; }
    /// The voice sources (tests).
    int VoiceCount() const { return voiceCount_; }
    engine::AudioSource* Voice(int i) const { return voices_[static_cast<size_t>(i)].Get(); }

private:
    // `share`: the part of its loudness left to it by the impacts sounding with it.
    bool PlayImpact(const ImpactLimiter::Impact& impact, const engine::Camera* camera, float share);
    engine::AudioSource* TakeVoice(float volume);

    ImpactLimiter limiter_;
    std::array<engine::Ref<engine::AudioSource>, kMaxVoices> voices_{};
    int voiceCount_ = 0;
    uint64_t heardStep_ = 0;
    int played_ = 0;
    ImpactListener listener_ = nullptr;
    void* listenerContext_ = nullptr;
};
