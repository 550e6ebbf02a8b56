#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Shows `obj` only while an interstitial may be shown (the pacing query, each frame).
class CheckForAd : public engine::Component {
    COMPONENT(CheckForAd)
public:
    engine::Ref<engine::SceneObject> obj;
    /// The last answer.
    bool canShowAd = false;

    static void Reflect(engine::Reflector<CheckForAd>& r) { r.Field("obj", &CheckForAd::obj); }

    void Update() override;
};
