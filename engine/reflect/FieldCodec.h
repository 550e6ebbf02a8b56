/*
 * Turns each kind of authored field into and out of JSON, with the codec chosen at compile time
 * from the field's type. Read reports a bad value through ctx.Error under the field's path instead
 * of throwing or returning a result, so loading goes on and can gather several errors. Codecs for
 * lists, optionals and records pass the work on to the codecs of what they hold, and lists add the
 * entry's index to the path. Remap matters only for references and for what contains them.
 * ApplyCheck is a separate step that tests a value already read against its declared limit.
 */
#pragma once
// JSON reading, clone remapping and dump writing for each kind of authored field.
// Included by Reflect.h; add a specialisation here for a new field kind.
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"

namespace engine {

std::string JsonKind(const Json& j);
// Reference resolution, implemented beside the scene types.
SceneObject* ResolveObjectRef(const Json& j, LoadContext& ctx, const std::string& path);
// Finds the component a reference names. `pick` chooses one on the object when the JSON gives no
// type, and `what` is the type's label for error messages.
Component* ResolveComponentRef(const Json& j, LoadContext& ctx, const std::string& path,
                               const std::function<Component*(SceneObject*)>& pick,
                               const char* what);
Transform* TransformOf(SceneObject* o);
DataAsset* ResolveAssetRef(const Json& j, LoadContext& ctx, const std::string& path);
// Gives a reference as text for dumps.
std::string DescribeRef(const Object* o);

/// A JSON number as a double, with the text of the number for messages.
std::string NumberText(const Json& j);
/// Whether `j` is a whole number that fits in [lo, hi].
bool WholeNumberIn(const Json& j, long double lo, long double hi, long long& out);

// Numbers and bools. A value that does not fit is reported and `v` keeps what it held, so a
// default set beforehand survives a bad entry.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx, const std::string& path) {
        if constexpr (std::is_same_v<T, bool>) {
            // Besides true and false, the integers 0 and 1 are taken; 1.0 is stored as a floating
            // number and is refused, as is 2.
            if (j.is_boolean())
                v = j.get<bool>();
            else if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1))
                v = j.get<long long>() == 1;
            else
                ctx.Error(path, "expected true or false, got " + JsonKind(j));
        } else if constexpr (std::is_integral_v<T>) {
            // The range is that of the field's own type: for a uint8_t, 255 and 3.0 are accepted,
            // while 256, -1 and 3.5 are reported with the limits 0 and 255.
            long long n = 0;
            if (WholeNumberIn(j, static_cast<long double>(std::numeric_limits<T>::min()),
                              static_cast<long double>(std::numeric_limits<T>::max()), n))
                v = static_cast<T>(n);
            else if (j.is_number())
                ctx.Error(path, "expected a whole number from " +
                                    std::to_string(std::numeric_limits<T>::min()) + " to " +
                                    std::to_string(std::numeric_limits<T>::max()) + ", got " +
                                    NumberText(j));
            else
                ctx.Error(path, "expected a whole number, got " + JsonKind(j));
        } else {
            // The size is tested before narrowing: 1e39 is a fine double but exceeds the largest
            // float (about 3.4e38), so a float field reports it instead of becoming infinite. JSON
            // has no number for infinity, so it is authored as the text "inf" or "Infinity".
            if (j.is_number()) {
                const double d = j.get<double>();
                if (std::isfinite(d) &&
                    std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))
                    v = static_cast<T>(d);
                else
                    ctx.Error(path,
                              "expected a finite number, got " + NumberText(j) + " (too large)");
            } else if (j.is_string() &&
                       (j.get<std::string>() == "inf" || j.get<std::string>() == "Infinity"))
                v = INFINITY;
            else
                ctx.Error(path, "expected a number, got " + JsonKind(j));
        }
    }
    static void Remap(T&, const RemapTable&) {}
    static Json Write(const T& v) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isinf(v)) return "inf";
        }
        return v;
    }
};

