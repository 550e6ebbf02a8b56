// Cost of the frame's interface layout on the game scene's real canvases (the HUD, settings,
// shop, level complete, boss and cursor screens, shown or hidden as at the start of level 1):
// microseconds per layout (the median of repetitions), rectangles laid out and heap allocations
// per layout, for a frame where nothing changed, one where a widget moved (the drag hand, as
// every frame of a drag), one with a new screen size (everything anchored to an edge moves), and
// for comparison every rectangle looked up by its type and laid out (RectTransform::UpdateLayout
// on each, parents first), which is what each frame did before it kept what changed.
//   build/ui_layout [--layouts N]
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
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameIdentity.h"
#include "game/core/GlobalPrefs.h"
#include "game/startup/GameBoot.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    std::function<void(int)> before;  // the change made before layout `i`
    std::function<void()> layout;
    // Rectangles each layout lays out when the canvases' own count does not see them.
    double rectsLaidOut = -1;
};

// Every rectangle, parents first, each found by its type as a layout of the whole tree does.
void LayOutWhole(const Transform& t) {
    for (const Transform* child : t.Children()) {
        if (RectTransform* rt = child->Owner()->GetComponent<RectTransform>()) rt->UpdateLayout();
        LayOutWhole(*child);
    }
}

void Run(const Case& c, int layouts) {
    constexpr int kRepetitions = 7;
    std::vector<double> perLayoutUs;
    std::uint64_t rects = 0, allocations = 0;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        const std::uint64_t before = Canvas::LayoutDone().rects;
        const AllocationScope allocs;
        double seconds = 0;
        for (int i = 0; i < layouts; ++i) {
            c.before(i);
            const auto t0 = Clock::now();
            c.layout();
            seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        perLayoutUs.push_back(seconds * 1e6 / layouts);
        rects = Canvas::LayoutDone().rects - before;
        allocations = allocs.Count();
    }
    std::sort(perLayoutUs.begin(), perLayoutUs.end());
    std::printf("%-34s %8.2f us per layout, %7.1f rects laid out, %5.2f allocations per layout\n",
                c.name, perLayoutUs[perLayoutUs.size() / 2],
                c.rectsLaidOut >= 0 ? c.rectsLaidOut : static_cast<double>(rects) / layouts,
                static_cast<double>(allocations) / layouts);
}

}  // namespace

int main(int argc, char** argv) {
    UseGameIdentity();
    int layouts = 2000;
    const engine::CommandLine line{
        "ui_layout",
        "the cost of the frame's interface layout on the game scene's canvases",
        {engine::NumberFlag("--layouts", "N", "layouts measured per case (default 2000)", layouts,
                            1, 10000000, "a number of layouts")}};
    if (auto code = engine::ExitCode(engine::ParseCommandLine(argc, argv, line))) return *code;
    Log::SetConsole(false);
    Engine engine;
    GameBoot::RegisterScenes(engine);
    Kestrelan::Tools::GlobalPrefs::CurrentLevel(0);
    Screen::SetSize(540, 960);
    engine.Scenes().LoadSceneNow(GameBoot::kGameScene);
    engine.StepFrames(60, 1.0 / 60.0);

    size_t count = 0;
    std::function<void(const Transform&)> countRects = [&](const Transform& t) {
        for (const Transform* child : t.Children()) {
            if (RectTransform::Of(*child->Owner())) ++count;
            countRects(*child);
        }
    };
    SceneObject* hand = engine.Scenes().Active().Find("CursorCanvas");
    for (const Canvas* c : Canvas::Live()) countRects(c->GetTransform());
    if (hand)
        hand = hand->GetTransform().Find("Hand") ? hand->GetTransform().Find("Hand")->Owner()
                                                 : nullptr;
    if (!hand || count == 0) {
        std::printf("ui_layout bench: the game scene's interface did not load\n");
        return 1;
    }
    std::printf("%zu rectangles under %zu live canvases, %d layouts a repetition\n", count,
                Canvas::Live().size(), layouts);

    const Case cases[] = {
        {"nothing changed", [](int) {}, [] { Canvas::ForceUpdateCanvases(); }},
        {"the drag hand moved",
         [&](int i) {
             hand->GetTransform().SetPosition({100.f + static_cast<float>(i % 50), 300, 0});
         },
         [] { Canvas::ForceUpdateCanvases(); }},
        {"a new screen size", [](int i) { Screen::SetSize(540 + (i % 2) * 60, 960); },
         [] { Canvas::ForceUpdateCanvases(); }},
        {"every rectangle, nothing changed", [](int) { Screen::SetSize(540, 960); },
         [] {
             for (Canvas* c : Canvas::Live())
                 if (c->IsRootCanvas()) LayOutWhole(c->GetTransform());
         },
         static_cast<double>(count)},
    };
    for (const Case& c : cases) Run(c, layouts);
    return 0;
}
