#pragma once

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

/// Keeps `Utility::IsInternetConnected` up to date with a web probe when created and then every
/// 5 seconds for as long as it lives; the probe that finishes last decides.
class InternetConnectivityChecker : public engine::Component {
    COMPONENT(InternetConnectivityChecker)
public:
    static void Reflect(engine::Reflector<InternetConnectivityChecker>&) {}

    void Awake() override { CheckInternet(); }
    void Start() override;

    /// Starts one web probe.
    void CheckInternet();
};
