#include "ui/ShineEffect.h"

namespace engine {

REGISTER_COMPONENT(ShineEffect);

}  // namespace engine
