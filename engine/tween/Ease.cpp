/*
 * Turns a progress value t and an Ease into the eased progress a tween applies, and converts eases
 * to and from names. Evaluate settles the endpoints first, then picks a formula by switch, so the
 * curve helpers run only with t strictly between 0 and 1. The elastic and back curves also take
 * their shape from EaseParams. Nothing here keeps state, so calls may come in any order.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

static_assert(EnumCount<Ease>() == static_cast<size_t>(Ease::InOutBounce) + 1,
              "every ease needs a name");

constexpr float kPi = std::numbers::pi_v<float>;

float InPow(float t, int n) {
    return std::pow(t, static_cast<float>(n));
}
float OutPow(float t, int n) {
    return 1 - std::pow(1 - t, static_cast<float>(n));
}
// Both halves meet at 0.5: with n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 -
// 0.25 / 2 = 0.875.
float InOutPow(float t, int n) {
    float p = static_cast<float>(n);
    return t < 0.5f ? std::pow(2.f, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

// Four parabolas that touch 1 where they join. n equals d squared, so the first reaches 1 at t =
// 1/d; the second is centred on 1.5/d, where it dips to 0.75, and is back at 1 at 2/d. Changing
// one constant alone opens a jump between arcs.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic: a decaying sine. `s` shifts the wave so the curve passes through the endpoints.
float ElasticShift(float amplitude, float period, float& a) {
    // An amplitude below 1 is raised to 1, because asin(1 / a) has no real result there. The early
    // return matches the formula at a = 1: a period of 0.3 gives a shift of 0.075.
    a = amplitude;
    if (a < 1) {
        a = 1;
        return period / 4;
    }
    return period / (2 * kPi) * std::asin(1 / a);
}
float InElastic(float t, const EaseParams& e) {
    // A zero or negative period would break the division below, so 0.3 replaces it. ElasticShift
    // fills `a`, so it must run before the wave is computed.
    float p = e.period > 0 ? e.period : 0.3f, a;
    float s = ElasticShift(e.amplitude, p, a);
    float u = t - 1;
    return -(a * std::pow(2.f, 10 * u) * std::sin((u - s) * 2 * kPi / p));
}
float OutElastic(float t, const EaseParams& e) {
    float p = e.period > 0 ? e.period : 0.3f, a;
    float s = ElasticShift(e.amplitude, p, a);
    return a * std::pow(2.f, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}
float InOutElastic(float t, const EaseParams& e) {
    float p = e.period > 0 ? e.period : 0.45f, a;
    float s = ElasticShift(e.amplitude, p, a);
    // u runs from -1 to 1; at t = 0.5 the wave is -1, and both branches give 0.5.
    float u = 2 * t - 1;
    float wave = a * std::sin((u - s) * 2 * kPi / p);
    return u < 0 ? -0.5f * std::pow(2.f, 10 * u) * wave : 0.5f * std::pow(2.f, -10 * u) * wave + 1;
}

// Goes below 0 while t < s / (s + 1): with s = 1, t = 0.25 gives 0.03125 - 0.0625 = -0.03125.
float InBack(float t, float s) {
    return (s + 1) * t * t * t - s * t * t;
}
float OutBack(float t, float s) {
    float u = t - 1;
    return 1 + (s + 1) * u * u * u + s * u * u;
}
float InOutBack(float t, float s) {
    float k = s * 1.525f;
    float u = 2 * t;
    if (u < 1) return u * u * ((k + 1) * u - k) / 2;
    u -= 2;
    return (u * u * ((k + 1) * u + k) + 2) / 2;
}

}  // namespace

// Clamps t, not the result: back and elastic curves can leave 0 to 1. A NaN t gives 0.
float Evaluate(Ease ease, float t, const EaseParams& params) {
    // Exact endpoints whatever the curve's floating-point error, so tweens land on their values.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            return std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2
                            : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InElastic:
            return InElastic(t, params);
        case Ease::OutElastic:
            return OutElastic(t, params);
        case Ease::InOutElastic:
            return InOutElastic(t, params);
        case Ease::InBack:
            return InBack(t, params.overshoot);
        case Ease::OutBack:
            return OutBack(t, params.overshoot);
        case Ease::InOutBack:
            return InOutBack(t, params.overshoot);
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by an Ease value outside the enumerators above, which then moves linearly.
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    return ParseEnum<Ease>(name, EnumCase::Ignore);
}

// A value without a name reads as "Linear", in line with how Evaluate treats unlisted values.
std::string_view EaseName(Ease ease) {
    const std::string_view name = EnumName(ease);
    return name.empty() ? "Linear" : name;
}

}  // namespace engine
