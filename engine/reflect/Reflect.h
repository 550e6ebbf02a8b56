#pragma once
// Reflection of authored fields. A component (or data asset, or plain record) lists its authored
// fields once; JSON loading, cloning (with reference remapping) and debug dumps all use that
// list.
//
//   class Level : public engine::Component {
//       COMPONENT(Level)
//   public:
//       float jointBreakForce = 1000;
//       engine::Ref<engine::SceneObject> cam;
//       static void Reflect(engine::Reflector<Level>& r) {
//           r.Field("jointBreakForce", &Level::jointBreakForce);
//           r.Field("cam", &Level::cam);
//       }
//   };
//   // Level.cpp
//   REGISTER_COMPONENT(Level);
//
// Methods that content may call by name (editor events) are listed beside the fields:
//       r.Method("DisableSceneObject", &DisableAfterTime::DisableSceneObject);
// A reflected method takes no argument or one bool, int, float, text or scene object.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/DataAsset.h"
#include "engine/core/Object.h"
#include "engine/math/Quat.h"
#include "engine/reflect/EnumNames.h"
#include "engine/scene/SceneObject.h"

namespace engine {

using Json = nlohmann::json;
class Component;
class SceneObject;
class Transform;
class DataAsset;

/// Where a load is: the file and the JSON path inside it, plus the errors found so far.
/// Reference fields are resolved through the callbacks the loader installs.
struct LoadContext {
    std::string file;
    std::vector<std::string> errors;
    /// Object by path from the document root ("" is the root itself).
    std::function<SceneObject*(std::string_view path)> findObject;
    /// Prefab template root by asset name.
    std::function<SceneObject*(std::string_view name)> findPrefab;
    /// Data asset by asset name.
    std::function<DataAsset*(std::string_view name)> findAsset;

    /// Why the last findPrefab / findAsset gave null (the referenced file's own errors).
    std::string linkError;
    /// Object paths (from the document root) of prefab instances that failed to load; their
    /// errors are reported already, so a path through one that finds nothing is not reported
    /// again.
    std::vector<std::string> failedInstances;
    /// References left unresolved because of such an instance (a field with one skips its checks).
    size_t quietMisses = 0;

    /// Whether `objectPath` runs through a failed prefab instance.
    bool InsideFailedInstance(std::string_view objectPath) const {
        for (const std::string& f : failedInstances)
            if (objectPath.substr(0, f.size()) == f &&
                (objectPath.size() == f.size() || objectPath[f.size()] == '/'))
                return true;
        return false;
    }

    void Error(const std::string& jsonPath, const std::string& what) {
        errors.push_back(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + what);
    }
};

/// A limit an authored number (or each number of a vector, or a list's entries) must meet.
struct FieldCheck {
    enum class Kind { None, Positive, NonNegative, Between, NonEmpty };
    Kind kind = Kind::None;
    double min = 0;
    double max = 0;

    /// Greater than zero and at most `most` (masses, scales, sizes).
    static constexpr FieldCheck Positive(double most = 1e6) { return {Kind::Positive, 0, most}; }
    /// Zero or more (radii, distances).
    static constexpr FieldCheck NonNegative() { return {Kind::NonNegative}; }
    /// From `lo` to `hi`, both included.
    static constexpr FieldCheck Between(double lo, double hi) { return {Kind::Between, lo, hi}; }
    /// A list with at least one entry and no null reference in it.
    static constexpr FieldCheck NonEmpty() { return {Kind::NonEmpty}; }
};

namespace detail {
// The message for a number that fails `check`, or empty when it passes.
std::string CheckNumber(double v, const FieldCheck& check);
template <class F>
concept CheckableValue = (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) ||
                         std::is_same_v<F, Vec2> || std::is_same_v<F, Vec3> ||
                         requires(const F& v) {
    v.size();
    v.begin();
};
template <class F>
struct OptionalOf : std::false_type {};
template <class T>
struct OptionalOf<std::optional<T>> : std::bool_constant<CheckableValue<T>> {};
template <class F>
concept Checkable = CheckableValue<F> || OptionalOf<F>::value;
template <class F>
void ApplyCheck(const F& v, const FieldCheck& check, LoadContext& ctx, const std::string& path);
}  // namespace detail

/// Old object → its clone, for remapping references inside a clone.
using RemapTable = std::unordered_map<uint64_t, Object*>;
inline uint64_t RemapKey(ObjectId id) {
    return (uint64_t(id.index) << 32) | id.generation;
}

template <class T, class = void>
struct HasReflect : std::false_type {};

/// The argument a reflected method takes; the order matches MethodArg's alternatives.
enum class MethodArgKind { None, Bool, Int, Float, Text, Object };
/// A value passed to a reflected method (monostate for none).
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, SceneObject*>;

namespace detail {
template <class A>
struct MethodArgOf;
template <>
struct MethodArgOf<bool> {
    static constexpr MethodArgKind kind = MethodArgKind::Bool;
};
template <>
struct MethodArgOf<int> {
    static constexpr MethodArgKind kind = MethodArgKind::Int;
};
template <>
struct MethodArgOf<float> {
    static constexpr MethodArgKind kind = MethodArgKind::Float;
};
template <>
struct MethodArgOf<std::string> {
    static constexpr MethodArgKind kind = MethodArgKind::Text;
};
template <>
struct MethodArgOf<SceneObject*> {
    static constexpr MethodArgKind kind = MethodArgKind::Object;
};
template <class A>
concept ReflectableArg = requires {
    MethodArgOf<std::remove_cvref_t<A>>::kind;
};
}  // namespace detail

// How one field type reads from JSON, remaps after cloning and writes for dumps.
template <class T, class = void>
struct FieldCodec;

template <class O>
class Reflector {
public:
    struct FieldOps {
        std::string name;
        std::function<void(O&, const Json&, LoadContext&, const std::string&)> read;
        std::function<void(const O&, O&)> copy;
        std::function<void(O&, const RemapTable&)> remap;
        std::function<Json(const O&)> write;
    };

