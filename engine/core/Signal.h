#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// A member function of T (or of a base of T) that accepts the payload.
template <typename MemFn, typename T, typename... Args>
concept MemberHandlerOf =
    std::is_member_function_pointer_v<MemFn> && std::is_invocable_v<MemFn, T*, const Args&...>;
// Any other callable that accepts the payload.
template <typename F, typename... Args>
concept CallableHandlerOf = !std::is_member_function_pointer_v<std::decay_t<F>> &&
                            std::is_invocable_v<std::decay_t<F>&, const Args&...>;
}  // namespace detail

/// Ordered multicast list of handlers that all receive the same payload.
///
/// A handler is a (target, operation) pair: a member function on an object, or a callable
/// filed under a caller-chosen key. Handlers are kept in subscription order and the same one may
/// be held more than once. Raise calls the list exactly as it stood when the raise began, so a
/// handler may subscribe or unsubscribe anything (itself included) without disturbing the walk in
/// progress. Main thread only: no locks are taken.
template <typename... Args>
class Signal {
public:
    /// Appends a member-function handler; `op` must accept the payload as const references.
    template <typename T, detail::MemberHandlerOf<T, Args...> MemFn>
    void Subscribe(T* target, MemFn op) {
        Append(MakeMember(target, op));
    }

    /// Appends a free function or lambda filed under `key` (any address the caller owns, often
    /// `this`); the key is what Unsubscribe(key) matches.
    template <detail::CallableHandlerOf<Args...> F>
    void Subscribe(const void* key, F&& fn) {
        Handler h;
        h.target = key;
        h.thunk = &CallKeyed;
        h.fn = std::forward<F>(fn);
        Append(std::move(h));
    }

    /// Removes the last handler equal to (target, op); nothing happens when there is none.
    template <typename T, detail::MemberHandlerOf<T, Args...> MemFn>
    void Unsubscribe(T* target, MemFn op) {
        RemoveLast(MakeMember(target, op));
    }

    /// Removes the last keyed handler filed under `key`; nothing happens when there is none.
    void Unsubscribe(const void* key) {
        Handler h;
        h.target = key;
        h.thunk = &CallKeyed;
        RemoveLast(h);
    }

    /// Calls every handler in subscription order; with no handler it does nothing.
    void Raise(const Args&... args) const {
        // The local copy pins this raise's list; changes made by handlers build a new one.
        const std::shared_ptr<List> snapshot = handlers;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) h.thunk(h, args...);
    }

    /// Same as Raise, for code that treats the list itself as the callable.
    void operator()(const Args&... args) const { Raise(args...); }

    /// Number of handlers, duplicates included.
    [[nodiscard]] std::size_t Count() const { return handlers ? handlers->size() : 0; }

    /// Drops every handler.
    void Clear() { handlers.reset(); }

private:
    // Itanium member-function pointers are two words; room is left for wider ABIs.
    static constexpr std::size_t kOpBytes = 3 * sizeof(void*);

    struct Handler;
    using Thunk = void (*)(const Handler&, const Args&...);
    using List = std::vector<Handler>;

    struct Handler {
        const void* target = nullptr;
        Thunk thunk = nullptr;  // typed caller; part of the identity, so kinds never compare equal
        alignas(void*) std::array<std::byte, kOpBytes> op{};  // member pointer bytes, zero padded
        std::function<void(const Args&...)> fn;               // keyed handlers only

        bool SameAs(const Handler& other) const {
            return target == other.target && thunk == other.thunk && op == other.op;
        }
    };

    template <typename>
    struct MemberClass;
    template <typename M, typename C>
    struct MemberClass<M C::*> {
        using Type = C;
    };

    template <typename MemFn>
    static void CallMember(const Handler& h, const Args&... args) {
        using C = typename MemberClass<MemFn>::Type;
        MemFn op;
        std::memcpy(&op, h.op.data(), sizeof op);
        std::invoke(op, static_cast<C*>(const_cast<void*>(h.target)), args...);
    }

    static void CallKeyed(const Handler& h, const Args&... args) { h.fn(args...); }

    template <typename T, typename MemFn>
    static Handler MakeMember(T* target, MemFn op) {
        static_assert(sizeof(MemFn) <= kOpBytes, "member function pointer wider than expected");
        using C = typename MemberClass<MemFn>::Type;
        using CvC = std::conditional_t<std::is_const_v<T>, const C, C>;
        // Storing the declaring class's subobject makes a Derived* and a Base* of one object
        // name the same handler.
        CvC* object = target;
        Handler h;
        h.target = static_cast<const void*>(object);
        h.thunk = &CallMember<MemFn>;
        std::memcpy(h.op.data(), &op, sizeof op);
        return h;
    }

    // Copy-on-write: the list is copied only while a raise still holds it.
    List& Writable() {
        if (!handlers) {
            handlers = std::make_shared<List>();
        } else if (handlers.use_count() > 1) {
            handlers = std::make_shared<List>(*handlers);
        }
        return *handlers;
    }

    void Append(Handler h) { Writable().push_back(std::move(h)); }

    void RemoveLast(const Handler& h) {
        if (!handlers) return;
        for (std::size_t i = handlers->size(); i-- > 0;) {
            if ((*handlers)[i].SameAs(h)) {
                List& list = Writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> handlers;
};

/// A Signal that everyone may subscribe to but only `Owner` may raise.
template <typename Owner, typename... Args>
class OwnedSignal : private Signal<Args...> {
public:
    using Signal<Args...>::Subscribe;
    using Signal<Args...>::Unsubscribe;
    using Signal<Args...>::Count;

private:
    friend Owner;  // raises through the privately inherited Raise
};

}  // namespace engine
