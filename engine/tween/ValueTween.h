#pragma once
// A tween of one value read and written through a getter/setter pair. Start (and, when
// relative, end) values are read when the delay runs out, so the tween starts from wherever the
// value is then.
#include <utility>

#include "engine/math/Quat.h"
#include "engine/tween/TweenCore.h"

namespace engine {

/// Interpolation and arithmetic a value tween needs of its type.
template <class T>
struct TweenMath {
    static T Lerp(T a, T b, float t) { return t == 1 ? b : a + (b - a) * t; }
    static T Add(T a, T b) { return a + b; }
    /// What `passes` earlier incremental passes have added.
    static T Offset(T a, T b, long passes) { return (b - a) * static_cast<float>(passes); }
    static constexpr bool kIncremental = true;
};

template <>
struct TweenMath<Color> {
    static float Mix(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }
    static Color Lerp(Color a, Color b, float t) {
        return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
    }
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Offset(Color a, Color b, long passes) {
        float k = static_cast<float>(passes);
        return {(b.r - a.r) * k, (b.g - a.g) * k, (b.b - a.b) * k, (b.a - a.a) * k};
    }
    static constexpr bool kIncremental = true;
};

/// Rotations take the shortest way; relative ones turn by the end value in local space.
template <>
struct TweenMath<Quat> {
    static Quat Lerp(Quat a, Quat b, float t) {
        return t == 1 ? b : t == 0 ? a : Quat::Slerp(a, b, t);
    }
    static Quat Add(Quat a, Quat b) { return (a * b).Normalized(); }
    static Quat Offset(Quat, Quat, long) { return {}; }
    static constexpr bool kIncremental = false;
};

/// Tween of a float, Vec3, Color or Quat through a getter and a setter.
template <class T>
class ValueTween final : public TweenCore {
public:
    /// Readies a fresh or recycled tween to run from what `get` reads to `end`.
    void Setup(TweenFunction<T()> get, TweenFunction<void(T)> set, T end, double seconds) {
        get_ = std::move(get);
        set_ = std::move(set);
        endArg_ = end;
        SetDuration(seconds);
    }

protected:
    void Clear() override {
        get_.Reset();
        set_.Reset();
    }
    void Startup() override {
        start_ = get_ ? get_() : T{};
        end_ = relative ? TweenMath<T>::Add(start_, endArg_) : endArg_;
    }
    void Goto(double, double to, long pass, bool) override {
        if (!set_) return;
        T a = start_, b = end_;
        if constexpr (TweenMath<T>::kIncremental) {
            if (loopType == LoopType::Incremental && pass > 0) {
                T offset = TweenMath<T>::Offset(start_, end_, pass);
                a = TweenMath<T>::Add(a, offset);
                b = TweenMath<T>::Add(b, offset);
            }
        }
        set_(TweenMath<T>::Lerp(a, b, Eased(to)));
    }

private:
    TweenFunction<T()> get_;
    TweenFunction<void(T)> set_;
    T endArg_{};
    T start_{};
    T end_{};
};

}  // namespace engine
