#pragma once
// Shrinks its object (uniformly, never above 1) so its rectangle fits inside its parent's
// rectangle less a margin: dialogs laid out for a portrait phone still fit a landscape or a
// small screen. Runs when enabled and every late update.
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class ScaleToFit : public Component {
    COMPONENT(ScaleToFit)
public:
    /// Space kept free on every side, canvas units.
    float margin = 40;

    static void Reflect(Reflector<ScaleToFit>& r) { r.Field("margin", &ScaleToFit::margin); }

    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }
    /// The scale it sets now.
    float Fit();
};

/// Gives its RectTransform other anchors while the screen is wider than tall, so a panel can sit
/// beside the play field in landscape instead of under it.
class OrientationAnchors : public Component {
    COMPONENT(OrientationAnchors)
public:
    Vec2 landscapeAnchorMin{0, 0};
    Vec2 landscapeAnchorMax{1, 1};

    static void Reflect(Reflector<OrientationAnchors>& r) {
        r.Field("landscapeAnchorMin", &OrientationAnchors::landscapeAnchorMin);
        r.Field("landscapeAnchorMax", &OrientationAnchors::landscapeAnchorMax);
    }

    void Awake() override;
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();

private:
    Vec2 portraitMin_, portraitMax_;
};

}  // namespace engine
