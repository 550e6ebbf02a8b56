#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER_COMPONENT(Canvas);

void Canvas::Reflect(Reflector<Canvas>& r) {
    r.Field("renderMode", &Canvas::renderMode);
    r.Field("referenceResolution", &Canvas::referenceResolution);
    r.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    r.Field("sortOrder", &Canvas::sortOrder);
}

Vec2 Canvas::Size() const {
    if (const RectTransform* rt = RectTransform::Of(*Owner())) return rt->Rect().Size();
    return referenceResolution;
}

// For a 1600x900 screen and an 800x600 reference the ratios are 2 and 1.5: match 0 gives 2, match
// 1 gives 1.5, and 0.5 gives the square root of 3, about 1.73.
float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    // The test is negated so that NaN ends up here too, along with zero and negative sizes.
    if (!(reference.x > 0 && reference.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
    match = std::clamp(match, 0.f, 1.f);
    // The weighted geometric mean of the two ratios is the log-scale blend, exact at the ends.
    return std::pow(screen.x / reference.x, 1 - match) * std::pow(screen.y / reference.y, match);
}

float Canvas::ScaleFactor() const {
    if (!IsScreenSpace()) return 1;
    const Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    if (!(scaled_ && screen == scaledScreen_ && referenceResolution == scaledReference_ &&
          matchWidthOrHeight == scaledMatch_)) {
        scaled_ = true;
        scale_ = ScaleFor(screen, referenceResolution, matchWidthOrHeight);
        scaledScreen_ = screen;
        scaledReference_ = referenceResolution;
        scaledMatch_ = matchWidthOrHeight;
    }
    return scale_;
}

Vec2 Canvas::LiveSize() const {
    if (!IsScreenSpace()) return Size();
    // Screen size in canvas units: 1600x900 at a scale of 2 is 800x450.
    return Vec2{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())} /
           ScaleFactor();
}

// Looks only above this object, and a disabled canvas there still counts.
bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (t->Owner()->GetComponent<Canvas>()) return false;
    return true;
}

namespace {
Canvas::LayoutWork canvasLayoutWork;
}  // namespace

// Parents before children, as RectTransform::UpdateLayout of each in turn would; `parent` is the
// nearest rectangle above (null when there is none). Returns the rectangles laid out.
std::uint64_t Canvas::LayoutBelow(const Transform& t, const RectTransform::Frame* parent) {
    std::uint64_t laidOut = 0;
    for (const Transform* child : t.Children()) {
        RectTransform* rt = RectTransform::Of(*child->Owner());
        if (!rt) {
            laidOut += LayoutBelow(*child, parent);
            continue;
        }
        RectTransform::Frame own;
        if (parent) {
            laidOut += rt->LayoutIfChanged(*parent);
            own = {rt->SizeIn(parent->size), rt->pivot};
        } else {
            own = {rt->sizeDelta, rt->pivot};  // a rectangle at the top is just its size
        }
        laidOut += LayoutBelow(*child, &own);
    }
    return laidOut;
}

namespace {

// An object's own graphics precede its children's, which puts children on top. An inactive object
// or a disabled nested canvas cuts off its whole subtree.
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
    RectTransform* rt = RectTransform::Of(*Owner());
    bool moved = false;
    if (IsScreenSpace()) {
        const float s = ScaleFactor();
        const Vec2 size = LiveSize();
        Vec2 pivot{0.5f, 0.5f};
        if (rt) {
            rt->sizeDelta = size;
            pivot = rt->pivot;
        }
        Transform& t = GetTransform();
        const Vec3 at{pivot.x * Screen::Width(), pivot.y * Screen::Height(), t.Position().z};
        if (!(t.Position() == at)) {
            t.SetPosition(at);
            moved = true;
        }
        if (!(t.LocalScale() == Vec3{s, s, s})) {
            t.SetLocalScale({s, s, s});
            moved = true;
        }
    }
    // The children's frame: this canvas's placement, or (without a rectangle of its own) that of
    // the nearest rectangle above it.
    const RectTransform* top = rt ? rt : RectTransform::Above(GetTransform());
    std::uint64_t laidOut = 0;
    if (top) {
        const RectTransform::Placement p = top->Place();
        const RectTransform::Frame frame{p.size, p.pivot};
        laidOut = LayoutBelow(GetTransform(), &frame);
    } else {
        laidOut = LayoutBelow(GetTransform(), nullptr);
    }
    canvasLayoutWork.rects += laidOut;
    if (laidOut > 0 || moved) ++canvasLayoutWork.canvases;
}

Canvas::LayoutWork Canvas::LayoutDone() {
    return canvasLayoutWork;
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    GraphicsInDrawOrder(out);
    return out;
}

void Canvas::GraphicsInDrawOrder(std::vector<Graphic*>& out) const {
    CollectGraphics(*Owner(), true, out);
}

const std::vector<Canvas*>& Canvas::Live() {
    return Registry<Canvas>::All();
}

void Canvas::OnEnable() {
    Registry<Canvas>::Add(this);
    layoutPending_ = true;
}

void Canvas::LateUpdate() {
    if (!layoutPending_) return;
    // One layout per enabling; later frames return early until OnEnable sets the mark again.
    layoutPending_ = false;
    UpdateLayout();
}

void Canvas::OnDisable() {
    Registry<Canvas>::Remove(this);
}

std::vector<Canvas*> Canvas::ScreenCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    ScreenCanvasesInDrawOrder(out);
    return out;
}

void Canvas::ScreenCanvasesInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Registry<Canvas>::All())
        if (!c->IsDestroying() && c->IsScreenSpace() && c->IsRootCanvas()) {
            // Gone live since the frame's layout and not yet late-updated (first shown this
            // frame): placed before anything draws or hits it.
            if (c->layoutPending_) c->LateUpdate();
            out.push_back(c);
        }
    // Equal orders in scene order: the persistent scene first, then as the canvases were made.
    const Scene* persistent = Engine::Exists() ? &Engine::Current().Scenes().Persistent() : nullptr;
    auto after = [persistent](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder > b->sortOrder;
        const bool pa = a->Owner()->GetScene() == persistent,
                   pb = b->Owner()->GetScene() == persistent;
        return pa != pb ? pb : a->created_.value > b->created_.value;
    };
    // An insertion sort: a handful of canvases, and std::sort here would be no cheaper.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && after(out[j - 1], out[j]); --j) std::swap(out[j - 1], out[j]);
}

std::vector<Graphic*> Canvas::DrawList() {
    std::vector<Graphic*> out;
    DrawList(out);
    return out;
}

void Canvas::DrawList(std::vector<Graphic*>& out) {
    out.clear();
    // Shared by all calls, so DrawList must not run on two threads at once.
    static std::vector<Canvas*> canvases;  // reused: the front end asks every frame
    ScreenCanvasesInDrawOrder(canvases);
    for (const Canvas* c : canvases) c->GraphicsInDrawOrder(out);
}

// Lays out root canvases whether pending or not, then clears the mark so LateUpdate does not
// repeat the work.
void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : Registry<Canvas>::All())
        if (!c->IsDestroying() && c->IsRootCanvas()) {
            c->UpdateLayout();
            c->layoutPending_ = false;
        }
}

}  // namespace engine
