/*
 * Switches a character between skin entries that are bound to one skeleton. Enabling, selections
 * and shop previews all end in Show, which hides the other entries, shows the chosen mesh and
 * accessory, and rebinds the mesh to the bones under rootBone. Only ChangeSkin writes the stored
 * selection. _currentPlayerIndex remembers the last index asked for, and OnDieSkinChange uses it
 * to find the death material.
 */
#include "game/skins/PlayerSkinHandler.h"

#include <functional>

#include "engine/physics/components/Collider.h"
#include "engine/physics/components/RigidBody.h"
#include "engine/scene/SceneObject.h"
#include "game/core/EventManager.h"
#include "game/core/GlobalPrefs.h"

REGISTER_COMPONENT(PlayerSkinHandler);

using Kestrelan::Tools::GlobalPrefs;

void PlayerSkinHandler::Reflect(engine::Reflector<PlayerSkinHandler>& r) {
    r.Field("rootBone", &PlayerSkinHandler::rootBone);
    r.Field("skins", &PlayerSkinHandler::skins);
}

void PlayerSkinHandler::OnEnable() {
    // Picks up a selection stored while this was disabled, when no event could reach it.
    InitPlayer();
    EventManager::OnPlayerSkinChange.Subscribe(this, &PlayerSkinHandler::ChangeSkin);
    EventManager::OnPlayerSkinChangeShop.Subscribe(this, &PlayerSkinHandler::ChangeSkinShop);
}

void PlayerSkinHandler::OnDisable() {
    EventManager::OnPlayerSkinChange.Unsubscribe(this, &PlayerSkinHandler::ChangeSkin);
    EventManager::OnPlayerSkinChangeShop.Unsubscribe(this, &PlayerSkinHandler::ChangeSkinShop);
}

SkinInformation* PlayerSkinHandler::Entry(int index) {
    // An index outside the list gives null; Show then hides every entry and binds nothing.
    if (index < 0 || index >= static_cast<int>(skins.size())) return nullptr;
    return &skins[static_cast<size_t>(index)];
}

void PlayerSkinHandler::Show(int index) {
    // The same end state as DeactivateAllSkins then showing one, without switching the shown
    // skin off and on: an accessory's collider would leave and rejoin its limb's body.
    SkinInformation* e = Entry(index);
    for (SkinInformation& other : skins) {
        if (&other == e) continue;
        engine::SkinnedMeshRenderer* m = other.skin.Get();
        // Entries may share an object, and one the chosen entry also uses must stay on: if entries
        // 0 and 2 have the same mesh, showing 2 leaves it active when the loop passes 0.
        if (m && (!e || m != e->skin.Get())) m->Owner()->SetActive(false);
        engine::Transform* g = other.glasses.Get();
        if (g && (!e || g != e->glasses.Get())) g->Owner()->SetActive(false);
    }
    engine::SkinnedMeshRenderer* mesh = e ? e->skin.Get() : nullptr;
    if (mesh) mesh->Owner()->SetActive(true);
    CheckGlasses(index);
    ChangingMechanics(mesh);
}

void PlayerSkinHandler::InitPlayer() {
    _currentPlayerIndex = GlobalPrefs::CurrentPlayerSkinIndex();
    Show(_currentPlayerIndex);
}

void PlayerSkinHandler::ChangeSkin(int index) {
    _currentPlayerIndex = index;
    GlobalPrefs::CurrentPlayerSkinIndex(index);
    Show(index);
}

void PlayerSkinHandler::ChangeSkinShop(int index) {
    _currentPlayerIndex = index;
    Show(index);
}

void PlayerSkinHandler::DeactivateAllSkins() {
    for (SkinInformation& e : skins) {
        if (engine::SkinnedMeshRenderer* mesh = e.skin.Get()) mesh->Owner()->SetActive(false);
        if (engine::Transform* g = e.glasses.Get()) g->Owner()->SetActive(false);
    }
}

void PlayerSkinHandler::CheckGlasses(int index) {
    SkinInformation* e = Entry(index);
    if (engine::Transform* g = e ? e->glasses.Get() : nullptr) g->Owner()->SetActive(true);
}

void PlayerSkinHandler::ChangingMechanics(engine::SkinnedMeshRenderer* targetSkin) {
    if (!targetSkin) return;
    engine::Transform* root = rootBone.Get();
    // Starts as null references, so a part whose bone is unset, or has no namesake under rootBone,
    // ends up unbound. A null rootBone unbinds all parts.
    std::vector<engine::Ref<engine::Transform>> bones(targetSkin->parts.size());
    // Root and active descendants in hierarchy order; the last name match wins.
    std::vector<engine::Transform*> order;
    // Visits a parent before its children. An inactive child is skipped with its whole branch,
    // while the root is taken whatever its state.
    std::function<void(engine::Transform*)> collect = [&](engine::Transform* t) {
        order.push_back(t);
        for (engine::Transform* c : t->Children())
            if (c->Owner()->ActiveSelf()) collect(c);
    };
    if (root) collect(root);
    for (size_t i = 0; i < targetSkin->parts.size(); ++i) {
        // The present bone serves only for its name, so binding the same skin again finds the same
        // transforms while the hierarchy is unchanged.
        engine::Transform* bone = targetSkin->parts[i].bone.Get();
        if (!bone) continue;
        for (engine::Transform* t : order)
            if (t->Owner()->Name() == bone->Owner()->Name()) bones[i] = t;
    }
    for (size_t i = 0; i < bones.size(); ++i) targetSkin->parts[i].bone = bones[i];
}

void PlayerSkinHandler::OnDieSkinChange() {
    SkinInformation* e = Entry(_currentPlayerIndex);
    // Without a death material the whole death look is skipped, so the accessory gets no body
    // either.
    if (!e || e->onDieMaterial.empty()) return;
    // Every slot takes the first death material, however many are listed.
    if (engine::SkinnedMeshRenderer* mesh = e->skin.Get())
        for (auto& slot : mesh->materials) slot = e->onDieMaterial.front();
    if (engine::Transform* g = e->glasses.Get()) {
        engine::SceneObject* acc = g->Owner();
        // An accessory that already falls on its own keeps its one body.
        if (!acc->GetComponent<engine::RigidBody>()) acc->AddComponent<engine::RigidBody>();
    }
}
