#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "platform/Screen.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(Canvas);

void Canvas::Reflect(Reflector<Canvas>& r) {
    r.Field("renderMode", &Canvas::renderMode);
    r.Field("referenceResolution", &Canvas::referenceResolution);
    r.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    r.Field("sortOrder", &Canvas::sortOrder);
}

Vec2 Canvas::Size() const {
    if (const RectTransform* rt = GetComponent<RectTransform>()) return rt->Rect().Size();
    return referenceResolution;
}

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (!(reference.x > 0 && reference.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
    match = std::clamp(match, 0.f, 1.f);
    // The weighted geometric mean of the two ratios is the log-scale blend, exact at the ends.
    return std::pow(screen.x / reference.x, 1 - match) * std::pow(screen.y / reference.y, match);
}

float Canvas::ScaleFactor() const {
    if (!IsScreenSpace()) return 1;
    return ScaleFor({static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())},
                    referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::LiveSize() const {
    if (!IsScreenSpace()) return Size();
    return Vec2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())} /
           ScaleFactor();
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (t->Owner()->GetComponent<Canvas>()) return false;
    return true;
}

namespace {
void LayoutBelow(Transform& t) {
    for (Transform* child : t.Children()) {
        if (RectTransform* rt = child->Owner()->GetComponent<RectTransform>()) rt->UpdateLayout();
        LayoutBelow(*child);
    }
}

void CollectGraphics(const SceneObject& o, bool isRoot, std::vector<Graphic*>& out) {
    if (!o.ActiveInHierarchy()) return;
    if (!isRoot)
        if (const Canvas* nested = o.GetComponent<Canvas>(); nested && !nested->Enabled()) return;
    for (const auto& c : o.Components())
        if (auto* g = dynamic_cast<Graphic*>(c.get());
            g && g->IsActiveAndEnabled() && !g->IsDestroying())
            out.push_back(g);
    for (const Transform* child : o.GetTransform().Children())
        CollectGraphics(*child->Owner(), false, out);
}
}  // namespace

void Canvas::UpdateLayout() {
    if (!IsRootCanvas()) return;  // laid out with its root
    if (IsScreenSpace()) {
        const float s = ScaleFactor();
        const Vec2 size = LiveSize();
        Vec2 pivot{0.5f, 0.5f};
        if (RectTransform* rt = GetComponent<RectTransform>()) {
            rt->sizeDelta = size;
            pivot = rt->pivot;
        }
        Transform& t = GetTransform();
        const Vec3 at{pivot.x * Screen::Width(), pivot.y * Screen::Height(), t.Position().z};
        if (!(t.Position() == at)) t.SetPosition(at);
        if (!(t.LocalScale() == Vec3{s, s, s})) t.SetLocalScale({s, s, s});
    }
    LayoutBelow(GetTransform());
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    CollectGraphics(*Owner(), true, out);
    return out;
}

std::vector<Canvas*> Canvas::ScreenCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    if (!Engine::Exists()) return out;
    Engine::Current().Scenes().ForEach([&](Scene& s) {
        for (Canvas* c : s.FindObjectsOfType<Canvas>())
            if (c->IsScreenSpace() && c->IsRootCanvas()) out.push_back(c);
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

std::vector<Graphic*> Canvas::DrawList() {
    std::vector<Graphic*> out;
    for (const Canvas* c : ScreenCanvasesInDrawOrder()) {
        std::vector<Graphic*> part = c->GraphicsInDrawOrder();
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

void Canvas::ForceUpdateCanvases() {
    if (!Engine::Exists()) return;
    Engine::Current().Scenes().ForEach([](Scene& s) {
        for (Canvas* c : s.FindObjectsOfType<Canvas>(true))
            if (c->IsRootCanvas()) c->UpdateLayout();
    });
}

}  // namespace engine
