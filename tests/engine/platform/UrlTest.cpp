// Addresses go to the opener unchanged, and xdg-open gets each address as one argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Url.h"

namespace {

// The opener outlasts a test, and the first test's lambda refers to a local vector. Clearing it in
// the destructor keeps a later Open from calling into a dead one.
struct UrlTest : ::testing::Test {
    ~UrlTest() override { engine::Url::SetOpener(nullptr); }
};

TEST_F(UrlTest, OpenerGetsTheAddressUnchanged) {
    std::vector<std::string> seen;
    engine::Url::SetOpener([&seen](std::string_view u) {
        seen.emplace_back(u);
        return true;
    });
    const std::string odd = "https://example.org/a b?x=1&y=$(rm -rf ~);`id`";
    EXPECT_TRUE(engine::Url::Open(odd));
    EXPECT_FALSE(engine::Url::Open(""));
    // One entry only: the empty address was refused before it reached the opener.
    EXPECT_EQ(seen, std::vector<std::string>{odd});
}

TEST_F(UrlTest, XdgOpenGetsOneArgumentAndOptionLikeAddressesAreRefused) {
    const std::string odd = "market://details?id=a;b c";
    EXPECT_EQ(engine::Url::OpenerArguments(odd), (std::vector<std::string>{"xdg-open", odd}));
    // With its leading dash this would be read as an option.
    EXPECT_FALSE(engine::Url::Open("--help"));
}

}  // namespace
