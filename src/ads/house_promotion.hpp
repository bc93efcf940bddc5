#pragma once

#include "adnetworks/panels.hpp"

/// What the game's house ads promote: its two mini-games, with its own name and texts. The
/// ad adapter hands it to the ad networks before it starts them.
[[nodiscard]] platform::Promotion HousePromotion();
