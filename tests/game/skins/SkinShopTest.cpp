// The skin shop on the real game scene: cards from the catalogue, previews on every ragdoll,
// unlocking only after an earned reward, the selection on spawned ragdolls, and death looks.
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/skins/PlayerSkinHandler.h"
#include "game/skins/SkinShopItem.h"
#include "game/skins/SkinsController.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

// Each helper asks the active scene anew at every call and keeps no pointers, so it also works
// after a test calls StartAt again for another level.
class SkinShopTest : public testing_support::ScreensFixture {
protected:
    // The switch must be on before StartAt builds the scene, hence the constructor;
    // ShopSwitchedOffKeepsTheButtonHidden turns it off in its body, also ahead of StartAt.
    SkinShopTest() { RemoteConfig::enableSkinShop = true; }
    std::vector<PlayerSkinHandler*> Handlers() {
        return ActiveScene().FindObjectsOfType<PlayerSkinHandler>();
    }
    /// The skin every ragdoll shows, or -1 when they differ or show none or several.
    int Worn() {
        // -2 stands for no ragdoll looked at yet and is kept apart from the -1 answer, so the
        // first ragdoll sets the value the others are compared with. Two ragdolls showing 3 and 3
        // give 3, showing 3 and 0 give -1; with no handler in the scene the result stays -2.
        int worn = -2;
        for (PlayerSkinHandler* h : Handlers()) {
            int shown = -1, count = 0;
            for (size_t i = 0; i < h->skins.size(); ++i)
                if (h->skins[i].skin && h->skins[i].skin->Owner()->ActiveSelf()) {
                    shown = static_cast<int>(i);
                    ++count;
                }
            // The count is needed because shown keeps just the last active skin: a ragdoll with
            // skins 1 and 3 both active would otherwise pass as wearing 3.
            if (count != 1) return -1;
            if (worn == -2)
                worn = shown;
            else if (worn != shown)
                return -1;
        }
        return worn;
    }
    SkinShopItem* Card(int i) {
        return Named("Card" + std::to_string(i))->GetComponent<SkinShopItem>();
    }
    // An ASSERT inside this helper returns from the helper alone, so after a failure the calling
    // test still goes on to its next line.
    void OpenShop() {
        ASSERT_TRUE(Click("BtnSkins"));
        ASSERT_TRUE(Shown("Shop"));
        Frames(1);
    }
};

TEST_F(SkinShopTest, FreshInstallCardsShowTheFirstSkinOwnedAndSelected) {
    StartAt(2);
    OpenShop();
    EXPECT_FALSE(Shown("Hud"));
    auto* shop = Named("Shop")->GetComponent<SkinsController>();
    ASSERT_GE(shop->skinShopItems.size(), 12u);
    for (size_t i = 0; i < shop->skinShopItems.size(); ++i) {
        SkinShopItem* card = Card(static_cast<int>(i));
        // Nothing has been bought or chosen yet, so card 0 has no price tag and is marked
        // selected, and the other cards are the reverse.
        EXPECT_EQ(card->priceTag->ActiveSelf(), i != 0) << "card " << i;
        EXPECT_EQ(card->selected->ActiveSelf(), i == 0) << "card " << i;
    }
    EXPECT_FALSE(Shown("BtnGetSkin"));
}

