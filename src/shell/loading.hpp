#pragma once

#include "platform/core/object.hpp"

/// A ring of dots: lays its children out evenly on a circle of `radius` and sends a wave of
/// brightness and size round them, one turn every `period` seconds of real time.
class Loading final : public platform::Component {
public:
    float radius = 60.0f;
    float period = 1.0f;
    float dimAlpha = 0.25f;
    float grow = 0.45f;

    void Start() override;
    void Update() override;

private:
    float m_phase = 0.0f;
};
