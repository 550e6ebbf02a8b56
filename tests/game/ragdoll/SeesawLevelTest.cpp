// The game scene with its drag wiring, playing the seesaw level: a ragdoll thrown onto the
// hit pad launches the rider, whose seat kicks it and arms the seesaw.
#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Picture.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/ragdoll/CheckHit.h"
#include "game/ragdoll/CheckRagdollSit.h"
#include "game/ragdoll/Damager.h"
#include "game/ragdoll/DragRigidbodyBetter.h"
#include "game/ragdoll/Killer.h"
#include "game/startup/GameBoot.h"
#include "game/startup/RemoteConfig.h"
#include "tests/game/ragdoll/RagdollFixture.h"
#include "tests/support/GameSceneFixture.h"

namespace {

using namespace ragdoll_test;
using Kestrelan::Tools::GlobalPrefs;

// Loads the real game scene and plays its seesaw level by injected pointer input, so the drag, the
// physics and the seat and pad scripts run together. The first test checks the references that the
// scene must have wired. The second drags one ragdoll above the hit pad, drops it, and follows the
// chain it sets off: the pad frees the right seat, the rider leaves the seat, its joints go limp
// and the plank becomes harmful. SetUp supplies the level and camera that the helpers use.
class SeesawLevelTest : public RagdollFixture {
protected:
    void SetUp() override {
        level = testing_support::LoadGameScene(GetEngine(), 6);  // the seventh level of the loop
        ASSERT_NE(level, nullptr);
        camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
    }
    // The engine goes down first, while the scene helper still holds its state; that state is
    // dropped afterwards.
    ~SeesawLevelTest() override {
        ShutDown();
        testing_support::ForgetGameScene();
    }
    // The path is relative to the level's root, as in "Seesaw/Plank", and a path that leads
    // nowhere gives null.
    engine::SceneObject* Find(std::string_view path) const {
        engine::Transform* t = level->GetTransform().Find(path);
        return t ? t->Owner() : nullptr;
    }
    // Drops the depth, as pointer input needs x and y alone.
    engine::Vec2 ScreenOf(engine::Vec3 world) const {
        engine::Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Glides the pointer in equal steps, one per frame, so that the drag sees a moving finger and
    // not a jump. With 8 frames the first step covers 1/8 of the way and the last lands exactly on
    // `screen`.
    void MoveTo(engine::Vec2 screen, int frames) {
        // Read once before the loop: each injected move changes the pointer position, and steps
        // measured from a moving start would not be equal.
        const engine::Vec2 from = engine::Input::MousePosition();
        for (int i = 1; i <= frames; ++i) {
            GetEngine().GetInput().InjectPointerMove(from + (screen - from) *
                                                                (static_cast<float>(i) / frames));
            Frames(1);
        }
    }
    Level* level = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(SeesawLevelTest, SceneWiresTheDragAndTheLevelItsProps) {
    auto* gm = GameManager::Instance.Get();
    ASSERT_NE(gm, nullptr);
    engine::SceneObject* dragObject = gm->DragRigidBetter.Get();
    ASSERT_NE(dragObject, nullptr);
    auto* drag = dragObject->GetComponent<DragRigidbodyBetter>();
    ASSERT_NE(drag, nullptr);
    ASSERT_NE(drag->SpringRenderer.Get(), nullptr);
    EXPECT_FALSE(drag->SpringRenderer->Enabled()) << "the template itself draws nothing";
    ASSERT_NE(drag->hand.Get(), nullptr);
    EXPECT_FALSE(drag->hand->GetComponent<engine::Picture>()->raycastTarget)
        << "the hand must not hide itself";
    EXPECT_EQ(drag->mainCamera.Get(), camera);
    EXPECT_EQ(drag->UILayer, engine::Layers::UI);

    EXPECT_EQ(level->playerRagdolls.size(), 2u);
    EXPECT_TRUE(level->dieOnCollision);
    EXPECT_NE(Find("SpikeBlock")->GetComponent<Damager>(), nullptr);
    EXPECT_NE(Find("Crusher")->GetComponent<Killer>(), nullptr);
    auto* seat = Find("Seesaw/Seat")->GetComponent<CheckRagdollSit>();
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->hipRigidbody.Get(),
              Find("Rider/Armature/Hips")->GetComponent<engine::RigidBody>());
    EXPECT_EQ(Find("Seesaw/HitPad")->GetComponent<CheckHit>()->rightSeat.Get(),
              Find("Seesaw/RightSeat")->GetComponent<engine::RigidBody>());
}

TEST_F(SeesawLevelTest, RagdollThrownOntoTheHitPadLaunchesTheRider) {
    auto* seat = Find("Seesaw/Seat")->GetComponent<CheckRagdollSit>();
    engine::SceneObject* plank = Find("Seesaw/Plank");
    auto* rightSeat = Find("Seesaw/RightSeat")->GetComponent<engine::RigidBody>();
    engine::Transform& thrown = Find("Ragdoll2/Armature/Hips")->GetTransform();
    engine::Transform& rider = Find("Rider/Armature/Hips")->GetTransform();
    // One second for both ragdolls to settle, so that the height taken next is a resting height.
    Frames(60);
    const float seated = rider.Position().y;
    EXPECT_GT(seated, 1.5f) << "the rider stands on the still seesaw";
    EXPECT_TRUE(rightSeat->IsKinematic());

    // Lift the other ragdoll over the hit pad and drop it in.
    GetEngine().GetInput().InjectPointerDown(ScreenOf(thrown.Position()));
    // The press needs a frame of its own, so that the ragdoll is grabbed before the pointer starts
    // to move.
    Frames(1);
    const engine::Vec3 pad = Find("Seesaw/HitPad")->GetTransform().Position();
    MoveTo(ScreenOf(pad + engine::Vec3{0, 2.5f, 0}), 40);
    // The pointer rests 2.5 m above the pad for a second, which lets the dragged body catch up and
    // stop swinging.
    Frames(60);
    // Eight frames down, against forty on the way up: the ragdoll has to strike the pad with
    // speed.
    MoveTo(ScreenOf(pad), 8);
    GetEngine().GetInput().InjectPointerUp(engine::Input::MousePosition());
    float highest = seated;
    // Waits at most two seconds and stops on the first frame that reports the exit. The checks
    // below depend on this, since the plank must still be harmless at that moment.
    for (int i = 0; i < 120 && !seat->isExit; ++i) {
        Frames(1);
        highest = std::max(highest, rider.Position().y);
    }
    EXPECT_FALSE(rightSeat->IsKinematic()) << "the pad released the seat";
    ASSERT_TRUE(seat->isExit) << "the rider left the seat fast; rose to " << highest;
    for (auto* j : Find("Rider/Armature")->GetComponentsInChildren<engine::ConfigurableJoint>())
        EXPECT_EQ(j->AngularXDrive().positionSpring, 5);
    EXPECT_EQ(plank->GetComponent<Damager>(), nullptr);
    Frames(33);  // 0.55 s
    EXPECT_NE(plank->GetComponent<Damager>(), nullptr) << "the seesaw is harmful now";
}

}  // namespace
