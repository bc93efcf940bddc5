/*
 * Shows a seat's ring and turns it a little each frame during that seat's turn, and hides it
 * otherwise.
 */
#include "players/turn_ring.hpp"

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace {

constexpr float kDegreesPerSecond = 80.0f;

}  // namespace

void SpinTurnRing(platform::World& world, platform::GameObject* ring, bool turn) {
    if (ring == nullptr) {
        return;
    }
    ring->SetActive(turn);
    if (turn) {
        // Scaled by frame time: a 0.05 s frame adds 4 degrees.
        ring->localRotation += kDegreesPerSecond * world.deltaTime();
        world.MarkAnimating();
    }
}
