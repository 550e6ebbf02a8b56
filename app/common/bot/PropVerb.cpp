/*
 * Works through a level's props one at a time with the pointer, each as an action that knows what
 * to carry, where to take it and how to tell that it went off. Plan builds the list on the first
 * Step after a Reset; later Steps take each action through press, scroll, move, hold and
 * cool-down, spread over many frames. World points are projected through the main camera each time
 * the pointer moves. An action is dropped for good once it has been tried, whether or not the prop
 * responded.
 */
#include "app/common/bot/PropVerb.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Level.h"
#include "game/ragdoll/DragRigidbodyBetter.h"
#include "game/ragdoll/PlayerRagdoll.h"
#include "game/ragdoll/Pullable.h"
#include "game/weapons_props/AerialFireworkThread.h"
#include "game/weapons_props/BearTrapTrigger.h"
#include "game/weapons_props/Break.h"
#include "game/weapons_props/Domino.h"
#include "game/weapons_props/HangmanLever.h"
#include "game/weapons_props/Hydrant.h"
#include "game/weapons_props/IgnitionPowder.h"
#include "game/weapons_props/MatchStick.h"
#include "game/weapons_props/PianoBreak.h"
#include "game/weapons_props/Pisa.h"
#include "game/weapons_props/RocketAnimation.h"
#include "game/weapons_props/SpearHitter.h"
#include "game/weapons_props/SupportingWood.h"
#include "game/weapons_props/Tornado.h"
#include "game/weapons_props/TruckDoorManager.h"
#include "game/weapons_props/WallSpikesLever.h"
#include "game/weapons_props/WindZone.h"

namespace {

constexpr int kMoveFrames = 60;     // press to arrival, over three legs
constexpr double kHoldSeconds = 5;  // give up on a prop that does not go off by then
// Pause in real seconds after a release or an Abort, before the next action may start.
constexpr double kCoolSeconds = 0.8;

// Gives the origin for a component that is gone, so the target functions can be called at any time
// without a check of their own.
engine::Vec3 PosOf(const engine::Component* c) {
    return c ? c->GetTransform().Position() : engine::Vec3{};
}

// Lets the compiler deduce the type, so the result of a GetComponent call can go straight into an
// action.
template <class T>
engine::Ref<T> RefOf(T* p) {
    return engine::Ref<T>(p);
}

// The animator's state by name, false when it is gone.
bool InState(const engine::Ref<engine::Animator>& a, const char* state) {
    return a && a->IsInState(state);
}

}  // namespace

// Abort comes first because it lets go of the pointer; it may also leave the phase at Cooling,
// which is why the phase is set to Idle after it. The next Step then plans afresh for the level it
// is given.
void PropVerb::Reset() {
    Abort();
    planned_ = false;
    actions_.clear();
    next_ = 0;
    phase_ = Phase::Idle;
    setOff_.clear();
}

// Keeps the list and the position in it, so an action cut off before its release is started again
// from the press once the cool-down is over. An idle verb stays idle.
void PropVerb::Abort() {
    if (pressed_) engine_.GetInput().InjectPointerUp(pointer_);
    pressed_ = false;
    if (phase_ != Phase::Idle) phase_ = Phase::Cooling;
    until_ = engine::Time::RealNow() + kCoolSeconds;
}

