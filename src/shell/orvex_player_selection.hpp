#pragma once

#include "platform/core/object.hpp"

/// Player-selection hook of the kit's level mode; the card game picks no players.
class Orvex_PlayerSelection final : public platform::Component {};
