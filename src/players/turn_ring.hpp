#pragma once

namespace platform {
class GameObject;
class World;
}

/// The ring that marks whose turn it is, the same at every seat: while it is the seat's turn
/// it is shown and turns about the axis perpendicular to the screen by 80 degrees per second
/// of `world`'s frame time (the seat's own world); otherwise it is hidden. Call once a frame
/// from the seat's per-frame tick; a missing ring is left alone.
void SpinTurnRing(platform::World& world, platform::GameObject* ring, bool turn);
