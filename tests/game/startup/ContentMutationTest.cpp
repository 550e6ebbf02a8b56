// Mutations of the shipped assets: each one must fail the start content check (every scene of
// the build list, what they refer to, the catalogues loaded by name) with a line of the mutated
// file's own that gives the JSON path and what was expected, and none may crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/EnginePhysicsSettings.h"
#include "game/startup/ContentCheck.h"
#include "game/startup/GameBoot.h"
#include "tests/support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::Json;

// Reads the bytes unchanged. A file that cannot be opened gives an empty text, the same as an
// empty file, so a wrong path shows up only later, when the text is parsed or searched.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole content. The stream closes when the function returns, so the new text is
// complete in the file before the content check opens it.
void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// One row of a mutation table. A row fills either edit or raw and leaves the other as {}, an empty
// std::function that tests false; LoadMutated looks at raw first, so an edit beside it would be
// ignored. The expected text is matched as a plain substring of one error line, which lets a row
// give just the stable part of a message, such as "/children/0/layer".
struct Mutation {
    const char* what;
    const char* file;  // under assets/
    // Changes the parsed document; unused when `raw` is set.
    std::function<void(Json&)> edit;
    // Replaces the text (or the file itself) instead.
    std::function<void(const fs::path& file)> raw;
    // Expected in the load's errors besides the file name.
    const char* expected;
};

// Writes value at a JSON pointer, creating the last key when it is absent. That is how the
// unknown-field rows work: "/components/0/jointBreakForc" adds a new member beside the real one.
// The empty pointer "" means the document itself, so Set("", Json::array()) replaces the root with
// an empty list.
std::function<void(Json&)> Set(std::string pointer, Json value) {
    // Both arguments are captured by value, because the table keeps the closure long after the
    // call that made it has returned.
    return [pointer, value](Json& doc) { doc[Json::json_pointer(pointer)] = value; };
}

// Deletes one member of an object. The pointer is split into its parent and its last key:
// "/children/0/components/0/type" becomes the object at "/children/0/components/0" and the key
// "type". The last part must be a member name, since erasing by key does not work on a list entry.
std::function<void(Json&)> Remove(std::string pointer) {
    return [pointer](Json& doc) {
        Json::json_pointer p(pointer);
        doc[p.parent_pointer()].erase(p.back());
    };
}

// A number spelled out as text, for values JSON cannot carry through the library (1e400).
std::function<void(const fs::path&)> ReplaceText(std::string from, std::string to) {
    // Only the first occurrence in the file is replaced, so from must be a text whose first match
    // is the intended one. If it is absent, the ASSERT fails the test and returns from this lambda
    // with the file untouched; an unnoticed miss would otherwise look like a check that failed to
    // spot the fault.
    return [from, to](const fs::path& p) {
        std::string text = ReadText(p);
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        WriteText(p, text.replace(at, from.size(), to));
    };
}

// The pointer of the first component of `type` in a prefab's or a scene's tree (depth first), so
// the mutations follow the document when its layout changes.
std::string FirstComponent(const Json& node, const std::string& type, const std::string& at = "") {
    // A node's own components are looked at before its children, so the component nearest the root
    // on the first branch wins. The result is a pointer such as "/children/1/components/0", built
    // up in at during the descent; a caller appends "/" and a field name to it.
    if (auto cs = node.find("components"); cs != node.end() && cs->is_array())
        for (size_t i = 0; i < cs->size(); ++i)
            if ((*cs)[i].value("type", "") == type) return at + "/components/" + std::to_string(i);
    // Both names are tried at each node, which lets one walk serve prefabs, whose nodes nest under
    // "children", and scenes, whose top nodes are under "objects".
    for (const char* list : {"children", "objects"})
        if (auto ch = node.find(list); ch != node.end() && ch->is_array())
            for (size_t i = 0; i < ch->size(); ++i)
                if (std::string found =
                        FirstComponent((*ch)[i], type, at + "/" + list + "/" + std::to_string(i));
                    !found.empty())
                    return found;
    // Empty means not found. It cannot be mistaken for a hit, as a found pointer ends in
    // "/components/" and an index.
    return {};
}

// The pointer of the first object in the document (depth first) whose `key` holds `value`.
std::string FirstObjectWith(const Json& node, const std::string& key, const Json& value,
                            const std::string& at = "") {
    // The object itself is tested before its members, and the walk then enters every member, not
    // just the node lists, so it also reaches event entries deep inside a component's fields. Use
    // it for nested objects: the root's own pointer is the empty text, which SetWhere takes as no
    // match.
    if (node.is_object()) {
        if (auto it = node.find(key); it != node.end() && *it == value) return at;
        for (auto it = node.begin(); it != node.end(); ++it)
            if (std::string found = FirstObjectWith(it.value(), key, value, at + "/" + it.key());
                !found.empty())
                return found;
    } else if (node.is_array()) {
        // List entries add their index to the pointer, so a match in the third entry of a list "a"
        // at the root comes back as "/a/2".
        for (size_t i = 0; i < node.size(); ++i)
            if (std::string found =
                    FirstObjectWith(node[i], key, value, at + "/" + std::to_string(i));
                !found.empty())
                return found;
    }
    return {};
}

