#pragma once

#include "platform/services/connection.hpp"

namespace platform {

/// The desktop back end of `Connection`: Boost.Beast on a thread of its own per connection,
/// with queues to and from the frame. Sets itself as the factory of `Connection::Open`.
void UseBeastConnections();

}  // namespace platform
