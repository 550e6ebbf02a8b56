// The weapons button's icon shakes while weapons are left and rests inside the button when the
// count runs out ("Get +5"), also when its shake started before the first layout.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalPrefs.h"
#include "game/weapons_props/WeaponUIController.h"
#include "tests/support/EngineFixture.h"

namespace {

class WeaponIconTest : public testing_support::EngineFixture {
protected:
    WeaponIconTest() { engine::Prefs::DeleteAll(); }
    ~WeaponIconTest() override {
        ShutDown();
        engine::Prefs::DeleteAll();
    }
};

TEST_F(WeaponIconTest, TheIconRestsInsideTheButtonWhenTheCountRunsOut) {
    engine::Screen::SetSize(540, 960);
    Kestrelan::Tools::GlobalPrefs::SetWeaponCount(1);
    // As in the HUD: a button held at its bottom-right corner, the icon above its centre.
    engine::SceneObject* canvas = Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* button = Create("BtnWeapons", &canvas->GetTransform());
    auto* b = button->AddComponent<engine::RectTransform>();
    b->anchorMin = b->anchorMax = {1, 0};
    b->pivot = {1, 0};
    b->anchoredPosition = {-40, 260};
    b->sizeDelta = {220, 220};
    engine::SceneObject* icon = Create("Icon", &button->GetTransform());
    auto* i = icon->AddComponent<engine::RectTransform>();
    i->anchoredPosition = {0, 40};
    i->sizeDelta = {80, 80};
    button->SetActive(false);
    auto* ui = button->AddComponent<WeaponUIController>();
    ui->iconWeapons = icon;
    button->SetActive(true);  // enabled before any layout: the shake starts now
    Frames(30);
    Kestrelan::Tools::GlobalPrefs::SetWeaponCount(0);
    Frames(2);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect btn = b->ScreenRect();
    const engine::Vec2 c = i->ScreenRect().Center();
    EXPECT_TRUE(btn.Contains(c)) << "icon at (" << c.x << ", " << c.y << "), button from (" << btn.x
                                 << ", " << btn.y << ") size " << btn.width;
    EXPECT_NEAR(c.x, btn.Center().x, 1);
    EXPECT_NEAR(c.y, btn.Center().y + 40 * (btn.width / 220), 1);
}

}  // namespace
