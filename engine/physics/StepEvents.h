#pragma once
#include <vector>

#include "engine/physics/ContactPair.h"
#include "engine/physics/ContactPoint.h"
#include "engine/physics/JointBreak.h"

namespace engine::physics {

/// What the last step produced, valid until the next step. Every list is sorted by the creation
/// order of the objects involved, so two identical runs report identically.
struct StepEvents {
    std::vector<ContactPair> contactEnter;
    std::vector<ContactPair> contactStay;
    /// Pairs that stopped touching; pairs whose collider was destroyed are dropped silently.
    std::vector<ContactPair> contactExit;
    std::vector<ContactPair> triggerEnter;
    std::vector<ContactPair> triggerStay;
    std::vector<ContactPair> triggerExit;
    /// Points of the enter and stay pairs above.
    std::vector<ContactPoint> points;
    /// Joints that broke, in joint creation order.
    std::vector<JointBreak> jointBreaks;
};

}  // namespace engine::physics
