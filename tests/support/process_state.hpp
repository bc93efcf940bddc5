#pragma once

// The state a game process keeps for its whole life (the data folder, the shared game state,
// the kit settings, the ad networks, the stores read from the data folder and the test hooks),
// put back as at a fresh launch. Every fixture that touches it starts from here, on a scratch
// folder of its own (support/scratch_folder.hpp).
#include "ads/reward_receivers.hpp"
#include "state/game_manager.hpp"
#include "adnetworks/driver.hpp"
#include "adnetworks/primary.hpp"
#include "adnetworks/second.hpp"
#include "platform/services/device.hpp"
#include "platform/services/file_reader.hpp"
#include "platform/services/output_file.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "shell/orvex_settings.hpp"
#include "support/scratch_folder.hpp"

#include <filesystem>

namespace testsupport {

/// As at a fresh launch on the data folder `dataFolder`: no fault hooks, the preferences and
/// statistics read again, fresh ad networks and reward receivers, the default shared game
/// state and kit settings, and a default live profile.
inline void FreshProcessState(const std::filesystem::path& dataFolder) {
    platform::Storage::SetWriteFault({});
    platform::FileReader::SetReadFault({});
    platform::OutputFile::SetWriteFault({});
    platform::Storage::SetDataFolder(dataFolder.string());
    platform::Prefs::Reload();
    Statistics::Reload();
    platform::AdNetworkDriver::Reset();
    platform::PrimaryAdNetwork::Reset();
    platform::SecondAdNetwork::Reset();
    platform::Device::ResetRecord();
    RewardReceivers::Clear();
    GameManager::ResetForTests();
    Orvex_Settings::ResetForTests();
    SaveLoadManager::ResetForTests();
    SaveData::InstallDefault();
}

/// A test's own data folder with the process state fresh on it; the hooks are cleared again
/// and the folder removed when it goes.
class FreshGame {
public:
    explicit FreshGame(std::string_view what = "game") : m_folder(what) { FreshProcessState(m_folder.path()); }
    ~FreshGame() {
        platform::Storage::SetWriteFault({});
        platform::FileReader::SetReadFault({});
        platform::OutputFile::SetWriteFault({});
        SaveLoadManager::ResetForTests();
    }
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

    [[nodiscard]] const std::filesystem::path& folder() const noexcept { return m_folder.path(); }

private:
    ScratchFolder m_folder;
};

}  // namespace testsupport
