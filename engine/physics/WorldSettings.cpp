/*
 * Checks world settings against their allowed ranges and gathers the failures into one message, a
 * line each, instead of stopping at the first. Nothing is changed or clamped, so the caller must
 * not build a world from settings that fail.
 */
#include "engine/physics/WorldSettings.h"

#include <cmath>
#include <string>

namespace engine::physics {
namespace {

// std::to_string prints six decimals, so a nonzero value below about 0.0000005 shows as 0.
// Infinity and NaN contain no point and stay as they are.
std::string Number(double v) {
    std::string s = std::to_string(v);
    // 0.020000 reads better as 0.02.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        // Zero stripping stops at the point, which protects the zeros of whole numbers: 10.000000
        // becomes 10. and then 10.
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

}  // namespace

Result<void> Validate(const WorldSettings& s) {
    std::string errors;
    // Puts the line break before later entries only, so the message neither starts nor ends with
    // one.
    auto fail = [&](const char* name, double value, const char* range) {
        if (!errors.empty()) errors += '\n';
        errors += std::string("physics settings: ") + name + " is " + Number(value) +
                  "; it must be " + range;
    };
    for (int axis = 0; axis < 3; ++axis) {
        const float g = axis == 0 ? s.gravity.x : axis == 1 ? s.gravity.y : s.gravity.z;
        if (!std::isfinite(g))
            fail(axis == 0   ? "gravity.x"
                 : axis == 1 ? "gravity.y"
                             : "gravity.z",
                 g, "a finite number");
    }
    // NaN fails every comparison, so the negated form reports it where a plain fixedStep <= 0
    // would let it through. The float checks below use the same form.
    if (!(s.fixedStep > 0 && s.fixedStep <= 1))
        fail("fixedStep", s.fixedStep, "more than 0 and at most 1 second");
    if (s.solverIterations < 1) fail("solverIterations", s.solverIterations, "at least 1");
    // An enum can hold a value outside its enumerators, for instance after a cast from loaded
    // data.
    if (s.broadphase != BroadphaseKind::Dbvt && s.broadphase != BroadphaseKind::AxisSweep)
        fail("broadphase", static_cast<int>(s.broadphase), "Dbvt or AxisSweep");
    if (!(s.worldHalfExtent > 0) || !std::isfinite(s.worldHalfExtent))
        fail("worldHalfExtent", s.worldHalfExtent, "a finite length above 0");
    if (s.sweepCapacity < 1 || s.sweepCapacity > 32766)
        fail("sweepCapacity", s.sweepCapacity, "from 1 to 32766 (a 16-bit sweep's objects)");
    if (!(s.sleepLinearSpeed >= 0) || !std::isfinite(s.sleepLinearSpeed))
        fail("sleepLinearSpeed", s.sleepLinearSpeed, "a finite speed of 0 or more");
    if (!(s.sleepAngularSpeed >= 0) || !std::isfinite(s.sleepAngularSpeed))
        fail("sleepAngularSpeed", s.sleepAngularSpeed, "a finite speed of 0 or more");
    if (s.manifoldPoolSize < 1) fail("manifoldPoolSize", s.manifoldPoolSize, "at least 1");
    if (s.algorithmPoolSize < 1) fail("algorithmPoolSize", s.algorithmPoolSize, "at least 1");
    if (s.threads < 0 || s.threads > kMaxPhysicsThreads)
        fail("threads", s.threads, "from 0 (the cores less one) to 64");
    if (s.threadedAwakeBodies < 0) fail("threadedAwakeBodies", s.threadedAwakeBodies, "0 or more");
    if (errors.empty()) return Result<void>::Ok();
    return Result<void>::Fail(errors);
}

}  // namespace engine::physics
