#include "engine/ui/ShineEffect.h"

namespace engine {

REGISTER_COMPONENT(ShineEffect);

}  // namespace engine
