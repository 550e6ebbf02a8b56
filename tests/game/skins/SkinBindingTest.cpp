// The bone binding by name: a skin's bones are bound to the character's own transforms of the
// same names, the last active match in hierarchy order winning, collected again at every binding.
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/skins/PlayerSkinHandler.h"
#include "tests/support/EngineFixture.h"

namespace {

class SkinBindingTest : public testing_support::EngineFixture {
protected:
    ~SkinBindingTest() override { ShutDown(); }
    engine::Transform& Node(const char* name, engine::Transform* parent, bool active = true) {
        engine::SceneObject* o = Create(name, parent);
        o->SetActive(active);
        return o->GetTransform();
    }
};

TEST_F(SkinBindingTest, EachBoneTakesTheLastActiveTransformOfItsNameUnderTheRoot) {
    // Armature
    //   Hips
    //     Spine
    //       Head (inactive)
    //   Props
    //     Spine          <- the later Spine in hierarchy order
    //     Shelf (inactive)
    //       Hand         <- under an inactive parent
    engine::Transform& armature = Node("Armature", nullptr);
    engine::Transform& hips = Node("Hips", &armature);
    engine::Transform& spine = Node("Spine", &hips);
    Node("Head", &spine, false);
    engine::Transform& props = Node("Props", &armature);
    engine::Transform& propSpine = Node("Spine", &props);
    Node("Hand", &Node("Shelf", &props, false));

    // The skin arrives bound to bones of its own, with the same names.
    engine::Transform& own = Node("SkinBones", nullptr);
    const std::vector<std::string> names = {"Armature", "Hips", "Spine", "Head", "Hand", "Tail"};
    auto* character = Create("Character");
    auto* skin =
        Create("Skin", &character->GetTransform())->AddComponent<engine::SkinnedMeshRenderer>();
    for (const std::string& n : names) {
        engine::SkinnedMeshRenderer::Part part;
        part.bone = &Node(n.c_str(), &own);
        skin->parts.push_back(part);
    }
    auto* handler = character->AddComponent<PlayerSkinHandler>();
    handler->rootBone = &armature;
    SkinInformation look;
    look.skin = skin;
    handler->skins.push_back(look);

    handler->ChangeSkinShop(0);  // shows skin 0 and binds it
    struct Case {
        const char* bone;
        engine::Transform* bound;
    };
    const Case cases[] = {
        {"Armature", &armature},                         // the root itself takes part
        {"Hips", &hips},         {"Spine", &propSpine},  // the last match wins
        {"Head", nullptr},                               // only an inactive match
        {"Hand", nullptr},                               // under an inactive parent
        {"Tail", nullptr},                               // no match at all
    };
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(cases[i].bone);
        EXPECT_EQ(skin->parts[i].bone.Get(), cases[i].bound);
    }

    // Collected again at every binding: with the props hidden, the first Spine is the last one.
    props.Owner()->SetActive(false);
    handler->ChangingMechanics(skin);
    EXPECT_EQ(skin->parts[2].bone.Get(), &spine);
    EXPECT_EQ(skin->parts[0].bone.Get(), &armature);
}

}  // namespace
