#pragma once

#include "platform/core/object.hpp"

/// Sign-in hook of the kit; the game signs in to nothing.
class authentization final : public platform::Component {
public:
    void Start() override {}
    void Update() override {}
};
