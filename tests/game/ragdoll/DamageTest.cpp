// Health pools with their hit cooldown, the ragdoll's health, damaging and killing contacts.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextInput.h"
#include "game/core/Level.h"
#include "game/ragdoll/Damageable.h"
#include "game/ragdoll/Damager.h"
#include "game/ragdoll/HealthBar.h"
#include "game/ragdoll/HealthController.h"
#include "game/ragdoll/Killer.h"
#include "game/ragdoll/TestingHealthController.h"
#include "tests/game/ragdoll/RagdollFixture.h"

namespace {

using namespace ragdoll_test;
using engine::ConfigurableJoint;
using engine::Ref;
using engine::SceneObject;

// Frames of 1/32 s add up to exact cooldowns.
constexpr double kFrame = 1.0 / 32.0;

// What a physics contact with `other` hands to the touched component.
engine::Collision Touching(SceneObject* other, engine::Vec3 point = {}) {
    // Lets a test call OnCollisionEnter directly, without a physics step, so that speeds and
    // timing are exact. The collider or body is null when the other object has none. There is one
    // contact, with its normal pointing up.
    engine::Collision c;
    c.gameObject = other;
    c.transform = &other->GetTransform();
    c.collider = other->GetComponent<engine::Collider>();
    c.rigidbody = other->GetComponent<engine::RigidBody>();
    c.contacts.push_back({point, {0, 1, 0}, 0});
    return c;
}

// One health pool whose notifications are recorded: changes holds the reported health values in
// order, deaths counts the death events.
class DamageableTest : public RagdollFixture {
protected:
    void SetUp() override {
        health = Create("Pool")->AddComponent<Damageable>();
        health->OnHealthChanged.Subscribe(this, [this](float current, float max) {
            changes.push_back(current);
            EXPECT_EQ(max, health->maxHealth);
        });
        health->OnDeath.Subscribe(this, [this] { ++deaths; });
        // The pool fills itself and starts accepting hits in its first frame; without this the
        // tests' first hits would be ignored.
        Frames(1, kFrame);
    }
    Damageable* health = nullptr;
    std::vector<float> changes;
    int deaths = 0;
};

TEST_F(DamageableTest, HitsDuringTheCooldownAreIgnored) {
    struct Case {
        // Starting from 100, two counted hits of 10 leave 80 and one leaves 90. Fifteen frames are
        // 0.46875 s, still inside the cooldown; sixteen are exactly 0.5 s, which already counts as
        // over.
        int framesBetween;  // frame updates between the two hits
        bool secondCounts;
    } cases[] = {
        {0, true},    // before the next frame update the cooldown has not begun
        {1, false},   // 1/32 s
        {10, false},  // 0.31 s
        {15, false},  // 0.47 s
        {16, true},   // exactly 0.5 s
        {20, true},
    };
    for (const Case& c : cases) {
        // Writes the field directly, so the reset is not itself a hit and starts no cooldown.
        health->currentHealth = 100;
        // 20 frames are 0.625 s, longer than the 0.5 s cooldown.
        Frames(20, kFrame);  // any earlier cooldown has run out
        health->TakeDamage(10);
        Frames(c.framesBetween, kFrame);
        health->TakeDamage(10);
        EXPECT_EQ(health->currentHealth, c.secondCounts ? 80 : 90)
            << c.framesBetween << " frames apart";
    }
}

TEST_F(DamageableTest, NothingCountsBeforeTheFirstFrameUpdate) {
    auto* fresh = Create("Fresh")->AddComponent<Damageable>();
    fresh->TakeDamage(10);
    // The health check below cannot prove by itself that the early hit was refused, because
    // filling up at the start would hide its effect. This flag shows it.
    EXPECT_FALSE(fresh->canTakeDamage);
    Frames(1, kFrame);
    EXPECT_EQ(fresh->currentHealth, 100) << "filled when it started";
    fresh->TakeDamage(10);
    EXPECT_EQ(fresh->currentHealth, 90);
}

TEST_F(DamageableTest, HealthStaysWithinZeroAndMaximum) {
    struct Case {
        float start, amount, expected;
        bool dies;
    } cases[] = {
        {40, 40, 0, true},                               // exactly the remaining health kills
        {40, 41, 0, true},                               // a larger hit stops at 0
        {40, 39.5f, 0.5f, false}, {40, -30, 70, false},  // a negative amount heals
        {40, -500, 100, false},                          // up to the maximum, never past it
    };
    for (const Case& c : cases) {
        // The same pool serves all cases. Writing a positive health after a deadly case makes it
        // mortal again, so being dead depends on the health value and not on a separate latch.
        health->currentHealth = c.start;
        deaths = 0;
        changes.clear();
        Frames(20, kFrame);
        health->TakeDamage(c.amount);
        EXPECT_EQ(health->currentHealth, c.expected) << c.amount;
        EXPECT_EQ(deaths, c.dies ? 1 : 0) << c.amount;
        // One call gives exactly one notification, and it carries the limited value: 40 minus 41
        // reports 0, and 40 plus 500 reports 100.
        EXPECT_EQ(changes, std::vector<float>{c.expected}) << c.amount;
    }
}

TEST_F(DamageableTest, DeathIsFinal) {
    health->TakeDamage(100);
    ASSERT_EQ(deaths, 1);
    for (float amount : {10.f, -50.f}) {
        // Waits out the cooldown, so that only death can be the reason the next call has no
        // effect.
        Frames(20, kFrame);
        health->TakeDamage(amount);
    }
    EXPECT_EQ(health->currentHealth, 0) << "not even healing brings it back";
    EXPECT_EQ(deaths, 1);
    // Refused calls do not notify either; the single entry is the killing hit.
    EXPECT_EQ(changes.size(), 1u);
}

// A ragdoll with a health controller beside its PlayerRagdoll, standing on the ground.
class RagdollHealthTest : public RagdollFixture {
protected:
    void SetUp() override {
        CreateGround();
        r = SpawnRagdoll();
        ASSERT_NE(r, nullptr);
        // Added before the setup and the frames below, so that the limbs can find it above them in
        // the hierarchy.
        health = r->Owner()->AddComponent<HealthController>();
        // The second argument turns on deaths by contact and the third is the speed at which a
        // damaging contact breaks a limb.
        r->SetupCharacter(750, true, 10);
        Frames(2);
    }
    // Looks the limb up through the current r, so it follows when a test replaces r with another
    // ragdoll.
    RagdollJoint* Arm() const {
        return Limb(*r, "Armature/Hips/Spine/LeftUpperArm/LeftLowerArm")
            ->GetComponent<RagdollJoint>();
    }
    // A free-floating damaging body (no gravity) moving at `speed`.
    Damager* MovingDamager(float speed, float damage = 15) {
        auto* o = Create("Blade");
        // Far from the ragdoll and 3 apart, at z 20, 23, 26 and so on, so that blades do not touch
        // anything by accident and the contacts come only from the test.
        o->GetTransform().SetPosition({0, 10, 20.f + 3.f * static_cast<float>(blades++)});
        o->AddComponent<engine::BoxCollider>();
        auto* body = o->AddComponent<engine::RigidBody>();
        body->SetUseGravity(false);
        auto* d = o->AddComponent<Damager>();
        d->damage = damage;
        Frames(1);
        // Set after the start-up frame and with no frame following, so the blade still has exactly
        // this speed when the test hands over the contact.
        body->SetVelocity({0, 0, speed});
        return d;
    }
    PlayerRagdoll* r = nullptr;
    HealthController* health = nullptr;
    int blades = 0;
};

TEST_F(RagdollHealthTest, RunningOutOfHealthKillsTheRagdollFullyLimp) {
    RagdollEventCounter events;
    EXPECT_EQ(health->playerRagdoll.Get(), r);
    EXPECT_EQ(Arm()->healthController.Get(), health) << "limbs find it in their parents";
    health->TakeDamage(60);
    EXPECT_FALSE(r->isDead);
    // 40 frames are about 0.67 s, past the cooldown; otherwise the second hit, which takes exactly
    // the remaining 40, would be ignored.
    Frames(40);
    health->TakeDamage(40);
    EXPECT_TRUE(r->isDead);
    EXPECT_EQ(events.deaths, 1);
    // Death by lost health is still reported as a joint break, although the count of live joints
    // below stays at 10.
    EXPECT_EQ(events.jointBreaks, 1);
    EXPECT_EQ(LiveJoints(*r), 10) << "dies without losing a limb";
    EXPECT_EQ(health->joints.size(), r->confJoints.size());
    for (const auto& j : r->confJoints) {
        EXPECT_EQ(j->AngularXDrive().positionSpring, 0);
        EXPECT_EQ(j->AngularYZDrive().positionSpring, 0);
    }
}

TEST_F(RagdollHealthTest, TestValueSetsBothCurrentAndMaximumOfEnabledControllers) {
    EventManager::DoFireTestHealthChange(250);
    EXPECT_EQ(health->currentHealth, 250);
    EXPECT_EQ(health->maxHealth, 250);
    // Disabling ends the subscription, so the later value of 30 must not arrive.
    health->SetEnabled(false);
    EventManager::DoFireTestHealthChange(30);
    EXPECT_EQ(health->maxHealth, 250) << "a disabled controller does not listen";
}

// A limb touched by a damaging body: the level's contact rule, the speed test on both bodies
// and the damage.
TEST_F(RagdollHealthTest, DamagingContactBreaksAtTheSpeedThresholdAndDealsDamage) {
    // The threshold is 10 and reaching it is enough: 9.9 does not break the limb, 10 does,
    // whichever body has the speed. Both bodies being fast gives two break reports but one death
    // and one hit of 15. With contact deaths off, the contact does not even hurt.
    struct Case {
        const char* name;
        bool checkCollision;
        float limbSpeed, otherSpeed;
        int jointBreaks;
        float healthAfter;
    } cases[] = {
        {"slow contact only hurts", true, 9.9f, 0, 0, 85},
        {"limb at exactly the threshold", true, 10, 0, 1, 85},
        {"damager at exactly the threshold", true, 0, 10, 1, 85},
        {"both fast: reported twice", true, 12, 12, 2, 85},
        {"contact deaths off", false, 50, 50, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop variable is a reference, so its address gives the case index. The ragdolls
        // stand at x 3, 6, 9, 12 and 15, clear of the one from SetUp at 0.
        r = SpawnRagdoll({static_cast<float>(3 * (&c - cases + 1)), 0, 0});
        health = r->Owner()->AddComponent<HealthController>();
        r->SetupCharacter(750, c.checkCollision, 10);
        Frames(2);
        // Created inside the loop, so the counts start at zero for each case.
        RagdollEventCounter events;
        Damager* blade = MovingDamager(c.otherSpeed);
        RagdollJoint* arm = Arm();
        arm->rb->SetVelocity({c.limbSpeed, 0, 0});
        arm->OnCollisionEnter(Touching(blade->Owner()));
        // Stops the arm before the next frame, so its speed cannot cause real collisions or strain
        // the joint.
        arm->rb->SetVelocity({});
        EXPECT_EQ(events.jointBreaks, c.jointBreaks);
        EXPECT_EQ(events.deaths, c.jointBreaks > 0 ? 1 : 0);
        EXPECT_EQ(health->currentHealth, c.healthAfter);
        // The break is reported at once but the joint is removed only at the end of the frame, so
        // its absence can be checked only after this.
        Frames(1);
        EXPECT_EQ(static_cast<bool>(arm->joint), c.jointBreaks == 0)
            << "the joint is gone at the end of the frame";
    }
}

TEST_F(RagdollHealthTest, ContactWithoutDamagerOrHealthControllerDealsNoDamage) {
    RagdollEventCounter events;
    auto* rock = Create("Rock");
    rock->GetTransform().SetPosition({0, 20, 0});
    rock->AddComponent<engine::BoxCollider>();
    // Five times the threshold, so the only thing missing for a break is a Damager on the rock.
    Arm()->rb->SetVelocity({50, 0, 0});
    Arm()->OnCollisionEnter(Touching(rock));
    EXPECT_EQ(events.jointBreaks, 0) << "only damaging objects break limbs";
    Arm()->rb->SetVelocity({});

    // Without a health controller limbs still break on fast damaging contacts.
    PlayerRagdoll* plain = SpawnRagdoll({4, 0, 0});
    plain->SetupCharacter(750, true, 10);
    Frames(2);
    RagdollJoint* arm =
        Limb(*plain, "Armature/Hips/Spine/LeftUpperArm")->GetComponent<RagdollJoint>();
    EXPECT_FALSE(arm->healthController);
    Damager* blade = MovingDamager(20);
    arm->OnCollisionEnter(Touching(blade->Owner()));
    // The counter listens to the shared event hub and was still 0 after the rock, so this one
    // break belongs to the second ragdoll.
    EXPECT_EQ(events.jointBreaks, 1);
    EXPECT_TRUE(plain->isDead);
    EXPECT_EQ(health->currentHealth, 100) << "the other ragdoll's health is not touched";
}

TEST_F(RagdollHealthTest, ThrownDamagingBallBreaksTheLimbItHitsAndHurts) {
    // Joints too strong for the blow itself: only the contact rule can break them.
    r->SetupCharacter(1e9f, true, 8);
    RagdollEventCounter events;
    auto* ball = Create("Ball");
    ball->GetTransform().SetPosition({1.5f, 1.3f, 0});
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    auto* body = ball->AddComponent<engine::RigidBody>();
    body->SetMass(200);
    body->SetUseGravity(false);
    ball->AddComponent<Damager>()->damage = 10;
    Frames(1);
    // This is above the threshold of 8 set at the top of the test. At 0.2 a frame the ball covers
    // the 1.5 to the ragdoll in about 8 frames, well within the limit of 30.
    body->SetVelocity({-12, 0, 0});
    ASSERT_TRUE(FramesUntil([&] { return r->isDead; }, 30));
    // This is a real collision that may touch several limbs, so the checks give bounds and not
    // exact values.
    EXPECT_LT(health->currentHealth, 100);
    EXPECT_GT(events.jointBreaks, 0);
    Frames(1);
    EXPECT_LT(LiveJoints(*r), 10);
}

TEST_F(RagdollHealthTest, KillerTearsOffTheLimbThatTouchedIt) {
    std::vector<std::string> killed;
    auto* saw = Create("Saw");
    saw->GetTransform().SetPosition({0, 20, 0});
    saw->AddComponent<engine::BoxCollider>();
    auto* killer = saw->AddComponent<Killer>();
    killer->onKill.AddListener([&] { killed.push_back("kill"); });
    RagdollEventCounter events;

    SceneObject* forearm = Limb(*r, "Armature/Hips/Spine/RightUpperArm/RightLowerArm");
    killer->OnCollisionEnter(Touching(forearm));
    EXPECT_TRUE(r->isDead);
    EXPECT_EQ(events.deaths, 1);
    EXPECT_EQ(killed.size(), 1u);
    Frames(1);
    EXPECT_EQ(forearm->GetComponent<ConfigurableJoint>(), nullptr) << "the limb comes off";
    // One of the ten joints is gone: the killer takes the touched limb and leaves the others
    // attached.
    EXPECT_EQ(LiveJoints(*r), 9);

    // No joint (the hips) and a joint outside any ragdoll: pushed at most, nobody killed.
    killer->OnCollisionEnter(Touching(Hips(*r)));
    auto* crate = Create("Crate");
    crate->GetTransform().SetPosition({0, 25, 0});
    crate->AddComponent<engine::BoxCollider>();
    crate->AddComponent<engine::RigidBody>();
    crate->AddComponent<ConfigurableJoint>();
    Frames(1);
    // The crate has a joint but no ragdoll, so the joint must survive and neither onKill nor a
    // break event may fire again; the counts from the first contact stay at 1.
    killer->OnCollisionEnter(Touching(crate));
    Frames(1);
    EXPECT_NE(crate->GetComponent<ConfigurableJoint>(), nullptr);
    EXPECT_EQ(killed.size(), 1u);
    EXPECT_EQ(events.jointBreaks, 1);
}

// The boss-level hit sound: a limb contact resets the damager's sound clock when it plays.
class DamagerSoundTest : public RagdollFixture {
protected:
    // The hammer is a child of the level object, which is how a damager is tied to a boss level or
    // a normal one.
    Damager* DamagerOn(SceneObject* levelObject) {
        auto* o = Create("Hammer", &levelObject->GetTransform());
        o->AddComponent<engine::BoxCollider>();
        return o->AddComponent<Damager>();
    }
    // True when a limb contact now plays the hit sound.
    bool Sounds(Damager* d) {
        // A clock of 5 is long enough for a sound to be due. Update has to run next, since it
        // turns the clock into canPlaySound, and a contact that plays sets the clock back to 0.
        d->time = 5;
        d->Update();
        d->OnCollisionEnter(Touching(limb));
        return d->time == 0;
    }
    void SetUp() override {
        limb = Create("Limb");
        limb->AddComponent<engine::CapsuleCollider>();
        limb->AddComponent<engine::RigidBody>()->SetUseGravity(false);
        limb->AddComponent<ConfigurableJoint>();
    }
    SceneObject* limb = nullptr;
};

TEST_F(DamagerSoundTest, BossLevelsOnlyAndSilentAfterTheFirstDeath) {
    auto* boss = Create("Boss");
    boss->AddComponent<Level>()->isBossLevel = true;
    auto* normal = Create("Normal");
    normal->AddComponent<Level>();
    Damager* loud = DamagerOn(boss);
    Damager* asleep = DamagerOn(boss);
    Damager* quiet = DamagerOn(normal);
    // The damagers learn in this frame whether their level is a boss level.
    Frames(1);
    EXPECT_TRUE(loud->isBossLevel);
    EXPECT_TRUE(Sounds(loud));
    EXPECT_FALSE(Sounds(quiet)) << "normal levels make no hit sound";
    // A fresh clock followed by Update must clear the permission, as happens just after a sound.
    loud->time = 0;
    loud->Update();
    EXPECT_FALSE(loud->canPlaySound) << "at most one sound per soundDelay";

    // Disabled only while the death event fires, so this damager misses it and keeps its sound
    // when enabled again.
    asleep->SetEnabled(false);
    EventManager::DoFireRagdollDie();
    asleep->SetEnabled(true);
    EXPECT_FALSE(Sounds(loud)) << "silent for the rest of the level";
    EXPECT_TRUE(Sounds(asleep)) << "only damagers enabled at the death hear it";
}

// The health displays and the debug panel, on a screen-space canvas.
class HealthUiTest : public RagdollHealthTest {
protected:
    template <class W>
    W* Widget(const char* name) {
        auto* o = Create(name, &canvas->GetTransform());
        o->AddComponent<engine::RectTransform>();
        return o->AddComponent<W>();
    }
    void SetUp() override {
        // The ragdoll and its health controller come first; the canvas is then added to the same
        // scene.
        RagdollHealthTest::SetUp();
        canvas = Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
    }
    SceneObject* canvas = nullptr;
};

TEST_F(HealthUiTest, BarEasesToTheHealthAndItsCanvasHidesOnDeath) {
    auto* bar = Widget<engine::Slider>("Bar");
    bar->SetValue(1);
    health->imgHealthBar = bar;
    health->TakeDamage(40);
    // The target is 60 of 100, or 0.6. After 7 frames, about 0.12 s, the bar is still on its way;
    // after 16 in all it must have arrived.
    Frames(7);
    EXPECT_GT(bar->Value(), 0.6f) << "still easing";
    Frames(9);  // 0.27 s
    EXPECT_FLOAT_EQ(bar->Value(), 0.6f);
    // Lets the cooldown pass, so the deadly hit of 60 counts.
    Frames(40);
    health->TakeDamage(60);
    // No frame has run since the hit, so the canvas must be hidden inside the TakeDamage call.
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_TRUE(r->isDead);
}

TEST_F(HealthUiTest, StandAloneBarStaysInRangeAndFillsSmoothly) {
    auto* picture = Widget<engine::Picture>("Fill");
    auto* bar = Create("Bar")->AddComponent<HealthBar>();
    bar->imgHealthBar = picture;
    bar->TakeDamage(30);
    Frames(1);
    // The gap from 1 to 0.7 is 0.3, and a twelfth of it is 0.025, so the first frame ends at
    // 0.975.
    EXPECT_NEAR(picture->fillAmount, 1 - 0.3f * 5 / 60, 1e-4)
        << "a twelfth of the gap per 1/60 s frame";
    // After a further 120 frames less than 0.0001 of the gap is left, within the tolerance below.
    Frames(120);
    EXPECT_NEAR(picture->fillAmount, 0.7f, 1e-3);
    // 70 plus 100 stops at the maximum of 100, and the following 500 stops at 0.
    bar->TakeDamage(-100);
    EXPECT_EQ(bar->currentHealth, 100);
    bar->TakeDamage(500);
    EXPECT_EQ(bar->currentHealth, 0);
}

TEST_F(HealthUiTest, DebugPanelSetsTheTypedHealthOnClick) {
    auto* field = Widget<engine::TextInput>("Field");
    auto* button = Widget<engine::Button>("Enter");
    auto* panel = Create("Panel")->AddComponent<TestingHealthController>();
    // The panel attaches to its button when it is enabled, so the field and button are assigned
    // while it is off.
    panel->SetEnabled(false);
    panel->txtHealth = field;
    panel->btnEnterHealth = button;
    panel->SetEnabled(true);
    // The cases build on each other: 250 and then 75.5 are accepted, and the later texts must
    // leave 75.5 in place. Surrounding spaces are allowed, but "12abc" is refused as a whole and
    // not read as 12, and "nan" is refused although it parses as a float.
    struct Case {
        const char* text;
        float expected;  // the health after the click
    } cases[] = {{"250", 250},     {" 75.5 ", 75.5f}, {"abc", 75.5f},
                 {"12abc", 75.5f}, {"", 75.5f},       {"nan", 75.5f}};
    for (const Case& c : cases) {
        field->SetText(c.text);
        button->Press();
        EXPECT_EQ(health->maxHealth, c.expected) << "'" << c.text << "'";
        EXPECT_EQ(health->currentHealth, c.expected) << "'" << c.text << "'";
    }
    panel->SetEnabled(false);
    // The typed 10 is valid, so only the disabled panel can explain why the health stays at 75.5.
    field->SetText("10");
    button->Press();
    EXPECT_EQ(health->maxHealth, 75.5f) << "a disabled panel does not listen";
}

}  // namespace
