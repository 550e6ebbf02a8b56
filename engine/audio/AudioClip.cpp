#include "audio/AudioClip.h"

namespace engine {

REGISTER_DATA_ASSET(AudioClip);

}  // namespace engine
