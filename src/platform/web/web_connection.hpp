#pragma once

#include "platform/services/connection.hpp"

namespace platform::web {

/// The page's back end of `Connection`: the browser's own WebSocket, driven by the page's event
/// loop between frames (its events only queue what arrived, the frame collects it). Sets itself
/// as the factory of `Connection::Open`.
void UseWebConnections();

}  // namespace platform::web