// Sets `field` of the first object whose `key` holds `value` (an editor event entry, a node).
std::function<void(Json&)> SetWhere(std::string key, Json value, std::string field, Json to) {
    // The search runs when the mutation is applied, not when the table is built, since the
    // document exists only then. The changed field may be the key that was searched for (method
    // "ReloadLevel" becomes "ReloadLevle") or another member of the same object (the argument
    // beside method "SetActive").
    return [key, value, field, to](Json& doc) {
        const std::string pointer = FirstObjectWith(doc, key, value);
        // With an empty pointer the write below would go to a member of the root and produce an
        // unrelated error, so the row stops here and names what it looked for.
        ASSERT_FALSE(pointer.empty()) << "nothing with " << key << " = " << value.dump();
        doc[Json::json_pointer(pointer + "/" + field)] = to;
    };
}

// Keeps the first half of the bytes. The shipped documents are single JSON objects, so the half
// has lost at least its closing brace and the parser must report it, whatever the kind of asset.
std::function<void(const fs::path&)> Truncate() {
    return [](const fs::path& p) {
        std::string t = ReadText(p);
        WriteText(p, t.substr(0, t.size() / 2));
    };
}

// Sets `field` of the first component of `type` in the document.
std::function<void(Json&)> SetField(std::string type, std::string field, Json value) {
    // Like SetWhere, but finds its place by component type. The field need not exist, which gives
    // the "no such field" rows, and it may be "type" itself, which turns a known component into an
    // unknown one. Just the first component of that type changes; the others stay valid.
    return [type, field, value](Json& doc) {
        const std::string pointer = FirstComponent(doc, type);
        ASSERT_FALSE(pointer.empty()) << "no " << type << " in the document";
        doc[Json::json_pointer(pointer + "/" + field)] = value;
    };
}

