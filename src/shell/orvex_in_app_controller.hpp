#pragma once

#include "platform/core/object.hpp"

/// In-app purchase hook of the kit; the game sells nothing, so it only marks the scene.
class Orvex_InAppController final : public platform::Component {};
