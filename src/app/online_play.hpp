#pragma once

#include "app/options.hpp"

namespace app {

/// `--online`: one match at an online table without a window. The built-in player
/// (`--autoplay`) lays the user's cards; without it the server's turn limit plays for him. The
/// profile pays the entry when the cards are dealt and is paid the prize when the server's
/// result names the user a winner, as at a local table. The data folder is set up and claimed
/// by the caller. Returns the exit status.
int RunOnline(const Options& options);

}  // namespace app