// Faults in the level, the ragdoll, a prop, a material and the joint values: broken files, wrong
// JSON kinds, unknown names, dangling references and numbers outside their range. Several rows
// hold values that parse and convert without trouble but would make the level unplayable, so the
// range check is the only thing that can refuse them.
std::vector<Mutation> LevelMutations() {
    // Most rows for this file use fixed pointers and so depend on its layout: the first root
    // component holds jointBreakForce and playerRagdolls, child 0 carries a component with a size
    // and then one with materials, and child 2 is a prefab instance. Reordering those in the level
    // means changing the pointers here.
    const char* level = "levels/Level01.json";
    // Rows for the ragdoll go through SetField, so they follow the component type and do not
    // depend on which body part comes first.
    const char* ragdoll = "prefabs/Ragdoll.json";
    // The large numbers probe different limits. 1e400 does not fit a double, so it has to be
    // written as text; 1e300 and 1e39 fit a double but not a float, whose largest value is about
    // 3.4e38. Layer 4294967297 is 2^32 + 1, which cut to 32 bits would become 1, a valid layer, so
    // it must be refused before any narrowing.
    return {
        {"truncated file", level, {}, Truncate(), "not valid JSON"},
        {"empty file",
         "materials/MatGround.json",
         {},
         [](const fs::path& p) { WriteText(p, ""); },
         "not valid JSON"},
        {"root of the wrong kind",
         "materials/MatGround.json",
         Set("", Json::array()),
         {},
         "expected a data asset"},
        {"text for a number",
         level,
         Set("/components/0/jointBreakForce", "abc"),
         {},
         "/components/0/jointBreakForce: expected a number"},
        {"number for a text",
         level,
         Set("/children/0/name", 5),
         {},
         "/children/0/name: expected a text"},
        {"list for an object",
         level,
         Set("/children/0/components/0", Json::array({1})),
         {},
         "/children/0/components/0: expected a component"},
        {"missing component type",
         level,
         Remove("/children/0/components/0/type"),
         {},
         "/children/0/components/0: expected a component"},
        {"unknown component",
         level,
         Set("/children/0/components/0/type", "BoxColliderX"),
         {},
         "unknown component type 'BoxColliderX'"},
        {"unknown field",
         level,
         Set("/components/0/jointBreakForc", 1),
         {},
         "/components/0/jointBreakForc: no such field"},
        {"number too large for a double", level, {}, ReplaceText("750", "1e400"), "out of range"},
        {"number too large for a float",
         level,
         Set("/components/0/jointBreakForce", 1e300),
         {},
         "jointBreakForce: expected a finite number"},
        {"position overflowing to infinity",
         level,
         Set("/children/0/position/1", 1e39),
         {},
         "/children/0/position/1: expected a finite number"},
        {"NaN spelled as text",
         level,
         Set("/components/0/jointBreakForce", "NaN"),
         {},
         "jointBreakForce: expected a number"},
        {"empty playerRagdolls",
         level,
         Set("/components/0/playerRagdolls", Json::array()),
         {},
         "playerRagdolls: expected at least one"},
        {"null playerRagdolls entry",
         level,
         Set("/components/0/playerRagdolls", Json::array({nullptr})),
         {},
         "playerRagdolls/0: expected a reference"},
        {"null playerRagdolls",
         level,
         Set("/components/0/playerRagdolls", nullptr),
         {},
         "playerRagdolls: expected a list"},
        {"layer wrapping past 32 bits",
         level,
         Set("/children/0/layer", 4294967297ULL),
         {},
         "/children/0/layer: expected a layer number 0-31"},
        {"negative layer", level, Set("/children/0/layer", -1), {}, "/children/0/layer"},
        {"scale 0",
         level,
         Set("/children/0/scale", 0),
         {},
         "/children/0/scale: expected a finite scale"},
        {"scale 1e39",
         level,
         Set("/children/0/scale", Json::array({1, 1e39, 1})),
         {},
         "/children/0/scale/1"},
        {"box size 0",
         level,
         Set("/children/0/components/0/size/0", 0),
         {},
         "/children/0/components/0/size/0: expected a number above 0"},
        {"override path not a text",
         level,
         Set("/children/2/overrides",
             Json::parse(R"([{"path": 5, "type": "RigidBody", "fields": {}}])")),
         {},
         "/children/2/overrides/0: expected \"path\" and \"type\" to be texts"},
        {"override type not a text",
         level,
         Set("/children/2/overrides", Json::parse(R"([{"path": "", "type": [], "fields": {}}])")),
         {},
         "/children/2/overrides/0"},
        {"dangling prefab",
         level,
         Set("/children/2/prefab", "NoSuchPrefab"),
         {},
         "no asset named 'NoSuchPrefab'"},
        {"dangling data asset",
         level,
         Set("/children/0/components/1/materials/0/asset", "NoSuchMaterial"),
         {},
         "no asset named 'NoSuchMaterial'"},
        {"dangling object path",
         level,
         Set("/components/0/playerRagdolls/0", "Nobody:PlayerRagdoll"),
         {},
         "no object at path 'Nobody'"},
        {"mass 0",
         ragdoll,
         SetField("RigidBody", "mass", 0),
         {},
         "/mass: expected a number above 0"},
        {"negative mass",
         ragdoll,
         SetField("RigidBody", "mass", -3),
         {},
         "/mass: expected a number above 0"},
        {"mass 1e30",
         ragdoll,
         SetField("RigidBody", "mass", 1e30),
         {},
         "/mass: expected a number above 0 and at most"},
        {"infinite mass",
         ragdoll,
         SetField("RigidBody", "mass", "inf"),
         {},
         "/mass: expected a number above 0"},
        {"negative radius",
         ragdoll,
         SetField("CapsuleCollider", "radius", -0.1),
         {},
         "/radius: expected a number from 0 to 10000"},
        {"capsule direction 99",
         ragdoll,
         SetField("CapsuleCollider", "direction", 99),
         {},
         "/direction: expected a number from 0 to 2"},
        {"enum out of range",
         ragdoll,
         SetField("ConfigurableJoint", "angularXMotion", 99),
         {},
         "/angularXMotion: expected a value from 0 to"},
        {"negative enum",
         ragdoll,
         SetField("ConfigurableJoint", "angularXMotion", -1),
         {},
         "/angularXMotion: expected a value from 0 to"},
        {"unknown enum name",
         ragdoll,
         SetField("ConfigurableJoint", "angularXMotion", "Wobbly"),
         {},
         "unknown value 'Wobbly'"},
        {"binding that takes mass away",
         "data/RagdollBalanceValues.json",
         Set("/fields/jointsConfig/0/massValue", -1),
         {},
         "/fields/jointsConfig/0/massValue: expected a number from 0 to 1000"},
        {"data asset field of the wrong type",
         "data/RagdollBalanceValues.json",
         Set("/fields/jointsConfig/0/angularDriveValue", "x"),
         {},
         "/fields/jointsConfig/0/angularDriveValue: expected a number"},
        {"material colour not a colour",
         "materials/MatGround.json",
         Set("/fields/color", "red"),
         {},
         "/fields/color: expected a colour"},
        {"arrays nested 100000 deep",
         level,
         {},
         [](const fs::path& p) {
             // Done on the text because the nested value would otherwise have to be built and
             // dumped by the test's own JSON code.
             std::string t = ReadText(p);
             auto at = t.find("750");
             // The three characters of the number give way to 100000 opening and 100000 closing
             // brackets. They balance, so the syntax is valid and the depth is the only fault; the
             // reader has to stop at its nesting limit instead of recursing until the stack runs
             // out.
             WriteText(p, t.replace(at, 3, std::string(100000, '[') + std::string(100000, ']')));
         },
         "nested deeper than"},
        {"symlink loop",
         "materials/MatGround.json",
         {},
         [](const fs::path& p) {
             // The file has to go first, because a symlink cannot be created at a path that
             // exists.
             fs::remove(p);
             // The target is the bare file name, resolved in the link's own directory, so the link
             // points to itself. Opening it fails although a directory listing still shows the
             // entry.
             fs::create_symlink(p.filename(), p);
         },
         "cannot be read"},
        // A prop only ever placed as an instance: its faults used to be glued to the line of the
        // level that placed it, under the level's name.
        {"prop force below 0",
         "prefabs/props/Hydrant.json",
         SetField("Hydrant", "rocketExplosionForce", -1),
         {},
         "/rocketExplosionForce: expected a number from 0 to 1000000"},
        {"truncated prop", "prefabs/props/Hydrant.json", {}, Truncate(), "not valid JSON"},
        {"material with an unknown key",
         "materials/MatGround.json",
         Set("/colour", "red"),
         {},
         "/colour: unknown key of a data asset"},
        // Values that load but break the level: all joints break at once (it completes by
        // itself), none ever breaks, or the level is out of reach.
        {"joints that break at once",
         level,
         Set("/components/0/jointBreakForce", 0),
         {},
         "/components/0/jointBreakForce: expected a number above 0"},
        {"negative joint break force",
         level,
         Set("/components/0/jointBreakForce", -1),
         {},
         "/components/0/jointBreakForce: expected a number above 0"},
        {"joints no fling breaks",
         level,
         Set("/components/0/jointBreakForce", 1e9),
         {},
         "/components/0/jointBreakForce: expected a number above 0 and at most 1000000"},
        {"contacts that always kill",
         level,
         Set("/components/0/collsionForce", 0),
         {},
         "/components/0/collsionForce: expected a number above 0"},
        {"gravity of 1e9",
         level,
         Set("/components/0/gravity", 1e9),
         {},
         "/components/0/gravity: expected a number from -100 to 100"},
        {"weapons shrunk to nothing",
         level,
         Set("/components/0/weaponTnt", 1),
         {},
         "/components/0/weaponTnt: expected a number from 0 to 0.9"},
        {"scale 1e30",
         level,
         Set("/children/0/scale", 1e30),
         {},
         "/children/0/scale: expected a finite scale other than 0, from 0.001 to 1000"},
        {"position 1e9",
         level,
         Set("/children/0/position/0", 1e9),
         {},
         "/children/0/position/0: expected a number from -10000 to 10000"},
    };
}

