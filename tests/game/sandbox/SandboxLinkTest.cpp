// A creation in a page address: it packs into a short fragment and comes back exactly; a
// fragment that is too long, damaged, cut short or unpacks past the creation limit is refused
// with a reason before the import sees it.
#include "engine/core/Deflate.h"
#include "game/sandbox/SandboxLink.h"
#include "tests/game/sandbox/SandboxFixture.h"

using sandbox_test::SandboxFixture;

class SandboxLinkTest : public SandboxFixture {};

TEST_F(SandboxLinkTest, ACreationGoesIntoAFragmentAndComesBackExactly) {
    SandboxWorld* w = OpenWorld({}, true, true);
    ASSERT_TRUE(w);
    // Every third item from 0 on is a ragdoll, which makes 14 ragdolls and 26 crates. Positions
    // and turns vary too: item 9 is a ragdoll at (1, 0, 1.125) turned by 81, so the text is not
    // one object repeated.
    for (int i = 0; i < 40; ++i)
        w->Spawn(i % 3 ? "Crate" : "Ragdoll#5", {static_cast<float>(i % 8), 0, i / 8.f}, i * 9.f);
    const std::string text = Sandbox::LevelJson(w->Capture(), "Forty", w->Catalogue());
    const std::string fragment = Sandbox::LinkFragment(text);
    EXPECT_EQ(fragment.rfind("c=", 0), 0u);
    EXPECT_EQ(fragment.find_first_not_of(
                  "c=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos)
        << "nothing an address would have to escape";
    EXPECT_LT(fragment.size() * 4, text.size()) << "a quarter of the file or less";
    // A page address hands over its fragment with the leading "#", so both forms must be read
    // alike.
    for (const std::string& link : {fragment, "#" + fragment}) {
        const engine::Result<std::string> back = Sandbox::CreationFromFragment(link);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back.value(), text);
    }
    // Base64 of every length of tail comes back.
    for (const std::string bytes : {"", "a", "ab", "abc", "abcd"}) {
        // Base64 works in groups of three bytes. Lengths 0 to 4 leave remainders 0, 1, 2, 0 and 1,
        // which covers both kinds of incomplete group as well as the empty text.
        const engine::Result<std::string> b = Sandbox::FromBase64Url(Sandbox::Base64Url(bytes));
        ASSERT_TRUE(b) << bytes;
        EXPECT_EQ(b.value(), bytes);
    }
}

TEST_F(SandboxLinkTest, AHostileFragmentIsRefusedWithAReason) {
    const std::string good = Sandbox::LinkFragment("{\"name\": \"x\"}");
    // Each fragment is meant to fail at a different check. The bomb is 8,388,608 spaces, which
    // pack very small, so its link is short enough and the limit has to act while unpacking. The
    // overlong link consists of valid letters, which leaves its length as the fault.
    const struct {
        const char* what;
        std::string fragment;
        const char* says;
    } cases[] = {
        {"no creation", "#level=3", "carries no creation"},
        {"empty", "#c=", "empty"},
        {"letters base64 has not", "#c=ab$d%20", "letters it cannot have"},
        {"cut short", good.substr(0, good.size() - 4), "cut short"},
        {"one letter over a whole group", good + "A", "cut short"},
        {"not a packed stream", "c=" + Sandbox::Base64Url("\xff\xff\xff\xff"), "damaged"},
        {"a bomb past the creation limit",
         "c=" + Sandbox::Base64Url(engine::Deflate(std::string(8 << 20, ' '))), "too large"},
        {"longer than a link may be", "c=" + std::string(Sandbox::kMaxLinkChars + 1, 'A'),
         "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Result<std::string> r = Sandbox::CreationFromFragment(c.fragment);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    }
}
