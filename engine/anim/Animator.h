#pragma once
// Plays keyframe clips over the children of its object: named states, changes by name or by
// parameters (bool, int, float, trigger), clip events that call methods by name, a speed, and
// an inverse-kinematics pass with hand and foot goals solved on two-bone limbs.
//
//   {"type": "Animator", "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": {"asset": "LeverIdle"}},
//               {"name": "LeverPull", "clip": {"asset": "LeverPull"}, "next": "Idle"}],
//    "parameters": [{"name": "Open", "type": "Trigger"}],
//    "transitions": [{"from": "Idle", "to": "LeverPull",
//                     "conditions": [{"parameter": "Open", "mode": "If"}]}]}
#include <array>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

/// The four inverse-kinematics goals.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

/// A component on the animator's object that sets goals in the inverse-kinematics pass.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    /// Called once per animator update, after the clip is sampled and before the limbs solve.
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

/// A state: a clip played at a speed; a clip that does not loop moves on to `next` when it ends
/// (when `next` is set).
struct AnimatorState {
    std::string name;
    Ref<AnimationClip> clip;
    float speed = 1;
    std::string next;
    static void Reflect(Reflector<AnimatorState>& r) {
        r.Field("name", &AnimatorState::name);
        r.Field("clip", &AnimatorState::clip);
        r.Field("speed", &AnimatorState::speed);
        r.Field("next", &AnimatorState::next);
    }
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    /// Starting value (bools and triggers: above 0 is set).
    float value = 0;
    static void Reflect(Reflector<AnimatorParameter>& r) {
        r.Field("name", &AnimatorParameter::name);
        r.Field("type", &AnimatorParameter::type);
        r.Field("value", &AnimatorParameter::value);
    }
};

/// If / IfNot test bools and triggers; Greater, Less, Equals, NotEqual compare numbers.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    static void Reflect(Reflector<AnimatorCondition>& r) {
        r.Field("parameter", &AnimatorCondition::parameter);
        r.Field("mode", &AnimatorCondition::mode);
        r.Field("threshold", &AnimatorCondition::threshold);
    }
};

/// A change from state `from` ("" for any other state) to `to` when all conditions hold; the
/// triggers it tests are used up.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    static void Reflect(Reflector<AnimatorTransition>& r) {
        r.Field("from", &AnimatorTransition::from);
        r.Field("to", &AnimatorTransition::to);
        r.Field("conditions", &AnimatorTransition::conditions);
    }
};

/// A two-bone chain (upper, lower, end) that one goal bends towards its target.
struct AnimatorIKLimb {
    AvatarIKGoal goal = AvatarIKGoal::RightHand;
    Ref<Transform> upper;
    Ref<Transform> lower;
    Ref<Transform> end;
    static void Reflect(Reflector<AnimatorIKLimb>& r) {
        r.Field("goal", &AnimatorIKLimb::goal);
        r.Field("upper", &AnimatorIKLimb::upper);
        r.Field("lower", &AnimatorIKLimb::lower);
        r.Field("end", &AnimatorIKLimb::end);
    }
};

class Animator : public Component {
    COMPONENT(Animator)
public:
    std::vector<AnimatorState> states;
    /// Entered when the animator first updates; empty: the first state.
    std::string defaultState;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimatorIKLimb> ikLimbs;
    /// Multiplies every state's speed; 0 pauses.
    float speed = 1;
    /// Advance by unscaled time (ignores slow motion).
    bool unscaledTime = false;
    /// Advance in the physics step instead of the frame: kinematic bodies under the clips then
    /// move by the same amount every step, without the jolts of frames and steps out of phase.
    bool animatePhysics = false;

    static void Reflect(Reflector<Animator>& r);

    /// Enters `state` at its start; false (and nothing changes) for an unknown name.
    bool Play(const std::string& state);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;

    /// Name of the current state (empty before the first update when there are no states).
    const std::string& CurrentState() const;
    bool IsInState(const std::string& name) const { return CurrentState() == name; }
    /// Seconds of clip time played in the current state.
    float StateTime() const { return stateTime_; }
    /// Clip time over clip length (can exceed 1 for a looping clip).
    float NormalizedTime() const;

    // Goals for the inverse-kinematics pass; they hold until changed.
    void SetIKPosition(AvatarIKGoal goal, Vec3 position);
    void SetIKRotation(AvatarIKGoal goal, Quat rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
    float GetIKPositionWeight(AvatarIKGoal goal) const {
        return goals_[Index(goal)].positionWeight;
    }

    /// Advances by `seconds` of animator time (before speed); Update calls it with the frame time.
    void Advance(float seconds);
    void Update() override;
    void FixedUpdate() override;

private:
    struct Goal {
        Vec3 position;
        Quat rotation;
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    static size_t Index(AvatarIKGoal g) { return static_cast<size_t>(g); }
    int FindState(const std::string& name) const;
    AnimatorParameter* FindParameter(const std::string& name);
    const AnimatorParameter* FindParameter(const std::string& name) const;
    void Enter(int state);
    bool TakeTransition();
    void FireEvents(const AnimationClip& clip, float from, float to);
    void CallMethod(const AnimEvent& e);
    void RunIK();
    void SolveLimb(const AnimatorIKLimb& limb, const Goal& goal);

    int state_ = -1;
    float stateTime_ = 0;
    bool entered_ = false;  // events at time 0 of a freshly entered state are still due
    std::array<Goal, 4> goals_{};
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::AvatarIKGoal> {
    static constexpr const char* names[] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
};
template <>
struct engine::EnumNames<engine::AnimatorParameterType> {
    static constexpr const char* names[] = {"Float", "Int", "Bool", "Trigger"};
};
template <>
struct engine::EnumNames<engine::AnimatorConditionMode> {
    static constexpr const char* names[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
};
