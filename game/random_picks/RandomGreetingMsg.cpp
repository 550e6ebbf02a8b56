/*
 * Draws a new greeting on each enable; without a label or any greetings the text stays as it was.
 */
#include "game/random_picks/RandomGreetingMsg.h"

#include "engine/core/Random.h"

namespace Kestrelan::Tools {

REGISTER_COMPONENT(RandomGreetingMsg);

void RandomGreetingMsg::OnEnable() {
    engine::Text* label = txtMsg.Get();
    if (!label || greetingMsg.empty()) return;
    label->text = greetingMsg[engine::Random::Range(0, static_cast<int>(greetingMsg.size()))];
}

}  // namespace Kestrelan::Tools
