/*
 * Holds the registry of reflected types and the shared, non-template half of the field codecs.
 * JsonKind and NumberText word the values in error messages, while WholeNumberIn, ReadFloats and
 * CheckNumber do the range tests. The Resolve functions turn authored references into pointers
 * through the callbacks in LoadContext, which may be unset. Failures are added to the context
 * under the field's path and give null, so a caller needs no report of its own. Prefab and asset
 * lookups also share ctx.linkError, which is cleared before each lookup and then worked into the
 * message.
 */
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {
// A static inside a function is built on first use, so a registration that runs during static
// initialisation finds the map ready whatever the order of the source files. std::less<> lets Find
// search by string_view without building a string.
std::map<std::string, TypeInfo, std::less<>>& Types() {
    static std::map<std::string, TypeInfo, std::less<>> types;
    return types;
}
}  // namespace

bool TypeRegistry::Register(TypeInfo info) {
    auto& t = Types();
    // Copied out because the record itself is moved into the map below, while the name is still
    // needed as the key.
    std::string name = info.name;
    if (t.count(name)) {
        Log::Error("type registry: '" + name + "' registered twice; the first one stays");
        return false;
    }
    t.emplace(std::move(name), std::move(info));
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& t = Types();
    auto it = t.find(name);
    // The pointer stays valid as more types are registered, since a map does not move its entries
    // and none is removed here.
    return it == t.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> out;
    // The map is ordered by key, so the names come out sorted.
    for (auto& [n, i] : Types()) out.push_back(n);
    return out;
}

std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        // The three ways the JSON library stores a number read the same to an author, so they
        // share one wording.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

std::string NumberText(const Json& j) {
    // Unsigned goes first because the library also counts unsigned values as integers:
    // 18446744073709551615 read as a long long would print as -1.
    if (j.is_number_unsigned()) return std::to_string(j.get<unsigned long long>());
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    if (j.is_number_float()) return fmt::format("{}", j.get<double>());
    return JsonKind(j);
}

// Both bounds are inclusive, and `out` is written only on success.
bool WholeNumberIn(const Json& j, long double lo, long double hi, long long& out) {
    long double v = 0;
    if (j.is_number_unsigned())
        v = static_cast<long double>(j.get<unsigned long long>());
    else if (j.is_number_integer())
        v = static_cast<long double>(j.get<long long>());
    else if (j.is_number_float()) {
        const double d = j.get<double>();
        // A floating number counts when it has no fraction: 3.0 passes as 3, while 3.5 and the
        // non-finite values are refused.
        if (!std::isfinite(d) || std::floor(d) != d) return false;
        v = d;
    } else
        return false;
    if (v < lo || v > hi) return false;
    out = static_cast<long long>(v);
    return true;
}

namespace detail {
// Returns the reason a number breaks the check, or an empty text when it meets it. Conditions are
// written as "not within" because every comparison with NaN is false, so NaN is refused by each of
// the three limits.
std::string CheckNumber(double v, const FieldCheck& check) {
    switch (check.kind) {
        case FieldCheck::Kind::Positive:
            // Zero is out and the maximum is in: with a maximum of 10, 0 and 10.5 fail while 10
            // passes.
            if (!(v > 0 && v <= check.max))
                return fmt::format("expected a number above 0 and at most {}, got {}", check.max,
                                   v);
            break;
        case FieldCheck::Kind::NonNegative:
            // Infinity is 0 or more, so it needs a test of its own.
            if (!(v >= 0) || std::isinf(v))
                return fmt::format("expected a finite number of 0 or more, got {}", v);
            break;
        case FieldCheck::Kind::Between:
            if (!(v >= check.min && v <= check.max))
                return fmt::format("expected a number from {} to {}, got {}", check.min, check.max,
                                   v);
            break;
        // Other kinds, such as NonEmpty, say nothing about a single number.
        default:
            break;
    }
    return {};
}
}  // namespace detail

