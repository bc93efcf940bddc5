#pragma once

#include "platform/core/types.hpp"

#include <string>

namespace platform {

/// Keys of the keyboard play, as bits of `InputState::keysDown`.
enum class Key : unsigned { Left = 1u, Right = 2u, Up = 4u, Down = 8u, Tab = 16u, Space = 32u };

/// The input of one frame, filled by the back end (or a test) before the frame runs.
struct InputState {
    bool pointerHeld = false;  ///< primary pointer (first touch or left mouse button) is down
    bool pointerDown = false;  ///< went down during this frame
    bool pointerUp = false;    ///< went up during this frame
    Vec2 pointer;              ///< where, in canvas units
    bool backHeld = false;     ///< back key (Escape, Android back) is down
    bool backDown = false;     ///< went down during this frame
    /// The back key went down while a modal overlay (a full-screen ad) covered the screen:
    /// the overlay's to answer; the game below sees no press.
    bool modalBackDown = false;
    /// UTF-8 text typed during this frame, with a '\b' for each backspace where it came
    /// between the letters (the window fills it so; tests may type text alone)
    std::string typedText;
    bool backspace = false;    ///< backspace went down during this frame
    bool enter = false;
    unsigned keysDown = 0;     ///< `Key` bits of the keys that went down during this frame
    bool shiftHeld = false;    ///< a shift key is down (Shift+Tab moves focus backwards)

    [[nodiscard]] bool KeyDown(Key key) const noexcept { return (keysDown & static_cast<unsigned>(key)) != 0; }
    void PressKey(Key key) noexcept { keysDown |= static_cast<unsigned>(key); }

    /// Clears the per-frame edges, keeping what is held.
    void ClearEdges() noexcept {
        pointerDown = pointerUp = backDown = modalBackDown = backspace = enter = false;
        keysDown = 0;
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
    /// Whether the key went down during this frame.
    [[nodiscard]] static bool GetKeyDown(Key key) noexcept;
    /// Whether Enter went down during this frame.
    [[nodiscard]] static bool EnterDown() noexcept;
};

}  // namespace platform
