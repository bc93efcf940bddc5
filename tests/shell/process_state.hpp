#pragma once

#include "platform/ad_network_driver.hpp"
#include "platform/ad_network_primary.hpp"
#include "platform/ad_network_second.hpp"
#include "platform/prefs.hpp"
#include "platform/storage.hpp"
#include "shell/orvex_settings.hpp"
#include "state/game_manager.hpp"
#include "support/process_state.hpp"
#include "support/scratch_folder.hpp"

#include <optional>

namespace shell_test {

/// Puts the process-wide state back to that of a fresh launch (support/process_state.hpp) on
/// a new scratch data folder of this process, so a test never writes into the player's real
/// one nor into another run's; the previous test's folder is removed.
inline void FreshProcessState() {
    static std::optional<testsupport::ScratchFolder> folder;
    folder.reset();
    folder.emplace("shell");
    testsupport::FreshProcessState(folder->path());
}

}  // namespace shell_test
