#pragma once
#include <string>
#include <vector>

#include "engine/events/EditorEvent.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

/// The rating prompt: five stars and a message. A tap fills the stars up to it, thanks the
/// player and closes a second later; four or five stars also open the store page for good.
class GameRateSystem : public engine::Component {
    COMPONENT(GameRateSystem)
public:
    std::string spStarDefault = "star_empty";
    std::string spStarFilled = "star_filled";
    /// Lowest rating first.
    std::vector<engine::Ref<engine::Button>> btnStars;
    engine::Ref<engine::Text> txtMsg;
    std::string msgDefault;
    std::string msgTy;

    static void Reflect(engine::Reflector<GameRateSystem>& r);

    void OnEnable() override;
    void OnDisable() override;

    /// `stars` is the 0-based position of the tapped star.
    void StarClicked(int stars);
    void OpenAppInStore();

private:
    void SetStar(size_t i, const std::string& sprite);
    std::vector<engine::ListenerId> listeners_;
};
