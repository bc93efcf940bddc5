#pragma once

namespace scenes {

/// The scene the game opens with.
inline constexpr const char* kFirstScene = "SplashScreen";

/// Registers every scene builder of the game with the engine (idempotent).
void RegisterAll();

}  // namespace scenes
