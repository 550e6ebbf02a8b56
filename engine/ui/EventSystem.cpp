#include "ui/EventSystem.h"

#include <algorithm>

#include "core/Engine.h"
#include "input/Input.h"
#include "scene/SceneObject.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/UIInputModule.h"

namespace engine {
namespace {
UIInputModule* Module() {
    return Engine::Exists() ? Engine::Current().GetInput().FindModule<UIInputModule>() : nullptr;
}
}  // namespace

std::vector<UIRaycastResult> EventSystem::RaycastAll(Vec2 p) {
    std::vector<UIRaycastResult> hits;
    int depth = 0;
    for (const Canvas* canvas : Canvas::ScreenCanvasesInDrawOrder()) {
        for (const Graphic* g : canvas->GraphicsInDrawOrder()) {
            const int d = depth++;
            if (!g->raycastTarget) continue;
            SceneObject* o = g->Owner();
            if (!CanvasGroup::BlocksRaycastsAt(o) || !g->ScreenRect().Contains(p)) continue;
            hits.push_back({o, o->Layer(), d});
        }
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

bool EventSystem::IsPointerOverGameObject() {
    return Engine::Exists() && !RaycastAll(Input::MousePosition()).empty();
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
