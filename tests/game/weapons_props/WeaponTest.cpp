// The weapon bar, the shared stored count and the three weapon templates in the game scene,
// through the HUD's buttons and taps on the world, with rewarded adverts answered by script.
#include <map>

#include "engine/pool/ObjectPool.h"
#include "engine/ui/Text.h"
#include "game/ragdoll/TapControl.h"
#include "game/startup/RemoteConfig.h"
#include "game/weapons_props/Katana.h"
#include "game/weapons_props/TNT.h"
#include "game/weapons_props/WeaponsController.h"
#include "tests/game/ragdoll/SpawnSceneFixture.h"

namespace {

using namespace ragdoll_test;
using Kestrelan::Tools::GlobalPrefs;

class WeaponTest : public SpawnSceneFixture {
protected:
    static constexpr const char* kButton = "PlayCanvas/WeaponBar/BtnWeapons";
    static constexpr const char* kPanel = "PlayCanvas/WeaponBar/Panel";

    std::string TextAt(std::string_view path) {
        engine::SceneObject* o = Find(path);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<missing>";
    }
    bool Shown(std::string_view path) {
        engine::SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    TapControl* Taps() { return ActiveScene().FindObjectOfType<TapControl>(); }
    WeaponsController* Weapons() { return ActiveScene().FindObjectOfType<WeaponsController>(); }
    /// Weapons dropped so far (children of the controller, whatever became of them).
    size_t Dropped() { return Weapons()->GetTransform().ChildCount(); }
    /// Opens the bar and chooses the weapon button `name`.
    void Arm(const std::string& name) {
        if (!Shown(kPanel)) Press(kButton);
        Seconds(0.3);
        ASSERT_TRUE(Shown(kPanel));
        Press(std::string(kPanel) + "/" + name);
    }
    /// A tap on the ground in front of the ragdoll, `x` metres from the middle.
    void TapGround(float x) { Tap(ScreenOf({x, 0, -1.6f})); }
    PlayerRagdoll* Ragdoll() { return level->playerRagdolls.at(0).Get(); }
};

TEST_F(WeaponTest, EachDropSpendsOneAndARewardedAdvertRefillsToFive) {
    LoadLevel(0);
    ASSERT_TRUE(Shown(kButton));
    EXPECT_EQ(TextAt(std::string(kButton) + "/Currency/Count"), "5");
    EXPECT_EQ(TextAt(std::string(kButton) + "/Caption"), "Weapons");
    Arm("Katana");
    EXPECT_TRUE(Shown(std::string(kPanel) + "/Katana/Holder"));
    EXPECT_TRUE(Taps()->isWeaponActivate);
    EXPECT_EQ(Taps()->_weaponType, WeaponType::Katana);

    const float spots[] = {-4.f, -2.5f, 2.5f, 4.f, -5.5f};
    for (int i = 0; i < 5; ++i) {
        TapGround(spots[i]);
        EXPECT_EQ(GlobalPrefs::GetWeaponCount(), 4 - i) << "drop " << i;
        EXPECT_EQ(Dropped(), static_cast<size_t>(i + 1));
    }
    EXPECT_NE(Weapons()->GetTransform().GetChild(0)->Owner()->GetComponent<Katana>(), nullptr);
    // The last drop empties the count: advert offer, bar closed, weapon mode off.
    EXPECT_EQ(TextAt(std::string(kButton) + "/Caption"), "Get +5");
    EXPECT_TRUE(Shown(std::string(kButton) + "/OnAd"));
    EXPECT_FALSE(Shown(std::string(kButton) + "/Currency"));
    Seconds(0.5);
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_FALSE(Taps()->isWeaponActivate);
    EXPECT_TRUE(Taps()->isWeaponEmpty);
    TapGround(5.5f);
    EXPECT_EQ(Dropped(), 5u) << "an empty count drops nothing";

    ScriptAds(false);
    Press(kButton);
    Seconds(1);
    EXPECT_EQ(adPlacements, std::vector<std::string>{"weapons"});
    EXPECT_EQ(GlobalPrefs::GetWeaponCount(), 0);
    EXPECT_FALSE(Shown(kPanel)) << "the offer does not open the bar";
    Press(kButton);  // the tap that offered the advert left the bar "open": this one closes it
    EXPECT_EQ(adPlacements.size(), 1u);

    ScriptAds(true);
    Press(kButton);
    Seconds(0.4);
    EXPECT_EQ(GlobalPrefs::GetWeaponCount(), 0) << "the refill waits half a second";
    Seconds(0.2);
    EXPECT_EQ(GlobalPrefs::GetWeaponCount(), 5);
    EXPECT_EQ(TextAt(std::string(kButton) + "/Caption"), "Weapons");
    EXPECT_EQ(TextAt(std::string(kButton) + "/Currency/Count"), "5");
}

TEST_F(WeaponTest, ATapOnALimbInWeaponModeClosesTheBarAndDropsNothing) {
    LoadLevel(0);
    Arm("Shuriken");
    ASSERT_TRUE(Taps()->isWeaponActivate);
    Tap(ScreenOf(Limb(*Ragdoll(), "Armature/Hips/Spine")->GetTransform().Position()));
    Seconds(0.5);
    EXPECT_FALSE(Taps()->isWeaponActivate);
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_EQ(Dropped(), 0u);
    EXPECT_EQ(GlobalPrefs::GetWeaponCount(), 5);
    EXPECT_FALSE(Shown(std::string(kPanel) + "/Shuriken/Holder"))
        << "closing resets the chosen button";
}

TEST_F(WeaponTest, ChoosingAnotherWeaponResetsThePreviousButton) {
    LoadLevel(0);
    engine::Transform& katanaIcon = Find(std::string(kPanel) + "/Katana/Icon")->GetTransform();
    const engine::Vec3 rest = katanaIcon.LocalScale();
    Arm("Katana");
    Seconds(0.6);
    EXPECT_NEAR(katanaIcon.LocalScale().x, 1.2f * rest.x, 1e-3) << "the chosen icon pops up";
    Press(std::string(kPanel) + "/TNT");
    Seconds(0.6);
    EXPECT_NEAR(katanaIcon.LocalScale().x, rest.x, 1e-3);
    EXPECT_FALSE(Shown(std::string(kPanel) + "/Katana/Holder"));
    EXPECT_TRUE(Shown(std::string(kPanel) + "/TNT/Holder"));
    EXPECT_EQ(Taps()->_weaponType, WeaponType::TNT);
}

TEST_F(WeaponTest, ALevelWithoutWeaponsHidesTheButton) {
    LoadLevel(0);
    ASSERT_TRUE(Shown(kButton));
    level->isWeaponSpawning = false;
    level->InitValues();  // what the level publishes when it starts
    EXPECT_FALSE(Shown(kButton));
}

// The weapons button shows from the remote start level on, and only on levels that allow
// weapons; the level's own word comes after the HUD has started and must not bring it back.
struct WeaponsButtonCase {
    const char* name;
    int storedLevel;   // 0-based; the level number is one more
    int weaponsStart;  // the remote start level
    bool shown;
};
// Listings name the case instead of printing its bytes.
void PrintTo(const WeaponsButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class WeaponsButtonTest : public WeaponTest,
                          public ::testing::WithParamInterface<WeaponsButtonCase> {};

TEST_P(WeaponsButtonTest, ShowsFromTheStartLevelOnLevelsWithWeapons) {
    const WeaponsButtonCase& c = GetParam();
    LoadLevel(c.storedLevel, 1200, 1000, c.weaponsStart);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Shown(kButton), c.shown);
    Seconds(1);
    EXPECT_EQ(Shown(kButton), c.shown) << "and it stays so";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeaponsButtonTest,
    ::testing::Values(WeaponsButtonCase{"Level1WithTheBuiltInStart50", 0, 50, false},
                      WeaponsButtonCase{"TheLevelBeforeTheStart", 8, 10, false},
                      WeaponsButtonCase{"TheStartLevel", 9, 10, true},
                      WeaponsButtonCase{"PastTheStart", 12, 10, true},
                      WeaponsButtonCase{"PastTheStartOnALevelWithoutWeapons", 5, 1, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(WeaponTest, TwoRowsOfOneKindDropTwoAndSpendTwo) {
    LoadLevel(0);
    Weapons()->_Weapons.push_back(Weapons()->_Weapons.at(0));
    Arm("Katana");
    TapGround(-3.f);
    EXPECT_EQ(Dropped(), 2u);
    EXPECT_EQ(GlobalPrefs::GetWeaponCount(), 3);
    Weapons()->_Weapons.clear();
    TapGround(3.f);
    EXPECT_EQ(Dropped(), 2u) << "a kind without a row drops nothing";
    EXPECT_EQ(GlobalPrefs::GetWeaponCount(), 3) << "and spends nothing";
}

TEST_F(WeaponTest, ALevelThatMultipliesShrinksEachKindByItsAmount) {
    LoadLevel(0);
    level->isMultiply = true;
    const std::map<WeaponType, float> expected{
        {WeaponType::Katana, 0.75f}, {WeaponType::Shuriken, 0.85f}, {WeaponType::TNT, 0.5f}};
    float x = -4.f;
    for (auto [type, scale] : expected) {
        EventManager::DoFireOnSpawnWeapon(type, {x, 3, 0});
        x += 2.f;
        engine::Transform* clone = Weapons()->GetTransform().Children().back();
        EXPECT_NEAR(clone->LocalScale().x, scale, 1e-5);
        EXPECT_NEAR(clone->LocalScale().z, scale, 1e-5);
    }
}

// A weapon dropped onto the right arm. The kick is an impulse applied in the contact callback,
// after the step, so it shows in full in the limbs' velocities right after that step; the same
// drop with no force gives the velocities without it.
class WeaponKickTest : public WeaponTest {
protected:
    struct Drop {
        std::map<std::string, engine::Vec3> momentum;  // per limb, right after the contact step
        std::map<std::string, engine::Vec3> nearest;   // the limb's point nearest the weapon
        engine::Vec3 centre;
        int bursts = 0;
    };
    Drop DropOnArm(WeaponType type, int force) {
        LoadLevel(0);
        Frames(25, 0.02);  // settle
        Drop d;
        engine::SceneObject* arm = Limb(*Ragdoll(), "Armature/Hips/Spine/RightUpperArm");
        const engine::Vec3 at = arm->GetTransform().Position() + engine::Vec3{0.35f, -0.1f, 0};
        EventManager::DoFireOnSpawnWeapon(type, at);
        engine::SceneObject* weapon = Weapons()->GetTransform().Children().back()->Owner();
        auto* w = weapon->GetComponent<::Weapons>();
        w->explosionForce = force;
        d.centre = weapon->GetTransform().Position();
        Frames(1, 0.02);
        for (engine::RigidBody* rb : Ragdoll()->GetComponentsInChildren<engine::RigidBody>()) {
            d.momentum[rb->Owner()->Name()] = rb->Velocity() * rb->Mass();
            d.nearest[rb->Owner()->Name()] =
                rb->Owner()->GetComponent<engine::Collider>()->ClosestPoint(d.centre);
        }
        for (engine::SceneObject* root : ActiveScene().Roots())
            if (root->Name() ==
                (type == WeaponType::TNT ? "TntBlast(Clone)" : "WeaponHitBurst(Clone)"))
                ++d.bursts;
        return d;
    }
};

TEST_F(WeaponKickTest, AHitLimbIsKickedByTheExplosionImpulseAndNothingElse) {
    for (WeaponType type : {WeaponType::Katana, WeaponType::Shuriken, WeaponType::TNT}) {
        SCOPED_TRACE(static_cast<int>(type));
        const Drop without = DropOnArm(type, 0);
        const Drop with = DropOnArm(type, 30);
        ASSERT_GE(with.bursts, 1) << "the weapon touched a limb";
        int kicked = 0;
        for (const auto& [name, p] : with.momentum) {
            const engine::Vec3 kick = p - without.momentum.at(name);
            if (kick.Length() < 0.05f) continue;
            ++kicked;
            // Impulse 30 falling off over the 10 m radius from the weapon's centre.
            const float distance = (with.nearest.at(name) - with.centre).Length();
            EXPECT_NEAR(kick.Length(), 30.f * (1 - distance / 10.f), 0.35f) << name;
            EXPECT_GT(
                engine::Dot(kick, with.nearest.at(name) - with.centre + engine::Vec3{0, 0.001f, 0}),
                -0.01f)
                << name << " is pushed away from the weapon";
        }
        EXPECT_EQ(kicked, with.bursts) << "one kick and one effect per limb touched";
    }
}

TEST_F(WeaponTest, TntVanishesAtItsBlastAndIsGoneThreeSecondsLater) {
    // The blast kills the level's only ragdoll: the win view waits for its continue, so the
    // scene is not reloaded under the TNT's timers.
    const bool levelComplete = RemoteConfig::enableLevelComplete;
    RemoteConfig::enableLevelComplete = true;
    struct Restore {
        bool value;
        ~Restore() { RemoteConfig::enableLevelComplete = value; }
    } restore{levelComplete};
    LoadLevel(0);
    Frames(25, 0.02);
    engine::SceneObject* arm = Limb(*Ragdoll(), "Armature/Hips/Spine/RightUpperArm");
    EventManager::DoFireOnSpawnWeapon(WeaponType::TNT,
                                      arm->GetTransform().Position() + engine::Vec3{0.3f, 0, 0});
    engine::Ref<engine::SceneObject> tnt(Weapons()->GetTransform().Children().back()->Owner());
    engine::Ref<engine::SceneObject> bundle(tnt->GetTransform().Find("Bundle")->Owner());
    Frames(1, 0.02);
    ASSERT_TRUE(tnt);
    EXPECT_FALSE(bundle->ActiveSelf()) << "the block disappears at once";
    EXPECT_FALSE(tnt->GetComponent<TNT>()->_meshRenderer->Enabled());
    engine::Ref<engine::SceneObject> blast(ActiveScene().Find("TntBlast(Clone)"));
    ASSERT_TRUE(blast);
    Frames(95, 0.02);  // 1.92 s
    ASSERT_TRUE(blast);
    EXPECT_TRUE(blast->ActiveInHierarchy());
    Frames(5, 0.02);
    ASSERT_TRUE(blast) << "kept for the next blast";
    EXPECT_FALSE(blast->ActiveInHierarchy()) << "the effect goes 2 s after it came";
    EXPECT_EQ(engine::ObjectPool::Instance()->FreeCount(
                  tnt->GetComponent<TNT>()->explosionParticle.Get()),
              1)
        << "back in the scene's pool";
    EXPECT_TRUE(tnt);
    Frames(55, 0.02);  // 3.12 s
    EXPECT_FALSE(tnt) << "the TNT object goes 3 s after the blast";
}

TEST_F(WeaponTest, AWeaponLandingOnTheHatHitsTheHead) {
    // The hat is only looks while the ragdoll lives: what falls on it meets the head.
    LoadLevel(0);
    Frames(25, 0.02);
    engine::SceneObject* hat = Limb(*Ragdoll(), "Armature/Hips/Spine/Head/Hat");
    ASSERT_NE(hat, nullptr);
    ASSERT_TRUE(hat->ActiveInHierarchy());
    EventManager::DoFireOnSpawnWeapon(WeaponType::TNT,
                                      hat->GetTransform().Position() + engine::Vec3{0, 0.5f, 0});
    bool blasted = false;
    for (int i = 0; i < 60 && !blasted; ++i) {
        Frames(1, 0.02);
        blasted = ActiveScene().Find("TntBlast(Clone)") != nullptr;
    }
    EXPECT_TRUE(blasted) << "the TNT went off on the head";
}

TEST_F(WeaponTest, AWeaponOnTheGroundOnlyLiesThere) {
    LoadLevel(0);
    EventManager::DoFireOnSpawnWeapon(WeaponType::TNT, {-3, 0.6f, 0});
    engine::Ref<engine::SceneObject> tnt(Weapons()->GetTransform().Children().back()->Owner());
    Frames(120, 0.02);
    ASSERT_TRUE(tnt);
    EXPECT_TRUE(tnt->GetTransform().Find("Bundle")->Owner()->ActiveSelf());
    EXPECT_EQ(ActiveScene().Find("TntBlast(Clone)"), nullptr);
    EXPECT_LT(tnt->GetTransform().Position().y, 0.4f) << "it fell and lies on the ground";
}

}  // namespace
