#pragma once
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Keeps a screen's rectangle (stretched over its canvas) out of the strip the advert banner
/// takes at the bottom of the screen, so no button of the screen sits under the banner. Put it
/// on the root of each screen; the dim behind a dialog ends at the banner too, which the banner
/// covers anyway.
class SafeArea : public engine::Component {
    COMPONENT(SafeArea)
public:
    static void Reflect(engine::Reflector<SafeArea>&) {}

    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    /// Sets the rectangle for the banner as it is now.
    void Apply();
    /// Share of the screen's height at the bottom that the banner covers now (0 without one).
    static float BottomShare();
};
