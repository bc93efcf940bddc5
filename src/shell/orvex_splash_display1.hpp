#pragma once

#include "platform/core/object.hpp"

/// Second splash display of the kit; scenes may hold it, it does nothing each frame.
class Orvex_SplashDisplay1 final : public platform::Component {
public:
    void Start() override {}
    void Update() override {}
};
