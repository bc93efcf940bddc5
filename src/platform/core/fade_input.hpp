#pragma once

#include "platform/core/input.hpp"
#include "platform/core/types.hpp"

#include <optional>

namespace platform {

/// Keeps the first tap and the first back-key press that arrive while the screen fade stops
/// input, and hands them to the scene on the first frame the fade lets input through, as long
/// as that scene is still the one they were made on: a tap or an escape while a scene fades in
/// is never lost. A press on a scene that is covered and replaced goes away with it.
class FadeInput final {
public:
    /// Runs before the frame's input is handled. While `blocked` the back key is hidden from the
    /// game (the press is kept instead); once the fade lets input through, the kept presses are
    /// written into `input` if the scene is still the one of `sceneLoads`.
    void Filter(InputState& input, bool blocked, int sceneLoads);
    /// Runs at the end of the frame: gives back the held back key it hid from the game.
    void Restore(InputState& input) const;

private:
    bool m_back = false;
    std::optional<Vec2> m_tap;
    int m_loads = 0;
    // The held back key this frame hid, to give back at its end.
    bool m_hidBack = false;
    bool m_backWasHeld = false;
};

}  // namespace platform
