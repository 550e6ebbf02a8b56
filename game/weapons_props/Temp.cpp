/*
 * Creates a cube with a box collider and a mesh renderer when mouse button 0 goes down.
 */
#include "game/weapons_props/Temp.h"

#include "engine/input/Input.h"
#include "engine/physics/components/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

REGISTER_COMPONENT(Temp);

void Temp::Update() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    engine::Camera* cam = engine::Camera::Main();
    // Without a main camera the pointer cannot be mapped into the world, so no cube is made.
    if (!cam) return;
    const engine::Vec2 p = engine::Input::MousePosition();
    engine::SceneObject* cube = Owner()->GetScene()->CreateObject("Cube");
    cube->GetTransform().SetPosition(cam->ScreenToWorldPoint({p.x, p.y, 0}));
    cube->AddComponent<engine::BoxCollider>();
    cube->AddComponent<engine::MeshRenderer>();
}
