#pragma once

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