template <>
struct FieldCodec<std::string> {
    // Only a JSON text is taken; a number is not converted to one.
    static void Read(const Json& j, std::string& v, LoadContext& ctx, const std::string& path) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            ctx.Error(path, "expected a text, got " + JsonKind(j));
    }
    static void Remap(std::string&, const RemapTable&) {}
    static Json Write(const std::string& v) { return v; }
};

/// Reads [a, b, ...] of `n` numbers (at least `min`).
bool ReadFloats(const Json& j, float* out, size_t min, size_t n, LoadContext& ctx,
                const std::string& path, const char* what);

template <>
struct FieldCodec<Vec2> {
    static void Read(const Json& j, Vec2& v, LoadContext& ctx, const std::string& path) {
        // Read into a temporary because ReadFloats may fill some entries before it fails: [1, "a"]
        // stores 1 in f[0], reports entry 1, and `v` stays whole.
        float f[2];
        if (ReadFloats(j, f, 2, 2, ctx, path, "[x, y]")) v = {f[0], f[1]};
    }
    static void Remap(Vec2&, const RemapTable&) {}
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
    static void Read(const Json& j, Vec3& v, LoadContext& ctx, const std::string& path) {
        float f[3];
        if (ReadFloats(j, f, 3, 3, ctx, path, "[x, y, z]")) v = {f[0], f[1], f[2]};
    }
    static void Remap(Vec3&, const RemapTable&) {}
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

/// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static void Read(const Json& j, Quat& v, LoadContext& ctx, const std::string& path) {
        float f[3];
        // The order in the list is x, y, z, the same order Write uses.
        if (ReadFloats(j, f, 3, 3, ctx, path, "Euler degrees [x, y, z]"))
            v = Quat::Euler(f[0], f[1], f[2]);
    }
    static void Remap(Quat&, const RemapTable&) {}
    static Json Write(const Quat& v) {
        // The angles are worked back from the stored rotation, so they can differ from the
        // authored ones while meaning the same rotation.
        Vec3 e = v.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
};

/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& v, LoadContext& ctx, const std::string& path);
    static void Remap(Color&, const RemapTable&) {}
    // A colour authored as "#rrggbb" is written as four numbers, alpha included, a form Read also
    // takes.
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// Enums are authored by name or by number. With an EnumNames specialisation visible only values
// that have a name are accepted; without one the range of the underlying type is the limit.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, LoadContext& ctx, const std::string& path) {
        if (j.is_number()) {
            long long n = 0;
            if constexpr (requires { EnumNames<E>::names; }) {
                // Names are indexed by value from 0, so three names allow 0 to 2 and a 3 is
                // reported together with the list of names.
                const long long count = static_cast<long long>(std::size(EnumNames<E>::names));
                if (WholeNumberIn(j, 0, static_cast<long double>(count - 1), n))
                    v = static_cast<E>(n);
                else
                    ctx.Error(path, "expected a value from 0 to " + std::to_string(count - 1) +
                                        " or one of " + Known() + ", got " + NumberText(j));
            } else {
                using U = std::underlying_type_t<E>;
                if (WholeNumberIn(j, static_cast<long double>(std::numeric_limits<U>::min()),
                                  static_cast<long double>(std::numeric_limits<U>::max()), n))
                    v = static_cast<E>(n);
                else
                    ctx.Error(path, "expected an enumeration value, got " + NumberText(j));
            }
            return;
        }
        if constexpr (requires { EnumNames<E>::names; }) {
            if (j.is_string()) {
                // ParseEnum compares exactly unless told otherwise, so "yoyo" does not match an
                // enumerator named "Yoyo".
                if (const std::optional<E> named = ParseEnum<E>(j.get<std::string>())) {
                    v = *named;
                    return;
                }
                ctx.Error(path, "unknown value '" + j.get<std::string>() + "' (expected one of " +
                                    Known() + ")");
                return;
            }
        }
        // Reached by JSON that is neither number nor text, and by a text when the enum has no
        // names to look it up in.
        ctx.Error(path, "expected an enumeration value, got " + JsonKind(j));
    }
    static void Remap(E&, const RemapTable&) {}
    static Json Write(const E& v) {
        if constexpr (requires { EnumNames<E>::names; }) {
            // The name is preferred because it stays readable; a value without one falls through
            // to its number.
            if (const std::string_view name = EnumName(v); !name.empty()) return std::string(name);
        }
        return static_cast<int>(v);
    }

