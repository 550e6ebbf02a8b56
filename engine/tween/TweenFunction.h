#pragma once
// A move-only callable with room for a small capture inside itself, so that starting a tween
// with a callback allocates nothing: a lambda of up to kInlineBytes of captures (a few Refs,
// pointers and numbers) lives in the object; a larger one goes to the heap as std::function would.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature>
class TweenFunction;

/// Callable of a tween (getter, setter, callback); empty until given something to call.
template <class R, class... Args>
class TweenFunction<R(Args...)> {
public:
    /// Captures up to this size are stored in place.
    static constexpr std::size_t kInlineBytes = 48;

    TweenFunction() = default;
    TweenFunction(std::nullptr_t) {}
    /// Takes any callable with this signature; an empty std::function or null pointer stays empty.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TweenFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>) TweenFunction(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_constructible_v<bool, const Fn&>) {
            if (!static_cast<bool>(f)) return;
        }
        if constexpr (kStoredInPlace<Fn>) {
            ::new (static_cast<void*>(buffer_)) Fn(std::forward<F>(f));
            ops_ = &kInPlaceOps<Fn>;
        } else {
            ::new (static_cast<void*>(buffer_)) Fn*(new Fn(std::forward<F>(f)));
            ops_ = &kOnHeapOps<Fn>;
        }
    }
    TweenFunction(TweenFunction&& other) noexcept { Take(other); }
    TweenFunction& operator=(TweenFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    TweenFunction(const TweenFunction&) = delete;
    TweenFunction& operator=(const TweenFunction&) = delete;
    ~TweenFunction() { Reset(); }

    /// Drops the callable (and what it captured).
    void Reset() {
        if (!ops_) return;
        const Ops* ops = ops_;
        ops_ = nullptr;
        ops->destroy(buffer_);
    }
    explicit operator bool() const { return ops_ != nullptr; }
    /// Calls it; must not be empty.
    R operator()(Args... args) const { return ops_->call(buffer_, std::forward<Args>(args)...); }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* to, void* from);  // move-constructs at `to` and destroys `from`
        void (*destroy)(void*);
    };

    template <class Fn>
    static constexpr bool kStoredInPlace =
        sizeof(Fn) <= kInlineBytes &&
        alignof(Fn) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<Fn>;

    template <class Fn>
    static R Invoke(Fn& fn, Args&&... args) {
        if constexpr (std::is_void_v<R>)
            std::invoke(fn, std::forward<Args>(args)...);
        else
            return std::invoke(fn, std::forward<Args>(args)...);
    }

    template <class Fn>
    static constexpr Ops kInPlaceOps = {
        [](void* p, Args&&... a) -> R {
            return Invoke(*static_cast<Fn*>(p), std::forward<Args>(a)...);
        },
        [](void* to, void* from) {
            ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
            static_cast<Fn*>(from)->~Fn();
        },
        [](void* p) { static_cast<Fn*>(p)->~Fn(); },
    };
    template <class Fn>
    static constexpr Ops kOnHeapOps = {
        [](void* p, Args&&... a) -> R {
            return Invoke(**static_cast<Fn**>(p), std::forward<Args>(a)...);
        },
        [](void* to, void* from) { ::new (to) Fn*(*static_cast<Fn**>(from)); },
        [](void* p) { delete *static_cast<Fn**>(p); },
    };

    void Take(TweenFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(buffer_, other.buffer_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    alignas(std::max_align_t) mutable unsigned char buffer_[kInlineBytes];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
