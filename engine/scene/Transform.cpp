/*
 * Keeps a tree of placements in which local values are the source and world values are a lazily
 * filled cache. Setters write local fields and mark the node and its descendants stale; world
 * getters first call UpdateWorld, which refreshes stale ancestors from the top down. World-space
 * setters convert their input through the parent's world values and store the local result.
 * Reparenting edits both child lists and tells the owner about changes to its root status and
 * active state.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace engine {

void Transform::MarkDirty() {
    if (dirty_) return;  // a stale node's subtree is stale already
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

// A parent is refreshed before its child, so a clean node has clean ancestors; MarkDirty's early
// return relies on this.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Scale(parent_->worldScale_, localScale_);
        // Scale, then rotate, then translate: an unrotated parent at x = 10 with scale 2 puts
        // local x = 3 at 10 + 2 * 3 = 16.
        worldPosition_ = parent_->worldPosition_ +
                         parent_->worldRotation_ * Scale(parent_->worldScale_, localPosition_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    dirty_ = false;  // force the walk below to reach every child
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    dirty_ = false;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}

Vec3 Transform::Position() const {
    UpdateWorld();
    return worldPosition_;
}
Quat Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vec3 Transform::LossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::SetPosition(Vec3 p) {
    if (parent_) {
        SetLocalPosition(parent_->InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q);
}

// Writes both local fields directly so that the subtree is walked once instead of twice.
void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = (parent_->Rotation().Inverse() * q).Normalized();
    } else {
        localPosition_ = p;
        localRotation_ = q.Normalized();
    }
    dirty_ = false;
    MarkDirty();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * Scale(worldScale_, local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    UpdateWorld();
    Vec3 v = worldRotation_.Inverse() * (world - worldPosition_);
    // An axis with zero scale has no inverse and maps to 0: unrotated offset (4, 3, 5) under scale
    // (2, 1, 0) gives (2, 3, 0).
    auto inv = [](float s) { return s != 0 ? 1.f / s : 0.f; };
    return Scale(v, {inv(worldScale_.x), inv(worldScale_.y), inv(worldScale_.z)});
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - Position();
    // A target at this position gives no direction, so the rotation is kept.
    if (d.SqrLength() > 0) SetRotation(Quat::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Parenting to a descendant would close a loop, and the parent walks in Root and UpdateWorld
    // would never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // World values and active state must be read before parent_ changes, since they derive from
    // the old parent.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    bool wasActive = owner_->ActiveInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    owner_->DetachFromRootsIfRoot(parent != nullptr);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = (parent_->Rotation().Inverse() * wr).Normalized();
            Vec3 ps = parent_->LossyScale();
            auto div = [](float a, float b) { return b != 0 ? a / b : 0.f; };
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false;
    MarkDirty();
    if (!parent_) owner_->AttachToRootsIfRoot();
    if (wasActive != owner_->ActiveInHierarchy()) owner_->RefreshActiveTree();
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// Takes the first name match at each level without backtracking: if two children are called "a"
// and only the second has "b", "a/b" gives null. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->owner_->Name() == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

}  // namespace engine