// Faults in clip recipes, in the sound catalogue that refers to the clips, and in the music source
// of the game scene. A clip's fault must be reported under the clip's file and a catalogue row's
// under the catalogue, even when the clip is reached through the catalogue.
std::vector<Mutation> SoundMutations() {
    // Lengths are tried on both sides of their range: -1 and 0 seconds fall below "above 0", 1e9
    // lies over 60. A layer's delay may be 0 but not negative, while repeatGap must be above 0.
    // The row for a missing sample replaces the whole of "fields", so the synth recipe is gone and
    // the clip depends on the file alone.
    return {
        // Sounds: the clips' recipes and the catalogue.
        {"sound of -1 seconds",
         "sounds/SfxTNT.json",
         Set("/fields/synth/seconds", -1),
         {},
         "/fields/synth/seconds: expected a number above 0 and at most 60"},
        {"sound of 0 seconds",
         "sounds/SfxTNT.json",
         Set("/fields/synth/seconds", 0),
         {},
         "/fields/synth/seconds: expected a number above 0 and at most 60"},
        {"sound of 1e9 seconds",
         "sounds/SfxTNT.json",
         Set("/fields/synth/seconds", 1e9),
         {},
         "/fields/synth/seconds: expected a number above 0 and at most 60"},
        {"sound layers without seconds",
         "sounds/SfxTNT.json",
         Remove("/fields/synth/seconds"),
         {},
         "/fields/synth/seconds: expected the clip's length"},
        // These three used to write outside the clip while rendering it.
        {"looping layer before the clip's start",
         "sounds/MusicLoop.json",
         Set("/fields/synth/layers/1/delay", -1),
         {},
         "/fields/synth/layers/1/delay: expected a number from 0 to 60"},
        {"a billion repeats",
         "sounds/MusicLoop.json",
         Set("/fields/synth/layers/0/repeats", 1e9),
         {},
         "/fields/synth/layers/0/repeats: expected a number from 1 to 1000"},
        {"repeats a billion seconds apart",
         "sounds/MusicLoop.json",
         Set("/fields/synth/layers/0/repeatGap", 1e9),
         {},
         "/fields/synth/layers/0/repeatGap: expected a number above 0 and at most 60"},
        {"frequency above the mixer's",
         "sounds/SfxTNT.json",
         Set("/fields/synth/layers/1/freq", 1e6),
         {},
         "/fields/synth/layers/1/freq: expected a number from 0 to 24000"},
        {"tremolo deeper than full",
         "sounds/SfxTNT.json",
         Set("/fields/synth/layers/0/tremolo", 2),
         {},
         "/fields/synth/layers/0/tremolo: expected a number from 0 to 1"},
        {"peak above full scale",
         "sounds/SfxTNT.json",
         Set("/fields/synth/peak", 2),
         {},
         "/fields/synth/peak: expected a number from 0 to 1"},
        {"sequence note far out",
         "sounds/MusicLoop.json",
         Set("/fields/synth/layers/0/notes/0", 1000),
         {},
         "/fields/synth/layers/0/notes/0: expected a number from -100 to 100"},
        {"unknown wave",
         "sounds/SfxTNT.json",
         Set("/fields/synth/layers/0/wave", "Wobble"),
         {},
         "/fields/synth/layers/0/wave: unknown value 'Wobble'"},
        {"unknown recipe field",
         "sounds/SfxTNT.json",
         Set("/fields/synth/secs", 1),
         {},
         "/fields/synth/secs: no such field"},
        {"sample file that is not there",
         "sounds/SfxTNT.json",
         Set("/fields", Json{{"file", "sounds/none.wav"}}),
         {},
         "none.wav: cannot be read"},
        {"truncated sound", "sounds/SfxTNT.json", {}, Truncate(), "not valid JSON"},
        {"catalogue volume above 1",
         "sounds/Sounds.json",
         Set("/fields/m_SoundEffectArray/0/volume", 2),
         {},
         "/fields/m_SoundEffectArray/0/volume: expected a number from 0 to 1"},
        {"catalogue volume below 0",
         "sounds/Sounds.json",
         Set("/fields/m_SoundEffectArray/0/volume", -0.5),
         {},
         "/fields/m_SoundEffectArray/0/volume: expected a number from 0 to 1"},
        {"catalogue pitch 0",
         "sounds/Sounds.json",
         Set("/fields/m_SoundEffectArray/0/pitch", 0),
         {},
         "/fields/m_SoundEffectArray/0/pitch: expected a number above 0 and at most 3"},
        {"catalogue row of an unknown type",
         "sounds/Sounds.json",
         Set("/fields/m_SoundEffectArray/0/type", "Kaboom"),
         {},
         "/fields/m_SoundEffectArray/0/type: unknown value 'Kaboom'"},
        {"catalogue clip that is not a clip",
         "sounds/Sounds.json",
         Set("/fields/m_SoundEffectArray/0/clip", Json{{"asset", "MatGround"}}),
         {},
         "/fields/m_SoundEffectArray/0/clip: the asset is not a AudioClip"},
        {"catalogue clip that is not there",
         "sounds/Sounds.json",
         Set("/fields/m_SoundEffectArray/0/clip", Json{{"asset", "SfxNothing"}}),
         {},
         "/fields/m_SoundEffectArray/0/clip: data asset 'SfxNothing' could not be found"},
        {"multi-sound clip that is not there",
         "sounds/Sounds.json",
         Set("/fields/m_MultiSoundEffectArray/0/clip/1", Json{{"asset", "SfxNothing"}}),
         {},
         "/fields/m_MultiSoundEffectArray/0/clip/1: data asset 'SfxNothing' could not be found"},
        {"catalogue with a misspelt fields",
         "sounds/Sounds.json",
         {},
         ReplaceText("\"fields\"", "\"fieldz\""),
         "/fieldz: unknown key of a data asset"},
        {"catalogue with an unknown key",
         "sounds/Sounds.json",
         Set("/version", 2),
         {},
         "/version: unknown key of a data asset"},
        {"sound catalogue of another kind",
         "sounds/Sounds.json",
         {},
         [](const fs::path& p) {
             // Two parent steps lead from sounds/Sounds.json to the root of the copied assets. The
             // effects catalogue put in its place is valid JSON and a valid asset of its own kind,
             // so the stated type is what must give it away.
             WriteText(p, ReadText(p.parent_path().parent_path() / "effects/Effects.json"));
         },
         "/type: expected SoundsData"},
        {"music louder than full",
         "scenes/Game.json",
         SetField("AudioSource", "volume", 5),
         {},
         "/volume: expected a number from 0 to 1"},
    };
}

