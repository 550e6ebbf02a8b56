#pragma once
// A text label of the user interface.
#include <string>

#include "reflect/Reflect.h"
#include "scene/Component.h"

namespace engine {

class Text : public Component {
    COMPONENT(Text)
public:
    /// What the label shows.
    std::string text;

    static void Reflect(Reflector<Text>& r) { r.Field("text", &Text::text); }
};

}  // namespace engine
