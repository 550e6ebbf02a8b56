#pragma once
// The look a level asks of the renderer: its sky, haze, sunlight and ground. A level names one
// of a few authored themes; the renderer turns the theme into colours and a ground pattern.
#include "engine/core/Registry.h"
#include "engine/reflect/Reflect.h"

namespace engine {

/// The themes a level can name.
enum class Theme { Meadow, Morning, Beach, Yard, Arena, Snow, Dusk };

/// How a ground is drawn: a procedural pattern in world space, tinted by the theme.
enum class GroundPattern { Grass, Concrete, Sand, Wood, Snow };

/// What a theme looks like. Colours are display (sRGB) values.
struct ThemeLook {
    Color zenith, horizon;  // the sky from straight up to the horizon
    Color sunColor;         // sunlight, also the sun disc's colour
    float sunIntensity = 1;
    float sunPitch = 50,
          sunYaw = -30;         // where the sunlight comes from (degrees, as a light's rotation)
    Color skyFill, groundFill;  // hemisphere ambient from above and from below
    Color fog;                  // distance haze, near the horizon's colour
    float fogStart = 8, fogEnd = 40;  // metres from the eye
    float clouds = 0.4f;              // 0 a clear sky .. 1 overcast
    GroundPattern ground = GroundPattern::Grass;
    Color groundColor;  // replaces the ground material's colour
};

/// The look of `theme`.
const ThemeLook& LookOf(Theme theme);

/// A level's choice of theme, on the level's root. Levels without one get the meadow.
class LevelTheme : public Component {
    COMPONENT(LevelTheme)
public:
    Theme theme = Theme::Meadow;
    void OnEnable() override { Registry<LevelTheme>::Add(this); }
    void OnDisable() override { Registry<LevelTheme>::Remove(this); }
    static void Reflect(Reflector<LevelTheme>& r) { r.Field("theme", &LevelTheme::theme); }
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::Theme> {
    static constexpr const char* names[] = {"Meadow", "Morning", "Beach", "Yard",
                                            "Arena",  "Snow",    "Dusk"};
};
