#include "engine/render/LevelTheme.h"

#include <iterator>

namespace engine {

namespace {

constexpr Color ThemeHex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.f, static_cast<float>(rgb & 0xff) / 255.f,
            1};
}

// Indexed by Theme. Each pairs a sky with a ground and a sun that belong together; the boss's
// dusk is low, warm and long-shadowed so a boss fight reads as an event, not a dimmed level.
const ThemeLook kThemeLooks[] = {
    // Meadow: a clear noon over grass.
    {ThemeHex(0x3f7fd6), ThemeHex(0xcfe3f2), ThemeHex(0xfff4e0), 1.05f, 52, -30, ThemeHex(0x9cc2ee),
     ThemeHex(0x6f7d52), ThemeHex(0xc6dcee), 10, 45, 0.35f, GroundPattern::Grass,
     ThemeHex(0x6a8d48)},
    // Morning: a low golden sun over dewy grass.
    {ThemeHex(0x5d8fd0), ThemeHex(0xf3d9b8), ThemeHex(0xffd9a8), 1.0f, 28, 40, ThemeHex(0xa9bedf),
     ThemeHex(0x7d7350), ThemeHex(0xe8d6c0), 9, 42, 0.5f, GroundPattern::Grass, ThemeHex(0x788a46)},
    // Beach: a bright hot sky over sand.
    {ThemeHex(0x1f8fe0), ThemeHex(0xd9f1fb), ThemeHex(0xfffaf0), 1.12f, 62, -60, ThemeHex(0x9fd0f2),
     ThemeHex(0x9a8866), ThemeHex(0xd2ecf7), 12, 50, 0.2f, GroundPattern::Sand, ThemeHex(0xd6b984)},
    // Yard: a hazy city day over concrete slabs.
    {ThemeHex(0x6b8fb8), ThemeHex(0xdadfe4), ThemeHex(0xfff6ea), 0.95f, 45, 20, ThemeHex(0xaebfd2),
     ThemeHex(0x707070), ThemeHex(0xd4d9de), 8, 38, 0.65f, GroundPattern::Concrete,
     ThemeHex(0xa9a9a4)},
    // Arena: an afternoon over a wooden floor.
    {ThemeHex(0x4a86c8), ThemeHex(0xf0e2cc), ThemeHex(0xffe8c8), 1.0f, 40, -75, ThemeHex(0xa8bfdc),
     ThemeHex(0x8a6a48), ThemeHex(0xe6dccb), 9, 40, 0.3f, GroundPattern::Wood, ThemeHex(0xb47a48)},
    // Snow: a cold pale sky over snow.
    {ThemeHex(0x5f93d3), ThemeHex(0xd3e2f0), ThemeHex(0xf2f6ff), 0.8f, 38, -20, ThemeHex(0xa3bde2),
     ThemeHex(0x8f99a8), ThemeHex(0xd0dcea), 8, 36, 0.55f, GroundPattern::Snow, ThemeHex(0xc4cedb)},
    // Dusk: the boss's evening, a purple sky with a low orange sun over dark stone.
    {ThemeHex(0x2e2f66), ThemeHex(0xf29a6a), ThemeHex(0xffb070), 1.1f, 16, 25, ThemeHex(0x6a6aa8),
     ThemeHex(0x6a4a46), ThemeHex(0xe39478), 7, 34, 0.45f, GroundPattern::Concrete,
     ThemeHex(0x7a6a66)},
};

}  // namespace

const ThemeLook& LookOf(Theme theme) {
    const auto i = static_cast<size_t>(theme);
    return i < std::size(kThemeLooks) ? kThemeLooks[i] : kThemeLooks[0];
}

}  // namespace engine
