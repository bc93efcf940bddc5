#pragma once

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
    std::optional<int> players;     ///< 3, 4 or 5
    std::optional<int> matches;
    std::string transcript;
    bool verbose = false;
    bool help = false;
};

/// Parses the arguments; on a bad option or value returns nothing and sets `error` to a
/// one-line message naming it.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
/// The usage text.
const char* Usage();

}  // namespace app
