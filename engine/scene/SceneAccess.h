#pragma once
// Engine-internal access to scene internals for the asset loader and cloning. Not for game code.
#include "engine/scene/Scene.h"

namespace engine {

struct SceneAccess {
    static void SetAssembling(SceneObject* o, bool on) { o->assembling_ = on; }
    static bool Assembling(const SceneObject* o) { return o->assembling_; }
    static void SetAssemblingTree(SceneObject* o, bool on) {
        o->assembling_ = on;
        for (Transform* c : o->GetTransform().Children()) SetAssemblingTree(c->Owner(), on);
    }
    static void RefreshTree(SceneObject* o) { o->RefreshActiveTree(); }
    static void SetActiveFlag(SceneObject* o, bool active) { o->activeSelf_ = active; }
    static void SetEnabledFlag(Component* c, bool enabled) { c->enabled_ = enabled; }
};

}  // namespace engine