    /// Declares an authored field.
    template <class F>
    void Field(const char* name, F O::*member) {
        Field(name, member, FieldCheck{});
    }
    /// Declares an authored field whose value must meet `check` (reported like a type error).
    template <class F>
    void Field(const char* name, F O::*member, FieldCheck check) {
        FieldOps f;
        f.name = name;
        f.read = [member, check](O& o, const Json& j, LoadContext& ctx, const std::string& path) {
            const size_t before = ctx.errors.size();
            const size_t quietBefore = ctx.quietMisses;
            FieldCodec<F>::Read(j, o.*member, ctx, path);
            if constexpr (detail::Checkable<F>) {
                if (check.kind != FieldCheck::Kind::None && ctx.errors.size() == before &&
                    ctx.quietMisses == quietBefore)
                    detail::ApplyCheck(o.*member, check, ctx, path);
            } else {
                (void)check;  // fields of this type take no checks
            }
        };
        f.copy = [member](const O& src, O& dst) { dst.*member = src.*member; };
        f.remap = [member](O& o, const RemapTable& t) { FieldCodec<F>::Remap(o.*member, t); };
        f.write = [member](const O& o) { return FieldCodec<F>::Write(o.*member); };
        fields_.push_back(std::move(f));
    }
    const std::vector<FieldOps>& Fields() const { return fields_; }

    /// A method content may call by name; `call` returns false (and calls nothing) when the
    /// argument is not of the method's kind.
    struct MethodOps {
        std::string name;
        MethodArgKind arg = MethodArgKind::None;
        std::function<bool(O&, const MethodArg&)> call;
    };

    /// Declares a callable method of O (or of a base of O) with no argument.
    template <class C, class R>
    requires std::is_base_of_v<C, O>
    void Method(const char* name, R (C::*fn)()) {
        methods_.push_back({name, MethodArgKind::None, [fn](O& o, const MethodArg& a) {
                                if (!std::holds_alternative<std::monostate>(a)) return false;
                                (o.*fn)();
                                return true;
                            }});
    }
    /// Declares a callable method with one bool, int, float, text or SceneObject* argument.
    template <class C, class R, detail::ReflectableArg A>
    requires std::is_base_of_v<C, O>
    void Method(const char* name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        methods_.push_back({name, detail::MethodArgOf<Arg>::kind, [fn](O& o, const MethodArg& a) {
                                const Arg* v = std::get_if<Arg>(&a);
                                if (!v) return false;
                                (o.*fn)(*v);
                                return true;
                            }});
    }
    const std::vector<MethodOps>& Methods() const { return methods_; }

    /// Reads the fields present in `j` (unknown keys are errors, missing ones keep defaults).
    void ReadAll(O& o, const Json& j, LoadContext& ctx, const std::string& path) const {
        if (!j.is_object()) {
            ctx.Error(path, "expected an object of fields");
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldOps* f = Find(it.key());
            if (!f) {
                ctx.Error(path + "/" + it.key(), "no such field (known: " + Known() + ")");
                continue;
            }
            f->read(o, it.value(), ctx, path + "/" + it.key());
        }
    }
    void CopyAll(const O& src, O& dst) const {
        for (auto& f : fields_) f.copy(src, dst);
    }
    void RemapAll(O& o, const RemapTable& t) const {
        for (auto& f : fields_) f.remap(o, t);
    }
    Json WriteAll(const O& o) const {
        Json j = Json::object();
        for (auto& f : fields_) j[f.name] = f.write(o);
        return j;
    }
    const FieldOps* Find(std::string_view name) const {
        for (auto& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }

private:
    std::string Known() const {
        std::string s;
        for (auto& f : fields_) s += (s.empty() ? "" : ", ") + f.name;
        return s.empty() ? "none" : s;
    }
    std::vector<FieldOps> fields_;
    std::vector<MethodOps> methods_;
};

template <class T>
struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<Reflector<T>&>()))>>
    : std::true_type {};

