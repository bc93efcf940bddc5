#pragma once

#include "platform/core/object.hpp"

/// Store hook of the kit; the game has no store screen.
class Orvex_StoreManager final : public platform::Component {};