engine::Vec2 PropVerb::Screen(engine::Vec3 world) const {
    engine::Camera* cam = engine::Camera::Main();
    // Without a camera the pointer stays where it last was instead of jumping.
    if (!cam) return pointer_;
    engine::Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// Returns the named limb's body from the first ragdoll that is alive, active and free, or null
// when no ragdoll qualifies. A ragdoll counts as free when it has no parent or hangs directly
// under the level.
engine::RigidBody* PropVerb::LivingLimb(Level& level, const char* limb) const {
    for (auto& r : level.playerRagdolls) {
        PlayerRagdoll* p = r.Get();
        if (!p || p->isDead || !p->Owner()->ActiveInHierarchy()) continue;
        // Riders and hanged ragdolls belong to their props.
        if (p->GetTransform().Parent() && p->GetTransform().Parent() != &level.GetTransform())
            continue;
        if (engine::Transform* t = p->GetTransform().Find(limb))
            if (auto* rb = t->Owner()->GetComponent<engine::RigidBody>()) return rb;
    }
    return nullptr;
}

// Fills the list in the order the props will be tried. What an action carries and its lift decide
// how it is played: a body is dragged to the target, no body with zero lift is a tap on the
// target, and no body with a positive lift means a living ragdoll is picked when its turn comes.
// The functions hold references and not positions, so a prop that moves is aimed at where it is
// when the action begins.
void PropVerb::Plan(Level& level) {
    planned_ = true;
    actions_.clear();
    // Taps first, then the props the player works by hand, then ragdolls into traps.
    for (Hydrant* h : level.GetComponentsInChildren<Hydrant>()) {
        engine::Ref<Hydrant> ref = h;
        actions_.push_back({"Hydrant",
                            {},
                            [ref] {
                                return PosOf(ref.Get()) + engine::Vec3{0, 0.45f, 0};
                            },
                            [ref] { return !ref || ref->isExploded; },
                            0});
        break;  // one press sets off every hydrant
    }
    for (HangmanLever* l : level.GetComponentsInChildren<HangmanLever>()) {
        engine::Ref<HangmanLever> ref = l;
        engine::Transform* stick =
            l->GetTransform().Parent() ? l->GetTransform().Parent()->Find("Stick") : nullptr;
        // The player pulls the stick beside the lever, so a lever without one offers nothing to
        // grab and is left out.
        if (!stick) continue;
        // The done test needs only the animator, so it is held by its own reference and InState
        // copes with it being gone.
        engine::Ref<engine::Animator> anim = l->animator;
        actions_.push_back({"HangmanLever",
                            RefOf(stick->Owner()->GetComponent<engine::RigidBody>()),
                            [ref] {
                                return PosOf(ref.Get()) + engine::Vec3{0, 0.3f, 0};
                            },
                            [anim] { return InState(anim, "LeverPull"); }, 0});
    }
    for (WallSpikesLever* l : level.GetComponentsInChildren<WallSpikesLever>()) {
        engine::Ref<WallSpikesLever> ref = l;
        engine::Transform* stick =
            l->GetTransform().Parent() ? l->GetTransform().Parent()->Find("Stick") : nullptr;
        if (!stick) continue;
        engine::Ref<engine::Animator> anim = l->spikesAnimator;
        actions_.push_back({"WallSpikesLever",
                            RefOf(stick->Owner()->GetComponent<engine::RigidBody>()),
                            [ref] {
                                return PosOf(ref.Get()) + engine::Vec3{0, 0.3f, 0};
                            },
                            [anim] { return InState(anim, "SpikesClose"); }, 0});
    }
    for (TruckDoorManager* m : level.GetComponentsInChildren<TruckDoorManager>()) {
        engine::Ref<TruckDoorManager> ref = m;
        engine::Transform* door = m->TruckDoor.Get();
        engine::Ref<engine::SceneObject> stopper = m->LogStopper;
        if (!door) continue;
        actions_.push_back({"TruckDoor", RefOf(door->Owner()->GetComponent<engine::RigidBody>()),
                            [ref] {
                                // The target lies almost at the manager's own position, and the
                                // door is grabbed a little along its up axis. The action is done
                                // when the log stopper is switched off or gone.
                                return PosOf(ref.Get()) + engine::Vec3{0, 0.02f, 0};
                            },
                            [stopper] { return !stopper || !stopper->ActiveSelf(); }, 0, 0.2f});
    }
    for (AerialFireworkThread* f : level.GetComponentsInChildren<AerialFireworkThread>()) {
        engine::Ref<AerialFireworkThread> ref = f;
        engine::Ref<engine::SceneObject> fire = f->igniteFireParticle;
        // Any one torch will do, so the first found is carried to the firework; a level without a
        // torch gets no such action.
        for (IgnitionPowder* torch : level.GetComponentsInChildren<IgnitionPowder>()) {
            actions_.push_back({"Firework", RefOf(torch->GetComponent<engine::RigidBody>()),
                                [ref] { return PosOf(ref.Get()); },
                                [fire] { return !fire || fire->ActiveSelf(); }, 0.5f});
            break;
        }
    }
    for (RocketAnimation* r : level.GetComponentsInChildren<RocketAnimation>()) {
        engine::Transform* igniter = r->GetTransform().Find("Igniter");
        engine::Ref<engine::Transform> igniterRef = igniter;
        for (MatchStick* m : level.GetComponentsInChildren<MatchStick>()) {
            engine::Ref<engine::SceneObject> match = m->Owner();
            actions_.push_back(
                {"RocketRide", RefOf(m->GetComponent<engine::RigidBody>()),
                 [igniterRef] { return igniterRef ? igniterRef->Position() : engine::Vec3{}; },
                 [match] { return !match || !match->ActiveSelf(); }, 0.4f});
            break;
        }
    }
    std::vector<Domino*> dominoes = level.GetComponentsInChildren<Domino>();
    // Written as i + 1 < size because size() - 1 would wrap round on an empty list. Each first
    // domino is carried towards the one that follows it in the list, and that one being hit ends
    // the action.
    for (size_t i = 0; i + 1 < dominoes.size(); ++i) {
        if (!dominoes[i]->isFirst) continue;
        engine::Ref<Domino> second = dominoes[i + 1];
        actions_.push_back({"Dominoes", RefOf(dominoes[i]->GetComponent<engine::RigidBody>()),
                            [second] {
                                return PosOf(second.Get()) + engine::Vec3{0, 0.3f, 0};
                            },
                            [second] { return !second || second->isHit; }, 0.2f});
    }
    for (Break* b : level.GetComponentsInChildren<Break>()) {
        engine::Ref<Break> ref = b;
        // The first body on the breaker layer serves as the hammer; the same body may be used for
        // several breakables in turn.
        for (engine::RigidBody* rb : level.GetComponentsInChildren<engine::RigidBody>())
            if (rb->Owner()->Layer() == Break::kBreakerLayer) {
                actions_.push_back(
                    {"Breakable", rb,
                     [ref] {
                         return PosOf(ref.Get()) + engine::Vec3{0, 0.4f, 0};
                     },
                     [ref] { return !ref || ref->IsDestroying() || ref->Owner()->IsDestroying(); },
                     1.0f});
                break;
            }
    }
    for (Pisa* p : level.GetComponentsInChildren<Pisa>()) {
        engine::Ref<Pisa> ref = p;
        for (SupportingWood* w : level.GetComponentsInChildren<SupportingWood>()) {
            engine::RigidBody* rb = w->rigidbody.Get();
            // A kinematic plank is still fixed and cannot be dragged, so the first loose one is
            // taken. With none loose at planning time the tower gets no action.
            if (!rb || rb->IsKinematic()) continue;
            // All planks are gathered, the carried one included, because the action is done only
            // when none of them is kinematic any more. A plank that no longer exists counts as out
            // of the way.
            std::vector<engine::Ref<engine::RigidBody>> planks;
            for (SupportingWood* other : level.GetComponentsInChildren<SupportingWood>())
                planks.push_back(other->rigidbody);
            actions_.push_back({"LeaningTower", rb,
                                [ref] {
                                    return PosOf(ref.Get()) + engine::Vec3{2.5f, 0.4f, -1.0f};
                                },
                                [planks] {
                                    for (auto& plank : planks)
                                        if (plank && plank->IsKinematic()) return false;
                                    return true;
                                },
                                0.6f});
            break;
        }
    }
    for (SpearHitter* s : level.GetComponentsInChildren<SpearHitter>()) {
        engine::Ref<SpearHitter> ref = s;
        engine::RigidBody* target = LivingLimb(level, "Armature/Hips/Spine");
        // The victim is chosen here and not when the action begins, so a level with no free living
        // ragdoll at planning time gets no spear action.
        if (!target) break;
        engine::Ref<engine::RigidBody> targetRef = target;
        actions_.push_back({"Spear", RefOf(s->GetComponent<engine::RigidBody>()),
                            [targetRef] { return PosOf(targetRef.Get()); },
                            [ref] { return !ref || ref->calledOnce; }, 0.3f});
        break;
    }
    // Traps a ragdoll is carried into: the carried ragdoll is picked when the verb begins.
    for (PianoBreak* p : level.GetComponentsInChildren<PianoBreak>()) {
        engine::Ref<PianoBreak> ref = p;
        // No body but a positive lift: Step picks a living ragdoll and carries it to a point 2.2
        // above the piano.
        actions_.push_back({"Piano",
                            {},
                            [ref] {
                                return PosOf(ref.Get()) + engine::Vec3{0, 2.2f, 0};
                            },
                            [ref] { return !ref || ref->isBroken; },
                            1.0f});
    }
    for (BearTrapTrigger* t : level.GetComponentsInChildren<BearTrapTrigger>()) {
        engine::Ref<BearTrapTrigger> ref = t;
        engine::Ref<engine::Animator> anim = t->animator;
        actions_.push_back({"BearTrap",
                            {},
                            [ref] {
                                return PosOf(ref.Get()) + engine::Vec3{0, 0.9f, 0};
                            },
                            [anim] { return InState(anim, "BearTrapClose"); },
                            1.0f});
    }
    for (WindZone* w : level.GetComponentsInChildren<WindZone>()) {
        if (!w->Owner()->ActiveInHierarchy()) continue;  // a hydrant's jet before it bursts
        engine::Ref<WindZone> ref = w;
        // The empty done function marks a zone, which Step ends by time. It also means the action
        // is never skipped as already done.
        actions_.push_back({"WindZone", {}, [ref] { return PosOf(ref.Get()); }, {}, 1.0f});
    }
    for (Tornado* t : level.GetComponentsInChildren<Tornado>()) {
        engine::Ref<Tornado> ref = t;
        // Treated as a zone like the wind, with the target raised and shifted a little along z.
        actions_.push_back({"Tornado",
                            {},
                            [ref] {
                                return PosOf(ref.Get()) + engine::Vec3{0, 1.2f, -0.5f};
                            },
                            {},
                            1.0f});
    }
}

// Lays out a path of three legs, straight up, across and down, and presses at its start. The
// crossing height is the higher end plus the lift: from y 1 to y 2 with lift 0.4 it runs at 2.4,
// so the load clears both ends. For a tap there is no body, so the start is the target itself.
void PropVerb::Begin(Action& a) {
    const engine::Vec3 to = a.target();
    engine::RigidBody* body = a.carry.Get();
    // The grab point is shifted along the body's own up axis, so it stays on the body when that is
    // tilted.
    const engine::Vec3 from = body ? body->Position() + body->GetTransform().Up() * a.grabUp : to;
    const float top = std::max(from.y, to.y) + a.lift;
    points_[0] = from;
    points_[1] = {from.x, top, from.z};
    points_[2] = {to.x, top, to.z};
    points_[3] = to;
    pointer_ = Screen(from);
    engine_.GetInput().InjectPointerDown(pointer_);
    pressed_ = true;
    frame_ = 0;
}

// Does one frame's work and returns true while the verb holds the turn, the cool-down included. It
// returns false only when it is idle and no action is left.
bool PropVerb::Step(Level& level) {
    if (!planned_) Plan(level);
    engine::Input& input = engine_.GetInput();
    const double now = engine::Time::RealNow();
    switch (phase_) {
        case Phase::Idle: {
            // Passes over actions that need no work until one can begin. next_ only moves forward,
            // so a skipped action does not come back before a Reset.
            while (next_ < actions_.size()) {
                Action& a = actions_[next_];
                if (a.done && a.done()) {  // went off by itself (another prop, a ragdoll)
                    ++next_;
                    continue;
                }
                // Ragdoll traps take a living ragdoll along.
                if (!a.carry && a.lift > 0) {
                    a.carry = LivingLimb(level, "Armature/Hips");
                    // Nobody is left to carry, so the trap is given up.
                    if (!a.carry) {
                        ++next_;
                        continue;
                    }
                }
                break;
            }
            if (next_ >= actions_.size()) return false;
            Begin(actions_[next_]);
            phase_ = Phase::Pressed;
            return true;
        }
        case Phase::Pressed: {
            // The scroll wheel brings the grab depth to the target's.
            Action& a = actions_[next_];
            if (engine::Camera* cam = engine::Camera::Main(); cam && a.carry) {
                const engine::Vec3 eye = cam->GetTransform().Position();
                // The pointer moves the load only across the view, so the depth is corrected by
                // the difference in distance from the camera: a grab point 6 away and a target 8
                // away ask for 2 more. Differences of a hundredth of a notch or less are not sent.
                const float notches = DragRigidbodyBetter::NotchesFor(
                    engine::Distance(points_[3], eye) - engine::Distance(points_[0], eye));
                if (std::fabs(notches) > 0.01f) input.InjectScroll(notches);
            }
            // The phase moves on even when nothing was scrolled, so the first pointer move comes a
            // frame after the press and scroll.
            phase_ = Phase::Scrolled;
            return true;
        }
        case Phase::Scrolled:
        case Phase::Moving: {
            Action& a = actions_[next_];
            phase_ = Phase::Moving;
            // A carried body that is destroyed on the way also ends up here, so the press still
            // reaches Holding and is released.
            if (!a.carry) {  // a tap: hold a moment on the spot
                if (++frame_ >= 3) {
                    phase_ = Phase::Holding;
                    until_ = now + 0.3;
                }
                return true;
            }
            ++frame_;
            const int per = kMoveFrames / 3;
            // Each leg takes 20 frames. Frame 20 gives leg 0 with f = 1, the end of the climb,
            // thanks to the - 1; frame 25 gives leg 1 with f = 0.25; frame 60 gives leg 2 with f =
            // 1. The cap at 2 keeps points_[leg + 1] inside the four points.
            const int leg = std::min(2, (frame_ - 1) / per);
            const float f = std::min(1.f, static_cast<float>(frame_ - leg * per) / per);
            // The path is kept in world space and projected again on each frame, so a moving
            // camera does not bend it.
            pointer_ = Screen(engine::Lerp(points_[leg], points_[leg + 1], f));
            input.InjectPointerMove(pointer_);
            // A prop that goes off during the carry ends the move early; Holding then sees it on
            // the next frame and lets go.
            if (frame_ >= kMoveFrames || (a.done && a.done())) {
                phase_ = Phase::Holding;
                until_ = now + kHoldSeconds;
            }
            return true;
        }
        case Phase::Holding: {
            Action& a = actions_[next_];
            const bool went = a.done ? a.done() : false;
            // A zone has no off switch: a carried ragdoll is let go inside it after a moment.
            const bool zone = !a.done && now >= until_ - kHoldSeconds + 0.6;
            if (!went && !zone && now < until_) return true;
            // Only props that went off, and zones, are recorded; one that ran out of time is let
            // go and left behind without an entry.
            if (went || zone) setOff_.push_back(a.name);
            input.InjectPointerUp(pointer_);
            pressed_ = false;
            ++next_;
            phase_ = Phase::Cooling;
            until_ = now + kCoolSeconds;
            return true;
        }
        case Phase::Cooling:
            // The next action starts on the frame after this one, as the phase is only changed
            // here.
            if (now >= until_) phase_ = Phase::Idle;
            return true;
    }
    return false;
}
