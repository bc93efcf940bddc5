#pragma once

#include "platform/core/object.hpp"

/// Breathes: its object's scale swings smoothly between `minScale` and `maxScale` once every
/// `period` seconds of real time.
class SimpleLoading final : public platform::Component {
public:
    float minScale = 0.9f;
    float maxScale = 1.1f;
    float period = 1.2f;

    void Update() override;

private:
    float m_phase = 0.0f;
};
