// Mutations of the shipped assets: each one must fail the game scene's load with a message that
// names the mutated file (and, where there is one, the JSON path), and none may crash.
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
#include "tests/support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::Json;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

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

std::function<void(Json&)> Set(std::string pointer, Json value) {
    return [pointer, value](Json& doc) { doc[Json::json_pointer(pointer)] = value; };
}

std::function<void(Json&)> Remove(std::string pointer) {
    return [pointer](Json& doc) {
        Json::json_pointer p(pointer);
        doc[p.parent_pointer()].erase(p.back());
    };
}

// A number spelled out as text, for values JSON cannot carry through the library (1e400).
std::function<void(const fs::path&)> ReplaceText(std::string from, std::string to) {
    return [from, to](const fs::path& p) {
        std::string text = ReadText(p);
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        WriteText(p, text.replace(at, from.size(), to));
    };
}

// The pointer of the first component of `type` in a prefab's tree (depth first), so the
// mutations follow the prefab when its layout changes.
std::string FirstComponent(const Json& node, const std::string& type, const std::string& at = "") {
    if (auto cs = node.find("components"); cs != node.end() && cs->is_array())
        for (size_t i = 0; i < cs->size(); ++i)
            if ((*cs)[i].value("type", "") == type) return at + "/components/" + std::to_string(i);
    if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
        for (size_t i = 0; i < ch->size(); ++i)
            if (std::string found = FirstComponent((*ch)[i], type, at + "/children/" + std::to_string(i)); !found.empty())
                return found;
    return {};
}

// Sets `field` of the first component of `type` in the document.
std::function<void(Json&)> SetField(std::string type, std::string field, Json value) {
    return [type, field, value](Json& doc) {
        const std::string pointer = FirstComponent(doc, type);
        ASSERT_FALSE(pointer.empty()) << "no " << type << " in the document";
        doc[Json::json_pointer(pointer + "/" + field)] = value;
    };
}

std::vector<Mutation> Mutations() {
    const char* level = "levels/Level01.json";
    const char* ragdoll = "prefabs/Ragdoll.json";
    return {
        {"truncated file", level, {}, [](const fs::path& p) { std::string t = ReadText(p); WriteText(p, t.substr(0, t.size() / 2)); },
         "not valid JSON"},
        {"empty file", "materials/MatGround.json", {}, [](const fs::path& p) { WriteText(p, ""); }, "not valid JSON"},
        {"root of the wrong kind", "materials/MatGround.json", Set("", Json::array()), {}, "expected a data asset"},
        {"text for a number", level, Set("/components/0/jointBreakForce", "abc"), {}, "/components/0/jointBreakForce: expected a number"},
        {"number for a text", level, Set("/children/0/name", 5), {}, "/children/0/name: expected a text"},
        {"list for an object", level, Set("/children/0/components/0", Json::array({1})), {}, "/children/0/components/0: expected a component"},
        {"missing component type", level, Remove("/children/0/components/0/type"), {}, "/children/0/components/0: expected a component"},
        {"unknown component", level, Set("/children/0/components/0/type", "BoxColliderX"), {}, "unknown component type 'BoxColliderX'"},
        {"unknown field", level, Set("/components/0/jointBreakForc", 1), {}, "/components/0/jointBreakForc: no such field"},
        {"number too large for a double", level, {}, ReplaceText("750", "1e400"), "out of range"},
        {"number too large for a float", level, Set("/components/0/jointBreakForce", 1e300), {}, "jointBreakForce: expected a finite number"},
        {"position overflowing to infinity", level, Set("/children/0/position/1", 1e39), {}, "/children/0/position/1: expected a finite number"},
        {"NaN spelled as text", level, Set("/components/0/jointBreakForce", "NaN"), {}, "jointBreakForce: expected a number"},
        {"empty playerRagdolls", level, Set("/components/0/playerRagdolls", Json::array()), {}, "playerRagdolls: expected at least one"},
        {"null playerRagdolls entry", level, Set("/components/0/playerRagdolls", Json::array({nullptr})), {}, "playerRagdolls/0: expected a reference"},
        {"null playerRagdolls", level, Set("/components/0/playerRagdolls", nullptr), {}, "playerRagdolls: expected a list"},
        {"layer wrapping past 32 bits", level, Set("/children/0/layer", 4294967297ULL), {}, "/children/0/layer: expected a layer number 0-31"},
        {"negative layer", level, Set("/children/0/layer", -1), {}, "/children/0/layer"},
        {"scale 0", level, Set("/children/0/scale", 0), {}, "/children/0/scale: expected a finite scale"},
        {"scale 1e39", level, Set("/children/0/scale", Json::array({1, 1e39, 1})), {}, "/children/0/scale/1"},
        {"box size 0", level, Set("/children/0/components/0/size/0", 0), {}, "/children/0/components/0/size/0: expected a number above 0"},
        {"override path not a text", level, Set("/children/2/overrides", Json::parse(R"([{"path": 5, "type": "RigidBody", "fields": {}}])")), {},
         "/children/2/overrides/0: expected \"path\" and \"type\" to be texts"},
        {"override type not a text", level, Set("/children/2/overrides", Json::parse(R"([{"path": "", "type": [], "fields": {}}])")), {},
         "/children/2/overrides/0"},
        {"dangling prefab", level, Set("/children/2/prefab", "NoSuchPrefab"), {}, "no asset named 'NoSuchPrefab'"},
        {"dangling data asset", level, Set("/children/0/components/1/materials/0/asset", "NoSuchMaterial"), {}, "no asset named 'NoSuchMaterial'"},
        {"dangling object path", level, Set("/components/0/playerRagdolls/0", "Nobody:PlayerRagdoll"), {}, "no object at path 'Nobody'"},
        {"mass 0", ragdoll, SetField("RigidBody", "mass", 0), {}, "/mass: expected a number above 0"},
        {"negative mass", ragdoll, SetField("RigidBody", "mass", -3), {}, "/mass: expected a number above 0"},
        {"mass 1e30", ragdoll, SetField("RigidBody", "mass", 1e30), {}, "/mass: expected a number above 0 and at most"},
        {"infinite mass", ragdoll, SetField("RigidBody", "mass", "inf"), {}, "/mass: expected a number above 0"},
        {"negative radius", ragdoll, SetField("CapsuleCollider", "radius", -0.1), {}, "/radius: expected a finite number of 0 or more"},
        {"capsule direction 99", ragdoll, SetField("CapsuleCollider", "direction", 99), {}, "/direction: expected a number from 0 to 2"},
        {"enum out of range", ragdoll, SetField("ConfigurableJoint", "angularXMotion", 99), {}, "/angularXMotion: expected a value from 0 to"},
        {"negative enum", ragdoll, SetField("ConfigurableJoint", "angularXMotion", -1), {}, "/angularXMotion: expected a value from 0 to"},
        {"unknown enum name", ragdoll, SetField("ConfigurableJoint", "angularXMotion", "Wobbly"), {}, "unknown value 'Wobbly'"},
        {"data asset field of the wrong type", "data/RagdollBalanceValues.json", Set("/fields/jointsConfig/0/angularDriveValue", "x"), {},
         "/fields/jointsConfig/0/angularDriveValue: expected a number"},
        {"material colour not a colour", "materials/MatGround.json", Set("/fields/color", "red"), {}, "/fields/color: expected a colour"},
        {"arrays nested 100000 deep", level, {}, [](const fs::path& p) {
             std::string t = ReadText(p);
             auto at = t.find("750");
             WriteText(p, t.replace(at, 3, std::string(100000, '[') + std::string(100000, ']')));
         },
         "nested deeper than"},
        {"symlink loop", "materials/MatGround.json", {}, [](const fs::path& p) {
             fs::remove(p);
             fs::create_symlink(p.filename(), p);
         },
         "cannot be read"},
    };
}

