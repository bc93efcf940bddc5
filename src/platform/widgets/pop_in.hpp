#pragma once

#include "platform/core/world.hpp"
#include "platform/widgets/ui.hpp"

namespace platform {

/// Each time its object is shown it drops into place with a little overshoot (on real time,
/// so it also plays while the game is paused), and its canvas group fades in with it. It moves
/// rather than grows: a scaled copy of a large picture is slow to draw without a GPU.
class PopIn final : public Component {
public:
    Vec2 fromOffset{0.0f, 140.0f};
    float seconds = 0.35f;
    Ref<CanvasGroup> group;

    /// Where the object rests: where it was when it came to life.
    void Awake() override { m_rest = gameObject().anchoredPosition; }
    /// Starts the drop and the fade from `fromOffset` below (or beside) its rest.
    void OnEnable() override;

private:
    Vec2 m_rest;
};

/// Adds a pop-in with its canvas group to `object`.
PopIn* AddPopIn(GameObject* object, Vec2 fromOffset, float seconds);

}  // namespace platform