// Stops at the first bad entry, so `out` may be partly written when it returns false. Entries past
// the end of a shorter list are not touched, which lets a caller preset them.
bool ReadFloats(const Json& j, float* out, size_t min, size_t n, LoadContext& ctx,
                const std::string& path, const char* what) {
    if (!j.is_array() || j.size() < min || j.size() > n) {
        ctx.Error(path, std::string("expected ") + what + ", got " + JsonKind(j));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Error(path + "/" + std::to_string(i), "expected a number, got " + JsonKind(j[i]));
            return false;
        }
        const double d = j[i].get<double>();
        // The bound lies well below the largest float (about 3.4e38), so the narrowing below
        // cannot overflow.
        if (!std::isfinite(d) || std::fabs(d) > 1e30) {
            ctx.Error(path + "/" + std::to_string(i),
                      "expected a finite number, got " + NumberText(j[i]) + " (too large)");
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& ctx, const std::string& path) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The value of one hex digit in either case, or -1 for any other character.
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool good = true;
            // Each step takes the two digits after position i: "#ff8000" gives 255/255 = 1,
            // 128/255 = about 0.5 and 0, and alpha keeps its preset 1. Nine characters allow a
            // fourth step that reads alpha.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
                if (hi < 0 || lo < 0)
                    good = false;
                else
                    c[i / 2] = (hi * 16 + lo) / 255.f;
            }
            if (good) {
                v = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        ctx.Error(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got '" + s + "'");
        return;
    }
    // Preset to 1 so that a list of three numbers gives an opaque colour.
    float f[4] = {1, 1, 1, 1};
    if (ReadFloats(j, f, 3, 4, ctx, path, "a colour [r, g, b] or [r, g, b, a]"))
        v = {f[0], f[1], f[2], f[3]};
}

namespace {
SceneObject* FindPrefab(LoadContext& ctx, const std::string& name) {
    // Cleared first so that a message left by an earlier lookup is not blamed on this one.
    ctx.linkError.clear();
    return ctx.findPrefab ? ctx.findPrefab(name) : nullptr;
}

// Keeps the referenced file's own errors: they name the file and the path that is wrong.
std::string LinkFailure(LoadContext& ctx, const char* what, const std::string& name) {
    std::string msg = std::string(what) + " '" + name + "' ";
    // With no detail from the loader the message is just, say, "prefab 'Tree' could not be found".
    if (ctx.linkError.empty()) return msg + "could not be found";
    // A missing file has no file of its own to name: its error belongs on this line.
    if (ctx.linkError.rfind("no asset named", 0) == 0)
        msg += "could not be found: " + ctx.linkError;
    else
        msg += "could not be loaded:\n" + ctx.linkError;
    ctx.linkError.clear();
    return msg;
}
}  // namespace

// Takes a text path, {"prefab": name} or {"path": text}; when an object has both keys as texts,
// "prefab" wins.
SceneObject* ResolveObjectRef(const Json& j, LoadContext& ctx, const std::string& path) {
    if (j.is_string()) {
        SceneObject* o = ctx.findObject ? ctx.findObject(j.get<std::string>()) : nullptr;
        if (o) return o;
        // A path inside an instance that failed to load is counted as a quiet miss instead of
        // adding an error for each reference into it.
        if (ctx.InsideFailedInstance(j.get<std::string>()))
            ++ctx.quietMisses;
        else
            ctx.Error(path, "no object at path '" + j.get<std::string>() + "' in this document");
        return o;
    }
    if (j.is_object() && j.contains("prefab") && j["prefab"].is_string()) {
        std::string name = j["prefab"].get<std::string>();
        SceneObject* o = FindPrefab(ctx, name);
        if (!o) ctx.Error(path, LinkFailure(ctx, "prefab", name));
        return o;
    }
    if (j.is_object() && j.contains("path") && j["path"].is_string())
        return ResolveObjectRef(j["path"], ctx, path);
    ctx.Error(path, "expected an object path text or {\"prefab\": name}, got " + JsonKind(j));
    return nullptr;
}