TEST_F(SkinShopTest, LockedCardPreviewsOnEveryRagdollAndClosingPutsTheSelectionBack) {
    StartAt(2);
    // Two ragdolls are needed here: with one, Worn could not tell a preview on every ragdoll from
    // a preview on a single ragdoll.
    ASSERT_EQ(Handlers().size(), 2u);
    ASSERT_EQ(Worn(), 0);
    OpenShop();
    ASSERT_TRUE(Click("Card3"));
    EXPECT_EQ(Worn(), 3);
    EXPECT_EQ(GlobalPrefs::CurrentPlayerSkinIndex(), 0) << "a preview stores nothing";
    EXPECT_TRUE(Shown("BtnGetSkin"));
    // The unlock button popped from 0.8; a second tap on the same card does not pop it again.
    Seconds(0.5);
    engine::Transform& get = Named("BtnGetSkin")->GetTransform();
    EXPECT_NEAR(get.LocalScale().x, 1, 1e-3);
    ASSERT_TRUE(Click("Card3"));
    // Read straight after the tap, with no wait in which a restarted pop could finish unnoticed.
    EXPECT_NEAR(get.LocalScale().x, 1, 1e-3);
    ASSERT_TRUE(Click("BtnClose"));
    EXPECT_FALSE(Shown("Shop"));
    EXPECT_TRUE(Shown("Hud"));
    EXPECT_EQ(Worn(), 0);
}

TEST_F(SkinShopTest, DisplayCharacterShowsWithTheShopAndWearsThePreview) {
    StartAt(2);
    PlayerSkinHandler* display = nullptr;
    // The flag true takes in inactive objects; the preview character is inactive until the shop
    // opens, so a plain search would miss it.
    for (auto* h : ActiveScene().FindObjectsOfType<PlayerSkinHandler>(true))
        if (h->Owner()->Name() == "ShopPreview") display = h;
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->Owner()->ActiveInHierarchy());
    OpenShop();
    EXPECT_TRUE(display->Owner()->ActiveInHierarchy());
    ASSERT_TRUE(Click("Card5"));
    EXPECT_EQ(display->_currentPlayerIndex, 5);
    EXPECT_TRUE(display->skins[5].skin->Owner()->ActiveSelf());
    ASSERT_TRUE(Click("BtnClose"));
    EXPECT_FALSE(display->Owner()->ActiveInHierarchy());
}

TEST_F(SkinShopTest, UnlockOnlyAfterTheRewardThenSelectedAndOnSpawnedRagdolls) {
    StartAt(2);
    OpenShop();
    ASSERT_TRUE(Click("Card3"));
    const std::string key = Card(3)->skin.prefKey;

    ScriptRewards(false, false);
    ASSERT_TRUE(Click("BtnGetSkin"));
    EXPECT_TRUE(Shown("ShopAdNotice"));
    ScriptRewards(true, false);
    ASSERT_TRUE(Click("BtnGetSkin"));
    // A full second is longer than the half-second grant delay, so a grant given without a reward
    // would have been stored by now.
    Seconds(1);
    EXPECT_EQ(engine::Prefs::GetInt(key, 0), 0);
    EXPECT_TRUE(Card(3)->priceTag->ActiveSelf());

    ScriptRewards(true, true);
    ASSERT_TRUE(Click("BtnGetSkin"));
    EXPECT_EQ(RewardedAds::Shown().back(), "character_unlock_" + Card(3)->skin.charName);
    EXPECT_EQ(engine::Prefs::GetInt(key, 0), 0) << "the grant waits half a second";
    Seconds(0.6);
    EXPECT_EQ(engine::Prefs::GetInt(key, 0), 1);
    EXPECT_EQ(GlobalPrefs::CurrentPlayerSkinIndex(), 3);
    EXPECT_FALSE(Card(3)->priceTag->ActiveSelf());
    EXPECT_TRUE(Card(3)->selected->ActiveSelf());
    EXPECT_FALSE(Card(0)->selected->ActiveSelf());
    EXPECT_FALSE(Shown("BtnGetSkin"));
    ASSERT_TRUE(Click("BtnClose"));
    EXPECT_EQ(Worn(), 3);

    // A ragdoll spawned now reads the stored selection.
    engine::SceneObject* spawned =
        engine::Instantiate(engine::Resources::LoadPrefab("Ragdoll"), {3, 0, 0}, {});
    Frames(1);
    EXPECT_EQ(spawned->GetComponent<PlayerSkinHandler>()->_currentPlayerIndex, 3);
    EXPECT_EQ(Worn(), 3);
    // And the next level starts in it too.
    StartAt(3);
    EXPECT_EQ(Worn(), 3);
}

