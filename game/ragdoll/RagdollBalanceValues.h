#pragma once
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/reflect/Reflect.h"
#include "game/ragdoll/RagdollJointsConfig.h"

/// The tight-binding amounts of a ragdoll's joints; entry i belongs to joint i of the handler.
class RagdollBalanceValues : public engine::DataAsset {
    DATA_ASSET(RagdollBalanceValues)
public:
    std::vector<RagdollJointsConfig> jointsConfig;

    static void Reflect(engine::Reflector<RagdollBalanceValues>& r) {
        r.Field("jointsConfig", &RagdollBalanceValues::jointsConfig);
    }
};