// Finds the object first, then the component on it. A prefab reference uses its root and always
// goes through `pick`; the other forms may name a type.
Component* ResolveComponentRef(const Json& j, LoadContext& ctx, const std::string& path,
                               const std::function<Component*(SceneObject*)>& pick,
                               const char* what) {
    std::string objPath;
    std::string type;
    if (j.is_object() && j.contains("prefab") && j["prefab"].is_string()) {
        // A component on the root of another prefab (a template to clone).
        std::string name = j["prefab"].get<std::string>();
        SceneObject* o = FindPrefab(ctx, name);
        if (!o) {
            ctx.Error(path, LinkFailure(ctx, "prefab", name));
            return nullptr;
        }
        Component* c = pick(o);
        if (!c)
            ctx.Error(path, "prefab '" + name + "' has no " + std::string(what) + " on its root");
        return c;
    }
    if (j.is_string()) {
        objPath = j.get<std::string>();
        // The last colon separates the type: "a/b:Light" becomes path "a/b" and type "Light", and
        // ":Light" leaves the empty path, which is the root. Without a colon the whole text is the
        // path.
        if (auto colon = objPath.rfind(':'); colon != std::string::npos) {
            type = objPath.substr(colon + 1);
            objPath = objPath.substr(0, colon);
        }
    } else if (j.is_object() && j.contains("path") && j["path"].is_string()) {
        objPath = j["path"].get<std::string>();
        if (j.contains("type") && j["type"].is_string()) type = j["type"].get<std::string>();
    } else {
        ctx.Error(path, std::string("expected a component reference \"path:") + what + "\", got " +
                            JsonKind(j));
        return nullptr;
    }
    SceneObject* o = ctx.findObject ? ctx.findObject(objPath) : nullptr;
    if (!o) {
        if (ctx.InsideFailedInstance(objPath))
            ++ctx.quietMisses;
        else
            ctx.Error(path, "no object at path '" + objPath + "' in this document");
        return nullptr;
    }
    Component* c = nullptr;
    if (!type.empty()) {
        // A named type must match the component's own type name exactly, and the first match in
        // the object's list is taken.
        for (auto& comp : o->Components())
            if (comp->TypeName() == type) {
                c = comp.get();
                break;
            }
    } else {
        c = pick(o);
    }
    // The message names the type the author wrote, or the field's expected type when none was
    // written.
    if (!c)
        ctx.Error(path,
                  "object '" + objPath + "' has no " + (type.empty() ? std::string(what) : type));
    return c;
}

Transform* TransformOf(SceneObject* o) {
    return o ? &o->GetTransform() : nullptr;
}

DataAsset* ResolveAssetRef(const Json& j, LoadContext& ctx, const std::string& path) {
    std::string name;
    if (j.is_string())
        name = j.get<std::string>();
    else if (j.is_object() && j.contains("asset") && j["asset"].is_string())
        name = j["asset"].get<std::string>();
    else {
        ctx.Error(path, "expected a data asset name or {\"asset\": name}, got " + JsonKind(j));
        return nullptr;
    }
    // Same step as in FindPrefab: LinkFailure must see only what this lookup reported.
    ctx.linkError.clear();
    DataAsset* a = ctx.findAsset ? ctx.findAsset(name) : nullptr;
    if (!a) ctx.Error(path, LinkFailure(ctx, "data asset", name));
    return a;
}

// Describes an object by its own name, not its path, a component as "Owner:Type" and an asset by
// name, so the text suits reading a dump more than resolving the reference again.
std::string DescribeRef(const Object* o) {
    if (!o) return "null";
    if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->Name();
    if (auto* c = dynamic_cast<const Component*>(o))
        return c->Owner()->Name() + ":" + std::string(c->TypeName());
    if (auto* a = dynamic_cast<const DataAsset*>(o)) return a->Name();
    return "object";
}

}  // namespace engine
