#pragma once

#include "platform/object.hpp"

/// Store hook of the kit; the game has no store screen.
class Orvex_StoreManager final : public platform::Component {};
