// The per-kind registry follows the live state of its components through every way they go
// live or stop: enabling, object activity, destruction, scene loads and the engine's end.
#include "engine/core/Registry.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace {

using namespace engine;

// Puts itself on the list when it goes live and takes itself off when it stops, so the list is
// right only if the engine calls these two hooks in pairs. The tests observe those calls through
// the list.
class Tracked : public Component {
public:
    void OnEnable() override { Registry<Tracked>::Add(this); }
    void OnDisable() override { Registry<Tracked>::Remove(this); }
};

using List = std::vector<Tracked*>;

TEST(RegistryTest, HoldsExactlyTheLiveComponentsInTheOrderEnabled) {
    Log::SetConsole(false);
    {
        // The inner block ends the engine before the last check; the registry is static and can
        // still be read afterwards.
        Engine engine;
        Scene& scene = engine.Scenes().Active();
        SceneObject* a = scene.CreateObject("A");
        Tracked* ta = a->AddComponent<Tracked>();
        SceneObject* b = scene.CreateObject("B");
        Tracked* tb = b->AddComponent<Tracked>();
        // Parented to B, so switching B off has to reach a component that sits one level below it.
        SceneObject* child = scene.CreateObject("Child", &b->GetTransform());
        Tracked* tc = child->AddComponent<Tracked>();
        EXPECT_EQ(Registry<Tracked>::All(), (List{ta, tb, tc}));

        ta->SetEnabled(false);
        EXPECT_EQ(Registry<Tracked>::All(), (List{tb, tc}));
        ta->SetEnabled(true);
        EXPECT_EQ(Registry<Tracked>::All(), (List{tb, tc, ta})) << "re-enabled goes last";

        b->SetActive(false);
        EXPECT_EQ(Registry<Tracked>::All(), (List{ta}))
            << "an inactive parent takes its subtree out";
        b->SetActive(true);
        // Only the number is checked here, which leaves open the order in which B and its child
        // come back.
        EXPECT_EQ(Registry<Tracked>::All().size(), 3u);

        Destroy(child);
        EXPECT_EQ(Registry<Tracked>::All().size(), 3u) << "still live until the end of the frame";
        // Destroyed objects leave at the end of a frame, so one frame is stepped before the list
        // is compared again.
        engine.StepFrames(1);
        EXPECT_EQ(Registry<Tracked>::All(), (List{ta, tb}));

        SceneObject* inactive = scene.CreateObject("Inactive");
        inactive->SetActive(false);
        // Adding a component to an inactive object must not call OnEnable, or the list would grow
        // to 3.
        inactive->AddComponent<Tracked>();
        EXPECT_EQ(Registry<Tracked>::All().size(), 2u) << "never live, never listed";
    }
    EXPECT_TRUE(Registry<Tracked>::All().empty()) << "the engine's end unloads every scene";
    Log::SetConsole(true);
}

TEST(RegistryTest, CanvasesLeaveTheLiveListWhenTheirSceneUnloads) {
    Log::SetConsole(false);
    {
        Engine engine;
        engine.Scenes().Active().CreateObject("Canvas")->AddComponent<Canvas>();
        EXPECT_EQ(Canvas::Live().size(), 1u);
        // No frame is stepped after this, so clearing the scene has to take its canvases off the
        // list at once, unlike Destroy.
        engine.Scenes().Active().Clear();
        EXPECT_TRUE(Canvas::Live().empty());
    }
    Log::SetConsole(true);
}

}  // namespace
