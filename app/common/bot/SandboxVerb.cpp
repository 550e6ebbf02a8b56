/*
 * Lays out one scripted run through the sandbox screen and judges it by comparing two captures of
 * the world. TryStart sets up the whole run in a single call, and its steps share results through
 * members: before_ is captured ahead of the save, saved_ takes the HUD's message, and same_ and
 * why_ hold the verdict once a build has been loaded. Summary turns these into a line of text. The
 * steps depend on their order, since the comparison needs the pause, the capture, the save and the
 * load to have happened in that sequence.
 */
#include "app/common/bot/SandboxVerb.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/sandbox/SandboxHud.h"
#include "game/sandbox/SandboxMode.h"
#include "game/sandbox/SandboxWorld.h"

namespace {

// Null means either that no sandbox is current or that nothing lies at the path, which is relative
// to the HUD's own node.
engine::SceneObject* HudWidget(engine::Engine& engine, const std::string& path) {
    SandboxWorld* w = Sandbox::Current(engine);
    if (!w) return nullptr;
    engine::Transform* t = w->GetTransform().Find("SandboxScreen/SandboxHud/" + path);
    return t ? t->Owner() : nullptr;
}

SandboxHud* Hud(engine::Engine& engine) {
    SandboxWorld* w = Sandbox::Current(engine);
    return w ? w->GetComponentInChildren<SandboxHud>() : nullptr;
}

// A missing widget, or one without a RectTransform, gives the point 1, 1 near the screen's corner,
// so a caller always has a point to use.
engine::Vec2 Centre(engine::SceneObject* o) {
    auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->ScreenRect().Center() : engine::Vec2{1, 1};
}

}  // namespace

// Needs both the world and its HUD before it commits. Until then it returns false with started_
// untouched, so it can be asked again; afterwards started_ keeps the tour from running twice.
bool SandboxVerb::TryStart(std::mt19937&) {
    if (started_ || !Sandbox::Current(engine_) || !Hud(engine_)) return false;
    started_ = true;
    Begin();
    Wait(0.3);
    const char* groups[] = {"Ragdolls", "Weapons", "Props", "ForceZones", "Fireworks", "Scenery"};
    // Drop points run across the screen as fractions of its width: 0.2, 0.32 and so on to 0.8 for
    // the sixth group. On a screen 1000 wide that is 200 to 800, which keeps the objects apart.
    float x = 0.2f;
    for (const char* g : groups) {
        PressWidget(HudWidget(engine_, std::string("Groups/Tab") + g));
        // Drag the first tile out and let go over the middle of the field.
        auto from = std::make_shared<engine::Vec2>();
        const float at = x;
        Do([this, from] {
            *from = Centre(HudWidget(engine_, "Tiles/Tile0"));
            engine_.GetInput().InjectPointerMove(*from);
            engine_.GetInput().InjectPointerDown(*from);
        });
        Do([this, at] {
            engine_.GetInput().InjectPointerMove(
                {static_cast<float>(engine::Screen::Width()) * at,
                 static_cast<float>(engine::Screen::Height()) * 0.42f});
        });
        Do([this, at] {
            engine_.GetInput().InjectPointerUp(
                {static_cast<float>(engine::Screen::Width()) * at,
                 static_cast<float>(engine::Screen::Height()) * 0.42f});
        });
        Wait(0.1);
        x += 0.12f;
    }
    // The count is everything in the world at this moment, not a tally of the drags. The selection
    // has to come before the Freeze press below.
    Do([this] {
        SandboxWorld* w = Sandbox::Current(engine_);
        placed_ = w ? static_cast<int>(w->ObjectCount()) : 0;
        // The first thing placed is selected for the freeze.
        if (w && !w->Capture().objects.empty()) w->Select(w->Capture().objects.front().id);
    });
    PressWidget(HudWidget(engine_, "Tools/Freeze"));
    PressWidget(HudWidget(engine_, "Clock/Speed0.5x"));
    Wait(1.0);
    PressWidget(HudWidget(engine_, "Clock/Speed||"));
    // Captured after the pause and before the save, so that the state compared later is the one
    // that was standing still when it was saved.
    Do([this] {
        if (SandboxWorld* w = Sandbox::Current(engine_)) before_ = w->Capture();
    });
    PressWidget(HudWidget(engine_, "Joins/Save"));
    Do([this] {
        if (SandboxHud* hud = Hud(engine_)) saved_ = hud->Message();
    });
    PressWidget(HudWidget(engine_, "Joins/Load"));
    Wait(0.5);
    Do([this] {
        // Out to the exports folder, the path said on the load screen.
        if (engine::SceneObject* out = HudWidget(engine_, "LoadScreen/Row0/Export"))
            if (auto* b = out->GetComponent<engine::Button>()) b->Press();
    });
    Wait(1.0);  // the load screen stays up a moment (for its picture)
    Do([this] {
        // The newest creation is the first row of the load screen.
        if (engine::SceneObject* edit = HudWidget(engine_, "LoadScreen/Row0/Edit"))
            if (auto* b = edit->GetComponent<engine::Button>()) b->Press();
    });
    // Values are compared with a tolerance of 0.001, and SameBuild is handed why_ to fill. If the
    // world has gone, same_ stays false and why_ says so.
    Do([this] {
        SandboxWorld* w = Sandbox::Current(engine_);
        same_ = w && Sandbox::SameBuild(before_, w->Capture(), 1e-3f, &why_);
        if (!w) why_ = "the sandbox is gone";
    });
    return true;
}

std::string SandboxVerb::Summary() const {
    if (!started_) return "sandbox tour: the sandbox never opened";
    if (!Finished()) return "sandbox tour: not finished";
    return "sandbox tour: placed " + std::to_string(placed_) + " objects, " + saved_ +
           ", loaded back: " + (same_ ? "the same build" : "DIFFERENT (" + why_ + ")");
}
