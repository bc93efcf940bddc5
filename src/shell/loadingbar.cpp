/*
 * Start finds the image and empties it, then Update adds each frame's share of fillTime in
 * unscaled time.
 */
#include "shell/loadingbar.hpp"

#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

#include <cmath>

void loadingbar::Start() {
    if (!bar) {
        bar = GetComponent<platform::Image>();
    }
    if (platform::Image* image = bar.get()) {
        if (image->fillMethod == platform::Image::FillMethod::None) {
            image->fillMethod = platform::Image::FillMethod::Horizontal;
        }
        image->fillAmount = 0.0f;
    }
}

void loadingbar::Update() {
    platform::Image* image = bar.get();
    if (image == nullptr || fillTime <= 0.0f) {
        return;
    }
    float next = image->fillAmount + world().unscaledDeltaTime() / fillTime;
    // Looping keeps the overshoot, so 1.1 becomes about 0.1 and the pace stays even. Without
    // looping the bar stays at 1 and stops marking the world as animating.
    if (next >= 1.0f) {
        next = loop ? std::fmod(next, 1.0f) : 1.0f;
    }
    if (next != image->fillAmount) {
        world().MarkAnimating();
    }
    image->fillAmount = next;
}
