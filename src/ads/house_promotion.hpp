#pragma once

#include "adnetworks/panels.hpp"

namespace house {
/// The ids of the two mini-games the house ads promote; a "Play now" asks the game for one.
inline constexpr const char* kHiLo = "hilo";
inline constexpr const char* kSpinWheel = "wheel";
}  // namespace house

/// What the game's house ads promote: its two mini-games, with its own name and texts. The
/// ad adapter hands it to the ad networks before it starts them.
[[nodiscard]] platform::Promotion HousePromotion();
