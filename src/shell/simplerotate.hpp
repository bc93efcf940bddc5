#pragma once

#include "platform/core/object.hpp"

/// Spins its object at a steady speed (degrees per second, negative is clockwise), on real
/// time so it keeps turning while the game is paused.
class simplerotate final : public platform::Component {
public:
    float rotateSpeed = -180.0f;

    void Update() override;
};