// Faults in the effects catalogue and in one particle template. The catalogue rows cover the
// time-out after which an effect goes back to the pool, which must be above 0, as well as the
// effect type and the template reference. The template rows cover the limits on the number,
// lifetime and spread of particles.
std::vector<Mutation> EffectMutations() {
    // The burst row names its place as "/components/0/bursts/0/count", so it needs the particle
    // system to be the first root component of FxTNT and to have at least one burst. The other
    // numeric template rows search for the component by type.
    return {
        // Effects: the catalogue and the particle templates.
        {"effect back in the pool at once",
         "effects/Effects.json",
         Set("/fields/effectsArray/1/timeout", 0),
         {},
         "/fields/effectsArray/1/timeout: expected a number above 0 and at most 60"},
        {"negative effect time-out",
         "effects/Effects.json",
         Set("/fields/effectsArray/1/timeout", -1),
         {},
         "/fields/effectsArray/1/timeout: expected a number above 0"},
        {"effect of an unknown type",
         "effects/Effects.json",
         Set("/fields/effectsArray/0/effectType", "Boom"),
         {},
         "/fields/effectsArray/0/effectType: unknown value 'Boom'"},
        {"effect template that is not there",
         "effects/Effects.json",
         Set("/fields/effectsArray/0/template", Json{{"prefab", "FxNothing"}}),
         {},
         "no asset named 'FxNothing'"},
        {"effects catalogue with an unknown key",
         "effects/Effects.json",
         Set("/note", "x"),
         {},
         "/note: unknown key of a data asset"},
        {"a billion particles",
         "effects/FxTNT.json",
         SetField("ParticleSystem", "maxParticles", 1e9),
         {},
         "/maxParticles: expected a number from 1 to 100000"},
        {"particles that live for ever",
         "effects/FxTNT.json",
         SetField("ParticleSystem", "lifetimeMax", 1e9),
         {},
         "/lifetimeMax: expected a number above 0 and at most 60"},
        {"negative particle lifetime",
         "effects/FxTNT.json",
         SetField("ParticleSystem", "lifetimeMin", -1),
         {},
         "/lifetimeMin: expected a number above 0"},
        {"burst of -5",
         "effects/FxTNT.json",
         Set("/components/0/bursts/0/count", -5),
         {},
         "/components/0/bursts/0/count: expected a number from 0 to 10000"},
        {"cone wider than all round",
         "effects/FxTNT.json",
         SetField("ParticleSystem", "coneAngle", 400),
         {},
         "/coneAngle: expected a number from 0 to 180"},
        {"unknown particle field",
         "effects/FxTNT.json",
         SetField("ParticleSystem", "lifetime", 1),
         {},
         "/lifetime: no such field"},
        {"truncated effect", "effects/FxTNT.json", {}, Truncate(), "not valid JSON"},
    };
}

