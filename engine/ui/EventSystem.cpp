/*
 * Casts a screen point against the graphics of the screen canvases, and passes selection on to the
 * input module, which holds it. The cast walks in draw order, bottom first, and reverses the hits
 * at the end so that the topmost comes first. Without an engine or an input module, the selection
 * calls do nothing or return null.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIInputModule.h"

namespace engine {
namespace {
UIInputModule* Module() {
    return Engine::Exists() ? Engine::Current().GetInput().FindModule<UIInputModule>() : nullptr;
}
}  // namespace

std::vector<UIRaycastResult> EventSystem::RaycastAll(Vec2 p) {
    std::vector<UIRaycastResult> hits;
    RaycastAll(p, hits);
    return hits;
}

void EventSystem::RaycastAll(Vec2 p, std::vector<UIRaycastResult>& hits) {
    hits.clear();
    // Reused between calls: the pointer is cast every frame it is held.
    static std::vector<Canvas*> canvases;
    static std::vector<Graphic*> graphics;
    Canvas::ScreenCanvasesInDrawOrder(canvases);
    int depth = 0;
    for (const Canvas* canvas : canvases) {
        // GraphicsInDrawOrder appends, so without this the graphics of earlier canvases would be
        // tested again.
        graphics.clear();
        canvas->GraphicsInDrawOrder(graphics);
        for (const Graphic* g : graphics) {
            // Counted before the filters and across canvases, so depth is a place in the whole
            // draw order: if the second of three graphics is no target, the others still get 0 and
            // 2.
            const int d = depth++;
            if (!g->raycastTarget) continue;
            SceneObject* o = g->Owner();
            if (!CanvasGroup::BlocksRaycastsAt(o) || !g->ScreenRect().Contains(p)) continue;
            hits.push_back({o, o->Layer(), d});
        }
    }
    std::reverse(hits.begin(), hits.end());
}

bool EventSystem::IsPointerOverGameObject() {
    if (!Engine::Exists()) return false;
    static std::vector<UIRaycastResult> hits;
    RaycastAll(Input::MousePosition(), hits);
    return !hits.empty();
}

Selectable* EventSystem::CurrentSelected() {
    UIInputModule* m = Module();
    return m ? m->Selected() : nullptr;
}

void EventSystem::SetSelected(Selectable* s) {
    if (UIInputModule* m = Module()) m->Select(s);
}

void EventSystem::DropSelection(const Selectable* s) {
    if (UIInputModule* m = Module()) m->Drop(s);
}

}  // namespace engine
