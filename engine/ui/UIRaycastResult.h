#pragma once
namespace engine {

class SceneObject;

/// One widget under a screen point: the object, its layer and its draw depth (higher is on top).
struct UIRaycastResult {
    SceneObject* gameObject = nullptr;
    int layer = 0;
    int depth = 0;
};

}  // namespace engine
