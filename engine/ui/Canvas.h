#pragma once
// Root of a user interface.
//
// A screen-space canvas covers the whole screen. It is laid out in canvas units and scaled to
// the window the way a phone interface is: with the screen W x H pixels and the reference
// resolution Rw x Rh,
//     ScaleFactor = (W / Rw)^(1 - m) * (H / Rh)^m,   m = matchWidthOrHeight in [0, 1],
// so m = 0 keeps the reference width across the screen (the height follows the aspect),
// m = 1 keeps the reference height, and values between blend the two on a logarithmic scale
// (0.5 with a screen twice as wide and equally high as the reference scales by sqrt 2). The
// canvas then spans Screen / ScaleFactor canvas units. Each frame's layout (in the input step,
// or Canvas::ForceUpdateCanvases) writes that span into the canvas's RectTransform and puts the
// canvas's transform at its pivot in pixels with the scale factor as its scale, so the world
// position of any widget under it is its pivot in screen pixels.
//
// A layout walks the canvas's tree, hidden objects included (their transforms stay placed, as
// game code reads them), through the RectTransform each object holds, and lays out only the
// rectangles where something the last layout read has changed (see RectTransform.h): on a frame
// where nothing moved or was written it lays out none, and costs a comparison per rectangle.
//
// A world-space canvas is a flat panel in the scene: its size is its RectTransform's, one canvas
// unit is one unit of its transform, and it takes no pointer rays.
//
// Live canvases are kept in a Registry (no scene scans). Canvases draw in ascending sortOrder
// (equal orders in scene order); a canvas below another
// canvas draws with it, in hierarchy order. Disabling a Canvas hides everything below it.
#include <cstdint>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasRenderMode.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;

class Canvas : public Component {
    COMPONENT(Canvas)
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    /// The layout size the interface is designed for, in canvas units.
    Vec2 referenceResolution{1080, 1920};
    /// 0 matches the reference width, 1 the reference height (see the rule above).
    float matchWidthOrHeight = 0.5f;
    /// Higher orders draw on top and take the pointer first.
    int sortOrder = 0;

    static void Reflect(Reflector<Canvas>& r);

    /// Width and height of the canvas's RectTransform (the screen's span after a layout);
    /// `referenceResolution` without one.
    Vec2 Size() const;
    /// Pixels per canvas unit now; 1 for a world-space canvas.
    float ScaleFactor() const;
    /// The rule above for any screen and reference (1 for a reference without area).
    static float ScaleFor(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
    /// The canvas's span in canvas units now: the screen over the scale factor, or the
    /// RectTransform's size for a world-space canvas.
    Vec2 LiveSize() const;
    /// No Canvas (enabled or not) on any object above this one.
    bool IsRootCanvas() const;
    bool IsScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpace; }

    /// Writes this canvas's layout into its RectTransforms and transforms (see above).
    void UpdateLayout();
    /// The graphics this canvas draws, bottom first: depth-first, parents before children,
    /// earlier siblings before later ones; inactive objects, disabled graphics and disabled
    /// canvases below are left out.
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    /// The same, appended to `out` (no allocation once `out` has grown).
    void GraphicsInDrawOrder(std::vector<Graphic*>& out) const;

    /// Live screen-space root canvases of every loaded scene, bottom first.
    static std::vector<Canvas*> ScreenCanvasesInDrawOrder();
    /// The same into `out` (cleared first), for per-frame callers that keep a buffer.
    static void ScreenCanvasesInDrawOrder(std::vector<Canvas*>& out);
    /// Every screen-space graphic, bottom first (what the front end draws over the scene).
    static std::vector<Graphic*> DrawList();
    /// The same into `out` (cleared first).
    static void DrawList(std::vector<Graphic*>& out);
    /// Live root canvases of every loaded scene, screen-space or not, in the order enabled.
    static const std::vector<Canvas*>& Live();
    /// Lays out every live root canvas now (the frame does it each input step; a canvas that
    /// goes live during a frame is laid out in that frame's late update, or when first listed
    /// for drawing or ray casts, whichever comes first).
    static void ForceUpdateCanvases();

    /// Layout work done so far by every canvas of the process, for tests and benchmarks (take
    /// the difference over the frames you watch).
    struct LayoutWork {
        /// Canvas layouts that laid out at least one rectangle or moved the canvas itself.
        std::uint64_t canvases = 0;
        /// Rectangles laid out.
        std::uint64_t rects = 0;
    };
    static LayoutWork LayoutDone();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // Lays out the rectangles below `t` whose inputs changed; returns how many.
    static std::uint64_t LayoutBelow(const Transform& t, const RectTransform::Frame* parent);

    CreationOrder created_;       // scene order among equal sort orders
    bool layoutPending_ = false;  // went live since the last input step's layout
    // The scale factor and what it was computed from (two pow calls a frame saved).
    mutable bool scaled_ = false;
    mutable Vec2 scaledScreen_, scaledReference_;
    mutable float scaledMatch_ = 0, scale_ = 1;
};

}  // namespace engine
