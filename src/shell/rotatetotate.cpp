/*
 * Turns elapsed real time into whole rotation steps, carrying the remainder over.
 */
#include "shell/rotatetotate.hpp"

#include "platform/core/world.hpp"

#include <cmath>

void rotatetotate::Update() {
    // With a zero interval the loop below would never end.
    if (stepInterval <= 0.0f) {
        return;
    }
    m_elapsed += world().unscaledDeltaTime();
    world().MarkAnimating();
    while (m_elapsed >= stepInterval) {
        m_elapsed -= stepInterval;
        gameObject().localRotation = std::fmod(gameObject().localRotation + stepDegrees, 360.0f);
    }
}
