#pragma once
// The tweening library's front door: value tweens, transform and fade shortcuts, shakes,
// sequences and delayed calls, all run by the engine's TweenManager.
//
//   Tweens::Move(tr, {0, 2, 0}, 1.f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo)
//       .OnComplete([] { ... });
//   Tweens::DelayedCall(4.f, [ref] { if (ref) ref->SetActive(false); });   // real seconds
//
// Timing. A tween made in frame N first moves in the next TweenManager::Advance: step 5 of
// frame N when it was made before that step (Update, routines), of frame N+1 when made after it
// (LateUpdate, a tween callback, between frames in a test). Each Advance adds the frame's scaled
// seconds (real seconds after SetUpdate(true)) to its playhead. It completes - final value
// written exactly, then OnUpdate, OnComplete and OnKill - in the first Advance in which the
// playhead reaches delay + duration x loops (float frame times are allowed a microsecond of
// slack). Start values are read when the delay runs out, so a tween starts from wherever its
// value is then. A tween of zero duration completes in its first Advance.
//
// Targets. Shortcuts target what they animate (a transform, a fadeable component); value tweens
// take one with SetTarget. A tween whose target has been destroyed is dropped silently at its
// next step: nothing is written and no callback runs, OnKill included.
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Fadeable.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenFunction.h"

namespace engine {

class Object;
class Transform;

class Tweens {
public:
    /// Tweens a value read by `get` and written by `set` to `end` over `duration` seconds.
    static Tween To(TweenFunction<float()> get, TweenFunction<void(float)> set, float end,
                    float duration);
    static Tween To(TweenFunction<Vec3()> get, TweenFunction<void(Vec3)> set, Vec3 end,
                    float duration);
    static Tween To(TweenFunction<Color()> get, TweenFunction<void(Color)> set, Color end,
                    float duration);
    static Tween To(TweenFunction<Quat()> get, TweenFunction<void(Quat)> set, Quat end,
                    float duration);
    /// The same from an explicit start value instead of what `get` reads.
    static Tween To(TweenFunction<float()> get, TweenFunction<void(float)> set, float from,
                    float end, float duration);
    static Tween To(TweenFunction<Vec3()> get, TweenFunction<void(Vec3)> set, Vec3 from, Vec3 end,
                    float duration);
    static Tween To(TweenFunction<Color()> get, TweenFunction<void(Color)> set, Color from,
                    Color end, float duration);
    static Tween To(TweenFunction<Quat()> get, TweenFunction<void(Quat)> set, Quat from, Quat end,
                    float duration);
    /// Runs a number from `from` to `to`, handing each step's value to `onValue`.
    static Tween Value(float from, float to, float duration, TweenFunction<void(float)> onValue);

    /// World position.
    static Tween Move(Transform& transform, Vec3 to, float duration);
    /// One world coordinate; the others keep whatever they are at each step.
    static Tween MoveX(Transform& transform, float to, float duration);
    static Tween MoveY(Transform& transform, float to, float duration);
    static Tween MoveZ(Transform& transform, float to, float duration);
    /// Local position.
    static Tween LocalMove(Transform& transform, Vec3 to, float duration);
    /// One local coordinate; the others keep whatever they are at each step.
    static Tween LocalMoveX(Transform& transform, float to, float duration);
    static Tween LocalMoveY(Transform& transform, float to, float duration);
    static Tween LocalMoveZ(Transform& transform, float to, float duration);
    /// Local scale.
    static Tween Scale(Transform& transform, Vec3 to, float duration);
    static Tween Scale(Transform& transform, float uniform, float duration);
    /// World rotation to Euler angles (degrees), the shortest way round.
    static Tween Rotate(Transform& transform, Vec3 eulerDegrees, float duration);
    /// Local rotation to Euler angles (degrees), the shortest way round.
    static Tween LocalRotate(Transform& transform, Vec3 eulerDegrees, float duration);
    /// Opacity; the target is `fadeable` itself when it is an engine Object.
    static Tween Fade(Fadeable& fadeable, float to, float duration);

    /// Shakes the local position by up to `strength` and settles exactly where it started.
    /// `vibrato` shakes per second; each shake turns from the reverse of the last by at most
    /// `randomness` degrees (0: straight back and forth, 180: anywhere); with `fadeOut` they
    /// shrink to nothing. Random draws come from the manager's seeded generator.
    static Tween ShakePosition(Transform& transform, float duration, float strength = 1,
                               int vibrato = 10, float randomness = 90, bool fadeOut = true);
    /// Shake with a strength per axis (zero on an axis keeps it still).
    static Tween ShakePosition(Transform& transform, float duration, Vec3 strength,
                               int vibrato = 10, float randomness = 90, bool fadeOut = true);

    /// A new, empty sequence.
    static engine::Sequence Sequence();
    /// Calls `fn` after `seconds`, of real time unless `ignoreTimeScale` is false. Kill the
    /// returned handle to cancel it; SetTarget ties it to an object's life.
    static Tween DelayedCall(float seconds, TweenFunction<void()> fn, bool ignoreTimeScale = true);

    /// Kills every top-level tween whose target is `target` (completing finite ones first when
    /// `complete`); returns how many.
    static int Kill(const Object* target, bool complete = false);
    static void KillAll(bool complete = false);
    /// A live top-level tween targets `target`.
    static bool IsTweening(const Object* target);
};

}  // namespace engine
