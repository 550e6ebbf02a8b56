#pragma once

#include <functional>
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Picture;
class SceneObject;
class Text;
}  // namespace engine

/// Draws the simulated ad services' adverts as engine UI above the game: the full-screen house
/// advert (title, picture, countdown, then its close button), the banner strip, the MREC and the
/// consent dialog. The game is paused while a full-screen advert is up.
class AdOverlay : public engine::Component {
    COMPONENT(AdOverlay)
public:
    static void Reflect(engine::Reflector<AdOverlay>&) {}

    /// Development builds offer the ad test screen from the settings view.
#ifdef RAGDOLL_RELEASE
    static constexpr bool DEVELOPMENT_BUILD = false;
#else
    static constexpr bool DEVELOPMENT_BUILD = true;
#endif
    /// Opens or closes the ad test screen.
    void ShowTestScreen(bool shown);

    /// Share of the screen's height the banner strip takes at the bottom (screens keep their
    /// buttons above it, game/screens/SafeArea).
    static constexpr float BANNER_HEIGHT = 0.065f;
    /// A banner is on the screen now.
    static bool BannerShown();

    /// Canvas sort order: above every game screen.
    static constexpr int SORT_ORDER = 1000;

    /// The full-screen advert's close button (shown when it may be pressed).
    engine::Button* CloseButton() const {
        return close_;
    }
    /// The medium rectangle's close button.
    engine::Button* MrecCloseButton() const {
        return mrecClose_;
    }
    /// The consent dialog's agree button.
    engine::Button* AgreeButton() const {
        return agree_;
    }

    void Awake() override;
    void LateUpdate() override;

private:
    engine::SceneObject* Panel(const std::string& name, engine::SceneObject* parent, float x0,
                               float y0, float x1, float y1, unsigned rgb);
    engine::Text* Label(engine::SceneObject* parent, const std::string& text, int size,
                        unsigned rgb, float y0 = 0, float y1 = 1);
    engine::SceneObject* root_ = nullptr;
    engine::SceneObject* fullScreen_ = nullptr;
    engine::SceneObject* banner_ = nullptr;
    engine::SceneObject* mrec_ = nullptr;
    engine::SceneObject* consent_ = nullptr;
    engine::SceneObject* testEntry_ = nullptr;
    engine::SceneObject* testScreen_ = nullptr;
    engine::SceneObject* Button(const std::string& name, engine::SceneObject* parent, float x0,
                                float y0, float x1, float y1, const std::string& label,
                                std::function<void()> onClick);
    engine::Text* title_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::Text* closeLabel_ = nullptr;
    engine::Text* bannerText_ = nullptr;
    std::string bannerNetwork_;  // whose banner bannerText_ names (it is rebuilt only on a change)
    engine::Button* close_ = nullptr;
    engine::Button* agree_ = nullptr;
    engine::Button* mrecClose_ = nullptr;
    bool paused_ = false;
};
