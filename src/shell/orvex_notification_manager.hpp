#pragma once

#include "platform/core/object.hpp"

/// Notification hook of the kit; the game schedules no notifications.
class Orvex_NotificationManager final : public platform::Component {};
