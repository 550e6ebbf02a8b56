// The shown part of filled pictures (health bars, progress rings).
#include "engine/ui/Picture.h"

#include <cmath>

#include "tests/engine/ui/UIFixture.h"

namespace {

using namespace engine;

// Checks which part of a picture is shown for a fill method and amount: a cut-down rectangle for
// linear fills, a fan of points for radial ones. Both tests change the fields on one picture and
// ask again, so the answers have to follow the current values.
class PictureTest : public testing_support::UIFixture {
protected:
    Picture* Bar() { return Widget(MakeCanvas(), "Bar", 100, 200, 400, 40); }
};

TEST_F(PictureTest, LinearFillsShowAPartFromTheLeftOrBottom) {
    Picture* p = Bar();
    struct Case {
        FillMethod method;
        float amount;
        Rect want;
    } cases[] = {
        {FillMethod::None, 0.25f, {100, 200, 400, 40}},
        {FillMethod::Horizontal, 0.25f, {100, 200, 100, 40}},
        {FillMethod::Vertical, 0.25f, {100, 200, 400, 10}},
        {FillMethod::Horizontal, 1.5f, {100, 200, 400, 40}},
        {FillMethod::Horizontal, -1, {100, 200, 0, 40}},
        {FillMethod::Horizontal, NAN, {100, 200, 0, 40}},
    };
    // A quarter of the 400 x 40 bar is 100 wide or 10 high, with the lower-left corner staying at
    // (100, 200). Amounts above 1 fill it, while negative ones and NaN leave zero width.
    for (const Case& c : cases) {
        p->fillMethod = c.method;
        p->fillAmount = c.amount;
        EXPECT_EQ(p->FilledRect(), c.want) << static_cast<int>(c.method) << " " << c.amount;
    }
}

TEST_F(PictureTest, RadialFillSweepsClockwiseFromTheTop) {
    Picture* p = Widget(MakeCanvas(), "Ring", 0, 0, 100, 100);
    p->fillMethod = FillMethod::Radial;
    // A quarter turn ends at the middle of the right edge, passing the upper-right corner, which
    // needs its own point to keep the outline square.
    p->fillAmount = 0.25f;
    std::vector<Vec2> fan = p->RadialFan();
    const std::vector<Vec2> want{
        {50, 50}, {50, 100}, {100, 100}, {100, 50}};  // centre, top, corner, right
    ASSERT_EQ(fan.size(), want.size());
    for (size_t i = 0; i < fan.size(); ++i) {
        EXPECT_NEAR(fan[i].x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(fan[i].y, want[i].y, 1e-3f) << i;
    }
    p->fillAmount = 1;
    EXPECT_EQ(p->RadialFan().size(), 7u) << "centre, top, four corners, back to the top";
    p->fillAmount = 0;
    EXPECT_TRUE(p->RadialFan().empty());
}

}  // namespace
