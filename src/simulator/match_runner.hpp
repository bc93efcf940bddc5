#pragma once

#include "bots/level.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class SaveData;

namespace app {

class MatchRecorder;

/// The card-table scene that whole-match runs play at.
inline constexpr const char* kMatchScene = "GamePlay_";
/// The quick-play stake: what a seat costs and what each winner is paid.
inline constexpr int kQuickPlayEntryFee = 50;
inline constexpr int kQuickPlayPrize = 300;
/// Game seconds after which a match that has not ended counts as stuck.
inline constexpr double kStuckAfterSeconds = 3600.0;

/// Why a table is not opened: its entry is more than the profile's coins (one line, no newline).
[[nodiscard]] std::string UnpaidEntryMessage();
/// Whether a scene name is one of the card-table scenes.
[[nodiscard]] bool IsCardTableScene(const std::string& scene);
/// Prepares the shared game state for a table of `players` seats: the seat count, and the
/// quick-play stake when no stake has been chosen.
void PrepareTable(int players);

/// One whole match as it went.
struct MatchReport {
    int match = 0;
    int players = 0;
    std::uint64_t seed = 0;
    bool ended = false;
    double gameSeconds = 0.0;
    int tricks = 0;
    int kroshes = 0;
    std::vector<int> winners;
    int dorrik = -1;
    std::vector<int> cardsInHands;  ///< every seat in play, in seat order
    int cardsDiscarded = 0;
    int coinsBefore = 0;
    int coinsAfter = 0;
    /// For a match that did not end: what each sequence and delayed call still waited for.
    std::vector<std::string> waits;
};

/// What one match changed in the profile, as differences: the counters and the coins.
struct ProfileChange {
    int played = 0;
    int won = 0;
    int lost = 0;
    int coins = 0;
};

/// A match as a worker of `--matches` reports it.
struct MatchOutcome {
    MatchReport report;
    ProfileChange change;
    std::string transcript;  ///< the table events, when a transcript is written
    /// Wall milliseconds of every decision of a computer player, by level.
    std::array<std::vector<double>, bots::kLevelCount> decisionMs;
};

/// What a run of `--matches` plays. Match `i` (from 0) is dealt from seed `seed + i`, so each
/// match is the same however the run is shared out between workers.
struct MatchPlan {
    int players = 4;
    int matches = 1;
    std::uint64_t seed = 0;
    bots::Level autoplay = bots::Level::Easy;
    bool transcript = false;
};

/// Plays match `index` of `plan` from the profile `base`: the live profile is set to `base`
/// first, so a match never depends on the ones before it; its saves go to `scratchFolder`,
/// never to the data folder. Reports what it changed.
MatchOutcome PlayPlanned(const MatchPlan& plan, int index, const SaveData& base, MatchRecorder& recorder,
                         const std::string& scratchFolder);

/// Plays one whole match headless at the card table with `players` seats and the quick-play
/// stake, the user's seat driven by the built-in player, on the idle-skipping clock, until the
/// match handler has ended it or `limitSeconds` of game time have passed. Uses the live profile.
MatchReport PlayMatch(int players, std::uint64_t seed, MatchRecorder& recorder,
                      double limitSeconds = kStuckAfterSeconds, bots::Level autoplay = bots::Level::Easy);

/// The JSON line of one match.
[[nodiscard]] std::string ReportLine(const MatchReport& report);

/// What `--matches` writes to its error stream for a match that did not end: its number, seed
/// and game time, then an indented line for each object's sequence or delayed call still waiting.
[[nodiscard]] std::string StuckReport(const MatchReport& report);

/// What a run of whole matches is asked for: the command line's `--matches` and its companions.
struct RunRequest {
    int players = 4;
    int matches = 1;
    std::optional<int> jobs;               ///< parallel workers; empty: one per core
    bots::Level autoplay = bots::Level::Easy;
    std::optional<bots::Level> opponents;  ///< empty: the kept choice
    std::string transcript;                ///< empty: none written
};

/// `--matches N`: loads the profile, plays N matches (seeds `seed`, `seed` + 1, ...) in
/// `--jobs` workers, prints one line per match in match order and a summary to `out`, and
/// keeps in the profile what the matches changed, as if they had been played one after the
/// other. Returns the exit status: 0 when every match ended, 1 when one got stuck, a worker
/// stopped or the transcript cannot be written.
int RunMatches(const RunRequest& request, std::uint64_t seed, std::FILE* out);

}  // namespace app