// Faults in the skin catalogue. A store key identifies a skin in the saved preferences, so it has
// to be present and unique: two skins on one key would be unlocked together.
std::vector<Mutation> SkinMutations() {
    // The duplicate row gives skin 1 the key "Skin_Classic" and expects the message to name skin 0
    // as its holder, so it must change if skin 0 gets another key. Two rows differ only in depth:
    // a "price" inside a skin is an unknown field, while "/skins" beside "fields" is an unknown
    // key of the asset itself.
    return {
        // Skins: the catalogue loaded by name (before, only when a level was over or the shop
        // opened).
        {"no skins",
         "data/SkinData.json",
         Set("/fields/skins", Json::array()),
         {},
         "/fields/skins: expected at least one skin"},
        {"two skins on one store key",
         "data/SkinData.json",
         Set("/fields/skins/1/prefKey", "Skin_Classic"),
         {},
         "/fields/skins/1/prefKey: 'Skin_Classic' is already the key of skin 0"},
        {"skin without a store key",
         "data/SkinData.json",
         Set("/fields/skins/3/prefKey", ""),
         {},
         "/fields/skins/3/prefKey: expected the store key"},
        {"skin without a name",
         "data/SkinData.json",
         Set("/fields/skins/2/charName", ""),
         {},
         "/fields/skins/2/charName: expected the skin's name"},
        {"skin colour not a colour",
         "data/SkinData.json",
         Set("/fields/skins/0/iconColor", "blue"),
         {},
         "/fields/skins/0/iconColor: expected a colour"},
        {"unknown skin field",
         "data/SkinData.json",
         Set("/fields/skins/0/price", 5),
         {},
         "/fields/skins/0/price: no such field"},
        {"skin catalogue of an unknown type",
         "data/SkinData.json",
         Set("/type", "SkinData"),
         {},
         "/type: unknown data asset type 'SkinData'"},
        {"skin catalogue with an unknown key",
         "data/SkinData.json",
         Set("/skins", Json::array()),
         {},
         "/skins: unknown key of a data asset"},
        {"truncated skin catalogue", "data/SkinData.json", {}, Truncate(), "not valid JSON"},
    };
}

// Faults in the interface prefabs, mostly in what a button is wired to. Method names and arguments
// are plain texts and values in the JSON, so a misspelt one must be caught here and not at the
// first tap.
std::vector<Mutation> ScreenMutations() {
    // The two method rows expect different messages. An entry aimed at a UIManager is told that
    // this component lacks 'ReloadLevle'; an entry aimed at the object 'Settings' is told that
    // none of its components has 'Show'. In the last row the scene is the file at fault, because
    // it names a prefab that does not exist.
    return {
        // Screens.
        {"button calling a method its component lacks",
         "prefabs/screens/GameUI.json",
         SetWhere("method", "ReloadLevel", "method", "ReloadLevle"),
         {},
         "/method: UIManager has no method 'ReloadLevle'"},
        {"button calling a method nothing has",
         "prefabs/screens/GameUI.json",
         SetWhere("method", "SetActive", "method", "Show"),
         {},
         "/method: 'Settings' has no component with a method 'Show'"},
        {"SetActive with a text",
         "prefabs/screens/GameUI.json",
         SetWhere("method", "SetActive", "argument", "yes"),
         {},
         "/argument: SetActive takes a bool"},
        {"text of font size 0",
         "prefabs/screens/GameUI.json",
         SetField("Text", "fontSize", 0),
         {},
         "/fontSize: expected a number from 1 to 1000"},
        {"button pulse of 0 seconds",
         "prefabs/screens/GameUI.json",
         SetField("ButtonScaleAnimation", "scaleDuration", 0),
         {},
         "/scaleDuration: expected a number above 0"},
        {"win view again after -1 s",
         "prefabs/screens/GameUI.json",
         SetField("UIManager", "timeToShowAgain", -1),
         {},
         "/timeToShowAgain: expected a number from 0 to 60"},
        {"screen reference to nothing",
         "prefabs/screens/GameUI.json",
         SetField("UIManager", "viewHud", "Nowhere"),
         {},
         "/viewHud: no object at path 'Nowhere'"},
        {"boss offer's no-thanks after an hour",
         "prefabs/screens/BossHud.json",
         SetField("BossLevelUIManager", "NoThanksEnableDelay", 3600),
         {},
         "/NoThanksEnableDelay: expected a number from 0 to 60"},
        {"truncated screen", "prefabs/screens/BossHud.json", {}, Truncate(), "not valid JSON"},
        {"card more than opaque",
         "prefabs/screens/SkinCard.json",
         SetField("CanvasGroup", "alpha", 2),
         {},
         "/alpha: expected a number from 0 to 1"},
        {"screen with an unknown node key",
         "prefabs/screens/SkinCard.json",
         Set("/colour", 1),
         {},
         "/colour: unknown node key"},
        {"tutorial up to level -1",
         "prefabs/screens/TutorialHint.json",
         SetField("TutorialGate", "lastLevel", -1),
         {},
         "/lastLevel: expected a number from 0 to 100000"},
        {"screen prefab that is not there",
         "scenes/Game.json",
         SetWhere("prefab", "GameUI", "prefab", "GameUIX"),
         {},
         "no asset named 'GameUIX'"},
    };
}

