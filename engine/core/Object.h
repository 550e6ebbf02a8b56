#pragma once
// Every engine object (scene object, component, asset) has a slot in one registry. A handle
// stores the slot and its generation; once the object is destroyed the generation moves on
// and every handle to it reads as missing, however long it is kept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

/// Slot index plus generation; {0, 0} is "no object".
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object;

/// The global slot table behind handles.
class ObjectRegistry {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Find(ObjectId id) {
        auto& s = Slots();
        if (id.index == 0 || id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    /// Number of live objects (leak checks in tests).
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // In the header: every handle's look-up goes through it, and a call per look-up showed.
    static std::vector<Slot>& Slots() {
        // Slot 0 stays empty so a default ObjectId never matches.
        static std::vector<Slot> slots(1);
        return slots;
    }
};

/// Base of everything a handle can point at.
class Object {
public:
    Object() : id_(ObjectRegistry::Register(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { ObjectRegistry::Unregister(id_); }

    ObjectId Id() const { return id_; }

private:
    ObjectId id_;
};

/// A non-owning reference that reads as missing once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or null when there is none or it has been destroyed.
    T* Get() const { return static_cast<T*>(ObjectRegistry::Find(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    ObjectId Id() const { return id_; }

private:
    ObjectId id_;
};

/// True when `ref` names no live object.
template <class T>
bool IsMissing(const Ref<T>& ref) {
    return !ref;
}

}  // namespace engine
