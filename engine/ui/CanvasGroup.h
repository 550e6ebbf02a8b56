#pragma once
// Fades, locks or lets the pointer through a whole branch of the interface at once. Groups
// nest: the opacity a widget is drawn with is its own times the alpha of every enabled group
// on its object and above it; it is interactable and takes rays only while every such group
// allows it.
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/tween/Fadeable.h"

namespace engine {

class CanvasGroup : public Component, public Fadeable {
    COMPONENT(CanvasGroup)
public:
    /// Opacity of the branch, 0 to 1.
    float alpha = 1;
    /// Buttons, sliders and text inputs in the branch react.
    bool interactable = true;
    /// Widgets in the branch are found by the pointer ray cast (false lets presses through).
    bool blocksRaycasts = true;

    static void Reflect(Reflector<CanvasGroup>& r);

    float Alpha() const override;
    /// Clamped to 0..1; this is what fade tweens drive.
    void SetAlpha(float value) override;

    /// Product of the alphas of the enabled groups on `object` and above it.
    static float AlphaAt(const SceneObject* object);
    /// No enabled group on `object` or above it forbids interaction.
    static bool InteractableAt(const SceneObject* object);
    /// No enabled group on `object` or above it lets rays through.
    static bool BlocksRaycastsAt(const SceneObject* object);
};

}  // namespace engine