// Faults in the loading and splash scenes. A player's start may skip both, so a fault in them
// would stay unseen unless the check reads every scene of the build list.
std::vector<Mutation> StartSceneMutations() {
    // TIME_OUT is tried at 0 and at 3600 against one range, above 0 and at most 60. "TIMEOUT"
    // differs from it by an underscore: the write adds a second member and leaves the real one
    // valid, so the error must come from the unknown name.
    return {
        // The loading and splash scenes, never built on a start that skips them.
        {"loading time-out of 0",
         "scenes/Loading.json",
         SetField("LoadingTimeout", "TIME_OUT", 0),
         {},
         "/TIME_OUT: expected a number above 0 and at most 60"},
        {"loading time-out of an hour",
         "scenes/Loading.json",
         SetField("LoadingTimeout", "TIME_OUT", 3600),
         {},
         "/TIME_OUT: expected a number above 0 and at most 60"},
        {"loading bar that is not there",
         "scenes/Loading.json",
         SetField("LoadingViewController", "LoadingBarFill", "Nowhere"),
         {},
         "/LoadingBarFill: no object at path 'Nowhere'"},
        {"unknown loading field",
         "scenes/Loading.json",
         SetField("LoadingTimeout", "TIMEOUT", 8),
         {},
         "/TIMEOUT: no such field"},
        {"unknown loading component",
         "scenes/Loading.json",
         SetField("LoadingTimeout", "type", "LoadingTimeoutX"),
         {},
         "unknown component type 'LoadingTimeoutX'"},
        {"loading scene with an unknown key",
         "scenes/Loading.json",
         Set("/objectz", Json::array()),
         {},
         "/objectz: unknown key of a scene"},
        {"truncated loading scene", "scenes/Loading.json", {}, Truncate(), "not valid JSON"},
        {"splash bar that is not there",
         "scenes/Splash.json",
         SetField("SplashController", "LoadingBarFill", "Nowhere"),
         {},
         "/LoadingBarFill: no object at path 'Nowhere'"},
    };
}

