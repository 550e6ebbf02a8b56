#pragma once
// Puts one advert on screen shortly after start-up, for screenshots and manual checks
// (--ads demo=interstitial|rewarded|adbreak|mrec|test|consent).
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

class AdDemo : public engine::Component {
    COMPONENT(AdDemo)
public:
    /// What to show.
    std::string what;
    /// Real seconds after start-up.
    double at = 3.5;

    static void Reflect(engine::Reflector<AdDemo>&) {}
    void Update() override;

private:
    bool done_ = false;
};
