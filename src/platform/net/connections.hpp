#pragma once

namespace platform {

/// Sets the back end of `Connection::Open` for this build: Boost.Beast on the desktop (the
/// browser's WebSocket API in the page). Called once at start by every program that plays online.
void UseGameConnections();

}  // namespace platform