// Holds the temporary copy of the assets on which the mutations work, so the shipped files are
// never written to.
class ContentMutationTest : public testing_support::EngineFixture {
protected:
    ContentMutationTest() {
        // The process id keeps test processes running at the same time out of each other's copies.
        root_ = fs::temp_directory_path() / ("ragdoll-mutations-" + std::to_string(::getpid()));
    }
    ~ContentMutationTest() override {
        // Errors go to ec and are ignored, so a failed clean-up neither throws from the destructor
        // nor hides the test's own result.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A fresh copy of the shipped assets with one mutation applied; returns the check's errors.
    std::string LoadMutated(const Mutation& m) {
        std::error_code ec;
        // Clears the copy of the previous row. Copying over it could leave earlier damage behind,
        // and a row would then see two faults.
        fs::remove_all(root_, ec);
        fs::copy(GetEngine().Assets().Root(), root_, fs::copy_options::recursive);
        // The file names in the tables are relative to the asset root, so joined to root_ they
        // lead into the copy.
        const fs::path file = root_ / m.file;
        if (m.raw) {
            m.raw(file);
        } else {
            // Parses the copy before it is changed, so the shipped file has to be valid JSON; a
            // row that breaks the syntax belongs in raw.
            Json doc = Json::parse(ReadText(file));
            m.edit(doc);
            // Writing the document back changes the layout of the whole file. That is harmless, as
            // the expected messages go by JSON path and not by line.
            WriteText(file, doc.dump(2));
        }
        // A new database for each row, so that no asset loaded for an earlier mutation can answer
        // in place of the changed file.
        engine::AssetDatabase db(root_.string());
        // The errors leave as text because the database dies at the end of this function.
        return GameBoot::CheckContent(db).Text();
    }
    // Each mutation must fail the check on a line of the mutated file with its expected text.
    void ExpectEachFailsOnALineOfItsOwnFile(const std::vector<Mutation>& table);
    // Root of the copy. It is made anew by LoadMutated and stays on disk after it returns, until
    // the next row or the destructor removes it.
    fs::path root_;
};

// The baseline for the mutation tests: because the unchanged files give no errors, an error in a
// mutated copy comes from the mutation.
TEST_F(ContentMutationTest, TheUnchangedAssetsPassTheCheck) {
    engine::AssetDatabase db(GetEngine().Assets().Root());
    const GameBoot::ContentReport report = GameBoot::CheckContent(db);
    EXPECT_TRUE(report.Ok()) << report.Text();
    EXPECT_EQ(report.scenes, 3u);
    // A lower limit and not an exact count, so adding assets does not break the test, while a
    // check that stops after a few files does.
    EXPECT_GT(report.assets, 100u) << "levels, props, screens, effects, sounds, materials";
    // What the check loaded stays loaded: the game scene builds from it.
    engine::Scene scene("Game", 2);
    // Uses the same database as the check on purpose, to show that checking leaves it fit for
    // building a scene.
    auto built = db.BuildScene("Game", scene);
    EXPECT_TRUE(built.ok()) << built.error();
}

// Runs each row through LoadMutated and looks for its error. It also prints a table of the first
// message per row, so a reader of the test output can judge the wording as well as the pass or
// fail.
void ContentMutationTest::ExpectEachFailsOnALineOfItsOwnFile(const std::vector<Mutation>& table) {
    std::printf("%-36s | %-32s | first message\n", "mutation", "file");
    for (const Mutation& m : table) {
        SCOPED_TRACE(m.what);
        const std::string errors = LoadMutated(m);
        const std::string name = fs::path(m.file).filename().string();
        // The full path in the copy with a colon after it is how an error line of this file
        // begins. The colon also keeps a longer file name with the same start from matching.
        const std::string own = (root_ / m.file).string() + ":";
        // The message is on a line that begins with the mutated file (not only on the line of a
        // file that refers to it) and carries the JSON path and what was expected.
        bool named = false;
        // The prefix and the expected text must be on the same line. For the Hydrant row, a line
        // that begins with the path of Level01.json does not count, even if it repeats the whole
        // Hydrant message further on.
        std::istringstream lines(errors);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(own, 0) == 0 && line.find(m.expected) != std::string::npos) named = true;
        // EXPECT, not ASSERT, so one failing row does not hide the results of the rows after it.
        EXPECT_TRUE(named) << "expected a line of " << own << " with '" << m.expected << "', got:\n"
                           << errors;
        // For the printed table only, and looser than the test above: the first line that mentions
        // the file name anywhere will do. It is cut to start at the name, which drops the
        // temporary directory, and stays empty when no line matches.
        std::string first;
        std::istringstream again(errors);
        for (std::string line; std::getline(again, line);)
            if (line.find(name) != std::string::npos) {
                first = line.substr(line.find(name));
                break;
            }
        // The message is limited to 110 characters to keep each row on one line; the full errors
        // are printed only when the row fails.
        std::printf("%-36s | %-32s | %.110s\n", m.what, m.file, first.c_str());
    }
}

// One suite per kind of content, each case a fresh copy of the assets through the whole check.
TEST_F(ContentMutationTest, TheGamesWorldSettingsPassAndBadOnesFailTheCheck) {
    engine::Engine& e = GetEngine();
    GameBoot::ApplyWorldSettings(e);
    // Passing the engine and not a database makes the check cover the physics settings too, which
    // live in the engine and not in an asset file.
    const GameBoot::ContentReport shipped = GameBoot::CheckContent(e);
    EXPECT_TRUE(shipped.Ok()) << shipped.Text();
    // A step of 0 would never move simulated time forward. The assets and the other settings stay
    // as they passed above, so exactly one error is expected.
    e.PhysicsSettings().world.fixedStep = 0;
    const GameBoot::ContentReport bad = GameBoot::CheckContent(e);
    // ASSERT, because the next line reads errors[0], which must not happen on an empty list.
    ASSERT_EQ(bad.errors.size(), 1u) << bad.Text();
    EXPECT_NE(bad.errors[0].find("physics settings: fixedStep is 0"), std::string::npos)
        << bad.Text();
}

// Covers broken syntax, wrong kinds of value, dangling references and numbers out of range,
// including the rows that work on the raw file.
TEST_F(ContentMutationTest, LevelPrefabAndMaterialFaults) {
    ExpectEachFailsOnALineOfItsOwnFile(LevelMutations());
}
// Covers recipes whose bad times or repeats must be refused before a clip is rendered, and
// catalogue rows with a bad volume, pitch, type or clip.
TEST_F(ContentMutationTest, SoundFaults) {
    ExpectEachFailsOnALineOfItsOwnFile(SoundMutations());
}
// Covers catalogue entries and particle limits; a template's fault must name the template's file,
// not the catalogue that refers to it.
TEST_F(ContentMutationTest, EffectFaults) {
    ExpectEachFailsOnALineOfItsOwnFile(EffectMutations());
}
// Covers an empty skin list, missing or doubled store keys, and unknown names at both levels of
// the catalogue.
TEST_F(ContentMutationTest, SkinCatalogueFaults) {
    ExpectEachFailsOnALineOfItsOwnFile(SkinMutations());
}
// Covers button wiring and component values in several prefabs, and the game scene's reference to
// its interface prefab.
TEST_F(ContentMutationTest, ScreenFaults) {
    ExpectEachFailsOnALineOfItsOwnFile(ScreenMutations());
}
// Covers the two scenes by checking them alone; neither is ever run here.
TEST_F(ContentMutationTest, LoadingAndSplashSceneFaults) {
    ExpectEachFailsOnALineOfItsOwnFile(StartSceneMutations());
}

}  // namespace
