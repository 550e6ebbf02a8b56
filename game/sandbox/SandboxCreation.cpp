/*
 * Turns a sandbox build into level JSON and back, and keeps such files in a folder. LevelJson
 * writes each build in two forms within one document: scene children that the level loader can
 * play, and a world component that ParseCreation reads back for editing. ParseCreation checks
 * size, nesting, asset references and field ranges, then has CheckLevel run the rebuilt level
 * through the prefab loader. CreationStore adds file names, thumbnails and writes by way of a
 * temporary file. Parsing and saving report failure as a message, with an empty string for
 * success.
 */
#include "game/sandbox/SandboxCreation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/assets/AssetDatabase.h"
#include "engine/reflect/Reflect.h"

namespace fs = std::filesystem;

namespace {

using engine::Json;

// ParseCreation finds its data by this type name and refuses a document without it, so a changed
// value makes existing creations unreadable.
constexpr const char* kWorldType = "SandboxWorld";
// Largest absolute value ParseCreation accepts in one component of a position or a joint anchor.
constexpr float kMaxCoordinate = 1e4f;

// LevelJson places these at height 0, turned about the y axis by yaw.
struct SceneryPiece {
    const char* prefab;
    float x, z, yaw;
};
// The free level's own scenery: a few landmarks far enough out to leave the middle free.
constexpr SceneryPiece kScenery[] = {
    {"Tree", -14, 12, 0},      {"Tree", 16, 14, 40},     {"Tree", -18, -10, 90},
    {"StreetLamp", -7, 16, 0}, {"StreetLamp", 7, 16, 0}, {"Boulder", 13, -9, 30},
};

Json Vec(engine::Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

// The box is 1 high and centred at y = -0.5, so its top lies at y = 0, where the scenery stands.
// Collider and mesh sizes must stay equal, or things would rest beside or beyond the visible
// ground.
Json Ground() {
    return {
        {"name", "Ground"},
        {"tag", "Ground"},
        {"position", Json::array({0, -0.5, 0})},
        {"components", Json::array({{{"type", "BoxCollider"}, {"size", Json::array({80, 1, 80})}},
                                    {{"type", "MeshRenderer"},
                                     {"mesh", "Box"},
                                     {"size", Json::array({80, 1, 80})},
                                     {"materials", Json::array({{{"asset", "MatGround"}}})}}})}};
}

Json Camera() {
    return {{"name", "VCam"},
            {"position", Json::array({0, 5, -14})},
            {"rotation", Json::array({16, 0, 0})},
            {"components",
             Json::array({{{"type", "VirtualCamera"}, {"priority", 10}},
                          {{"type", "CameraNoise"}, {"amplitudeGain", 0}, {"frequencyGain", 1}}})}};
}

// --- reading under limits -------------------------------------------------------------------

// A plain asset name: what the asset index holds, never a path.
bool PlainName(const std::string& name) {
    // Dots, slashes and backslashes fail the character test, so "../x" is refused while
    // "creation-2" passes. CreationStore uses the same test for its file names, where a slug of up
    // to 40 characters plus a number has to fit into the 64.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// A body path below an object: names joined by '/', no step up, no absolute path.
bool PlainPath(const std::string& path) {
    if (path.size() > 200) return false;
    // An empty path is valid because the body fields of a joint are optional.
    if (path.empty()) return true;
    // A slash at the end needs its own test: getline returns no empty part after it, whereas
    // "a//b" does yield one and fails in the loop.
    if (path.front() == '/' || path.back() == '/') return false;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos)
            return false;
    return true;
}

// Typed and range-checked access to JSON values. The methods return false on failure, so calls can
// be chained with &&, and error then holds a message that begins with the path of the offending
// value.
struct Reader {
    std::string error;
    size_t nodes = 0;

    bool Fail(const std::string& where, const std::string& what) {
        // Keeps the first message, which names the original cause. The fixed false result lets
        // callers write "return Fail(...)".
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    bool Number(const Json& j, const std::string& where, float lo, float hi, float& out) {
        if (!j.is_number()) return Fail(where, "expected a number");
        const double v = j.get<double>();
        // The range is tested on the double, before the cast, so a value such as 1e300 is refused
        // instead of overflowing the float.
        if (!std::isfinite(v) || v < lo || v > hi)
            return Fail(where, "expected a number between " + std::to_string(lo) + " and " +
                                   std::to_string(hi));
        out = static_cast<float>(v);
        return true;
    }
    bool Int(const Json& j, const std::string& where, int lo, int hi, int& out) {
        // A number written as 2.0 counts as floating point in the JSON library and is refused
        // here.
        if (!j.is_number_integer()) return Fail(where, "expected a whole number");
        // Read as long long so that 3000000000 fails the range test instead of being cut to fit an
        // int.
        const long long v = j.get<long long>();
        if (v < lo || v > hi)
            return Fail(where, "expected a whole number between " + std::to_string(lo) + " and " +
                                   std::to_string(hi));
        out = static_cast<int>(v);
        return true;
    }
    bool Vec(const Json& j, const std::string& where, float limit, engine::Vec3& out) {
        if (!j.is_array() || j.size() != 3) return Fail(where, "expected three numbers");
        // The chain stops at the first bad component, so out may be partly written when this
        // returns false.
        return Number(j[0], where + "/0", -limit, limit, out.x) &&
               Number(j[1], where + "/1", -limit, limit, out.y) &&
               Number(j[2], where + "/2", -limit, limit, out.z);
    }
    bool Bool(const Json& j, const std::string& where, bool& out) {
        if (!j.is_boolean()) return Fail(where, "expected true or false");
        out = j.get<bool>();
        return true;
    }
    bool Text(const Json& j, const std::string& where, size_t limit, std::string& out) {
        if (!j.is_string()) return Fail(where, "expected a text");
        out = j.get<std::string>();
        // The limit counts bytes, and out is already filled at this point, so callers must go by
        // the result and not by the text.
        if (out.size() > limit) return Fail(where, "a text longer than " + std::to_string(limit));
        return true;
    }
    // Every reference in the document names an asset of the asset folder by its plain name.
    bool Refs(const Json& j, const std::string& where, engine::AssetDatabase& assets) {
        // nodes is not reset between calls, so the limit covers the whole document, each container
        // and plain value counting as one. The recursion depth is bounded beforehand by the
        // nesting test in ParseCreation.
        if (++nodes > 20000) return Fail(where, "too many values");
        if (j.is_object()) {
            // These two keys are treated as references wherever they occur, at any depth.
            for (const char* key : {"prefab", "asset"}) {
                if (!j.contains(key)) continue;
                const Json& ref = j[key];
                if (!ref.is_string()) return Fail(where + "/" + key, "expected an asset name");
                const std::string name = ref.get<std::string>();
                if (!PlainName(name))
                    return Fail(where + "/" + key,
                                "'" + name.substr(0, 80) +
                                    "' is not an asset name (a path outside the asset folder?)");
                // A well-formed name still has to be known to the asset database, so a misspelt
                // prefab is reported with its path in the document.
                if (assets.PathOf(name).empty())
                    return Fail(where + "/" + key, "no asset named '" + name + "'");
            }
            for (auto it = j.begin(); it != j.end(); ++it)
                if (!Refs(it.value(), where + "/" + it.key(), assets)) return false;
        } else if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i)
                if (!Refs(j[i], where + "/" + std::to_string(i), assets)) return false;
        }
        return true;
    }
};

// --- a small PNG writer (stored deflate blocks: a thumbnail needs no compression) ------------

uint32_t Crc(const std::string& data, uint32_t crc = 0xffffffffu) {
    // Built once, on the first call. Entry n is byte n after eight shift steps with the CRC-32
    // polynomial in reversed bit order, which lets the loop below handle a byte per step instead
    // of a bit.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The result is returned without the final inversion, which Chunk applies; an uninverted value
    // can also be passed back in as crc to continue over more data.
    for (unsigned char b : data) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    return crc;
}

// Most significant byte first, as PNG lengths and checksums need: 65535 is written as 00 00 ff ff.
void Be32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xff));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    // The length counts the data alone, while the CRC further down covers the four type letters
    // and the data.
    Be32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    Be32(png, Crc(body) ^ 0xffffffffu);
}

