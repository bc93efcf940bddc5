/*
 * Each answer is read anew from the current world's `InputState`, so nothing is kept here between
 * frames.
 */
#include "platform/core/input.hpp"

#include "platform/core/world.hpp"

namespace platform {

// Only button 0 maps to the pointer; with any other number the test stops before the world is
// asked and gives false.
bool Input::GetMouseButton(int button) noexcept { return button == 0 && World::Current().input().pointerHeld; }
bool Input::GetMouseButtonDown(int button) noexcept { return button == 0 && World::Current().input().pointerDown; }
bool Input::GetMouseButtonUp(int button) noexcept { return button == 0 && World::Current().input().pointerUp; }
Vec2 Input::PointerPosition() noexcept { return World::Current().input().pointer; }
bool Input::BackKey() noexcept { return World::Current().input().backHeld; }
bool Input::BackKeyDown() noexcept { return World::Current().input().backDown; }
bool Input::GetKeyDown(Key key) noexcept { return World::Current().input().KeyDown(key); }
bool Input::EnterDown() noexcept { return World::Current().input().enter; }

}  // namespace platform
