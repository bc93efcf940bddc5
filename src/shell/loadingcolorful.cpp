/*
 * Start picks the image to tint, and Update advances a hue that wraps at 1 and converts it to RGB
 * through FromHsv.
 */
#include "shell/loadingcolorful.hpp"

#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

#include <cmath>

platform::Color loadingcolorful::FromHsv(float hue, float saturation, float value) noexcept {
    // Wraps the hue, so -0.25 acts as 0.75, then scales it to six sectors. Hue 0.5, saturation
    // 0.65 and value 1 give h 3, c and x 0.65 and m 0.35, hence the colour (0.35, 1, 1).
    const float h = (hue - std::floor(hue)) * 6.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    const float m = value - c;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    if (h < 1.0f) {
        r = c, g = x;
    } else if (h < 2.0f) {
        r = x, g = c;
    } else if (h < 3.0f) {
        g = c, b = x;
    } else if (h < 4.0f) {
        g = x, b = c;
    } else if (h < 5.0f) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    return {r + m, g + m, b + m, 1.0f};
}

void loadingcolorful::Start() {
    if (!target) {
        target = GetComponent<platform::Image>();
    }
}

void loadingcolorful::Update() {
    platform::Image* image = target.get();
    if (image == nullptr || cycleTime <= 0.0f) {
        return;
    }
    m_hue = std::fmod(m_hue + world().unscaledDeltaTime() / cycleTime, 1.0f);
    world().MarkAnimating();
    platform::Color next = FromHsv(m_hue, saturation, brightness);
    // FromHsv returns alpha 1, which would undo any fade on the image.
    next.a = image->color.a;
    image->color = next;
}
