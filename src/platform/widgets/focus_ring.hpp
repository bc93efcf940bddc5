#pragma once

#include "platform/core/world.hpp"

#include <array>

namespace platform {

/// The ring around the button or text field the keyboard has moved to: four bars that follow
/// the target's rectangle, over everything else and taking no touch.
class FocusRing final : public Component {
public:
    /// Every frame: follows the keyboard's focus (whose target may move), or hides.
    void Update() override;

    static constexpr float kGap = 10.0f;
    static constexpr float kWidth = 8.0f;
    Ref<GameObject> root;
    std::array<Ref<GameObject>, 4> sides;
    /// The canvas `root` is drawn on, and the one above the modal roots (a full-screen ad) that
    /// it moves to while the focus is on one of them; that canvas is shown only then, so it
    /// keeps nothing from the scene while no modal root is there.
    Ref<GameObject> canvas;
    Ref<GameObject> overModal;
};

}  // namespace platform
