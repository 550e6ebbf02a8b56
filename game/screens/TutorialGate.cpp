/*
 * Checks once, on waking: with lastLevel 1, CurrentLevel 0 keeps the object and 1 hides it.
 */
#include "screens/TutorialGate.h"

#include "core/GlobalPrefs.h"
#include "scene/SceneObject.h"

REGISTER_COMPONENT(TutorialGate);

void TutorialGate::Awake() {
    if (Kestrelan::Tools::GlobalPrefs::CurrentLevel() + 1 > lastLevel) Owner()->SetActive(false);
}
