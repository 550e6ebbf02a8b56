// Cost of starting tweens in play: how many start (and run to their end) per second, and the heap
// allocations each start costs once the tween manager is warm. Each case keeps a steady crowd of
// short tweens alive, starting new ones as the old complete, like the HUD and the tutorial hand.
//   build/tweens [--frames N] [--per-frame K]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/AllocationCounter.h"
#include "engine/core/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameIdentity.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;

// One kind of tween to measure: RunCase calls start perFrame times a frame and prints the result
// under name.
struct Case {
    const char* name;
    // Starts one tween (or one sequence) on transform `i`.
    std::function<void(engine::Transform&, int)> start;
};

// Starts perFrame tweens and advances the tween manager once per frame, first untimed, then for
// the measured frames. Only the manager is advanced, not the whole engine, so the figures hold the
// cost of starting, updating and completing tweens and no other frame work.
void RunCase(engine::Engine& engine, std::vector<engine::Transform*>& targets, const Case& c,
             int frames, int perFrame) {
    engine::TweenManager& tweens = engine.Tweens();
    // Targets are used in rotation, and the position carries over from warm-up to timing. With 256
    // targets and 20 starts a frame, a target comes round again after about 13 frames, while a 0.3
    // s tween lasts about 18, so tweens overlap on one target.
    int next = 0;
    auto frame = [&] {
        for (int k = 0; k < perFrame; ++k) {
            c.start(*targets[static_cast<size_t>(next)], next);
            next = (next + 1) % static_cast<int>(targets.size());
        }
        tweens.Advance(kFrame, kFrame);
    };
    // These 120 frames are 2 s of tween time, well past the 0.3 s of the longest case, so tweens
    // are already completing as fast as they start.
    for (int i = 0; i < 120; ++i) frame();  // warm: the crowd reaches its steady size
    // Opened after the warm-up so that the allocations made while the crowd grows stay out of the
    // count.
    const engine::AllocationScope allocations;
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) frame();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    // Converted before multiplying, because the largest options, 1000000 frames of 10000 tweens,
    // would overflow an int.
    const double started = static_cast<double>(frames) * perFrame;
    std::printf(
        "%-26s %9.0f tweens started per second, %6.2f allocations per started tween (%zu alive)\n",
        c.name, started / seconds, static_cast<double>(allocations.Count()) / started,
        tweens.Count());
    // Tweens still running would otherwise carry over into the next case's crowd, and their
    // callbacks refer to variables of main. The advance that follows moves no time.
    engine::Tweens::KillAll();
    tweens.Advance(0, 0);
}

}  // namespace

int main(int argc, char** argv) {
    UseGameIdentity();
    int frames = 600, perFrame = 20;
    const engine::CommandLine line{
        "tweens",
        "tweens started per second and heap allocations, by kind of tween",
        {engine::NumberFlag("--frames", "N", "frames per kind (default 600)", frames, 1, 1000000,
                            "a number of frames"),
         engine::NumberFlag("--per-frame", "N", "tweens started each frame (default 20)", perFrame,
                            1, 10000, "a number of tweens")}};
    if (auto code = engine::ExitCode(engine::ParseCommandLine(argc, argv, line))) return *code;
    engine::Log::SetConsole(false);
    engine::Engine engine;
    engine::Scene& scene = engine.Scenes().Active();
    std::vector<engine::Transform*> targets;
    for (int i = 0; i < 256; ++i) targets.push_back(&scene.CreateObject("Target")->GetTransform());
    // The callbacks add to this and the exit code reads it, so their work has a visible result and
    // cannot be optimised away.
    float sink = 0;

    const std::vector<Case> cases = {
        {"move",
         [](engine::Transform& t, int i) {
             engine::Tweens::Move(t, {float(i % 7), 1, 0}, 0.3f);
         }},
        {"move + ease + complete",
         [](engine::Transform& t, int i) {
             // The callback runs about 18 frames later, so it holds a Ref and checks it instead of
             // keeping a bare reference to the transform.
             engine::Ref<engine::Transform> self(&t);
             engine::Tweens::Move(t, {0, float(i % 5), 0}, 0.3f)
                 .SetEase(engine::Ease::InOutQuad)
                 .OnComplete([self] {
                     if (engine::Transform* tr = self.Get()) tr->SetLocalScale(engine::Vec3::One());
                 });
         }},
        {"scale yoyo",
         [](engine::Transform& t, int) {
             // Two loops of 0.15 s, out and back, last 0.3 s like the plain move.
             engine::Tweens::Scale(t, 1.2f, 0.15f).SetLoops(2, engine::LoopType::Yoyo);
         }},
        {"value, wide capture",
         [&sink](engine::Transform& t, int i) {
             const float a = float(i), b = a * 2, c = a * 3;
             // The body never uses self; it only widens the capture, next to a reference and three
             // floats. For i = 2 the floats are 2, 4 and 6, so each call adds 12 times v.
             engine::Ref<engine::Transform> self(&t);
             engine::Tweens::Value(0, 1, 0.3f, [&sink, self, a, b, c](float v) {
                 sink += v * (a + b + c);
             }).SetTarget(&t);
         }},
        {"delayed call",
         [&sink](engine::Transform&, int i) {
             engine::Tweens::DelayedCall(
                 0.2f, [&sink, i] { sink += float(i); }, false);
         }},
        {"shake",
         [](engine::Transform& t, int) { engine::Tweens::ShakePosition(t, 0.3f, 0.2f, 20); }},
        {"sequence of 3 + callback",
         [&sink](engine::Transform& t, int i) {
             // The move is joined to the second scale and runs beside it, so the sequence lasts
             // 0.2 s, not 0.3 s, with the callback at its end. RunCase counts all of this as one
             // started tween, so its allocations per start cover every part.
             engine::Tweens::Sequence()
                 .Append(engine::Tweens::Scale(t, 1.1f, 0.1f))
                 .Append(engine::Tweens::Scale(t, 1.f, 0.1f))
                 .Join(engine::Tweens::LocalMoveY(t, float(i % 3), 0.1f))
                 .AppendCallback([&sink] { sink += 1; });
         }},
    };
    // The cases share the same targets, and each begins with the transforms as the previous one
    // left them.
    for (const Case& c : cases) RunCase(engine, targets, c, frames, perFrame);
    return sink < 0 ? 1 : 0;
}
