/*
 * Forwards the choice of connection back end to Boost.Beast.
 */
#include "platform/net/connections.hpp"

#include "platform/net/beast_connection.hpp"

namespace platform {

void UseGameConnections() { UseBeastConnections(); }

}  // namespace platform
