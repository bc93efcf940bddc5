#pragma once

// The state a game process keeps for its whole life (the data folder, the shared game state,
// the kit settings, the ad networks, the stores read from the data folder and the test hooks),
// put back as at a fresh launch. Every fixture that touches it starts from here, on a scratch
// folder of its own (support/scratch_folder.hpp).
#include "ads/reward_receivers.hpp"
#include "state/daily_deal.hpp"
#include "state/game_manager.hpp"
#include "adnetworks/driver.hpp"
#include "adnetworks/primary.hpp"
#include "adnetworks/panels.hpp"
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

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <system_error>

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
    platform::Promotion::Set({});
    platform::Promotion::SetOpener({});
    platform::Promotion::Request({});
    platform::Device::ResetRecord();
    RewardReceivers::Clear();
    DailyDeal::Disarm();
    GameManager::ResetForTests();
    Orvex_Settings::ResetForTests();
    SaveLoadManager::ResetForTests();
    SaveData::InstallDefault();
}

/// The base of every test that touches the process state: a scratch folder of its own
/// (`scratch()`), and the process state fresh on a data folder in it as at a launch (the
/// scratch folder itself, or its subfolder `data` when one is named). When the test ends,
/// after the test's own members are gone, the fault hooks are cleared and the folder goes with
/// all it holds; the next test's fresh state reads nothing of it.
class FreshTest : public ::testing::Test {
protected:
    explicit FreshTest(std::string_view what = "test", std::string_view data = {})
        : m_folder(what), m_data(data.empty() ? m_folder.path() : m_folder / data) {
        std::error_code ec;
        std::filesystem::create_directories(m_data, ec);
        FreshProcessState(m_data);
    }
    ~FreshTest() override {
        platform::Storage::SetWriteFault({});
        platform::FileReader::SetReadFault({});
        platform::OutputFile::SetWriteFault({});
        SaveLoadManager::ResetForTests();
    }

    /// The test's own folder, removed when the test ends.
    [[nodiscard]] const std::filesystem::path& scratch() const noexcept { return m_folder.path(); }
    /// The data folder the process state was made fresh on.
    [[nodiscard]] const std::filesystem::path& dataFolder() const noexcept { return m_data; }
    /// As at another first launch within the test: the data folder emptied and the process
    /// state fresh on it again.
    void FreshAgain() {
        std::error_code ec;
        std::filesystem::remove_all(m_data, ec);
        std::filesystem::create_directories(m_data, ec);
        FreshProcessState(m_data);
    }

private:
    /// Goes last, once the folder has: the stores read from it are read again from nothing,
    /// so no test after this one finds this one's preferences or statistics in memory.
    struct Forget {
        Forget() = default;
        Forget(const Forget&) = delete;
        Forget& operator=(const Forget&) = delete;
        ~Forget() {
            platform::Prefs::Reload();
            Statistics::Reload();
        }
    };
    Forget m_forget;
    ScratchFolder m_folder;
    std::filesystem::path m_data;
};

/// `FreshTest` for a parameterised suite.
template <class Case>
class FreshTestWithParam : public FreshTest, public ::testing::WithParamInterface<Case> {
protected:
    using FreshTest::FreshTest;
};

}  // namespace testsupport