private:
    // Joins the names for error messages, as in "Restart, Yoyo, Incremental"; empty for an enum
    // without names.
    static std::string Known() {
        std::string known;
        if constexpr (requires { EnumNames<E>::names; })
            for (auto n : EnumNames<E>::names)
                known += (known.empty() ? "" : ", ") + std::string(n);
        return known;
    }
};

// Lists read, remap and write entry by entry with the codec of the element type.
template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx, const std::string& path) {
        if (!j.is_array()) {
            ctx.Error(path, "expected a list, got " + JsonKind(j));
            return;
        }
        // Clearing before resizing gives each entry a fresh default, so nothing of the old list
        // shows through: a list of ints holding 5, 6, 7 that reads [1, "x"] ends as 1, 0 with an
        // error at "/1". JSON that is not a list has returned above and leaves the old entries.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            FieldCodec<T>::Read(j[i], v[i], ctx, path + "/" + std::to_string(i));
    }
    static void Remap(std::vector<T>& v, const RemapTable& t) {
        for (auto& e : v) FieldCodec<T>::Remap(e, t);
    }
    static Json Write(const std::vector<T>& v) {
        Json j = Json::array();
        for (auto& e : v) j.push_back(FieldCodec<T>::Write(e));
        return j;
    }
};

/// A value that may be left out: null (or an absent key) for none.
template <class T>
struct FieldCodec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& v, LoadContext& ctx,
                     const std::string& path) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        // Starts from the present value, or a default one, so a codec that leaves parts of its
        // value alone keeps what was there.
        T value = v.value_or(T{});
        // Codecs return nothing, so failure shows only as a grown error list. If there were 2
        // errors before and 3 after, the read failed and `v` keeps its old state, including none.
        const size_t before = ctx.errors.size();
        FieldCodec<T>::Read(j, value, ctx, path);
        if (ctx.errors.size() == before) v = std::move(value);
    }
    static void Remap(std::optional<T>& v, const RemapTable& t) {
        if (v) FieldCodec<T>::Remap(*v, t);
    }
    // None becomes JSON null, which Read turns back into none.
    static Json Write(const std::optional<T>& v) { return v ? FieldCodec<T>::Write(*v) : Json(); }
};

/// Plain records with their own Reflect (nested authored structs).
template <class T>
struct FieldCodec<T, std::enable_if_t<HasReflect<T>::value && !std::is_base_of_v<Object, T>>> {
    // The record's own reflector does the work, so a nested struct needs a Reflect but no codec of
    // its own; types derived from Object are excluded above.
    static void Read(const Json& j, T& v, LoadContext& ctx, const std::string& path) {
        ReflectorOf<T>().ReadAll(v, j, ctx, path);
    }
    static void Remap(T& v, const RemapTable& t) { ReflectorOf<T>().RemapAll(v, t); }
    static Json Write(const T& v) { return ReflectorOf<T>().WriteAll(v); }
};

