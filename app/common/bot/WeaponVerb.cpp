/*
 * Drops a random weapon beside a random living ragdoll, or asks for a refill when none are left.
 * TryStart decides between the two from the stored weapon count, then lays out the presses, waits
 * and checks. The drop is confirmed by the count going down rather than by the tap having been
 * made. The level-loaded event resets the refill flag and the number dropped.
 */
#include "app/common/bot/WeaponVerb.h"

#include <cstdio>
#include <memory>

#include "app/common/bot/VerbScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/PhysicsSystem.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/render/Camera.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"
#include "game/ragdoll/Intrectable.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/ragdoll/RagdollJoint.h"
#include "game/weapons_props/PowerUpUIHandler.h"
#include "game/weapons_props/WeaponUI.h"
#include "game/weapons_props/WeaponUIController.h"

using Kestrelan::Tools::GlobalPrefs;

WeaponVerb::WeaponVerb(engine::Engine& engine) : HudVerb(engine) {
    EventManager::OnLevelLoaded.Subscribe(this, &WeaponVerb::OnLevelLoaded);
}

WeaponVerb::~WeaponVerb() {
    EventManager::OnLevelLoaded.Unsubscribe(this, &WeaponVerb::OnLevelLoaded);
}

void WeaponVerb::OnLevelLoaded(const std::string&) {
    askedRefill_ = false;
    dropped_ = 0;
}

bool WeaponVerb::TryStart(std::mt19937& rng) {
    engine::Scene& scene = engine_.Scenes().Active();
    auto* display = scene.FindObjectOfType<WeaponUIController>();
    engine::SceneObject* button = display ? display->btnWeapons.Get() : nullptr;
    // Nothing has been marked as used at this point, so the verb can be tried again once the
    // button shows.
    if (!button || !button->ActiveInHierarchy()) return false;
    auto* bar = button->GetComponent<PowerUpUIHandler>();
    const bool open = bar && bar->isOpen;

    // The refill is asked for once per level. With the count still at zero after that, the verb
    // declines until another level loads or weapons arrive.
    if (GlobalPrefs::GetWeaponCount() <= 0) {
        if (askedRefill_) return false;
        askedRefill_ = true;
        Begin();
        if (open) PressWidget(button);  // the first press would only close the bar
        PressWidget(button);
        Wait(0.8);
        Do([] {
            std::printf("[%7.2f] bot: asked for the weapon refill advert (weapons now %d)\n",
                        engine::Time::Now(), GlobalPrefs::GetWeaponCount());
        });
        return true;
    }

    const std::vector<PlayerRagdoll*> ragdolls = bot::LivingRagdolls();
    // Asks for hidden choices too, because the bar may still be closed when the choice is made.
    const std::vector<WeaponUI*> choices = scene.FindObjectsOfType<WeaponUI>(true);
    if (ragdolls.empty() || choices.empty()) return false;
    // Held as a Ref because the ragdoll may be destroyed during the waits before the tap; the tap
    // then finds it missing and goes nowhere.
    engine::Ref<PlayerRagdoll> target(
        ragdolls[std::uniform_int_distribution<size_t>(0, ragdolls.size() - 1)(rng)]);
    WeaponUI* choice = choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(rng)];
    const float side = std::uniform_int_distribution<int>(0, 1)(rng) ? 1.f : -1.f;
    // Copied now, so the report at the end does not need the choice widget to be alive.
    const WeaponType type = choice->WeaponType;

    Begin();
    if (!open) {
        PressWidget(button);
        Wait(0.35);  // the bar fades in
    }
    PressWidget(choice->Owner());
    Wait(0.15);
    auto before = std::make_shared<int>(0);
    // Read after the weapon is chosen and just before the tap, so the later comparison covers the
    // tap alone.
    Do([before] { *before = GlobalPrefs::GetWeaponCount(); });
    // Beside the ragdoll, as high as a tap there still meets the scene behind the body (the
    // first such height from the hips down), so that the weapon appears next to it and falls.
    // Never on a button: a ragdoll near a screen corner would have the tap open the settings.
    TapAt([target, side] {
        engine::Vec2 screen = bot::kNowhere;
        PlayerRagdoll* p = target.Get();
        engine::Camera* cam = engine::Camera::Main();
        if (!p || !cam) return bot::kNowhere;
        // Without a hips bone the ragdoll's own transform stands in as the centre.
        engine::Transform* hips = p->GetTransform().Find("Armature/Hips");
        const engine::Vec3 centre = (hips ? hips : &p->GetTransform())->Position();
        const engine::Vec3 base = centre + engine::Vec3{side * 0.95f, 0, 0};
        // Tries lower and lower points, 0.4 apart, at a fixed 0.95 to the side. With hips at x 1,
        // y 3 and side 1, it tests 1.95, 3, then 1.95, 2.6, and so on while the drop is below 6.
        for (float drop = 0; drop < 6.f; drop += 0.4f) {
            const engine::Vec3 at = base - engine::Vec3{0, drop, 0};
            if (!bot::Tappable(at, screen)) continue;
            const engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
            engine::RaycastHit hit;
            // A sphere of radius 0.75 rather than a thin ray, so a body close to the tap counts as
            // being in the way. A height where the cast meets nothing is passed over as well.
            if (!engine::Physics::SphereCast(ray.origin, 0.75f, ray.direction, hit) ||
                !hit.collider)
                continue;
            engine::SceneObject* o = hit.collider->Owner();
            // The first thing hit must be neither a ragdoll's joint nor an Intrectable; otherwise
            // the next height down is tried.
            if (!o->GetComponent<RagdollJoint>() && !o->GetComponent<Intrectable>()) return screen;
        }
        // No place beside it: a tap on the ragdoll itself only puts the bar away.
        return bot::Tappable(centre, screen) ? screen : bot::kNowhere;
    });
    Wait(0.2);
    // Only a lower count proves a drop: 5 before and 4 now adds one to dropped_, while 5 and 5
    // leaves it alone and prints nothing.
    Do([this, before, type] {
        const int now = GlobalPrefs::GetWeaponCount();
        if (now >= *before) return;
        ++dropped_;
        std::printf("[%7.2f] bot: dropped a %s beside a ragdoll (weapons left %d)\n",
                    engine::Time::Now(),
                    engine::FieldCodec<WeaponType>::Write(type).get<std::string>().c_str(), now);
    });
    return true;
}
