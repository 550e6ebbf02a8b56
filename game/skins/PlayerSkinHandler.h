#pragma once
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "game/skins/SkinInformation.h"

/// Shows exactly one of a character's skins, bound to the character's own bones: the stored
/// selection when enabled, then every selection and shop preview the hub announces, and the
/// skin's death look when the ragdoll dies.
class PlayerSkinHandler : public engine::Component {
    COMPONENT(PlayerSkinHandler)
public:
    /// Root of the character's bone hierarchy.
    engine::Ref<engine::Transform> rootBone;
    /// One entry per catalogue skin, in catalogue order.
    std::vector<SkinInformation> skins;
    /// The skin index shown now.
    int _currentPlayerIndex = 0;

    static void Reflect(engine::Reflector<PlayerSkinHandler>& r);

    void OnEnable() override;
    void OnDisable() override;

    /// Shows the stored selection.
    void InitPlayer();
    /// Shows and stores skin `index` (a selection).
    void ChangeSkin(int index);
    /// Shows skin `index` without storing it (a shop preview).
    void ChangeSkinShop(int index);
    /// Hides every skin mesh and accessory.
    void DeactivateAllSkins();
    /// Shows the accessory of entry `index`, if it has one.
    void CheckGlasses(int index);
    /// Binds `targetSkin`'s bones to the transforms of the same names under rootBone.
    void ChangingMechanics(engine::SkinnedMeshRenderer* targetSkin);
    /// The death look of the skin shown; the ragdoll calls it when it dies.
    void OnDieSkinChange();

    /// Entry `index`, or null when the list has none.
    SkinInformation* Entry(int index);

private:
    void Show(int index);
};
