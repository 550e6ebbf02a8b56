#pragma once
// Easing curves: map linear progress 0..1 of a tween pass onto eased progress. Every curve starts
// at exactly 0 and ends at exactly 1; Back and Elastic overshoot in between.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/reflect/EnumNames.h"

namespace engine {

// clang-format off
/// Easing curve of a tween pass. Authored in JSON by name ("OutBack").
enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

/// The ease a new tween gets unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// How far Back eases overshoot by default (about 10 %).
inline constexpr float kDefaultOvershoot = 1.70158f;

/// Shape settings of the curves that take them; the defaults suit nearly every use.
struct EaseParams {
    /// Back eases: overshoot strength.
    float overshoot = kDefaultOvershoot;
    /// Elastic eases: peak height relative to the change (values under 1 count as 1).
    float amplitude = 1;
    /// Elastic eases: length of one wobble as a fraction of the pass; 0 picks 0.3 (0.45 for InOut).
    float period = 0;
};

/// Eased progress at linear progress `t` (clamped to 0..1).
float Evaluate(Ease ease, float t, const EaseParams& params = {});
/// The ease called `name` ("OutBack", case ignored), or nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
/// The name of `ease` as content writes it.
std::string_view EaseName(Ease ease);

}  // namespace engine

/// Lets authored fields of type Ease read and write names.
template <>
struct engine::EnumNames<engine::Ease> {
    // clang-format off
    static constexpr const char* names[] = {
        "Linear",
        "InSine", "OutSine", "InOutSine",
        "InQuad", "OutQuad", "InOutQuad",
        "InCubic", "OutCubic", "InOutCubic",
        "InQuart", "OutQuart", "InOutQuart",
        "InQuint", "OutQuint", "InOutQuint",
        "InExpo", "OutExpo", "InOutExpo",
        "InCirc", "OutCirc", "InOutCirc",
        "InElastic", "OutElastic", "InOutElastic",
        "InBack", "OutBack", "InOutBack",
        "InBounce", "OutBounce", "InOutBounce",
    };
    // clang-format on
};