class ContentMutationTest : public testing_support::EngineFixture {
protected:
    ContentMutationTest() {
        root_ = fs::temp_directory_path() / ("ragdoll-mutations-" + std::to_string(::getpid()));
    }
    ~ContentMutationTest() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A fresh copy of the shipped assets with one mutation applied; returns the load's errors.
    std::string LoadMutated(const Mutation& m) {
        std::error_code ec;
        fs::remove_all(root_, ec);
        fs::copy(GetEngine().Assets().Root(), root_, fs::copy_options::recursive);
        const fs::path file = root_ / m.file;
        if (m.raw) {
            m.raw(file);
        } else {
            Json doc = Json::parse(ReadText(file));
            m.edit(doc);
            WriteText(file, doc.dump(2));
        }
        engine::AssetDatabase db(root_.string());
        engine::Scene scene("Game", 2);
        std::string errors;
        for (const std::string& e : db.IndexErrors()) errors += e + "\n";
        auto built = db.BuildScene("Game", scene);
        if (!built) errors += built.error();
        return errors;
    }
    fs::path root_;
};

TEST_F(ContentMutationTest, TheUnchangedAssetsLoad) {
    engine::AssetDatabase db(GetEngine().Assets().Root());
    engine::Scene scene("Game", 2);
    auto built = db.BuildScene("Game", scene);
    EXPECT_TRUE(built.ok()) << built.error();
}

TEST_F(ContentMutationTest, EveryMutationFailsNamingItsFileAndPath) {
    std::printf("%-36s | %-32s | first message\n", "mutation", "file");
    for (const Mutation& m : Mutations()) {
        SCOPED_TRACE(m.what);
        const std::string errors = LoadMutated(m);
        const std::string name = fs::path(m.file).filename().string();
        // The message sits on a line of its own file, not only on the file that refers to it.
        bool named = false;
        std::istringstream lines(errors);
        for (std::string line; std::getline(lines, line);)
            if (line.find(name) != std::string::npos && line.find(m.expected) != std::string::npos) named = true;
        EXPECT_TRUE(named) << "expected a line naming " << name << " with '" << m.expected << "', got:\n" << errors;
        std::string first;
        std::istringstream again(errors);
        for (std::string line; std::getline(again, line);)
            if (line.find(name) != std::string::npos) {
                first = line.substr(line.find(name));
                break;
            }
        std::printf("%-36s | %-32s | %.110s\n", m.what, m.file, first.c_str());
    }
}

}  // namespace
