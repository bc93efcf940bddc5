#pragma once

#include "platform/ad_network_driver.hpp"
#include "platform/ad_network_primary.hpp"
#include "platform/ad_network_second.hpp"
#include "platform/prefs.hpp"
#include "platform/storage.hpp"
#include "shell/orvex_settings.hpp"
#include "state/game_manager.hpp"

#include <filesystem>

namespace shell_test {

/// Puts the process-wide state back to that of a fresh launch: the shared game state, the
/// kit settings, the ad networks (whose listeners belong to the previous test's world) and
/// a scratch data folder, so a test never writes into the player's real one.
inline void FreshProcessState() {
    const auto folder = std::filesystem::temp_directory_path() / "dorrik_shell_tests";
    std::filesystem::remove_all(folder);
    platform::Storage::SetDataFolder(folder.string());
    platform::Prefs::Reload();
    platform::AdNetworkDriver::Reset();
    platform::PrimaryAdNetwork::Reset();
    platform::SecondAdNetwork::Reset();
    GameManager::ResetForTests();
    Orvex_Settings::ResetForTests();
}

}  // namespace shell_test
