#include "shell/simple_loading.hpp"

#include "platform/core/world.hpp"

#include <cmath>

void SimpleLoading::Update() {
    if (period <= 0.0f) {
        return;
    }
    m_phase = std::fmod(m_phase + world().unscaledDeltaTime() / period, 1.0f);
    world().MarkAnimating();
    // 0 at the start of a period, 1 half way, back to 0 at the end.
    const float swing = 0.5f - 0.5f * std::cos(m_phase * 2.0f * 3.14159265f);
    const float s = minScale + (maxScale - minScale) * swing;
    gameObject().localScale = {s, s};
}
