/*
 * Advances the object's angle by real frame time.
 */
#include "shell/simplerotate.hpp"

#include "platform/core/world.hpp"

#include <cmath>

void simplerotate::Update() {
    world().MarkAnimating();
    // `fmod` keeps the sign: -350 plus -20 gives -10.
    gameObject().localRotation = std::fmod(gameObject().localRotation + rotateSpeed * world().unscaledDeltaTime(), 360.0f);
}
