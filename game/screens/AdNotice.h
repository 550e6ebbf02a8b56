#pragma once
// The floating "no advert ready" notice of the shop and the level complete screen.
namespace engine {
class SceneObject;
}

/// Shows `notice` at local height `startY`, floats it up by 100 over a second while its text
/// fades out; a notice already floating starts over.
void FloatAdNotice(engine::SceneObject* notice, float startY);
