#pragma once

#include "platform/core/object.hpp"

/// Turns its object in ticks, like the spokes of a busy indicator: every `stepInterval`
/// seconds of real time it jumps by `stepDegrees`.
class rotatetotate final : public platform::Component {
public:
    float stepDegrees = -30.0f;
    float stepInterval = 0.08f;

    void Update() override;

private:
    float m_elapsed = 0.0f;
};
