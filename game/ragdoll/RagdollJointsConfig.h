#pragma once
#include <string>

#include "engine/reflect/Reflect.h"

/// How much one joint is stiffened and weighed down while its ragdoll is held tightly.
struct RagdollJointsConfig {
    /// Label for designers; the entry's position in its list decides which joint it belongs to.
    std::string jointName;
    /// Added to both angular position springs while tightly bound.
    float angularDriveValue = 100;
    /// Added to the limb's mass while tightly bound.
    float massValue = 0;

    static void Reflect(engine::Reflector<RagdollJointsConfig>& r) {
        r.Field("jointName", &RagdollJointsConfig::jointName);
        // Added while held and taken off again on release: a negative amount would leave a
        // spring or a mass below zero in between.
        r.Field("angularDriveValue", &RagdollJointsConfig::angularDriveValue,
                engine::FieldCheck::Between(0, 1e6));
        r.Field("massValue", &RagdollJointsConfig::massValue, engine::FieldCheck::Between(0, 1000));
    }
};
