/*
 * Hides the whole list, then shows one drawn slot; if that slot is null, all the objects stay
 * hidden.
 */
#include "game/random_picks/RandomObj.h"

#include "engine/core/Random.h"
#include "engine/scene/SceneObject.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(RandomObj);

void RandomObj::Start() {
    if (objs.empty()) return;
    for (auto& o : objs)
        if (o) o->SetActive(false);
    if (auto* pick = objs[engine::Random::Range(0, static_cast<int>(objs.size()))].Get())
        pick->SetActive(true);
}

}  // namespace Kestrelan::Tools
