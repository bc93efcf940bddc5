/*
 * Start places the child dots on a circle once, and Update then restyles them from one shared
 * phase, which gives the moving wave. Time is unscaled, so the ring keeps turning when game time
 * is slowed or stopped.
 */
#include "shell/loading.hpp"

#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.28318531f;
}

void Loading::Start() {
    const auto& dots = gameObject().Children();
    const float count = static_cast<float>(dots.size());
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // Clockwise from the top.
        const float angle = kTwoPi / 4.0f - kTwoPi * static_cast<float>(i) / count;
        dots[i]->anchoredPosition = {radius * std::cos(angle), radius * std::sin(angle)};
    }
    Update();
}

void Loading::Update() {
    if (period > 0.0f) {
        m_phase = std::fmod(m_phase + world().unscaledDeltaTime() / period, 1.0f);
        world().MarkAnimating();
    }
    const auto& dots = gameObject().Children();
    const float count = static_cast<float>(dots.size());
    // With 4 dots and m_phase 0.25, dot 1 has lag 0 and gets scale 1.45 and alpha 1; dot 2 has lag
    // 0.75, so light 0.25, scale about 1.03 and alpha about 0.44.
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // How far the dot trails the head of the wave, 0 (at the head) to 1 (a full turn behind).
        const float lag = std::fmod(m_phase - static_cast<float>(i) / count + 1.0f, 1.0f);
        const float light = 1.0f - lag;
        const float s = 1.0f + grow * light * light;
        dots[i]->localScale = {s, s};
        if (auto* image = dots[i]->GetComponent<platform::Image>()) {
            image->color.a = dimAlpha + (1.0f - dimAlpha) * light;
        }
    }
}