// Expects w * h * 3 bytes, three per pixel and row by row from the top. The pixels go into one
// IDAT chunk as a zlib stream of stored blocks.
std::string Png(int w, int h, const std::vector<uint8_t>& rgb) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with a filter byte, 0 for no filter, so a row of 100 pixels takes 301
        // bytes.
        raw.push_back(0);
        raw.append(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(y * w * 3)]),
                   static_cast<size_t>(w * 3));
    }
    // The zlib header: deflate with a 32 KiB window. Read as one big-endian number the pair gives
    // 30721, which has to be a multiple of 31.
    std::string z = "\x78\x01";
    // The two running sums of Adler-32, taken over the uncompressed bytes, filter bytes included.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block has a 16-bit length, so longer data is split: 100000 bytes become blocks of
    // 65535 and 34465. The "at == 0" part gives empty data one empty block, since a deflate stream
    // needs a last block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        // Bit 0 marks the last block, and the zero bits above it select the stored type.
        z.push_back(at + n >= raw.size() ? 1 : 0);
        // The length and then its complement, both low byte first: 34465 is 0x86a1 and is written
        // as a1 86 5e 79.
        z.push_back(static_cast<char>(n & 0xff));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xff));
        z.push_back(static_cast<char>((~n >> 8) & 0xff));
        z.append(raw, at, n);
        if (raw.empty()) break;
    }
    // The checksum closes the zlib stream with b in the high half, big-endian unlike the block
    // lengths.
    Be32(z, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    Be32(ihdr, static_cast<uint32_t>(w));
    Be32(ihdr, static_cast<uint32_t>(h));
    // The explicit 5 is needed because the literal contains zero bytes, where a plain conversion
    // would stop. The bytes mean 8 bits per channel, RGB colour, standard compression and
    // filtering, and no interlacing.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}

// Makes a file name from a title: ASCII letters in lower case, digits as they are, and one dash
// for each run of anything else. "My Car #2!" becomes "my-car-2", and a title without ASCII
// letters or digits becomes "creation". Different titles can therefore share a slug.
std::string Slug(const std::string& title) {
    std::string s;
    for (char c : title) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            s.push_back(c);
        else if (c >= 'A' && c <= 'Z')
            s.push_back(static_cast<char>(c - 'A' + 'a'));
        else if (!s.empty() && s.back() != '-')
            s.push_back('-');
    }
    while (!s.empty() && s.back() == '-') s.pop_back();
    return s.empty() ? "creation" : s.substr(0, 40);
}

