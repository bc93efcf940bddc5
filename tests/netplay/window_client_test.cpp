// The game's window (SDL's dummy video driver, frames stepped at a fixed rate) at online tables
// of a dorrik-server the test starts on a loopback port.

#include "online/protocol.hpp"
#include "support/scratch_folder.hpp"
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <thread>

namespace {

using testsupport::ChildProcess;
using testsupport::ServerProcess;

constexpr int kStartCoins = 2000;  // a fresh profile's
constexpr int kEntry = 50;
constexpr int kPrize = 300;

std::string LogOf(const std::filesystem::path& folder) {
    std::ifstream in(folder / "log.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 6000 ? text.substr(text.size() - 6000) : text;
}

nlohmann::json Profile(const std::filesystem::path& folder) {
    std::ifstream in(folder / "SaveFile.json");
    return nlohmann::json::parse(in, nullptr, false);
}

/// One game window at the online table, its cards laid by the built-in player; it ends once the
/// result panel is up.
std::unique_ptr<ChildProcess> Window(const std::filesystem::path& folder, std::uint16_t port, const std::string& table,
                                     const std::string& level, const std::string& seed = "7") {
    // No display, no sound card; frames at a fixed step as fast as they come; out after the match.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("DORRIK_FIXED_STEP", "1", 1);
    ::setenv("DORRIK_EXIT_AFTER_MATCH", "1", 1);
    std::filesystem::create_directories(folder);
    // Its log goes to a file of its folder, shown when a check fails.
    return std::make_unique<ChildProcess>(std::vector<std::string>{
        "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>>" + (folder / "log.txt").string(), DORRIK_EXECUTABLE, "--verbose",
        "--online", table, "--players", "3", "--autoplay", level, "--seed", seed, "--seconds", "200000",
        "--data-dir", folder.string(), "--server", "ws://127.0.0.1:" + std::to_string(port)});
}

TEST(WindowClient, TwoWindowsAtAPrivateTableByItsCodePlayToTheResultWithAComputerPlayer) {
    testsupport::ScratchFolder scratch("window-online");
    ServerProcess server(DORRIK_SERVER_EXECUTABLE, {"--pace", "0", "--fill-seconds", "0.5", "--seed", "11"});
    ASSERT_NE(server.Port(), 0);
    // The windows' own seeds differ (each shuffles its face-down cards its own way): the table
    // shown is the server's whatever the window's seed.
    const auto creator = Window(scratch.path() / "a", server.Port(), "new", "easy", "3");
    const auto line = creator->ReadLine(60.0);
    ASSERT_TRUE(line && line->rfind("code: ", 0) == 0) << line.value_or("(nothing)");
    const std::string code = line->substr(6);
    ASSERT_TRUE(online::IsCodeForm(code)) << code;
    const auto friendWindow = Window(scratch.path() / "b", server.Port(), code, "medium");
    EXPECT_EQ(creator->Wait(240.0), 0);
    EXPECT_EQ(friendWindow->Wait(240.0), 0);
    // Each profile paid the entry once and, as a winner, was paid the prize once.
    int winners = 0;
    for (const char* folder : {"a", "b"}) {
        const nlohmann::json profile = Profile(scratch.path() / folder);
        ASSERT_TRUE(profile.is_object()) << folder;
        const int won = profile["gameWon"];
        EXPECT_EQ(profile["GamePlayed"], 1) << folder;
        EXPECT_EQ(won + profile["gameLoses"].get<int>(), 1) << folder;
        EXPECT_EQ(profile["UserCoins"], kStartCoins - kEntry + won * kPrize) << folder;
        winners += won;
        EXPECT_FALSE(std::filesystem::exists(scratch.path() / folder / "MatchInProgress.json"))
            << "an online table is not kept to be continued alone";
    }
    // Two winners among two people and one computer player: at least one of the people.
    EXPECT_GE(winners, 1);
}

TEST(WindowClient, AWindowKilledMidMatchComesBackToItsSeatWithTheTableWholeAndPaysOnce) {
    testsupport::ScratchFolder scratch("window-online");
    // The table's own pauses, a tenth as long: the match lasts long enough to be cut into.
    ServerProcess server(DORRIK_SERVER_EXECUTABLE, {"--pace", "0.1", "--fill-seconds", "0.5", "--seed", "12"});
    ASSERT_NE(server.Port(), 0);
    const auto creator = Window(scratch.path() / "a", server.Port(), "new", "easy");
    const auto line = creator->ReadLine(60.0);
    ASSERT_TRUE(line && line->rfind("code: ", 0) == 0) << line.value_or("(nothing)");
    const std::string code = line->substr(6);
    auto friendWindow = Window(scratch.path() / "b", server.Port(), code, "medium");
    // Once the friend's table has opened (its entry is paid), a moment into the match: killed.
    const std::filesystem::path folder = scratch.path() / "b";
    bool seated = false;
    for (int i = 0; i < 3000 && !seated; ++i) {
        const nlohmann::json profile = Profile(folder);
        seated = profile.is_object() && profile.value("GamePlayed", 0) == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(seated);
    std::mt19937 random(std::random_device{}());
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 1500)(random)));
    friendWindow->Kill();
    // Started again on its data folder, it sits back down with the identity it kept.
    friendWindow = Window(folder, server.Port(), code, "medium");
    EXPECT_EQ(creator->Wait(240.0), 0);
    EXPECT_EQ(friendWindow->Wait(240.0), 0);
    const nlohmann::json profile = Profile(folder);
    ASSERT_TRUE(profile.is_object());
    const int won = profile["gameWon"];
    EXPECT_EQ(profile["GamePlayed"], 1) << "the match counted once";
    EXPECT_EQ(won + profile["gameLoses"].get<int>(), 1) << LogOf(folder);
    EXPECT_EQ(profile["UserCoins"], kStartCoins - kEntry + won * kPrize) << "one entry, at most one prize";
}

}  // namespace
