// Interfaces come from content: a prefab of every widget, cloned into the scene and operated
// by the pointer.
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using namespace engine;

// Checks that a user interface written as JSON text works once it is cloned. The text becomes a
// prefab template, Instantiate copies it into the scene, and the test reads the clone's components
// by path before clicking its button. Names inside the text, such as the click's target or the
// slider's fill, have to resolve to objects of the clone, so the template is checked again at the
// end.
class AuthoringTest : public testing_support::UIFixture {};

// Paths are written from the root of the prefab, so the slider names its own child as
// "Progress/Fill". A part after a colon picks a component on that object, as in
// "Entry/Shown:Text". The caption is no raycast target, which leaves presses on it to the button's
// picture below.
constexpr const char* kHud = R"({
  "name": "Hud", "layer": "UI",
  "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "referenceResolution": [540, 960], "matchWidthOrHeight": 0, "sortOrder": 3},
    {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": true}
  ],
  "children": [
    {"name": "Settings", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
    {"name": "Close", "layer": "UI", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
       "anchoredPosition": [-10, -10], "sizeDelta": [80, 40]},
      {"type": "Picture", "sprite": "close", "color": "#ff0000", "fillMethod": "Radial", "fillAmount": 0.5},
      {"type": "Button", "onClick": [{"target": "Settings", "method": "SetActive", "argument": false}]}],
     "children": [
      {"name": "Caption", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "<color=green>OK</color>", "fontSize": 20, "alignment": "MiddleCenter",
         "raycastTarget": false}]}]},
    {"name": "Progress", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 20]},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 4, "wholeNumbers": true,
       "direction": "LeftToRight", "fillRect": "Progress/Fill", "interactable": false}],
     "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]},
    {"name": "Entry", "components": [
      {"type": "RectTransform"},
      {"type": "TextInput", "text": "512", "characterLimit": 4, "textComponent": "Entry/Shown:Text"}],
     "children": [{"name": "Shown", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}
  ]
})";

TEST_F(AuthoringTest, AClonedHudWorksFromItsAuthoredFields) {
    auto tmpl = GetEngine().Assets().PrefabFromText(kHud, "Hud.json");
    // Stops the test on a parse error, since the next line needs the value.
    ASSERT_TRUE(tmpl.ok()) << tmpl.error();
    SceneObject* hud = Instantiate(tmpl.value());
    Frames(1);

    auto* canvas = hud->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortOrder, 3);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2) << "1080 wide over a 540 reference";
    auto* close = hud->GetTransform().Find("Close")->Owner();
    // The button hangs from the top right corner by anchor and pivot. At scale 2 its offset of 10
    // becomes 20 and its 80 by 40 size becomes 160 by 80, which puts its corner at (900, 1820).
    EXPECT_EQ(close->GetComponent<RectTransform>()->ScreenRect(),
              (Rect{1080 - 20 - 160, 1920 - 20 - 80, 160, 80}));
    auto* picture = close->GetComponent<Picture>();
    EXPECT_EQ(picture->sprite, "close");
    EXPECT_EQ(picture->fillMethod, FillMethod::Radial);
    // The colour is opaque, so the 0.5 comes from the canvas group on the root.
    EXPECT_FLOAT_EQ(picture->EffectiveAlpha(), 0.5f);
    auto* caption = hud->GetTransform().Find("Close/Caption")->Owner()->GetComponent<Text>();
    // The colour tags are markup and do not count as text.
    EXPECT_EQ(caption->PlainText(), "OK");
    EXPECT_EQ(caption->alignment, TextAlignment::MiddleCenter);

    auto* slider = hud->GetTransform().Find("Progress")->Owner()->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->Value(), 4);
    // The slider shows its value by moving the fill's right anchor: 4 on a range of 0 to 10 gives
    // 0.4.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.4f)
        << "the fill reference points into the clone";
    auto* entry = hud->GetTransform().Find("Entry")->Owner()->GetComponent<TextInput>();
    EXPECT_EQ(entry->textComponent->text, "512");

    SceneObject* settings = hud->GetTransform().Find("Settings")->Owner();
    // The centre of the scaled rectangle, (980, 1860), is given in screen units, as the pointer
    // is.
    const Vec2 onClose = close->GetComponent<RectTransform>()->ScreenRect().Center();
    Press(onClose);
    Release(onClose);
    EXPECT_FALSE(settings->ActiveSelf()) << "the click's entry acts on the clone, not the template";
    // A target still bound to the template would switch off this object and leave the clone's
    // active.
    EXPECT_TRUE(tmpl.value()->GetTransform().Find("Settings")->Owner()->ActiveSelf());
}

}  // namespace