// Drops control characters such as tabs and line breaks, and limits the length in bytes. The cast
// to unsigned matters where char is signed: a byte like 0xc3 would otherwise compare as negative
// and be dropped as well.
std::string TitleOf(const std::string& title) {
    std::string t;
    for (char c : title)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) t.push_back(c);
    if (t.size() > Sandbox::kMaxTitle) t.resize(Sandbox::kMaxTitle);
    return t.empty() ? "Creation" : t;
}

}  // namespace

namespace Sandbox {

std::string LevelJson(const SandboxState& state, const std::string& title,
                      const std::vector<SandboxEntry>& catalogue) {
    Json ragdolls = Json::array();
    Json children = Json::array({Ground(), Camera()});
    int n = 0;
    for (const SceneryPiece& s : kScenery)
        children.push_back({{"prefab", s.prefab},
                            {"name", "Scenery" + std::to_string(++n)},
                            {"position", Json::array({s.x, 0, s.z})},
                            {"rotation", Json::array({0, s.yaw, 0})}});
    Json objects = Json::array();
    for (const SandboxObject& o : state.objects) {
        const SandboxEntry* e = FindEntry(catalogue, o.entry);
        // An object whose entry the catalogue lacks is left out of both forms, which keeps the
        // children and the object list in step.
        if (!e) continue;
        // The name is as unique as the id: object 7 becomes the child "S7", and a ragdoll is then
        // listed as "S7:PlayerRagdoll". The scenery uses the longer prefix "Scenery", so the two
        // cannot clash.
        const std::string name = "S" + std::to_string(o.id);
        children.push_back({{"prefab", e->prefab},
                            {"name", name},
                            {"position", Vec(o.position)},
                            {"rotation", Json::array({0, o.yaw, 0})}});
        if (e->group == SandboxGroup::Ragdolls) ragdolls.push_back(name + ":PlayerRagdoll");
        // The entry id, which carries a ragdoll's skin, and the frozen flag are stored here alone;
        // the child above has just prefab, name, position and rotation.
        objects.push_back({{"id", o.id},
                           {"entry", o.entry},
                           {"position", Vec(o.position)},
                           {"yaw", o.yaw},
                           {"frozen", o.frozen}});
    }
    Json joints = Json::array();
    for (const SandboxJoint& j : state.joints)
        joints.push_back({{"id", j.id},
                          {"kind", engine::EnumName(j.kind)},
                          {"a", j.a},
                          {"aBody", j.aBody},
                          {"aAnchor", Vec(j.aAnchor)},
                          {"b", j.b},
                          {"bBody", j.bBody},
                          {"bAnchor", Vec(j.bAnchor)},
                          {"axis", Vec(j.axis)},
                          {"length", j.length},
                          {"motor", j.motor},
                          {"speed", j.speed}});
    // The break force is written here and again in the world component; ParseCreation reads the
    // world's copy.
    Json level = {{"type", "Level"}, {"jointBreakForce", state.rules.jointBreakForce}};
    // A level lists at least one ragdoll; a build without one is left without the list (it can
    // be edited, not played).
    if (!ragdolls.empty()) level["playerRagdolls"] = ragdolls;
    // nextId is raised to at least 1 because ParseCreation refuses anything lower.
    Json world = {{"type", kWorldType},
                  {"keepDead", state.rules.keepDead},
                  {"blastRadius", state.rules.blastRadius},
                  {"blastForce", state.rules.blastForce},
                  {"jointBreakForce", state.rules.jointBreakForce},
                  {"objects", objects},
                  {"joints", joints},
                  {"nextId", std::max(1, state.nextId)}};
    Json doc = {
        {"name", TitleOf(title)},
        {"components", Json::array({level, world, {{"type", "LevelTheme"}, {"theme", "Meadow"}}})},
        {"children", children}};
    return doc.dump(1);
}

// Reads into a local SandboxState and moves it into state as the last step, so a refused creation
// leaves the caller's build as it was. The title is written earlier and may have changed even on
// failure.
std::string ParseCreation(const std::string& text, const std::vector<SandboxEntry>& catalogue,
                          engine::AssetDatabase& assets, SandboxState& state, std::string& title) {
    // Size and nesting are tested on the raw text, before the parser spends memory or stack on it.
    if (text.size() > kMaxCreationBytes)
        return "the creation is too large (" + std::to_string(text.size() / 1024) +
               " KiB; at most " + std::to_string(kMaxCreationBytes / 1024) + " KiB)";
    if (engine::JsonLineNestedDeeperThan(text, kMaxCreationDepth) != 0)
        return "the creation is nested too deeply (more than " + std::to_string(kMaxCreationDepth) +
               " levels)";
    auto parsed = engine::ParseJsonText(text, "creation");
    if (!parsed.ok()) return "the creation is not readable: " + parsed.error();
    const Json& doc = parsed.value();
    Reader r;
    if (!doc.is_object()) return "the creation is not a level (expected an object)";
    if (!doc.contains("name") || !r.Text(doc["name"], "/name", 200, title)) {
        // r.error is empty if the key is missing and set if its value is bad. The required fields
        // further down choose their message in the same way.
        return r.error.empty() ? "the creation has no name" : r.error;
    }
    title = TitleOf(title);
    if (!doc.contains("components") || !doc["components"].is_array())
        return "/components: expected a list of components";
    if (doc.contains("children") && !doc["children"].is_array())
        return "/children: expected a list of objects";
    // The 16 leave room for the children LevelJson adds by itself: ground, camera and six pieces
    // of scenery, eight in all.
    if (doc.contains("children") && doc["children"].size() > kMaxObjects + 16)
        return "the creation has too many objects (at most " + std::to_string(kMaxObjects) + ")";
    // Covers the whole document, including the children. Apart from this the children's content is
    // not used, since the build is read from the world component.
    if (!r.Refs(doc, "", assets)) return r.error;

    const Json* world = nullptr;
    const Json& components = doc["components"];
    // The loop does not stop at a match, so the last world component wins. A component without a
    // type yields null, which never equals the name.
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i].is_object() && components[i].value("type", Json()) == kWorldType)
            world = &components[i];
    if (!world)
        return "the file is not a sandbox creation (it has no " + std::string(kWorldType) + ")";

    // Rules that the document leaves out keep the defaults of this fresh state.
    SandboxState s;
    const Json& w = *world;
    const std::string at = "/components/" + std::string(kWorldType);
    if (w.contains("keepDead") && !r.Bool(w["keepDead"], at + "/keepDead", s.rules.keepDead))
        return r.error;
    if (w.contains("blastRadius") &&
        !r.Number(w["blastRadius"], at + "/blastRadius", 0, 100, s.rules.blastRadius))
        return r.error;
    if (w.contains("blastForce") &&
        !r.Number(w["blastForce"], at + "/blastForce", 0, 1e5f, s.rules.blastForce))
        return r.error;
    if (w.contains("jointBreakForce") &&
        !r.Number(w["jointBreakForce"], at + "/jointBreakForce", 1, 1e6f, s.rules.jointBreakForce))
        return r.error;
    if (w.contains("nextId") && !r.Int(w["nextId"], at + "/nextId", 1, 1000000000, s.nextId))
        return r.error;

    // A const object may be indexed just with a key it has, hence the contains tests; a missing
    // list is read as this empty one.
    const Json empty = Json::array();
    const Json& objects = w.contains("objects") ? w["objects"] : empty;
    if (!objects.is_array()) return at + "/objects: expected a list";
    if (objects.size() > kMaxObjects)
        return "the creation has too many objects (" + std::to_string(objects.size()) +
               "; at most " + std::to_string(kMaxObjects) + ")";
    // Collects the ids of objects and then of joints, so the two kinds share one number range and
    // a joint cannot reuse an object's id.
    std::set<int> ids;
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string where = at + "/objects/" + std::to_string(i);
        const Json& o = objects[i];
        if (!o.is_object()) return where + ": expected an object";
        SandboxObject out;
        if (!o.contains("id") || !r.Int(o["id"], where + "/id", 1, 1000000000, out.id))
            return r.error.empty() ? where + ": no id" : r.error;
        if (!ids.insert(out.id).second)
            return where + "/id: the id " + std::to_string(out.id) + " is taken twice";
        if (!o.contains("entry") || !r.Text(o["entry"], where + "/entry", 80, out.entry))
            return r.error.empty() ? where + ": no entry" : r.error;
        // The catalogue depends on the installed skins and templates: with three skins,
        // "Ragdoll#5" is refused here.
        if (!FindEntry(catalogue, out.entry))
            return where + "/entry: '" + out.entry + "' is nothing the sandbox can place";
        if (!o.contains("position") ||
            !r.Vec(o["position"], where + "/position", kMaxCoordinate, out.position))
            return r.error.empty() ? where + ": no position" : r.error;
        if (o.contains("yaw") && !r.Number(o["yaw"], where + "/yaw", -360, 360, out.yaw))
            return r.error;
        if (o.contains("frozen") && !r.Bool(o["frozen"], where + "/frozen", out.frozen))
            return r.error;
        s.objects.push_back(out);
    }
    const Json& joints = w.contains("joints") ? w["joints"] : empty;
    if (!joints.is_array()) return at + "/joints: expected a list";
    if (joints.size() > kMaxJoints)
        return "the creation has too many joints (" + std::to_string(joints.size()) + "; at most " +
               std::to_string(kMaxJoints) + ")";
    for (size_t i = 0; i < joints.size(); ++i) {
        const std::string where = at + "/joints/" + std::to_string(i);
        const Json& j = joints[i];
        if (!j.is_object()) return where + ": expected an object";
        SandboxJoint out;
        if (!j.contains("id") || !r.Int(j["id"], where + "/id", 1, 1000000000, out.id))
            return r.error.empty() ? where + ": no id" : r.error;
        std::string kind;
        if (!j.contains("kind") || !r.Text(j["kind"], where + "/kind", 20, kind))
            return r.error.empty() ? where + ": no kind" : r.error;
        auto parsedKind = engine::ParseEnum<SandboxJointKind>(kind);
        if (!parsedKind) return where + "/kind: expected Weld, Hinge, Spring or Rope";
        out.kind = *parsedKind;
        if (!j.contains("a") || !r.Int(j["a"], where + "/a", 1, 1000000000, out.a))
            return r.error.empty() ? where + ": no a" : r.error;
        // b may be 0, for which the look-up below is skipped. Object ids start at 1, so 0 never
        // names an object.
        if (j.contains("b") && !r.Int(j["b"], where + "/b", 0, 1000000000, out.b)) return r.error;
        if (!ids.count(out.a) || (out.b != 0 && !ids.count(out.b)))
            return where + ": joins an object the creation does not have";
        // The pairs point at the fields of out, so one loop body fills both. The path test also
        // runs when the key is missing, then on the field's default.
        for (auto [key, field] : {std::pair{"aBody", &out.aBody}, std::pair{"bBody", &out.bBody}}) {
            if (j.contains(key) && !r.Text(j[key], where + "/" + key, 200, *field)) return r.error;
            if (!PlainPath(*field)) return where + "/" + key + ": not a body path";
        }
        for (auto [key, field] :
             {std::pair{"aAnchor", &out.aAnchor}, std::pair{"bAnchor", &out.bAnchor}})
            if (j.contains(key) && !r.Vec(j[key], where + "/" + key, kMaxCoordinate, *field))
                return r.error;
        // The limit of 1.01 lets through a component of a unit vector that rounding has pushed
        // slightly above 1.
        if (j.contains("axis") && !r.Vec(j["axis"], where + "/axis", 1.01f, out.axis))
            return r.error;
        if (j.contains("length") && !r.Number(j["length"], where + "/length", 0, 1e4f, out.length))
            return r.error;
        if (j.contains("motor") && !r.Bool(j["motor"], where + "/motor", out.motor)) return r.error;
        if (j.contains("speed") && !r.Number(j["speed"], where + "/speed", -3600, 3600, out.speed))
            return r.error;
        if (ids.count(out.id))
            return where + "/id: the id " + std::to_string(out.id) + " is taken twice";
        ids.insert(out.id);
        s.joints.push_back(out);
    }
    // Puts nextId above each id in use, whatever the document said: ids 3 and 9 with a stored
    // nextId of 5 give 10. Otherwise a newly placed object could get an id that is taken.
    for (int id : ids) s.nextId = std::max(s.nextId, id + 1);
    // Tests the level generated anew from s, so what the loader judges is the text a later save
    // would produce, not the text that came in.
    if (std::string e = CheckLevel(s, title, catalogue, assets); !e.empty()) return e;
    state = std::move(s);
    return {};
}

