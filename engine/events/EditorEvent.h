#pragma once
// Editor events: the serializable action lists designers fill in content ("when this trigger is
// entered, switch that lamp off and call Open on the door"), plus listeners added by code.
//
//   class Switch : public engine::Component {
//       COMPONENT(Switch)
//   public:
//       engine::EditorEvent onPress;                  // authored as a list of entries
//       static void Reflect(engine::Reflector<Switch>& r) { r.Field("onPress", &Switch::onPress); }
//   };
//   // content: "onPress": [{"target": "Lamp", "method": "SetActive", "argument": false}]
//
// Invoke calls the entries in order, then the listeners in the order they were added.
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/events/EditorEventCalls.h"

namespace engine {

/// Identifies a listener added by code, for RemoveListener; 0 is none.
using ListenerId = uint64_t;

/// An editor event with no argument (EditorEvent) or one (EditorEvent1<T>). Entries without a
/// fixed argument whose method takes a T receive the value passed to Invoke. Copies carry the
/// authored entries only: listeners belong to the instance they were added to, so a clone never
/// calls back into the original's owner. A move (a list of records growing) keeps them.
template <class... Args>
class BasicEditorEvent : public EditorEventCalls {
    static_assert(sizeof...(Args) <= 1, "an editor event carries at most one argument");

public:
    using Listener = std::function<void(Args...)>;

    BasicEditorEvent() = default;
    BasicEditorEvent(const BasicEditorEvent& other) : EditorEventCalls(other) {}
    BasicEditorEvent& operator=(const BasicEditorEvent& other) {
        EditorEventCalls::operator=(other);
        return *this;
    }
    BasicEditorEvent(BasicEditorEvent&&) noexcept = default;
    BasicEditorEvent& operator=(BasicEditorEvent&&) noexcept = default;

    /// Adds a code listener, called after the entries; returns its id for RemoveListener.
    ListenerId AddListener(Listener listener) {
        ListenerId id = ++lastId_;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    /// Removes a listener; unknown ids are ignored.
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    /// Calls every entry, then every listener as the list stood when the call began.
    void Invoke(Args... args) {
        InvokeEntries(Dynamic(args...));
        auto snapshot = listeners_;
        for (auto& [id, fn] : snapshot)
            if (*fn) (*fn)(args...);
    }

private:
    static MethodArg Dynamic() { return {}; }
    template <class T>
    static MethodArg Dynamic(const T& value) {
        if constexpr (detail::ReflectableArg<T>)
            return MethodArg{std::in_place_type<std::remove_cvref_t<T>>, value};
        else
            return {};
    }

    std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> listeners_;
    ListenerId lastId_ = 0;
};

/// An editor event without argument.
using EditorEvent = BasicEditorEvent<>;
/// An editor event with one argument of type T.
template <class T>
using EditorEvent1 = BasicEditorEvent<T>;

/// Load-time checks of a list of entries: each names a method, a named component type is
/// registered with that method, the target has a component (of that type) with it, or it is a
/// built-in, and the authored argument fits it. `eventArg` is what the event itself passes.
void CheckEditorEventEntries(const std::vector<EditorEventEntry>& entries, LoadContext& ctx,
                             const std::string& path, MethodArgKind eventArg = MethodArgKind::None);

/// Editor events are authored as a list of entries; cloning remaps their targets.
template <class... Args>
struct FieldCodec<BasicEditorEvent<Args...>> {
    using Entries = std::vector<EditorEventEntry>;
    static void Read(const Json& j, BasicEditorEvent<Args...>& v, LoadContext& ctx,
                     const std::string& path) {
        if (j.is_null()) {
            v.Entries().clear();
            return;
        }
        FieldCodec<Entries>::Read(j, v.Entries(), ctx, path);
        if (j.is_array()) CheckEditorEventEntries(v.Entries(), ctx, path, EventArgKind());
    }
    static void Remap(BasicEditorEvent<Args...>& v, const RemapTable& t) {
        FieldCodec<Entries>::Remap(v.Entries(), t);
    }
    static Json Write(const BasicEditorEvent<Args...>& v) {
        return FieldCodec<Entries>::Write(v.Entries());
    }

private:
    static constexpr MethodArgKind EventArgKind() {
        if constexpr (sizeof...(Args) == 0) {
            return MethodArgKind::None;
        } else {
            using T = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<Args...>>>;
            if constexpr (detail::ReflectableArg<T>)
                return detail::MethodArgOf<T>::kind;
            else
                return MethodArgKind::None;
        }
    }
};

}  // namespace engine
