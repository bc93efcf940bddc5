#pragma once

#include "platform/types.hpp"

#include <string>

namespace platform {

/// The input of one frame, filled by the back end (or a test) before the frame runs.
struct InputState {
    bool pointerHeld = false;  ///< primary pointer (first touch or left mouse button) is down
    bool pointerDown = false;  ///< went down during this frame
    bool pointerUp = false;    ///< went up during this frame
    Vec2 pointer;              ///< where, in canvas units
    bool backHeld = false;     ///< back key (Escape, Android back) is down
    bool backDown = false;     ///< went down during this frame
    std::string typedText;     ///< UTF-8 text typed during this frame
    bool backspace = false;
    bool enter = false;

    /// Clears the per-frame edges, keeping what is held.
    void ClearEdges() noexcept {
        pointerDown = pointerUp = backDown = backspace = enter = false;
        typedText.clear();
    }
};

/// Read access to the current frame's input for game code.
class Input final {
public:
    [[nodiscard]] static bool GetMouseButton(int button = 0) noexcept;
    [[nodiscard]] static bool GetMouseButtonDown(int button = 0) noexcept;
    [[nodiscard]] static bool GetMouseButtonUp(int button = 0) noexcept;
    [[nodiscard]] static Vec2 PointerPosition() noexcept;
    [[nodiscard]] static bool BackKey() noexcept;
    [[nodiscard]] static bool BackKeyDown() noexcept;
};

}  // namespace platform