std::string CheckLevel(const SandboxState& state, const std::string& title,
                       const std::vector<SandboxEntry>& catalogue, engine::AssetDatabase& assets) {
    // The level as it would be played goes through the loader's own checks; its template is
    // dropped again at once.
    static int checks = 0;
    // The counter gives each check a name of its own, so a temporary template cannot clash with
    // that of an earlier check.
    const std::string name = "creation-check-" + std::to_string(++checks);
    auto built = assets.PrefabFromText(LevelJson(state, title, catalogue), name);
    if (!built.ok()) return "the creation does not load as a level: " + built.error();
    // Has to be the name given to PrefabFromText, or the temporary template would stay in the
    // database.
    assets.DropPrefab(name);
    return {};
}

// Writes a neighbouring temporary file and renames it over the target, so a failure while writing
// leaves an existing file untouched. Missing parent folders are created first.
std::string WriteAtomically(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return "cannot create " + path.parent_path().string() + ": " + ec.message();
    // Lies in the same folder because a rename cannot cross file systems. "tower.json.tmp" has the
    // extension ".tmp", so List passes over a leftover.
    const fs::path tmp = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, which Windows may refuse for an
        // open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write " + tmp.string();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing brings a full disk to light in the stream state tested next; an error during
        // the destructor's close would go unnoticed.
        out.flush();
        if (!out) {
            // Closed by hand first, because Windows does not remove a file that is still open this
            // way.
            out.close();
            fs::remove(tmp, ec);
            return "cannot write " + tmp.string() + " (disk full?)";
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return "cannot replace " + path.string() + ": " + ec.message();
    }
    return {};
}

