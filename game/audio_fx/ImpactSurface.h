#pragma once
// What a thing sounds like when something hits it. Ragdoll limbs (tag "Character") and the
// ground (tag "Ground") are known by their tags; everything else is a prop unless an
// ImpactSurface on its object or one above it says otherwise:
//   {"type": "ImpactSurface", "kind": "Metal"}
//   {"type": "ImpactSurface", "kind": "Metal", "quietOnBodies": true}   // a blade: its own hit
//   sound speaks
#include <cstdint>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// The kinds of impact sound, by what was hit.
enum class ImpactKind : int32_t { Ground, Prop, Body, Metal };

template <>
struct engine::EnumNames<ImpactKind> {
    static constexpr const char* names[] = {"Ground", "Prop", "Body", "Metal"};
};

/// Marks an object and everything below it (the nearest marker wins) as one kind of surface.
class ImpactSurface : public engine::Component {
    COMPONENT(ImpactSurface)
public:
    ImpactKind kind = ImpactKind::Metal;
    /// Its contacts with ragdoll limbs make no impact sound: the object plays its own hit sound
    /// on them (weapons), and two sounds for one hit would blur it.
    bool quietOnBodies = false;

    static void Reflect(engine::Reflector<ImpactSurface>& r) {
        r.Field("kind", &ImpactSurface::kind);
        r.Field("quietOnBodies", &ImpactSurface::quietOnBodies);
    }
};
