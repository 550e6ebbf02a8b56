#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"

/// One look of a character, entry i belonging to catalogue skin i.
struct SkinInformation {
    std::string skinName;
    /// The body mesh of this skin.
    engine::Ref<engine::SkinnedMeshRenderer> skin;
    /// A separate accessory (glasses, hat, helmet); optional.
    engine::Ref<engine::Transform> glasses;
    /// The look after death; empty keeps the skin's colours.
    std::vector<engine::Ref<engine::Material>> onDieMaterial;

    static void Reflect(engine::Reflector<SkinInformation>& r) {
        r.Field("skinName", &SkinInformation::skinName);
        r.Field("skin", &SkinInformation::skin);
        r.Field("glasses", &SkinInformation::glasses);
        r.Field("onDieMaterial", &SkinInformation::onDieMaterial);
    }
};