bool ReadLimited(const fs::path& path, size_t limit, std::string& text, std::string& error) {
    std::error_code ec;
    // A missing path ends here too, as do folders and devices, with the same message.
    if (!fs::is_regular_file(path, ec)) {
        error = path.string() + " is not a file";
        return false;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string() + ": " + ec.message();
        return false;
    }
    // Tested before the read, so an oversized file is refused without being loaded.
    if (size > limit) {
        error = "the creation is too large (" + std::to_string(size / 1024) + " KiB; at most " +
                std::to_string(limit / 1024) + " KiB)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
    // The file may have grown since its size was taken, so the length actually read is tested as
    // well.
    if (text.size() > limit) {
        error = "the creation is too large";
        return false;
    }
    return true;
}

// Draws a map seen from above, x to the right and z upwards, with one dot per object in the colour
// of its group. The level's own scenery is not shown. Later objects paint over earlier ones.
std::string Thumbnail(const SandboxState& state, const std::vector<SandboxEntry>& catalogue,
                      int size) {
    std::vector<uint8_t> rgb(static_cast<size_t>(size * size * 3));
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 0x6a;
        rgb[i + 1] = 0xa8;
        rgb[i + 2] = 0x4f;
    }
    // One colour per SandboxGroup in the order of the enum; a new group needs a row here, or the
    // index below would run past the end.
    static constexpr uint8_t kColours[][3] = {{0xf2, 0xc1, 0x4e}, {0xd0, 0x30, 0x30},
                                              {0x8b, 0x5a, 0x2b}, {0x70, 0xc0, 0xf0},
                                              {0xff, 0x70, 0xd0}, {0x30, 0x60, 0x30}};
    // Half the width of the mapped area: at least 10, with a margin of 2 around the farthest
    // object. Objects at x = 6 and z = -13 give 15.
    float extent = 10;
    for (const SandboxObject& o : state.objects)
        extent = std::max({extent, std::fabs(o.position.x) + 2, std::fabs(o.position.z) + 2});
    // Caps the area so that one far object does not shrink the rest to a speck; dots that land
    // outside the picture are clipped below.
    extent = std::min(extent, 40.f);
    for (const SandboxObject& o : state.objects) {
        const SandboxEntry* e = FindEntry(catalogue, o.entry);
        // An entry the catalogue does not know gets index 2, the colour of Props.
        const uint8_t* c = kColours[e ? static_cast<int>(e->group) : 2];
        // Maps -extent to extent onto 0 to size - 1. With extent 10 and size 101, x = 5 gives
        // column 75; z is flipped because rows run downwards, so z = 5 gives row 25.
        const int cx = static_cast<int>((o.position.x / extent * 0.5f + 0.5f) * (size - 1));
        const int cy = static_cast<int>((0.5f - o.position.z / extent * 0.5f) * (size - 1));
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = cx + dx, y = cy + dy;
                // The limit of 5 cuts just the four corners off the 5 by 5 square, where the sum
                // is 8, leaving a round dot of 21 pixels. Pixels beyond the border are skipped
                // before the buffer is touched.
                if (x < 0 || y < 0 || x >= size || y >= size || dx * dx + dy * dy > 5) continue;
                uint8_t* p = &rgb[static_cast<size_t>((y * size + x) * 3)];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
            }
    }
    return Png(size, size, rgb);
}

