/*
 * Finds JSON assets by file name and builds prefabs, data assets and scenes from them. Building
 * takes two passes: BuildNode creates the objects and components and queues their fields, then
 * ReadPending reads the fields, when references to objects in the same document can resolve.
 * Prefabs are built once into a template scene and copied by CloneAndRemap, both for instances
 * inside documents and for Instantiate. Problems are gathered in a LoadContext, and a document
 * with errors is dropped as a whole. New objects stay marked as assembling until their tree is
 * complete, and only then are they refreshed.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AppIdentity.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneAccess.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// A component built during pass 1 whose fields are read in pass 2, when every path resolves.
struct PendingFields {
    // Held as a Ref, so a component destroyed before pass 2 shows up as null and is passed over.
    Ref<Component> component;
    const TypeInfo* info;
    // Points into the parsed document, which must therefore stay alive and unchanged until
    // ReadPending has run.
    const Json* fields;
    std::string path;
    bool inlineFields;  // fields sit beside "type" and "enabled"
};

// What the build functions share for one document: where objects go, where errors go, the fields
// still to read and the objects without a parent.
struct Builder {
    AssetDatabase& db;
    Scene& scene;
    LoadContext& ctx;
    std::vector<PendingFields> pending;
    std::vector<Ref<SceneObject>> roots;
    /// A scene's object paths start with a root object's name; a prefab's start below its root.
    bool sceneDocument = false;
};

// The object path a node under `parent` named `name` will have in its document.
std::string ObjectPathOf(const Builder& b, Transform* parent, const std::string& name) {
    // Names are gathered from the node up to the root and joined in reverse. A node Handle under
    // Door under Level gives "Level/Door/Handle" in a scene and "Door/Handle" in a prefab whose
    // root is Level.
    std::vector<std::string> names{name};
    for (Transform* t = parent; t; t = t->Parent()) names.push_back(t->Owner()->Name());
    if (!b.sceneDocument) names.pop_back();  // the prefab's root is the path ""
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path += (path.empty() ? "" : "/") + *it;
    return path;
}

// Returns null after reporting the error. The isComponent test matters: AddComponentFrom casts
// what this type creates to Component without another check.
const TypeInfo* ComponentType(const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.Error(path, "expected a component {\"type\": name, fields...}");
        return nullptr;
    }
    const std::string type = j["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info || !info->isComponent) {
        ctx.Error(path + "/type", "unknown component type '" + type + "'");
        return nullptr;
    }
    return info;
}

// Copies a subtree into `dst` without running any lifecycle; fills `table` and `made`.
SceneObject* CloneTree(SceneObject* src, Scene& dst, Transform* parent, RemapTable& table,
                       std::vector<std::pair<Component*, const TypeInfo*>>& made) {
    SceneObject* o = dst.CreateObject(src->Name(), parent);
    // Set before anything is attached, so the copy stays inert while it is incomplete.
    SceneAccess::SetAssembling(o, true);
    o->SetTag(src->Tag());
    o->SetLayer(src->Layer());
    // Copies the object's own flag, not whether its parents let it be active; the new parent may
    // differ.
    SceneAccess::SetActiveFlag(o, src->ActiveSelf());
    Transform& t = o->GetTransform();
    const Transform& st = src->GetTransform();
    t.SetLocalPosition(st.LocalPosition());
    t.SetLocalRotation(st.LocalRotation());
    t.SetLocalScale(st.LocalScale());
    // The table leads from the ids of the source's objects, transforms and components to their
    // copies. CloneAndRemap needs it to redirect references inside the subtree.
    table[RemapKey(src->Id())] = o;
    table[RemapKey(st.Id())] = &t;
    for (auto& c : src->Components()) {
        if (c->IsDestroying()) continue;
        const TypeInfo* info = TypeRegistry::Find(c->TypeName());
        if (!info) {
            Log::Error(
                "instantiate: component of '" + src->Name() +
                "' has no registered type and is left out (add COMPONENT/REGISTER_COMPONENT)");
            continue;
        }
        std::unique_ptr<Object> made_obj = info->create();
        auto* nc = static_cast<Component*>(made_obj.release());
        // The copied fields are not final yet: the component goes into `made`, and CloneAndRemap
        // remaps it once the whole tree exists.
        info->copy(*c, *nc);
        SceneAccess::SetEnabledFlag(nc, c->Enabled());
        o->AttachComponent(std::unique_ptr<Component>(nc), false);
        table[RemapKey(c->Id())] = nc;
        made.emplace_back(nc, info);
    }
    for (Transform* child : st.Children()) {
        // Children on their way out are not copied, just like components above, so they get no
        // table entry either.
        if (child->Owner()->IsDestroying()) continue;
        CloneTree(child->Owner(), dst, &t, table, made);
    }
    return o;
}

// Remapping waits for the complete table, because a component near the root may refer to an object
// that is cloned after it. The table covers the cloned subtree only.
SceneObject* CloneAndRemap(SceneObject* src, Scene& dst, Transform* parent) {
    RemapTable table;
    std::vector<std::pair<Component*, const TypeInfo*>> made;
    SceneObject* root = CloneTree(src, dst, parent, table, made);
    for (auto& [c, info] : made) info->remap(*c, table);
    return root;
}

// What a node's scale may be, in either direction (a negative scale mirrors).
constexpr float kMinScale = 0.001f;
constexpr float kMaxScale = 1000.f;
// Levels are tens of metres across and the physics world a kilometre or two: a node ten
// kilometres out is a typing slip, and its bodies would sit outside the world.
constexpr FieldCheck kPositionCheck = FieldCheck::Between(-1e4, 1e4);

// Applies only the keys the node has. On a prefab instance the missing ones keep the template's
// values, so the same function serves new objects and instances. Returns whether it added no
// errors.
bool ReadPlacement(const Json& node, SceneObject* o, LoadContext& ctx, const std::string& path) {
    bool ok = true;
    auto before = ctx.errors.size();
    if (node.contains("name")) {
        if (node["name"].is_string())
            o->SetName(node["name"].get<std::string>());
        else
            ctx.Error(path + "/name", "expected a text, got " + JsonKind(node["name"]));
    }
    if (node.contains("tag")) {
        if (node["tag"].is_string())
            o->SetTag(node["tag"].get<std::string>());
        else
            ctx.Error(path + "/tag", "expected a text, got " + JsonKind(node["tag"]));
    }
    if (node.contains("layer")) {
        const Json& l = node["layer"];
        // -1 stands for a bad layer until a valid one is found, so numbers and names share the
        // single check and message below.
        long long layer = -1;
        if (l.is_number()) {
            if (!WholeNumberIn(l, 0, Layers::kCount - 1, layer)) layer = -1;
        } else if (l.is_string())
            layer = Layers::NameToLayer(l.get<std::string>());
        if (layer < 0 || layer >= Layers::kCount)
            ctx.Error(path + "/layer", "expected a layer number 0-31 or a layer name, got " +
                                           (l.is_number()   ? NumberText(l)
                                            : l.is_string() ? "'" + l.get<std::string>() + "'"
                                                            : JsonKind(l)));
        else
            o->SetLayer(static_cast<int>(layer));
    }
    if (node.contains("active")) {
        if (node["active"].is_boolean())
            SceneAccess::SetActiveFlag(o, node["active"].get<bool>());
        else
            ctx.Error(path + "/active", "expected true or false, got " + JsonKind(node["active"]));
    }
    Transform& t = o->GetTransform();
    if (node.contains("position")) {
        // The range check runs only if the vector itself could be read; one mistake then gives one
        // message.
        const size_t beforePosition = ctx.errors.size();
        Vec3 p;
        FieldCodec<Vec3>::Read(node["position"], p, ctx, path + "/position");
        if (ctx.errors.size() == beforePosition)
            detail::ApplyCheck(p, kPositionCheck, ctx, path + "/position");
        t.SetLocalPosition(p);
    }
    if (node.contains("rotation")) {
        Quat q;
        FieldCodec<Quat>::Read(node["rotation"], q, ctx, path + "/rotation");
        t.SetLocalRotation(q);
    }
    if (node.contains("scale")) {
        // One number scales all axes alike: 2 becomes {2, 2, 2}. The check uses the absolute
        // value, so -0.5 passes and 0.0005 does not, and the first bad axis silences the others
        // because the error count has changed.
        const size_t beforeScale = ctx.errors.size();
        Vec3 s{1, 1, 1};
        if (node["scale"].is_number()) {
            float f = 1;
            FieldCodec<float>::Read(node["scale"], f, ctx, path + "/scale");
            s = {f, f, f};
        } else {
            FieldCodec<Vec3>::Read(node["scale"], s, ctx, path + "/scale");
        }
        // A zero or non-finite scale makes every body and shape under the node degenerate; one far
        // beyond what a level is built from fills the world with it (or shrinks it out of reach).
        for (float c : {s.x, s.y, s.z})
            if (ctx.errors.size() == beforeScale &&
                !(std::isfinite(c) && std::fabs(c) >= kMinScale && std::fabs(c) <= kMaxScale))
                ctx.Error(
                    path + "/scale",
                    fmt::format(
                        "expected a finite scale other than 0, from {} to {} either way, got {}",
                        kMinScale, kMaxScale, c));
        // A bad scale is reported and not applied, so the object keeps the one it had.
        if (ctx.errors.size() == beforeScale) t.SetLocalScale(s);
    }
    ok = ctx.errors.size() == before;
    return ok;
}

// Creates the component and settles only its enabled flag; the other fields wait in `pending`
// because they may name objects that do not exist yet.
Component* AddComponentFrom(Builder& b, SceneObject* o, const Json& cj, const std::string& path) {
    const TypeInfo* info = ComponentType(cj, b.ctx, path);
    if (!info) return nullptr;
    std::unique_ptr<Object> made = info->create();
    auto* c = static_cast<Component*>(made.release());
    // Goes in before attaching, so the object receives the component with its final flag.
    if (cj.contains("enabled")) {
        if (cj["enabled"].is_boolean())
            SceneAccess::SetEnabledFlag(c, cj["enabled"].get<bool>());
        else
            b.ctx.Error(path + "/enabled", "expected true or false");
    }
    // Ownership passes to the object here; `c` stays usable as a plain pointer.
    o->AttachComponent(std::unique_ptr<Component>(c), false);
    b.pending.push_back({Ref<Component>(c), info, &cj, path, true});
    return c;
}

// Declared ahead because BuildChildren and BuildNode call each other.
SceneObject* BuildNode(Builder& b, const Json& node, Transform* parent, const std::string& path);

void BuildChildren(Builder& b, const Json& node, SceneObject* o, const std::string& path) {
    if (!node.contains("children")) return;
    const Json& kids = node["children"];
    if (!kids.is_array()) {
        b.ctx.Error(path + "/children", "expected a list of nodes, got " + JsonKind(kids));
        return;
    }
    // A child that fails has reported its error and the loop goes on, so one load can list the
    // mistakes of several siblings. The index becomes part of the error path, as in
    // "/objects/0/children/2".
    for (size_t i = 0; i < kids.size(); ++i)
        BuildNode(b, kids[i], &o->GetTransform(), path + "/children/" + std::to_string(i));
}

// On a prefab instance these components come in addition to those copied from the template.
void BuildComponents(Builder& b, const Json& node, SceneObject* o, const std::string& path) {
    if (!node.contains("components")) return;
    const Json& comps = node["components"];
    if (!comps.is_array()) {
        b.ctx.Error(path + "/components", "expected a list of components, got " + JsonKind(comps));
        return;
    }
    for (size_t i = 0; i < comps.size(); ++i)
        AddComponentFrom(b, o, comps[i], path + "/components/" + std::to_string(i));
}

// A key that BuildNode or its helpers learn to read must be added here too, or documents using it
// are rejected. "comment" is accepted and otherwise ignored.
constexpr std::string_view kNodeKeys[] = {"name",     "tag",      "layer",     "active",
                                          "position", "rotation", "scale",     "components",
                                          "children", "prefab",   "overrides", "comment"};

// Builds one node and everything below it: a prefab copy or an empty object, then placement,
// components, overrides and children. Null means that no object was made and the reason is in
// ctx.errors.
SceneObject* BuildNode(Builder& b, const Json& node, Transform* parent, const std::string& path) {
    if (!node.is_object()) {
        b.ctx.Error(path, "expected an object node, got " + JsonKind(node));
        return nullptr;
    }
    // An unknown key is an error, so a misspelt "postion" fails the load instead of leaving the
    // object at its default place.
    for (auto it = node.begin(); it != node.end(); ++it)
        if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), it.key()) == std::end(kNodeKeys))
            b.ctx.Error(path + "/" + it.key(),
                        "unknown node key (expected name, tag, layer, active, position, "
                        "rotation, scale, components, children, prefab or overrides)");
    SceneObject* o = nullptr;
    if (node.contains("prefab")) {
        if (!node["prefab"].is_string()) {
            b.ctx.Error(path + "/prefab", "expected a prefab name");
            return nullptr;
        }
        const std::string prefabName = node["prefab"].get<std::string>();
        // May load another file, which can in turn contain prefabs; each file has its own
        // LoadContext, and its errors come back as one text.
        auto tmpl = b.db.Prefab(prefabName);
        if (!tmpl) {
            // The prefab's own lines follow, each naming its own file.
            if (tmpl.error().rfind("no asset named", 0) == 0)
                b.ctx.Error(path + "/prefab",
                            "prefab '" + prefabName + "' could not be found: " + tmpl.error());
            else
                b.ctx.Error(path + "/prefab",
                            "prefab '" + prefabName + "' could not be loaded:\n" + tmpl.error());
            // A template's root takes its own name unless the node renames it.
            const std::string name = node.contains("name") && node["name"].is_string()
                                         ? node["name"].get<std::string>()
                                         : prefabName;
            // The path the instance would have had is recorded. The root of a prefab document has
            // the path "" and is left out.
            if (parent || b.sceneDocument)
                b.ctx.failedInstances.push_back(ObjectPathOf(b, parent, name));
            return nullptr;
        }
        o = CloneAndRemap(tmpl.value(), b.scene, parent);
        SceneAccess::SetAssemblingTree(o, true);
    } else {
        o = b.scene.CreateObject("Object", parent);
        SceneAccess::SetAssembling(o, true);
    }
    // Only nodes at the top of the document are roots. Scene lookups and the clean-up after a
    // failed scene go through this list.
    if (!parent) b.roots.emplace_back(o);
    // Comes before the children, which take their place in the tree under an object that already
    // has its name and transform.
    ReadPlacement(node, o, b.ctx, path);
    BuildComponents(b, node, o, path);
    if (node.contains("overrides")) {
        const Json& ov = node["overrides"];
        if (!ov.is_array())
            b.ctx.Error(path + "/overrides", "expected a list of overrides");
        else {
            for (size_t i = 0; i < ov.size(); ++i) {
                std::string p = path + "/overrides/" + std::to_string(i);
                const Json& e = ov[i];
                if (!e.is_object() || !e.contains("fields")) {
                    b.ctx.Error(p, "expected {\"path\": p, \"type\": T, \"fields\": {...}}");
                    continue;
                }
                if ((e.contains("path") && !e["path"].is_string()) ||
                    (e.contains("type") && !e["type"].is_string())) {
                    b.ctx.Error(p, "expected \"path\" and \"type\" to be texts");
                    continue;
                }
                std::string target = e.value("path", "");
                // An empty path means the instance's root. The node's own "children" are built
                // further down, so a path reaches what the prefab brought, not what this node
                // adds.
                Transform* t = target.empty() ? &o->GetTransform() : o->GetTransform().Find(target);
                if (!t) {
                    b.ctx.Error(p + "/path", "no object '" + target + "' in prefab instance");
                    continue;
                }
                std::string type = e.value("type", "");
                Component* found = nullptr;
                // The search does not stop at the first match: with two components of the same
                // type, the override goes to the last one. Components added by this node are
                // attached already and count as well.
                for (auto& c : t->Owner()->Components())
                    if (c->TypeName() == type) found = c.get();
                if (!found) {
                    b.ctx.Error(p + "/type",
                                "object '" + target + "' has no component '" + type + "'");
                    continue;
                }
                if (!e["fields"].is_object()) {
                    b.ctx.Error(p + "/fields",
                                "expected an object of fields, got " + JsonKind(e["fields"]));
                    continue;
                }
                // Queued behind the node's own components, so if both set the same field the
                // override is read later and wins. Its fields are passed on as they stand.
                b.pending.push_back({Ref<Component>(found), TypeRegistry::Find(type), &e["fields"],
                                     p + "/fields", false});
            }
        }
    }
    BuildChildren(b, node, o, path);
    return o;
}

// Pass 2. Runs in the order of queuing, after the whole document has been built, so a reference
// may point forwards as well as back.
void ReadPending(Builder& b) {
    for (auto& p : b.pending) {
        Component* c = p.component.Get();
        if (!c || !p.info) continue;
        if (p.inlineFields) {
            // "type" and "enabled" were dealt with in pass 1 and are taken out, since the reader
            // should see fields only. A component therefore cannot have an inline field with
            // either name.
            Json fields = Json::object();
            for (auto f = p.fields->begin(); f != p.fields->end(); ++f)
                if (f.key() != "type" && f.key() != "enabled") fields[f.key()] = f.value();
            p.info->read(*c, fields, b.ctx, p.path);
        } else {
            p.info->read(*c, *p.fields, b.ctx, p.path);
        }
    }
}

// One error per line, without a line break at the end.
std::string JoinErrors(const std::vector<std::string>& errors) {
    std::string s;
    for (auto& e : errors) s += (s.empty() ? "" : "\n") + e;
    return s;
}

// Follows the JSON path while parsing, so a parse error can say where in the document it is
// (nlohmann's own message gives a line at best, and no line for a number that overflows).
class PathTracker : public nlohmann::json_sax<Json> {
public:
    std::string path;     // of the value being read when the error came
    size_t position = 0;  // bytes read
    std::string message;
    bool outOfRange = false;

    // Scalars only matter as steps forward: their values are ignored, and each one just completes
    // an element or a member.
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        frames_.push_back({false, 0, {}, false});
        return true;
    }
    // The key is remembered until its value is complete; an error in between belongs to this
    // member.
    bool key(string_t& k) override {
        frames_.back().key = k;
        frames_.back().keyed = true;
        return true;
    }
    bool end_object() override { return End(); }
    bool start_array(std::size_t) override {
        frames_.push_back({true, 0, {}, false});
        return true;
    }
    bool end_array() override { return End(); }
    // For `{"objects": [{"name": "A"}, {"position": [1, x` the frames give
    // "/objects/1/position/1". Returning false ends the parse at this first error.
    bool parse_error(std::size_t at, const std::string&,
                     const nlohmann::detail::exception& e) override {
        position = at;
        message = e.what();
        outOfRange = dynamic_cast<const nlohmann::detail::out_of_range*>(&e) != nullptr;
        // Down to the value being read; an object between members has none.
        for (const Frame& f : frames_) {
            if (!f.array && !f.keyed) break;
            path += "/" + (f.array ? std::to_string(f.index) : f.key);
        }
        return false;
    }

private:
    // One open list or object, with the outermost first in frames_. `index` is used for lists,
    // `key` and `keyed` for objects.
    struct Frame {
        bool array;
        size_t index;
        std::string key;
        bool keyed = false;  // a member's key is read, its value not yet
    };
    // Called when a value is complete. In a list the index moves to the next element, in an object
    // the member is closed; a value at the top of the document has no frame to update.
    bool Value() {
        if (frames_.empty()) return true;
        if (frames_.back().array)
            ++frames_.back().index;
        else
            frames_.back().keyed = false;
        return true;
    }
    // The frame is removed first, because the finished list or object is itself one value of the
    // container around it.
    bool End() {
        frames_.pop_back();
        return Value();
    }
    std::vector<Frame> frames_;
};

// Parses the text again with PathTracker to learn where it broke. `fallback` is the first parse's
// message, used if the tracker has received none.
std::string DescribeParseError(const std::string& text, const std::string& file,
                               const std::string& fallback) {
    PathTracker tracker;
    Json::sax_parse(text, &tracker);
    if (tracker.message.empty()) tracker.message = fallback;
    const size_t upTo = std::min(tracker.position, text.size());
    const auto line =
        1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upTo), '\n');
    const std::string where = file + ": " + (tracker.path.empty() ? "/" : tracker.path) + ": ";
    if (tracker.outOfRange)
        return where + "a number is out of range (line " + std::to_string(line) +
               "): expected a number a double can hold: " + tracker.message;
    return where + "not valid JSON: " + tracker.message;
}

}  // namespace

// Builds the index from asset name to file once; nothing is parsed until an asset is asked for.
// Problems go to indexErrors_ rather than stopping the constructor, and a missing folder leaves
// the index empty.
AssetDatabase::AssetDatabase(std::string root)
    : root_(std::move(root)), templates_("Templates", -1) {
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) {
        const std::string& variable = AppIdentity::Current().assetsVariable;
        indexErrors_.push_back(
            "assets folder '" + root_ + "' does not exist" +
            (variable.empty() ? std::string() : " (set " + variable + " to the assets folder)"));
        return;
    }
    std::vector<fs::path> files;
    // Error codes throughout: a broken link or a link loop is reported, never thrown.
    fs::recursive_directory_iterator walk(root_, fs::directory_options::skip_permission_denied, ec),
        end;
    for (; !ec && walk != end; walk.increment(ec)) {
        const fs::directory_entry& e = *walk;
        if (e.path().extension() != ".json") continue;
        // A link loop or a dangling link is indexed too: loading it then names the file and why.
        std::error_code fileEc;
        if (e.is_regular_file(fileEc) || fileEc || e.is_symlink(fileEc)) files.push_back(e.path());
    }
    if (ec) indexErrors_.push_back(root_ + ": cannot list the assets folder: " + ec.message());
    // The order of a directory walk is not specified. Sorting makes the file that wins a duplicate
    // name the same on each run.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        // The name is the file name without folder or extension: "props/Door.json" is Door.
        // Folders do not keep names apart, so "doors/Door.json" would clash with it, and emplace
        // keeps the entry made first.
        std::string name = f.stem().string();
        auto [it, fresh] = index_.emplace(name, f.string());
        if (!fresh)
            indexErrors_.push_back("asset name '" + name + "' is used by both " + it->second +
                                   " and " + f.string() + "; rename one (the first one is used)");
    }
    for (auto& e : indexErrors_) Log::Error(e);
}

// Lets field readers turn a name into an asset, loading it if needed. The callbacks return only a
// pointer, so the reason for a failure is left in linkError. They hold ctx by reference and must
// not be used after it is gone.
void AssetDatabase::LinkAssets(LoadContext& ctx) {
    ctx.findPrefab = [this, &ctx](std::string_view n) -> SceneObject* {
        auto r = Prefab(n);
        if (!r) ctx.linkError = r.error();
        return r ? r.value() : nullptr;
    };
    ctx.findAsset = [this, &ctx](std::string_view n) -> DataAsset* {
        auto r = Data(n);
        if (!r) ctx.linkError = r.error();
        return r ? r.value() : nullptr;
    };
}

// Templates go first, since their components may still refer to data assets.
AssetDatabase::~AssetDatabase() {
    templates_.Clear();
    data_.clear();
}

// An empty text means the name is not in the index; the loaders test for that.
std::string AssetDatabase::PathOf(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? std::string() : it->second;
}

std::vector<std::string> AssetDatabase::NamesUnder(std::string_view folder) const {
    std::vector<std::string> out;
    // The closing slash keeps "props" from matching a folder called "props2". Files in deeper
    // folders are included.
    std::string prefix = (fs::path(root_) / folder).string() + "/";
    for (auto& [name, path] : index_)
        if (path.rfind(prefix, 0) == 0) out.push_back(name);
    return out;
}

// Gives the line of the first bracket that goes deeper than `limit`, or 0 if there is none; lines
// count from 1, so 0 is free for that. With limit 2 the third bracket of "[[[" is the one
// reported. It is a plain loop, so deep nesting costs it no stack.
size_t JsonLineNestedDeeperThan(const std::string& text, size_t limit) {
    size_t depth = 0, line = 1;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        // A closing bracket too many leaves the depth at 0 instead of wrapping the unsigned count;
        // the parser reports it afterwards.
        if (c == '"')
            inString = true;
        else if ((c == '[' || c == '{') && ++depth > limit)
            return line;
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return 0;
}

// `file` serves only for messages, so text that does not come from disk can be parsed too. A
// syntax error comes back as a failed result, not as an exception.
Result<Json> ParseJsonText(const std::string& text, const std::string& file) {
    // Nesting is bounded before parsing: copies and destruction of the tree recurse.
    if (const size_t line = JsonLineNestedDeeperThan(text, kMaxJsonDepth))
        return Result<Json>::Fail(file + ": line " + std::to_string(line) +
                                  ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                                  " lists or objects");
    try {
        return Result<Json>::Ok(Json::parse(text));
    } catch (const Json::exception& e) {
        // Only a broken file pays for the second pass that finds where it broke.
        return Result<Json>::Fail(DescribeParseError(text, file, e.what()));
    }
}

Result<Json> AssetDatabase::ReadJson(const std::string& path) const {
    std::error_code ec;
    // Also turns away folders and links that cannot be followed. If the system gave a reason it is
    // part of the message.
    if (!fs::is_regular_file(path, ec))
        return Result<Json>::Fail(path + ": cannot be read" +
                                  (ec ? " (" + ec.message() + ")" : std::string(" (not a file)")));
    // Binary mode keeps the bytes as they are, so error positions match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<Json>::Fail(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in.good() && !in.eof()) return Result<Json>::Fail(path + ": cannot be read");
    return ParseJsonText(ss.str(), path);
}

// Returns the shared template, not a copy, loading it on first use. A failed load is not cached,
// so the next call tries again.
Result<SceneObject*> AssetDatabase::Prefab(std::string_view name) {
    // An entry whose template has been destroyed counts as missing and is loaded anew.
    if (auto it = prefabs_.find(name); it != prefabs_.end() && it->second)
        return Result<SceneObject*>::Ok(it->second.Get());
    std::string file = PathOf(name);
    if (file.empty())
        return Result<SceneObject*>::Fail("no asset named '" + std::string(name) + "' under " +
                                          root_);
    // loading_ lists the prefabs being built right now. If A contains B and B contains A, the
    // second request for A finds it here and fails instead of recursing without end.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
        return Result<SceneObject*>::Fail(file + ": prefab '" + std::string(name) +
                                          "' contains itself");
    auto doc = ReadJson(file);
    if (!doc) return Result<SceneObject*>::Fail(doc.error());
    return LoadPrefabFile(std::string(name), doc.value(), file);
}

// Builds from the text on each call without looking in the cache. The result is stored under
// `file` as its name, so Prefab and DropPrefab can find it by that.
Result<SceneObject*> AssetDatabase::PrefabFromText(const std::string& text,
                                                   const std::string& file) {
    auto doc = ParseJsonText(text, file);
    if (!doc) return Result<SceneObject*>::Fail(doc.error());
    return LoadPrefabFile(file, doc.value(), file);
}

// Destroys the template and forgets it, so the next Prefab call reads the file again. Pointers
// obtained earlier from Prefab must not be used afterwards; instances are separate copies and
// stay.
void AssetDatabase::DropPrefab(std::string_view name) {
    auto it = prefabs_.find(name);
    if (it == prefabs_.end()) return;
    if (SceneObject* root = it->second.Get()) templates_.DestroyNow(root);
    prefabs_.erase(it);
}

Result<SceneObject*> AssetDatabase::LoadPrefabFile(const std::string& name, const Json& doc,
                                                   const std::string& file) {
    // Pushed before building, because nested prefabs are requested from inside BuildNode. Reader
    // exceptions are caught below, so the matching pop is reached after them too.
    loading_.push_back(name);
    LoadContext ctx;
    ctx.file = file;
    Builder b{*this, templates_, ctx, {}, {}};
    SceneObject* root = nullptr;
    // Captures `root` by reference: it is null during BuildNode and set by the time ReadPending
    // resolves paths. Both "" and "." mean the root.
    ctx.findObject = [&root](std::string_view path) -> SceneObject* {
        if (!root) return nullptr;
        if (path.empty() || path == ".") return root;
        Transform* t = root->GetTransform().Find(path);
        return t ? t->Owner() : nullptr;
    };
    LinkAssets(ctx);
    try {
        root = BuildNode(b, doc, nullptr, "");
        if (root) ReadPending(b);
    } catch (const std::exception& e) {
        // A reader that throws is a fault in the reader; the load still fails cleanly.
        ctx.Error("", std::string("could not be read: ") + e.what());
    }
    loading_.pop_back();
    // A single error discards the whole template, including the parts that were read well.
    if (!ctx.errors.empty() || !root) {
        if (root) templates_.DestroyNow(root);
        if (ctx.errors.empty()) ctx.Error("", "no prefab built");
        return Result<SceneObject*>::Fail(JoinErrors(ctx.errors));
    }
    // The template keeps its assembling mark, which Instantiate and BuildSceneFile lift only on
    // their own copies.
    prefabs_[name] = root;
    return Result<SceneObject*>::Ok(root);
}

// Works like Prefab: cache, index, check for a cycle, load. The database owns the asset, and
// callers share the one object behind the returned pointer.
Result<DataAsset*> AssetDatabase::Data(std::string_view name) {
    if (auto it = data_.find(name); it != data_.end())
        return Result<DataAsset*>::Ok(it->second.get());
    std::string file = PathOf(name);
    if (file.empty())
        return Result<DataAsset*>::Fail("no asset named '" + std::string(name) + "' under " +
                                        root_);
    // Fields may refer to other data assets, which are loaded while this one is being read;
    // loadingData_ catches a chain that leads back to its start.
    if (std::find(loadingData_.begin(), loadingData_.end(), name) != loadingData_.end())
        return Result<DataAsset*>::Fail(file + ": data asset '" + std::string(name) +
                                        "' refers to itself");
    auto doc = ReadJson(file);
    if (!doc) return Result<DataAsset*>::Fail(doc.error());
    const Json& j = doc.value();
    LoadContext ctx;
    ctx.file = file;
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        return Result<DataAsset*>::Fail(
            file + ": /: expected a data asset {\"type\": name, \"fields\": {...}}");
    }
    const TypeInfo* info = TypeRegistry::Find(j["type"].get<std::string>());
    // Component types share the registry and are refused here, because the new object is cast to
    // DataAsset below.
    if (!info || info->isComponent)
        return Result<DataAsset*>::Fail(file + ": /type: unknown data asset type '" +
                                        j["type"].get<std::string>() + "'");
    // A misspelt "fields" would otherwise leave every field at its default without a word.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "type" && it.key() != "fields" && it.key() != "comment")
            ctx.Error("/" + it.key(),
                      "unknown key of a data asset (expected type, fields or comment)");
    std::unique_ptr<Object> made = info->create();
    std::unique_ptr<DataAsset> asset(static_cast<DataAsset*>(made.release()));
    // Named before its fields are read, so the name is there for the readers and for Loaded.
    asset->SetName(std::string(name));
    LinkAssets(ctx);
    loadingData_.emplace_back(name);
    try {
        if (j.contains("fields")) info->read(*asset, j["fields"], ctx, "/fields");
    } catch (const std::exception& e) {
        ctx.Error("", std::string("could not be read: ") + e.what());
    }
    loadingData_.pop_back();
    if (!ctx.errors.empty()) return Result<DataAsset*>::Fail(JoinErrors(ctx.errors));
    // Runs after the fields have been read without error, and gives a text if the asset refuses
    // them. A refused asset is not cached.
    if (std::string why = asset->Loaded(root_); !why.empty())
        return Result<DataAsset*>::Fail(file + ": " + why);
    // Taken before the move, which leaves `asset` empty.
    DataAsset* raw = asset.get();
    data_.emplace(std::string(name), std::move(asset));
    return Result<DataAsset*>::Ok(raw);
}

Result<void> AssetDatabase::BuildScene(std::string_view name, Scene& scene) {
    return BuildSceneFile(name, scene, true);
}

// Runs the full build, fields included, in a throwaway scene to collect the errors. The objects
// are destroyed again without being woken.
Result<void> AssetDatabase::CheckScene(std::string_view name) {
    Scene scratch(std::string(name), -1);
    return BuildSceneFile(name, scratch, false);
}

// Shared by BuildScene and CheckScene. A missing file or a document without an "objects" list ends
// at once; later mistakes are collected and returned together.
Result<void> AssetDatabase::BuildSceneFile(std::string_view name, Scene& scene, bool live) {
    std::string file = PathOf(name);
    if (file.empty())
        return Result<void>::Fail("no scene named '" + std::string(name) + "' under " + root_);
    auto doc = ReadJson(file);
    if (!doc) return Result<void>::Fail(doc.error());
    const Json& j = doc.value();
    LoadContext ctx;
    ctx.file = file;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        return Result<void>::Fail(file +
                                  ": /: expected a scene {\"scene\": name, \"objects\": [nodes]}");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "scene" && it.key() != "objects" && it.key() != "comment")
            ctx.Error("/" + it.key(),
                      "unknown key of a scene (expected scene, objects or comment)");
    if (j.contains("scene") && !j["scene"].is_string())
        ctx.Error("/scene", "expected a text, got " + JsonKind(j["scene"]));
    Builder b{*this, scene, ctx, {}, {}, true};
    // For "Door/Handle" the roots named Door are tried in turn until one has a Handle below it.
    // For "Door" alone the first such root is the answer.
    ctx.findObject = [&b](std::string_view path) -> SceneObject* {
        std::string_view first = path.substr(0, path.find('/'));
        for (auto& r : b.roots) {
            SceneObject* o = r.Get();
            if (!o || o->Name() != first) continue;
            if (first.size() == path.size()) return o;
            Transform* t = o->GetTransform().Find(path.substr(first.size() + 1));
            if (t) return t->Owner();
        }
        return nullptr;
    };
    LinkAssets(ctx);
    const Json& objs = j["objects"];
    try {
        // All nodes are built before the first field is read, so the first object can refer to the
        // last.
        for (size_t i = 0; i < objs.size(); ++i)
            BuildNode(b, objs[i], nullptr, "/objects/" + std::to_string(i));
        ReadPending(b);
    } catch (const std::exception& e) {
        ctx.Error("", std::string("could not be read: ") + e.what());
    }
    if (!ctx.errors.empty() || !live) {
        // Still assembling: nothing has woken, so nothing runs on the way out.
        for (auto& r : b.roots)
            if (SceneObject* o = r.Get()) scene.DestroyNow(o);
        if (!ctx.errors.empty()) return Result<void>::Fail(JoinErrors(ctx.errors));
        return Result<void>::Ok();
    }
    // Two separate loops: the mark is lifted from the whole scene before the first tree is
    // refreshed, so no object wakes while another root is still assembling. The references are
    // looked up again because a woken object may destroy a later root.
    for (auto& r : b.roots)
        if (SceneObject* o = r.Get()) SceneAccess::SetAssemblingTree(o, false);
    for (auto& r : b.roots)
        if (SceneObject* o = r.Get()) SceneAccess::RefreshTree(o);
    return Result<void>::Ok();
}

// Copies a template or a live object and wakes the copy. With a parent, the copied local placement
// applies under that parent and the copy joins the parent's scene; otherwise it goes into the
// active scene.
SceneObject* Instantiate(SceneObject* original, Transform* parent) {
    if (!original) {
        Log::Error("instantiate: the original is missing");
        return nullptr;
    }
    Scene& dst = parent ? *parent->Owner()->GetScene() : Engine::Current().Scenes().Active();
    SceneObject* o = CloneAndRemap(original, dst, parent);
    o->SetName(original->Name() + "(Clone)");
    if (!parent) {
        // A root clone keeps the original's world placement.
        o->GetTransform().SetPositionAndRotation(original->GetTransform().Position(),
                                                 original->GetTransform().Rotation());
    }
    // Name and placement are settled before this point, so code that runs on waking sees the final
    // ones.
    SceneAccess::SetAssemblingTree(o, false);
    SceneAccess::RefreshTree(o);
    return o;
}

// The position and rotation are in world space even when a parent is given; the scale stays the
// original's local scale.
SceneObject* Instantiate(SceneObject* original, Vec3 position, Quat rotation, Transform* parent) {
    if (!original) {
        Log::Error("instantiate: the original is missing");
        return nullptr;
    }
    Scene& dst = parent ? *parent->Owner()->GetScene() : Engine::Current().Scenes().Active();
    SceneObject* o = CloneAndRemap(original, dst, parent);
    o->SetName(original->Name() + "(Clone)");
    o->GetTransform().SetPositionAndRotation(position, rotation);
    SceneAccess::SetAssemblingTree(o, false);
    SceneAccess::RefreshTree(o);
    return o;
}

// Gives the template itself, meant as a source for Instantiate. A failure is logged and gives
// null, which Instantiate accepts and answers with null.
SceneObject* Resources::LoadPrefab(std::string_view name) {
    auto r = Engine::Current().Assets().Prefab(name);
    if (!r) {
        Log::Error(r.error());
        return nullptr;
    }
    return r.value();
}

// Each call with the same name gives the same cached object, so a change made through one pointer
// is seen by the other users.
DataAsset* Resources::LoadData(std::string_view name) {
    auto r = Engine::Current().Assets().Data(name);
    if (!r) {
        Log::Error(r.error());
        return nullptr;
    }
    return r.value();
}

}  // namespace engine
