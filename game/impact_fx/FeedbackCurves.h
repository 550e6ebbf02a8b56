#pragma once
// The impact feedback's numbers, apart from the scene: how much dust a hit raises, how a screen
// shake fades, and how several shakes at once combine.
#include <array>

namespace impact_fx {

/// Hardness below which a ground impact raises no dust: a pile settling touches the ground
/// all the time, and dust for every touch would be a fog (and cost a screen of blending).
inline constexpr float kFaintestDust = 0.15f;
/// Dust puffs a ground impact raises for its hardness (0..1, ImpactSounds::Hardness): none
/// below kFaintestDust, then rising with the square root so middling hits already show, up to
/// `most`.
int DustCount(float hardness, int most = 10);

/// A shake's strength `t` seconds after it started: `peak` at once, easing out to nothing at
/// `duration` (quadratically, so it ends without a jolt); 0 before it and after.
float ShakeStrength(float t, float peak, float duration);

/// The shakes running now; their strength together is the strongest one (a weak shake never
/// cuts a blast short, and a pile of hits does not add up to a storm).
class ShakeMix {
public:
    static constexpr int kMax = 4;
    /// Starts a shake at `now` (seconds); the weakest one left makes room when all are busy.
    void Start(double now, float peak, float duration);
    float At(double now) const;
    void Clear() { count_ = 0; }

private:
    struct Shake {
        double start = 0;
        float peak = 0, duration = 0;
    };
    std::array<Shake, kMax> shakes_{};
    int count_ = 0;
};

}  // namespace impact_fx