CreationStore::CreationStore(fs::path root) : root_(std::move(root)) {}

// Writes a picture and a level under a name made from the title, and reports that name through
// saved, if given, after both writes have succeeded.
std::string CreationStore::Save(const SandboxState& state, const std::string& title,
                                const std::vector<SandboxEntry>& catalogue, std::string* saved,
                                bool replace) {
    const std::string clean = TitleOf(title);
    std::string name = Slug(clean);
    std::error_code ec;
    // Looks for the first free name: with "tower" and "tower-2" taken, the result is "tower-3".
    // With replace set, the plain slug is used and a creation of that name is overwritten, even
    // one whose title was spelled differently.
    if (!replace)
        for (int n = 2; fs::exists(Folder() / (name + ".json"), ec); ++n)
            name = Slug(clean) + "-" + std::to_string(n);
    // The picture goes first. List looks for ".json" files, so if the second write of a new
    // creation fails, what remains is an unlisted picture and not an entry without one.
    if (std::string e = WriteAtomically(Folder() / (name + ".png"), Thumbnail(state, catalogue));
        !e.empty())
        return e;
    if (std::string e =
            WriteAtomically(Folder() / (name + ".json"), LevelJson(state, clean, catalogue));
        !e.empty())
        return e;
    if (saved) *saved = name;
    return {};
}

