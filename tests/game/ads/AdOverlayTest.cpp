// The drawn adverts: the close button works through the real input path and the game waits.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "ads/AdOverlay.h"
#include "core/Time.h"
#include "input/Input.h"
#include "platform/Screen.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace {

using testing_support::AdsFixture;

class AdOverlayTest : public AdsFixture {
protected:
    void Click(engine::Button* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->Owner()->ActiveInHierarchy());
        const engine::Vec2 at = b->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        GetEngine().GetInput().InjectPointerDown(at);
        Frames(1);
        GetEngine().GetInput().InjectPointerUp(at);
        Frames(1);
    }
};

TEST_F(AdOverlayTest, CloseButtonAfterTheCountdownPaysAndUnpauses) {
    engine::Screen::SetSize(540, 960);
    AdsManager* ads = StartedManager();
    AdOverlay* overlay = ads->Owner()->GetComponentInChildren<AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    std::vector<bool> results;
    ads->ShowRewardedAd("weapons", [&results](bool r) { results.push_back(r); });
    ASSERT_TRUE(Sim().FullScreen());
    Frames(2);
    EXPECT_EQ(engine::Time::TimeScale(), 0) << "the game waits under the advert";
    Run(5.2);
    Click(overlay->CloseButton());
    EXPECT_FALSE(Sim().FullScreen());
    Run(0.5);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

}  // namespace