TEST_F(SkinShopTest, DeathLooksGreyWithFallingAccessoryOrKeepTheColours) {
    StartAt(2);
    auto* data = SkinsData::Load();
    ASSERT_NE(data, nullptr);
    // The two skins are looked up by property, not by fixed number, so the catalogue can be
    // reordered: grey has a death material and an accessory, keeps has no death material.
    int grey = -1, keeps = -1;
    PlayerSkinHandler* first = Handlers().front();
    for (size_t i = 0; i < first->skins.size(); ++i) {
        if (!first->skins[i].onDieMaterial.empty() && first->skins[i].glasses && grey < 0)
            grey = static_cast<int>(i);
        if (first->skins[i].onDieMaterial.empty() && keeps < 0) keeps = static_cast<int>(i);
    }
    ASSERT_GE(grey, 0);
    ASSERT_GE(keeps, 0);
    Level* level = CurrentLevel();
    PlayerRagdoll* a = level->playerRagdolls[0].Get();
    PlayerRagdoll* b = level->playerRagdolls[1].Get();
    a->GetComponent<PlayerSkinHandler>()->ChangeSkinShop(grey);
    b->GetComponent<PlayerSkinHandler>()->ChangeSkinShop(keeps);
    SkinInformation& ga = a->GetComponent<PlayerSkinHandler>()->skins[static_cast<size_t>(grey)];
    SkinInformation& kb = b->GetComponent<PlayerSkinHandler>()->skins[static_cast<size_t>(keeps)];
    // A copy of the list, taken before the joints break; a reference would compare the materials
    // with themselves.
    const auto kept = kb.skin->materials;
    a->JointBroken();
    b->JointBroken();
    for (auto& m : ga.skin->materials) EXPECT_EQ(m.Get(), ga.onDieMaterial.front().Get());
    EXPECT_NE(ga.glasses->Owner()->GetComponent<engine::RigidBody>(), nullptr)
        << "the accessory falls off";
    EXPECT_EQ(kb.skin->materials, kept);
}

TEST_F(SkinShopTest, SkinButtonSlidesAwayDuringPlayAndReturnsAfterIdleTime) {
    StartAt(2);
    engine::SceneObject* button = Named("BtnSkins");
    auto* rect = button->GetComponent<engine::RectTransform>();
    const float home = rect->anchoredPosition.x;
    // A press on the interface (the settings button) does not slide it.
    ASSERT_TRUE(Click("BtnSettings"));
    Seconds(1);
    EXPECT_TRUE(button->ActiveSelf());
    ASSERT_TRUE(Click("BtnClose"));
    // A press on the play field does; holding keeps it away.
    GetEngine().GetInput().InjectPointerDown({270, 300});
    Frames(1);
    Seconds(0.6);
    EXPECT_FALSE(button->ActiveSelf());
    // Four seconds exceed the three-second idle wait, so it is the held pointer that keeps the
    // button away.
    Seconds(4);
    EXPECT_FALSE(button->ActiveSelf()) << "held down";
    GetEngine().GetInput().InjectPointerUp({270, 300});
    // The idle time counts from the release: at 2.9 s the button is still away, at 2.9 + 0.2 = 3.1
    // s it is back, which puts the wait at about 3 s.
    Seconds(2.9);
    EXPECT_FALSE(button->ActiveSelf());
    Seconds(0.2);
    EXPECT_TRUE(button->ActiveSelf());
    Seconds(0.6);
    EXPECT_NEAR(rect->anchoredPosition.x, home, 1e-3);
}

TEST_F(SkinShopTest, ShopSwitchedOffKeepsTheButtonHidden) {
    RemoteConfig::enableSkinShop = false;
    StartAt(2);
    EXPECT_FALSE(Shown("BtnSkins"));
    // Longer than the three-second idle return, so that return must not bring the button back
    // either.
    Seconds(5);
    EXPECT_FALSE(Shown("BtnSkins"));
}

}  // namespace
