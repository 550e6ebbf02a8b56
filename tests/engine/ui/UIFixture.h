#pragma once
// A screen the size of the canvases' reference resolution (one canvas unit is one pixel),
// canvases and widgets placed by their lower-left corner, and the pointer driven through the
// engine's input and frame loop.
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

class UIFixture : public EngineFixture {
protected:
    static constexpr int kWidth = 1080, kHeight = 1920;

    UIFixture() { engine::Screen::SetSize(kWidth, kHeight); }
    ~UIFixture() override { engine::Screen::SetSize(540, 960); }

    engine::Canvas* MakeCanvas(std::string name = "Canvas", int sortOrder = 0) {
        engine::SceneObject* o = Create(std::move(name));
        o->AddComponent<engine::RectTransform>();
        auto* c = o->AddComponent<engine::Canvas>();
        c->referenceResolution = {float(kWidth), float(kHeight)};
        c->sortOrder = sortOrder;
        return c;
    }
    /// An object with a RectTransform whose lower-left corner is `x, y` from its parent's.
    engine::SceneObject* Panel(engine::Component* parent, std::string name, float x, float y,
                               float w, float h) {
        engine::SceneObject* o = Create(std::move(name), &parent->GetTransform());
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        return o;
    }
    template <class T = engine::Picture>
    T* Widget(engine::Component* parent, std::string name, float x, float y, float w, float h) {
        return Panel(parent, std::move(name), x, y, w, h)->AddComponent<T>();
    }

    engine::Input& In() { return GetEngine().GetInput(); }
    /// Presses the primary pointer at `p` and runs a frame.
    void Press(engine::Vec2 p) {
        In().InjectPointerDown(p);
        Frames(1);
    }
    void Move(engine::Vec2 p) {
        In().InjectPointerMove(p);
        Frames(1);
    }
    void Release(engine::Vec2 p) {
        In().InjectPointerUp(p);
        Frames(1);
    }
};

}  // namespace testing_support
