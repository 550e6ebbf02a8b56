#pragma once
// The sandbox's own screen and hands, made by the sandbox world while it is edited: the clock
// bar (pause, step, 0.1x to 1x), the tools (move, turn, lift, copy, delete, freeze, clear,
// undo, redo), the joining tools (weld, hinge, motor hinge, spring, rope), save, load and play,
// and the catalogue (a tab per group, a tile per entry: drag a tile into the scene and let go
// where it should stand, on the ground or on a body). A tap in the scene selects what it hits;
// a drag with the move tool carries the selection over the ground. The camera is free: the
// right mouse button or two fingers orbit and pan, the wheel or a pinch zooms.
#include <string>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/reflect/Reflect.h"
#include "game/sandbox/SandboxCatalogue.h"
#include "game/sandbox/SandboxState.h"

class DragRigidbodyBetter;
class SandboxWorld;
namespace engine {
class Picture;
class RectTransform;
class RigidBody;
class SceneObject;
class Text;
}  // namespace engine

class SandboxHud : public engine::Component {
    COMPONENT(SandboxHud)
public:
    static void Reflect(engine::Reflector<SandboxHud>&) {}

    enum class Tool { None, Move, WeldJoin, HingeJoin, MotorJoin, SpringJoin, RopeJoin };

    /// The world it works on (its parent level's).
    engine::Ref<SandboxWorld> world;

    /// Builds the screen under this object.
    void Build();
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // What the buttons do; the bot and tests press them too.
    void SetTool(Tool tool);
    Tool CurrentTool() const { return tool_; }
    void ShowGroup(SandboxGroup group);
    SandboxGroup Group() const { return group_; }
    /// The entries whose tiles show now.
    std::vector<const SandboxEntry*> Tiles() const;
    /// Places `entry` where the screen point `screen` meets the ground or a body; its id or 0.
    int DropAt(const std::string& entry, engine::Vec2 screen);
    /// Saves the build as a creation; the message shown.
    std::string SaveCreation();
    /// The load screen: the saved creations, newest first, each opened for editing or played.
    void ShowLoadScreen(bool shown);
    /// The load screen's list rebuilt at the next frame (a creation came in meanwhile).
    void ListChanged() { listStale_ = true; }
    bool LoadScreenShown() const;
    std::string Message() const;
    void Say(const std::string& text);

    /// Orbit (degrees), pan (metres) and zoom (factor) of the free camera.
    void Orbit(float yawDegrees, float pitchDegrees);
    void Pan(engine::Vec2 metres);
    void Zoom(float factor);

private:
    engine::SceneObject* Rect(engine::SceneObject* parent, const std::string& name,
                              engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
    engine::SceneObject* MakeButton(engine::SceneObject* parent, const std::string& name,
                                    engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                                    engine::Color color, const std::string& label,
                                    std::function<void()> onClick);
    void Refresh();
    void RefreshTiles();
    void RefreshLoadScreen();
    bool OverUi(engine::Vec2 screen) const;
    bool Hit(engine::Vec2 screen, engine::Vec3& point, engine::RigidBody*& body,
             engine::SceneObject*& object) const;
    void PointerInScene();
    void CameraInput();
    void PlaceCamera();
    void PlaceMarker();

    Tool tool_ = Tool::None;
    SandboxGroup group_ = SandboxGroup::Ragdolls;
    int page_ = 0;
    engine::Ref<engine::SceneObject> root_;
    engine::Ref<engine::SceneObject> tilesRow_;
    engine::Ref<engine::SceneObject> loadScreen_;
    engine::Ref<engine::SceneObject> marker_;
    engine::Ref<engine::Text> message_;
    engine::Ref<engine::Text> status_;
    engine::Ref<engine::Text> loadNote_;
    // The load screen's last note, kept when its list is rebuilt.
    std::string note_;
    bool listStale_ = false;
    std::vector<engine::Ref<engine::SceneObject>> tiles_;
    std::vector<std::string> tileEntries_;
    std::vector<std::pair<Tool, engine::Ref<engine::Picture>>> toolPictures_;
    // The game's drags switched off while a tool is in hand.
    std::vector<engine::Ref<DragRigidbodyBetter>> heldDrags_;
    double messageUntil_ = 0;
    // Pointer gestures in the scene.
    bool pressed_ = false;
    bool dragged_ = false;
    engine::Vec2 pressAt_;
    std::string carrying_;
    // A join waits for its second body.
    engine::Ref<engine::RigidBody> joinFirst_;
    engine::Vec3 joinFirstPoint_;
    bool joinStarted_ = false;
    // Free camera about a pivot on the ground.
    engine::Vec3 pivot_{0, 0.8f, 0};
    float yaw_ = 0, pitch_ = 20, distance_ = 14;
    engine::Vec2 lastRight_;
    float lastPinch_ = 0;
    engine::Vec2 lastPinchCentre_;
};
