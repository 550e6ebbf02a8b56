#pragma once
#include <btBulletDynamicsCommon.h>

#include "engine/physics/LayerMatrix.h"

namespace engine::physics {

/// Broadphase filter: layers by the matrix, plus the rule that something must move (two static
/// or kinematic objects never pair) and that a trigger ignores its own body.
class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const LayerMatrix& matrix) : matrix_(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;

private:
    const LayerMatrix& matrix_;
};

}  // namespace engine::physics
