#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

namespace Kestrelan::Tools {

/// Shows a greeting picked at random each time it is enabled.
class RandomGreetingMsg : public engine::Component {
    COMPONENT(RandomGreetingMsg)
public:
    engine::Ref<engine::Text> txtMsg;
    std::vector<std::string> greetingMsg;

    static void Reflect(engine::Reflector<RandomGreetingMsg>& r) {
        r.Field("txtMsg", &RandomGreetingMsg::txtMsg);
        r.Field("greetingMsg", &RandomGreetingMsg::greetingMsg);
    }
    void OnEnable() override;
};

}  // namespace Kestrelan::Tools
