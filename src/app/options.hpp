#pragma once

#include "bots/level.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// The command line of `dorrik`.
struct Options {
    std::string dataDir;            ///< empty: the default data folder
    std::optional<std::uint64_t> seed;
    bool headless = false;
    std::string scene;              ///< empty: the first scene of the game
    std::optional<double> seconds;  ///< exit after this much game time
    std::string screenshot;
    bool autoplay = false;
    bots::Level autoplayLevel = bots::Level::Easy;  ///< how the built-in player chooses
    std::optional<int> players;     ///< 3, 4 or 5
    std::optional<int> matches;
    std::optional<bots::Level> opponents;  ///< empty: the kept choice
    std::optional<int> jobs;               ///< parallel workers of `--matches`; empty: one per core
    std::optional<int> level;              ///< a level of the level mode to open at once (1 to 10)
    std::string transcript;
    bool continueMatch = false;     ///< --continue: open the interrupted match at once
    std::optional<bool> fast;       ///< --speed: the table speed for this run (unset: the stored one)
    /// --online: "quick" for the quick match, "new" to create a private table, or a table's code.
    std::string online;
    /// --server: the game server of online tables (empty: the Server setting, else this machine's).
    std::string server;
    bool verbose = false;
    bool help = false;
};

/// Levels of the level mode (`--level`).
inline constexpr int kLevels = 10;

/// The most parallel workers `--jobs` takes.
inline constexpr int kMaxJobs = 256;

/// Parses the arguments; on a bad option or value returns nothing and sets `error` to a
/// one-line message naming it.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
/// The usage text.
const char* Usage();

}  // namespace app
