// The single-instance base: finding, creating, refusing duplicates, surviving scene loads.
#include "game/helpers/Singleton.h"

#include "engine/assets/AssetDatabase.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;
using Kestrelan::Tools::Singleton;

// A minimal service following the pattern a derived singleton needs: call RegisterInstance first
// and do its own setup only if that returns true, since false means another instance already holds
// the place.
class TestService : public Singleton<TestService> {
    COMPONENT(TestService)
public:
    int kept = 0;  // how often this instance's own creation step ran past the base one
    static void Reflect(Reflector<TestService>& r) { ReflectSingleton(r); }
    void Awake() override {
        if (!RegisterInstance()) return;
        ++kept;
    }
};
REGISTER_COMPONENT(TestService);

// Asks for the service from its own creation step, as early as anything can.
class EarlyAsker : public Component {
    COMPONENT(EarlyAsker)
public:
    TestService* got = nullptr;
    void Awake() override { got = TestService::Ins(); }
};
REGISTER_COMPONENT(EarlyAsker);

class SingletonTest : public testing_support::EngineFixture {
protected:
    // Counts across all loaded scenes and skips objects already marked for destruction. An
    // instance that Ins has to create is named after its type, so counting "TestService" reveals
    // whether one was made.
    int ObjectsNamed(const std::string& name) {
        int n = 0;
        GetEngine().Scenes().ForEach([&](Scene& s) {
            for (SceneObject* o : s.Objects())
                if (o->Name() == name && !o->IsDestroying()) ++n;
        });
        return n;
    }
    SceneObject* Instance(const char* text) {
        auto r = GetEngine().Assets().PrefabFromText(text, "Service.json");
        // EXPECT does not stop the test, so a failed load returns null and callers assert on the
        // result.
        EXPECT_TRUE(r) << r.error();
        return r ? Instantiate(r.value()) : nullptr;
    }
    void ReloadScene() {
        auto& scenes = GetEngine().Scenes();
        // Added on the first call only; later calls load the same empty scene again.
        if (scenes.BuildSceneCount() == 0)
            scenes.AddBuildScene("Empty", [](Scene&) { return true; });
        scenes.LoadSceneNow(0);
    }
};

TEST_F(SingletonTest, InsCreatesOneObjectNamedAfterTheType) {
    TestService* first = TestService::Ins();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Owner()->Name(), "TestService");
    EXPECT_EQ(TestService::Ins(), first);
    EXPECT_EQ(ObjectsNamed("TestService"), 1);
    EXPECT_EQ(first->kept, 1);
}

TEST_F(SingletonTest, SecondInstanceDestroysItsOwnObject) {
    auto* first = Create("A")->AddComponent<TestService>();
    Ref<SceneObject> second = Create("B");
    // Awake has run by the time AddComponent returns, and the duplicate's object is still there
    // until the frame ends, so its counter can be read here.
    auto* duplicate = second->AddComponent<TestService>();
    EXPECT_EQ(duplicate->kept, 0) << "the derived step stops after the base one refuses";
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(TestService::Ins(), first);
    EXPECT_EQ(ObjectsNamed("TestService"), 0) << "nothing new was made";
}

TEST_F(SingletonTest, InstanceFoundBeforeItsCreationStepKeepsItself) {
    // Asker comes before Service, so it calls Ins before the service's own Awake has run. Ins must
    // find the waiting component instead of creating another, and the later Awake must recognise
    // itself as the registered one, not as a duplicate. Hence kept is 1.
    SceneObject* root = Instance(R"({"name": "Root", "children": [
        {"name": "Asker", "components": [{"type": "EarlyAsker"}]},
        {"name": "Service", "components": [{"type": "TestService"}]}]})");
    ASSERT_TRUE(root);
    auto* service = root->GetTransform().Find("Service")->Owner()->GetComponent<TestService>();
    EXPECT_EQ(root->GetTransform().Find("Asker")->Owner()->GetComponent<EarlyAsker>()->got,
              service);
    Frames(1);
    EXPECT_FALSE(service->IsDestroying());
    EXPECT_EQ(service->kept, 1);
    EXPECT_EQ(TestService::Ins(), service);
    EXPECT_EQ(ObjectsNamed("TestService"), 0);
}

TEST_F(SingletonTest, PersistentInstanceSurvivesASceneLoadAndOthersAreRemade) {
    SceneObject* kept = Instance(
        R"({"name": "Kept", "components": [{"type": "TestService", "isPersistent": true}]})");
    ASSERT_TRUE(kept);
    TestService* persistent = kept->GetComponent<TestService>();
    ReloadScene();
    EXPECT_EQ(TestService::Ins(), persistent);

    // Takes effect at once, so the next line can register a new instance without a frame in
    // between.
    DestroyImmediate(kept);
    Ref<TestService> local = Create("Local")->AddComponent<TestService>();
    EXPECT_EQ(TestService::Ins(), local.Get()) << "a destroyed registration is forgotten";
    // This instance is not persistent, so it goes with its scene and Ins has to build a new
    // object.
    ReloadScene();
    EXPECT_FALSE(local);
    TestService* remade = TestService::Ins();
    EXPECT_EQ(remade->Owner()->Name(), "TestService") << "gone with its scene, made afresh";
}

}  // namespace
