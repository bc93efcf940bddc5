/*
 * Frames the object that has key focus with four bars. An update finds the topmost parent of the
 * focus, picks the canvas from its sorting order, then moves and sizes the ring, or hides it when
 * nothing has focus.
 */
#include "platform/widgets/focus_ring.hpp"

#include "platform/widgets/ui.hpp"

#include <cmath>
#include <utility>

namespace platform {

void FocusRing::Update() {
    GameObject* ring = root.get();
    if (ring == nullptr) {
        return;
    }
    const GameObject* focus = world().events().KeyTarget();
    const GameObject* top = focus;
    while (top != nullptr && top->Parent() != nullptr) {
        top = top->Parent();
    }
    // On a modal root the ring is drawn on the canvas above it, elsewhere on its own.
    GameObject* above = overModal.get();
    const bool onModal = above != nullptr && top != nullptr && top->sortingOrder >= World::kModalSortingOrder;
    GameObject* home = onModal ? above : canvas.get();
    if (home != nullptr && ring->Parent() != home) {
        ring->SetParent(home, false);
    }
    // Done before the return below, so losing focus also switches the modal canvas off: without a
    // focus onModal is false.
    if (above != nullptr && above->ActiveSelf() != onModal) {
        above->SetActive(onModal);
    }
    if (focus == nullptr) {
        if (ring->ActiveSelf()) {
            ring->SetActive(false);
        }
        return;
    }
    const GameObject& target = *focus;
    const Vec2 scale = target.LossyScale();
    // The absolute value keeps a mirrored target's size positive: width 100 at scale -2 gives 200,
    // plus kGap on both sides.
    const Vec2 size{std::abs(target.sizeDelta.x * scale.x) + kGap * 2.0f,
                    std::abs(target.sizeDelta.y * scale.y) + kGap * 2.0f};
    ring->SetPosition(target.Position());
    // Bars are centred on the edges; the added kWidth carries each one half a width past both
    // ends, so the corners close.
    const std::array<std::pair<Vec2, Vec2>, 4> bars{{{{0, size.y * 0.5f}, {size.x + kWidth, kWidth}},
                                                     {{0, -size.y * 0.5f}, {size.x + kWidth, kWidth}},
                                                     {{-size.x * 0.5f, 0}, {kWidth, size.y + kWidth}},
                                                     {{size.x * 0.5f, 0}, {kWidth, size.y + kWidth}}}};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (GameObject* bar = sides[i].get()) {
            bar->anchoredPosition = bars[i].first;
            bar->sizeDelta = bars[i].second;
        }
    }
    if (!ring->ActiveSelf()) {
        ring->SetActive(true);
    }
}

}  // namespace platform
