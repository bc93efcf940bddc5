#pragma once

#include "platform/core/world.hpp"

namespace scenes {

/// Creates the long-lived service objects (sound controller, ad facade) and the keyboard's
/// focus ring in the scene being built. Every scene builder calls it first, so any scene opened on its own has them. The
/// services keep the first copy alive across loads; later copies remove themselves on waking.
void AddServices(platform::World& world);

}  // namespace scenes
