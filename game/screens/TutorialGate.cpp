/*
 * Deactivates its owner on waking once the stored zero-based level plus one exceeds lastLevel.
 */
#include "game/screens/TutorialGate.h"

#include "engine/scene/SceneObject.h"
#include "game/core/GlobalPrefs.h"

REGISTER_COMPONENT(TutorialGate);

void TutorialGate::Awake() {
    if (Kestrelan::Tools::GlobalPrefs::CurrentLevel() + 1 > lastLevel) Owner()->SetActive(false);
}
