/*
 * Rotates 2D vectors, words a flag as coloured text and does Euler-angle arithmetic in degrees.
 * The relative-angle functions build on one another: directions become Euler angles, which are
 * then wrapped, subtracted and wrapped again. No state is kept between calls.
 */
#include "game/helpers/VectorExtensions.h"

#include <cmath>
#include <numbers>

#include "engine/math/Quat.h"

namespace Kestrelan::Tools {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

Vec2 VectorExtensions::Rotate(Vec2 vector, float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.f;
    float c = std::cos(r), s = std::sin(r);
    return {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

std::string VectorExtensions::ToStringColor(bool value) {
    return value ? "<color=green>YES</color>" : "<color=red>NO</color>";
}

Vec3 VectorExtensions::NormalizeAngle(Vec3 eulerAngle) {
    auto one = [](float a) {
        if (a > 180) return a - 360;
        if (a < -180) return a + 360;
        return a;
    };
    return {one(eulerAngle.x), one(eulerAngle.y), one(eulerAngle.z)};
}

float VectorExtensions::ClampAngle(float angle, float min, float max) {
    // The same result as stepping by 360 until inside [-360, 360], without looping forever on
    // huge or infinite input: a multiple of 360 lands on +-360, as the stepping would.
    if (std::isfinite(angle) && std::fabs(angle) > 360) {
        // 725 becomes 5, while 720 leaves remainder 0 and becomes 360; copysign keeps the side, so
        // -720 gives -360.
        float r = std::fmod(angle, 360.f);
        angle = r == 0 ? std::copysign(360.f, angle) : r;
    }
    // NaN fails both comparisons and comes back unchanged.
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

Vec3 VectorExtensions::AngleFormOtherEuler(Vec3 eulerA, Vec3 eulerB) {
    // The outer pass is needed because two wrapped angles can differ by up to 360: from -170 to
    // 170 is 340, which becomes -20, the short way round.
    return NormalizeAngle(NormalizeAngle(eulerB) - NormalizeAngle(eulerA));
}

Vec3 VectorExtensions::AngleFormOtherDirection(Vec3 directionA, Vec3 directionB) {
    // A near-zero direction has no heading; the overload taking `up` makes no such check.
    if (directionA.Length() < 0.00001f || directionB.Length() < 0.00001f) return Vec3::Zero();
    return AngleFormOtherDirection(directionA, directionB, Vec3::Up());
}

Vec3 VectorExtensions::AngleFormOtherDirection(Vec3 directionA, Vec3 directionB, Vec3 up) {
    Vec3 a = Quat::LookRotation(directionA, up).EulerAngles();
    Vec3 b = Quat::LookRotation(directionB, up).EulerAngles();
    return AngleFormOtherEuler(a, b);
}

}  // namespace Kestrelan::Tools
