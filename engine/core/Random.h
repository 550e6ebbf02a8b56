#pragma once
// The engine's shared random generator: every random pick of game content draws from it, so a
// fixed seed replays a game. Seeded with 0 until InitState is called.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    Random() = delete;
    static void InitState(uint32_t seed) { Engine().seed(seed); }
    /// A float in [min, max].
    static float Range(float min, float max) {
        if (!(max > min)) return min;
        return std::uniform_real_distribution<float>(min, max)(Engine());
    }
    /// A whole number in [min, max) (min when the range is empty).
    static int Range(int min, int max) {
        if (max <= min + 1) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(Engine());
    }
    /// A float in [0, 1].
    static float Value() { return Range(0.f, 1.f); }

private:
    static std::mt19937& Engine() {
        static std::mt19937 engine{0};
        return engine;
    }
};

}  // namespace engine
