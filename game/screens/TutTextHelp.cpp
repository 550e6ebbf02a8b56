#include "game/screens/TutTextHelp.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"

REGISTER_COMPONENT(TutTextHelp);

void TutTextHelp::Reflect(engine::Reflector<TutTextHelp>& r) {
    r.Field("txtIns", &TutTextHelp::txtIns);
    r.Field("instruction", &TutTextHelp::instruction);
    r.Field("txtDist", &TutTextHelp::txtDist);
}

void TutTextHelp::Awake() {
    Init();
}

void TutTextHelp::Init() {
    camMain = engine::Camera::Main();
    canvasTut = GetComponentInChildren<engine::Canvas>(true);
    // The hint is laid out on a screen canvas; the camera and plane distance are kept for a
    // camera-space canvas, which the interface model draws as screen space.
    if (engine::Text* t = txtIns.Get(); t && !instruction.empty()) t->text = instruction;
}

void TutTextHelp::OnEnable() {
    EventManager::OnDragging.Subscribe(this, &TutTextHelp::OnDrag);
}

void TutTextHelp::OnDisable() {
    EventManager::OnDragging.Unsubscribe(this, &TutTextHelp::OnDrag);
}

void TutTextHelp::Update() {
    if (engine::Input::GetMouseButtonDown(0)) OnDrag(nullptr);
}

void TutTextHelp::OnDrag(engine::RigidBody*) {
    Owner()->SetActive(false);
}