std::vector<CreationInfo> CreationStore::List() const {
    std::vector<CreationInfo> out;
    std::error_code ec;
    // With the error code given, a missing folder yields an end iterator, and so an empty list
    // instead of an exception.
    for (const auto& f : fs::directory_iterator(Folder(), ec)) {
        if (!f.is_regular_file(ec) || f.path().extension() != ".json") continue;
        CreationInfo info;
        info.name = f.path().stem().string();
        info.file = f.path();
        // The picture's path is derived from the name; whether that file exists is not tested
        // here.
        info.thumbnail = f.path();
        info.thumbnail.replace_extension(".png");
        info.saved = f.last_write_time(ec);
        // The title only: a file that cannot be read still shows, by its name, and says why
        // when it is opened.
        info.title = info.name;
        std::string text, error;
        if (ReadLimited(f.path(), kMaxCreationBytes, text, error)) {
            auto doc = engine::ParseJsonText(text, info.name);
            // The types are tested first because reading a string out of another JSON type would
            // throw.
            if (doc.ok() && doc.value().is_object() && doc.value().contains("name") &&
                doc.value()["name"].is_string())
                info.title = TitleOf(doc.value()["name"].get<std::string>());
        }
        out.push_back(std::move(info));
    }
    // Newest first; files with equal times are ordered by name, so the list does not depend on the
    // order in which the folder is read.
    std::sort(out.begin(), out.end(), [](const CreationInfo& a, const CreationInfo& b) {
        return a.saved != b.saved ? a.saved > b.saved : a.name < b.name;
    });
    return out;
}