/// References: a scene object by path from the document root ("" is the root, "a/b" below it)
/// or a prefab {"prefab": name}; a transform likewise; a component "path:Type",
/// {"path": p, "type": T} or {"prefab": name} (on that prefab's root); a data asset
/// {"asset": name}; null for none.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx, const std::string& path) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            // A reference that cannot be resolved leaves `v` null rather than at its earlier
            // target.
            v = ResolveObjectRef(j, ctx, path);
        } else if constexpr (std::is_same_v<T, Transform>) {
            // Authored exactly like an object reference; TransformOf passes a null object through
            // as null.
            v = TransformOf(ResolveObjectRef(j, ctx, path));
        } else if constexpr (std::is_base_of_v<Component, T>) {
            // The resolver deals in plain Component pointers, so the type is supplied twice:
            // PickComponent<T> selects by it when the JSON names none, and the cast brings the
            // result back to T.
            v = dynamic_cast<T*>(ResolveComponentRef(
                j, ctx, path, [](SceneObject* o) -> Component* { return PickComponent<T>(o); },
                TypeLabel()));
        } else if constexpr (std::is_base_of_v<DataAsset, T>) {
            DataAsset* a = ResolveAssetRef(j, ctx, path);
            T* t = dynamic_cast<T*>(a);
            // A missing asset was already reported by ResolveAssetRef, so only one that was found
            // but has another type is reported here.
            if (a && !t) ctx.Error(path, "the asset is not a " + std::string(TypeLabel()));
            v = t;
        } else {
            ctx.Error(path, "this reference kind cannot be authored");
        }
    }
    static void Remap(Ref<T>& v, const RemapTable& t) {
        if (!v) return;
        // The table leads from an original to its copy. A target that is not in it lies outside
        // what was cloned, so the reference goes on pointing at the original target.
        auto it = t.find(RemapKey(v.Id()));
        if (it != t.end()) v = dynamic_cast<T*>(it->second);
    }
    static Json Write(const Ref<T>& v) { return DescribeRef(v.Get()); }

private:
    static const char* TypeLabel() {
        if constexpr (requires { T::kTypeName; })
            return T::kTypeName;
        else
            return "component";
    }
    // Passed as `pick` to ResolveComponentRef; null when the object is null or has no such
    // component.
    template <class C>
    static Component* PickComponent(SceneObject* o) {
        return o ? o->GetComponent<C>() : nullptr;
    }
};

namespace detail {
// Tests a value against one check, choosing the branch by the shape of the type: optionals first,
// which recurse into their content, then single numbers, vectors, and finally anything with size()
// and begin(). A type that fits none of them passes without a test, and bool is deliberately not
// treated as a number.
template <class F>
void ApplyCheck(const F& v, const FieldCheck& check, LoadContext& ctx, const std::string& path) {
    // CheckNumber answers with the reason for a refusal, and an empty text means the number is
    // fine.
    auto one = [&](double x, const std::string& at) {
        if (std::string why = CheckNumber(x, check); !why.empty()) ctx.Error(at, why);
    };
    if constexpr (requires {
                      v.has_value();
                      *v;
                  }) {
        if (v) ApplyCheck(*v, check, ctx, path);  // a value left out meets every check
    } else if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
        one(static_cast<double>(v), path);
    } else if constexpr (std::is_same_v<F, Vec2>) {
        // Components are named by index, matching the paths ReadFloats uses, so a bad y is
        // reported at "/1" whether it was unreadable or out of limits.
        one(v.x, path + "/0");
        one(v.y, path + "/1");
    } else if constexpr (std::is_same_v<F, Vec3>) {
        one(v.x, path + "/0");
        one(v.y, path + "/1");
        one(v.z, path + "/2");
    } else if constexpr (requires {
                             v.size();
                             v.begin();
                         }) {
        if constexpr (std::is_arithmetic_v<typename F::value_type> &&
                      !std::is_same_v<typename F::value_type, bool>) {
            // A list of numbers: each entry meets the limit.
            if (check.kind != FieldCheck::Kind::NonEmpty) {
                // With a limit from 0 to 1, the list [0.5, 2] gives one error, at "/1"; an empty
                // list has nothing to fail.
                size_t i = 0;
                for (const auto& e : v)
                    one(static_cast<double>(e), path + "/" + std::to_string(i++));
                return;
            }
        }
        // For entries that are not numbers only NonEmpty has a meaning; the numeric limits are
        // skipped.
        if (check.kind != FieldCheck::Kind::NonEmpty) return;
        if (v.empty()) ctx.Error(path, "expected at least one entry, got an empty list");
        size_t i = 0;
        for (const auto& e : v) {
            // NonEmpty also asks that references in the list be set: one null among three entries
            // is an error at that entry's index. Entries without a Get() are only counted.
            if constexpr (requires { e.Get(); })
                if (!e.Get())
                    ctx.Error(path + "/" + std::to_string(i), "expected a reference, got null");
            ++i;
        }
    }
}
}  // namespace detail

}  // namespace engine
