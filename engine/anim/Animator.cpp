/*
 * Runs a small state machine over keyframe clips. Update or FixedUpdate, depending on
 * animatePhysics, calls Advance, which enters the default state if there is none, takes at most
 * one transition, moves the clip time, fires the events passed, writes the pose and finally runs
 * inverse kinematics. state_, stateTime_ and entered_ are shared by these steps. Clip events call
 * methods by name, and those may call Play or destroy the object, so the code looks at state_ and
 * the owner again after firing events.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"

namespace engine {

REGISTER_COMPONENT(Animator);

void Animator::Reflect(Reflector<Animator>& r) {
    r.Field("states", &Animator::states);
    r.Field("defaultState", &Animator::defaultState);
    r.Field("parameters", &Animator::parameters);
    r.Field("transitions", &Animator::transitions);
    r.Field("ikLimbs", &Animator::ikLimbs);
    r.Field("speed", &Animator::speed);
    r.Field("unscaledTime", &Animator::unscaledTime);
    r.Field("animatePhysics", &Animator::animatePhysics);
    // Methods listed here can be named by a clip event, since CallMethod also searches the
    // animator itself; an event can therefore change the state in the middle of Advance.
    r.Method("Play", static_cast<bool (Animator::*)(const std::string&)>(&Animator::Play));
    r.Method("SetTrigger", &Animator::SetTrigger);
}

// With duplicate names the first state wins; -1 means there is none.
int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the parameters vector and is good only until that vector changes size.
AnimatorParameter* Animator::FindParameter(const std::string& name) {
    for (auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const AnimatorParameter* Animator::FindParameter(const std::string& name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Returns a reference, so the case without a valid state needs a string that outlives the call.
const std::string& Animator::CurrentState() const {
    static const std::string none;
    return state_ >= 0 && state_ < static_cast<int>(states.size()) ? states[state_].name : none;
}

// stateTime_ is not wrapped at the clip's end: 2.5 seconds into a clip of length 1 gives 2.5. No
// state, no clip or a length of 0 gives 0.
float Animator::NormalizedTime() const {
    if (state_ < 0) return 0;
    const AnimationClip* clip = states[state_].clip.Get();
    return clip && clip->length > 0 ? stateTime_ / clip->length : 0;
}

// Only resets the bookkeeping. The pose and the events at time 0 follow in Advance, which sees
// entered_ set.
void Animator::Enter(int state) {
    state_ = state;
    stateTime_ = 0;
    entered_ = true;
}

// Playing the current state restarts it from time 0.
bool Animator::Play(const std::string& state) {
    int i = FindState(state);
    if (i < 0) {
        Log::Warning(fmt::format("Animator on '{}': no state '{}'", Owner()->Name(), state));
        return false;
    }
    Enter(i);
    return true;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it. As
// with the other setters, an unknown name is ignored.
void Animator::SetTrigger(const std::string& name) {
    if (auto* p = FindParameter(name)) p->value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
    if (auto* p = FindParameter(name)) p->value = 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (auto* p = FindParameter(name)) p->value = value ? 1.f : 0.f;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (auto* p = FindParameter(name)) p->value = value;
}
// All parameter types share one float, which holds whole numbers exactly up to 16777216.
void Animator::SetInteger(const std::string& name, int value) {
    if (auto* p = FindParameter(name)) p->value = static_cast<float>(value);
}
bool Animator::GetBool(const std::string& name) const {
    const auto* p = FindParameter(name);
    return p && p->value > 0;
}
float Animator::GetFloat(const std::string& name) const {
    const auto* p = FindParameter(name);
    return p ? p->value : 0;
}
// Rounds to the nearest whole number, so a float parameter of 2.7 reads as 3, not 2.
int Animator::GetInteger(const std::string& name) const {
    const auto* p = FindParameter(name);
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 position) {
    goals_[Index(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quat rotation) {
    goals_[Index(goal)].rotation = rotation;
}
// The weight is used as a blend fraction in SolveLimb, so 1.5 is stored as 1.
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[Index(goal)].positionWeight = std::clamp(weight, 0.f, 1.f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[Index(goal)].rotationWeight = std::clamp(weight, 0.f, 1.f);
}

// The first transition in list order whose conditions all hold is taken, so order is priority. One
// without conditions holds at once.
bool Animator::TakeTransition() {
    for (const AnimatorTransition& t : transitions) {
        if (!t.from.empty() && t.from != CurrentState()) continue;
        // A transition from any state skips the state it leads to; otherwise it would restart that
        // state on each update while its conditions hold.
        if (t.from.empty() && t.to == CurrentState()) continue;
        int to = FindState(t.to);
        if (to < 0) continue;
        bool ok = true;
        for (const AnimatorCondition& c : t.conditions) {
            const AnimatorParameter* p = FindParameter(c.parameter);
            // A missing parameter reads as 0, so IfNot holds for it and If does not.
            float v = p ? p->value : 0;
            switch (c.mode) {
                case AnimatorConditionMode::If:
                    ok = v > 0;
                    break;
                case AnimatorConditionMode::IfNot:
                    ok = v <= 0;
                    break;
                case AnimatorConditionMode::Greater:
                    ok = v > c.threshold;
                    break;
                case AnimatorConditionMode::Less:
                    ok = v < c.threshold;
                    break;
                case AnimatorConditionMode::Equals:
                    ok = v == c.threshold;
                    break;
                case AnimatorConditionMode::NotEqual:
                    ok = v != c.threshold;
                    break;
            }
            if (!ok) break;
        }
        if (!ok) continue;
        // Triggers are cleared only once the whole transition is accepted; one that failed on
        // another condition leaves them set for a later update.
        for (const AnimatorCondition& c : t.conditions)
            if (auto* p = FindParameter(c.parameter);
                p && p->type == AnimatorParameterType::Trigger)
                p->value = 0;
        Enter(to);
        return true;
    }
    return false;
}

// Tries the components in order and stops at the first method of that name whose call succeeds; a
// call that returns false lets the search go on.
void Animator::CallMethod(const AnimEvent& e) {
    MethodArg arg;
    if (auto* b = std::get_if<bool>(&e.argument))
        arg = *b;
    else if (auto* i = std::get_if<int>(&e.argument))
        arg = *i;
    else if (auto* f = std::get_if<float>(&e.argument))
        arg = *f;
    else if (auto* s = std::get_if<std::string>(&e.argument))
        arg = *s;
    // A snapshot: the method may add or remove components.
    std::vector<Ref<Component>> targets;
    for (auto& c : Owner()->Components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        // The reference gives null if an earlier call has removed the component.
        Component* c = ref.Get();
        if (!c || c->IsDestroying()) continue;
        const TypeInfo* info = TypeRegistry::Find(c->TypeName());
        if (!info || !info->methods) continue;
        for (const MethodInfo& m : info->methods()) {
            if (m.name != e.function) continue;
            MethodArg a = arg;
            // An argument written as the whole number 2 is passed to a float method as 2.0.
            if (m.arg == MethodArgKind::Float && std::holds_alternative<int>(arg))
                a = static_cast<float>(std::get<int>(arg));
            if (m.arg == MethodArgKind::None) a = std::monostate{};
            if (m.call(*c, a)) return;
        }
    }
    Log::Warning(fmt::format("Animator on '{}': no component has the clip event method '{}'",
                             Owner()->Name(), e.function));
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    // Events in (from, to]; a freshly entered state also fires those at its very start.
    const bool fromStart = entered_;
    // Cleared before the calls, so that an Enter made by a called method sets it again and the new
    // state's events at time 0 stay due.
    entered_ = false;
    const int state = state_;
    for (const AnimEvent& e : clip.events) {
        // Open at the start and closed at the end: steps 0.5 to 1 and 1 to 1.5 fire an event at
        // time 1 once, in the first.
        bool due = (e.time > from || (fromStart && e.time >= from)) && e.time <= to;
        if (!due) continue;
        CallMethod(e);
        // The remaining events belong to a state that has been left or an object that is going
        // away.
        if (state_ != state || !Owner() || Owner()->IsDestroying()) return;
    }
}

void Animator::Advance(float seconds) {
    if (states.empty()) return;
    if (state_ < 0) {
        // An unknown default state falls back to the first one.
        int d = defaultState.empty() ? 0 : FindState(defaultState);
        Enter(d < 0 ? 0 : d);
    }
    // Taken before time moves, so a newly entered state receives the whole of this step.
    TakeTransition();
    const int state = state_;
    const AnimatorState& st = states[state];
    AnimationClip* clip = st.clip.Get();
    const float prev = stateTime_;
    // Time moves before the events fire, so a called method already reads the new StateTime. A
    // state without a clip counts time too, but does not move on to `next`.
    stateTime_ += seconds * speed * st.speed;
    if (clip) {
        const float len = clip->length;
        if (clip->loop && len > 0) {
            // Length 1, prev 2.75 and a step of 0.5 give a = 0.75 and b = 1.25: events in (0.75,
            // 1] fire, then those from 0 to 0.25, and the pose is sampled at 0.25.
            float a = std::fmod(prev, len);
            float b = a + (stateTime_ - prev);
            while (b > len && state_ == state) {
                FireEvents(*clip, a, len);
                a = 0;
                b -= len;
                // A new round counts as a fresh start, so events at time 0 fire again.
                entered_ = true;
            }
            if (state_ == state) FireEvents(*clip, a, b);
            if (state_ == state) clip->Sample(GetTransform(), std::fmod(stateTime_, len));
        } else {
            // A finished clip has written its last pose once and leaves the transforms alone
            // (a rocket blasted free at its end must not be pulled back).
            const bool writes = prev < len || entered_;
            // Both ends are held at the length: from 0.75 to 1.25 with length 1 fires (0.75, 1],
            // and the following step covers (1, 1], which is empty.
            FireEvents(*clip, std::min(prev, len), std::min(stateTime_, len));
            if (state_ == state) {
                if (writes) clip->Sample(GetTransform(), std::min(stateTime_, len));
                if (stateTime_ >= len && !st.next.empty()) {
                    int next = FindState(st.next);
                    if (next >= 0) {
                        // Time beyond the clip's end is dropped; the next state starts at 0.
                        Enter(next);
                        if (AnimationClip* nc = states[next].clip.Get()) {
                            // Fires just the events at time 0 and clears entered_, so the next
                            // Advance does not repeat them.
                            FireEvents(*nc, 0, 0);
                            if (state_ == next) nc->Sample(GetTransform(), 0);
                        }
                    }
                }
            }
        }
    }
    // Inverse kinematics comes last because it bends the pose the clip has just written.
    if (Owner() && !Owner()->IsDestroying()) RunIK();
}

void Animator::Update() {
    if (!animatePhysics) Advance(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// Exactly one of Update and FixedUpdate advances the clock; unscaledTime has no effect here.
void Animator::FixedUpdate() {
    if (animatePhysics) Advance(Time::FixedDeltaTime());
}

// Receivers set their goals first, then the limbs solve in list order.
void Animator::RunIK() {
    for (auto& c : Owner()->Components())
        if (auto* receiver = dynamic_cast<AnimatorIKReceiver*>(c.get());
            receiver && !c->IsDestroying() && c->IsActiveAndEnabled())
            receiver->OnAnimatorIK(0);
    for (const AnimatorIKLimb& limb : ikLimbs) SolveLimb(limb, goals_[Index(limb.goal)]);
}

// Bends upper and lower so that end reaches the goal, keeping both bone lengths; then turns end
// itself.
void Animator::SolveLimb(const AnimatorIKLimb& limb, const Goal& goal) {
    Transform* upper = limb.upper.Get();
    Transform* lower = limb.lower.Get();
    Transform* end = limb.end.Get();
    if (!upper || !lower || !end) return;
    if (goal.positionWeight > 0) {
        const Vec3 a = upper->Position();
        const Vec3 b = lower->Position();
        const Vec3 c = end->Position();
        // The weight moves the target, not the angles: at 0.5 the end aims halfway between its
        // sampled place and the goal.
        const Vec3 target = Lerp(c, goal.position, goal.positionWeight);
        const float l1 = (b - a).Length();
        const float l2 = (c - b).Length();
        Vec3 toTarget = target - a;
        float d = toTarget.Length();
        // Bones or distances near 0 give no direction to work with. The distance is then kept
        // within what the limb can reach: bones of 3 and 4 with a goal 9 away use just under 7, so
        // the limb stretches towards it.
        if (l1 > 1e-5f && l2 > 1e-5f && d > 1e-5f) {
            // Law of cosines in the plane the limb bends in now.
            d = std::clamp(d, std::fabs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
            Vec3 dir = toTarget.Normalized();
            // The elbow (knee) stays on the side it points to now, in the plane with the target.
            auto across = [&dir](Vec3 v) { return v - dir * Dot(v, dir); };
            Vec3 pole = across(b - a);
            // An upper bone in line with the target shows no side, so the lower bone is asked; if
            // that is in line too, a fixed axis not close to dir is taken.
            if (pole.Length() < 1e-5f) pole = across(c - b);
            if (pole.Length() < 1e-5f)
                pole = across(std::fabs(dir.y) < 0.9f ? Vec3::Down() : Vec3::Forward());
            pole = pole.Normalized();
            // Bones 3 and 4 at distance 5 give cosA = (9 + 25 - 16) / 30 = 0.6 and sinA = 0.8, so
            // the joint sits 1.8 along dir and 2.4 towards the pole.
            float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.f, 1.f);
            float sinA = std::sqrt(std::max(0.f, 1 - cosA * cosA));
            Vec3 newB = a + dir * (cosA * l1) + pole * (sinA * l1);
            upper->SetRotation(Quat::FromToRotation(b - a, newB - a) * upper->Rotation());
            // Read again, because turning the upper bone has carried the joints below it along.
            const Vec3 b2 = lower->Position();
            const Vec3 c2 = end->Position();
            const Vec3 goalEnd = a + dir * d;
            lower->SetRotation(Quat::FromToRotation(c2 - b2, goalEnd - b2) * lower->Rotation());
        }
    }
    // Done after the bones, whose turning also turns the end. It works without a position weight
    // as well.
    if (goal.rotationWeight > 0)
        end->SetRotation(Quat::Slerp(end->Rotation(), goal.rotation, goal.rotationWeight));
}

}  // namespace engine
