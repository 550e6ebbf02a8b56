/*
 * Offers Slowmo by name through reflection; it sets one engine-wide time scale and keeps no state.
 */
#include "game/ragdoll/SlowmoToggler.h"

#include "engine/core/Time.h"

REGISTER_COMPONENT(SlowmoToggler);

void SlowmoToggler::Reflect(engine::Reflector<SlowmoToggler>& r) {
    r.Method("Slowmo", &SlowmoToggler::Slowmo);
}

void SlowmoToggler::Slowmo(bool slowmo) {
    engine::Time::SetTimeScale(slowmo ? kSlowTimeScale : 1.f);
}