std::string CreationStore::Load(const std::string& name, const std::vector<SandboxEntry>& catalogue,
                                engine::AssetDatabase& assets, SandboxState& state,
                                std::string& title) const {
    // Keeps the name a bare file stem; with slashes or dots it could point outside the folder.
    if (!PlainName(name)) return "'" + name.substr(0, 80) + "' is not a creation name";
    std::string text, error;
    if (!ReadLimited(Folder() / (name + ".json"), kMaxCreationBytes, text, error)) return error;
    return ParseCreation(text, catalogue, assets, state, title);
}

std::string CreationStore::Export(const std::string& name, const fs::path& to) const {
    if (!PlainName(name)) return "'" + name.substr(0, 80) + "' is not a creation name";
    std::string text, error;
    if (!ReadLimited(Folder() / (name + ".json"), kMaxCreationBytes, text, error)) return error;
    // Copies the stored text as it is, without parsing it; the checks take place when the file is
    // imported.
    return WriteAtomically(to, text);
}

std::string CreationStore::Import(const fs::path& from, const std::vector<SandboxEntry>& catalogue,
                                  engine::AssetDatabase& assets, std::string* saved) {
    std::string text, error;
    if (!ReadLimited(from, kMaxCreationBytes, text, error)) return error;
    return ImportText(text, catalogue, assets, saved);
}

std::string CreationStore::ImportText(const std::string& text,
                                      const std::vector<SandboxEntry>& catalogue,
                                      engine::AssetDatabase& assets, std::string* saved) {
    if (text.size() > kMaxCreationBytes) return "the creation is too large";
    SandboxState state;
    std::string title;
    if (std::string e = ParseCreation(text, catalogue, assets, state, title); !e.empty()) return e;
    // What is saved is written from what was read, never the outside text itself.
    return Save(state, title, catalogue, saved);
}

std::string CreationStore::Remove(const std::string& name) {
    if (!PlainName(name)) return "'" + name.substr(0, 80) + "' is not a creation name";
    std::error_code ec;
    // Removing a file that does not exist is no error for fs::remove, so an absent creation counts
    // as removed.
    fs::remove(Folder() / (name + ".json"), ec);
    if (ec) return "cannot remove " + name + ": " + ec.message();
    // A picture that cannot be removed is ignored, since List goes by the ".json" file.
    fs::remove(Folder() / (name + ".png"), ec);
    return {};
}

std::string CreationStore::Autosave(const SandboxState& state,
                                    const std::vector<SandboxEntry>& catalogue) {
    // Overwrites one fixed file under a fixed title, without a thumbnail; the build's own title is
    // not kept.
    return WriteAtomically(AutosavePath(), LevelJson(state, "Autosave", catalogue));
}

// Has three outcomes: true with state filled, false with a message when the file is refused, and
// false with error untouched when there is no autosave. Callers who want to tell the last two
// apart must pass error in empty.
bool CreationStore::LoadAutosave(const std::vector<SandboxEntry>& catalogue,
                                 engine::AssetDatabase& assets, SandboxState& state,
                                 std::string& error) const {
    std::error_code ec;
    if (!fs::exists(AutosavePath(), ec)) return false;
    std::string text, title;
    if (!ReadLimited(AutosavePath(), kMaxCreationBytes, text, error)) return false;
    error = ParseCreation(text, catalogue, assets, state, title);
    return error.empty();
}

}  // namespace Sandbox