/// The reflector of a type, built once.
template <class T>
const Reflector<T>& ReflectorOf() {
    static const Reflector<T> r = [] {
        Reflector<T> built;
        T::Reflect(built);
        return built;
    }();
    return r;
}

/// A reflected method of a registered type, callable on any object of that type.
struct MethodInfo {
    std::string name;
    MethodArgKind arg = MethodArgKind::None;
    /// Calls the method on `target` (an object of the registered type); false when `arg` is
    /// not of the method's kind.
    std::function<bool(Object& target, const MethodArg& arg)> call;
};

/// Registered component and data-asset types, by name.
struct TypeInfo {
    std::string name;
    bool isComponent = true;
    std::function<std::unique_ptr<Object>()> create;
    std::function<void(Object&, const Json&, LoadContext&, const std::string&)> read;
    std::function<void(const Object&, Object&)> copy;
    std::function<void(Object&, const RemapTable&)> remap;
    std::function<Json(const Object&)> write;
    /// The reflected methods, built on first use.
    std::function<const std::vector<MethodInfo>&()> methods;

    /// The reflected method called `methodName`, or null.
    const MethodInfo* FindMethod(std::string_view methodName) const {
        if (!methods) return nullptr;
        for (const MethodInfo& m : methods())
            if (m.name == methodName) return &m;
        return nullptr;
    }
};

class TypeRegistry {
public:
    static bool Register(TypeInfo info);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<std::string> Names();
};

template <class T>
TypeInfo MakeTypeInfo(const char* name, bool isComponent) {
    TypeInfo info;
    info.name = name;
    info.isComponent = isComponent;
    info.create = [] { return std::unique_ptr<Object>(new T()); };
    info.read = [](Object& o, const Json& j, LoadContext& ctx, const std::string& path) {
        if constexpr (HasReflect<T>::value)
            ReflectorOf<T>().ReadAll(static_cast<T&>(o), j, ctx, path);
        else if (!j.empty())
            ctx.Error(path, std::string(T::kTypeName) + " has no authored fields");
    };
    info.copy = [](const Object& s, Object& d) {
        if constexpr (HasReflect<T>::value)
            ReflectorOf<T>().CopyAll(static_cast<const T&>(s), static_cast<T&>(d));
    };
    info.remap = [](Object& o, const RemapTable& t) {
        if constexpr (HasReflect<T>::value) ReflectorOf<T>().RemapAll(static_cast<T&>(o), t);
    };
    info.write = [](const Object& o) -> Json {
        if constexpr (HasReflect<T>::value)
            return ReflectorOf<T>().WriteAll(static_cast<const T&>(o));
        else
            return Json::object();
    };
    info.methods = []() -> const std::vector<MethodInfo>& {
        // Built lazily: registration runs in static initialisers, Reflect need not be ready.
        static const std::vector<MethodInfo> list = [] {
            std::vector<MethodInfo> out;
            if constexpr (HasReflect<T>::value) {
                for (const auto& m : ReflectorOf<T>().Methods()) {
                    out.push_back({m.name, m.arg, [call = m.call](Object& o, const MethodArg& a) {
                                       return call(static_cast<T&>(o), a);
                                   }});
                }
            }
            return out;
        }();
        return list;
    };
    return info;
}

}  // namespace engine

/// Inside a component class: names the type for loading, cloning and lookups.
#define COMPONENT(Type)                             \
public:                                             \
    static constexpr const char* kTypeName = #Type; \
    std::string_view TypeName() const override {    \
        return kTypeName;                           \
    }                                               \
                                                    \
private:

/// Inside a data-asset class (see DataAsset.h).
#define DATA_ASSET(Type) COMPONENT(Type)

/// In the component's .cpp: registers the type and its fields once.
#define REGISTER_COMPONENT(Type)                           \
    static const bool registered_##Type [[maybe_unused]] = \
        ::engine::TypeRegistry::Register(::engine::MakeTypeInfo<Type>(Type::kTypeName, true))
#define REGISTER_DATA_ASSET(Type)                          \
    static const bool registered_##Type [[maybe_unused]] = \
        ::engine::TypeRegistry::Register(::engine::MakeTypeInfo<Type>(Type::kTypeName, false))

#include "engine/reflect/FieldCodec.h"
