#pragma once
// This game's identity as the engine needs it: its data folder, its store identifier and the
// variable that points it at another assets folder. Header only, so every program can set it
// first thing in main, the development server and the benchmarks included, whatever they link.
#include "engine/platform/AppIdentity.h"

inline engine::AppIdentity GameIdentity() {
    return {"ragdoll-sandbox", "com.kestrelan.ragdollsandbox", "RAGDOLL_ASSETS"};
}

/// Makes this game's identity the running program's (every main calls it before anything else).
inline void UseGameIdentity() {
    engine::AppIdentity::Set(GameIdentity());
}
