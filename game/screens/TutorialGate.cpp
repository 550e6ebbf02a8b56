#include "game/screens/TutorialGate.h"

#include "game/core/GlobalPrefs.h"
#include "engine/scene/SceneObject.h"

REGISTER_COMPONENT(TutorialGate);

void TutorialGate::Awake() {
    if (Kestrelan::Tools::GlobalPrefs::CurrentLevel() + 1 > lastLevel) Owner()->SetActive(false);
}
