/*
 * Plays whole matches without a window and reports each as a JSON line, followed by a summary
 * line. RunMatches opens the transcript, loads the profile and calls PlayMatch once per match with
 * one shared recorder. PlayMatch seeds the random source, builds a new world, and lets the
 * automatic player feed input to it frame by frame until the match ends or the time limit passes.
 * The result comes from the recorder's tally, the table and the saved coins.
 */
#include "app/match_runner.hpp"

#include "app/autoplay.hpp"
#include "app/transcript.hpp"
#include "match/game_handler.hpp"
#include "match/game_manager.hpp"
#include "platform/headless/harness.hpp"
#include "platform/random.hpp"
#include "platform/world.hpp"
#include "profile/save_data.hpp"
#include "table/setup_table.hpp"

#include <chrono>

namespace app {
namespace {

// Any count other than 3 or 5 becomes a four-seat table, so 2 and 6 do as well.
GamePlayers SeatsValue(int players) {
    switch (players) {
        case 3: return GamePlayers::three;
        case 5: return GamePlayers::Five;
        default: return GamePlayers::Four;
    }
}

std::string IntList(const std::vector<int>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i > 0 ? "," : "") + std::to_string(values[i]);
    }
    return out + ']';
}

/// Seeds the built-in player apart from the table, so its picks do not follow the deal.
constexpr std::uint64_t kAutoplaySalt = 0x9E3779B97F4A7C15ull;

}  // namespace

bool IsCardTableScene(const std::string& scene) { return scene == "GamePlay_" || scene == "GamePlay_ 2"; }

void PrepareTable(int players) {
    GameManager* gm = GameManager::Instance();
    gm->Gameplayers = SeatsValue(players);
    // The quick-play amounts are filled in only when both are zero; a table with either one
    // already set keeps its own values.
    if (gm->EntryFee == 0 && gm->PrizeAmount == 0) {
        gm->EntryFee = kQuickPlayEntryFee;
        gm->PrizeAmount = kQuickPlayPrize;
    }
}

MatchReport PlayMatch(int players, std::uint64_t seed, MatchRecorder& recorder, double limitSeconds) {
    MatchReport report;
    report.players = players;
    report.seed = seed;

    // Seeding comes before the scene loads, so whatever the table draws while being set up already
    // follows the seed.
    platform::Random::Seed(seed);
    GameManager* gm = GameManager::Instance();
    gm->Gameplayers = SeatsValue(players);
    gm->EntryFee = kQuickPlayEntryFee;
    gm->PrizeAmount = kQuickPlayPrize;
    // Read before the scene loads, so a coin change made during loading still shows between the
    // before and after values.
    report.coinsBefore = SaveData::Instance()->UserCoins;

    platform::World world;
    platform::Harness clock(world);
    clock.SetSkipIdle(true);
    world.LoadSceneNow(kMatchScene);
    recorder.BeginMatch(world, players, seed);
    // A new player per match, seeded from the match's own seed, makes its random picks independent
    // of the matches played earlier in the run.
    AutoPlayer player(seed ^ kAutoplaySalt);

    for (;;) {
        // Fetched anew on each pass because it may be null; until a handler exists, only the time
        // limit can end the loop.
        const GameHandler* handler = GameHandler::Instance();
        if ((handler != nullptr && handler->MatchEnded()) || recorder.Now() > limitSeconds) {
            break;
        }
        // The input has to be in place before the step that runs the frame, or the press would
        // arrive one frame late.
        player.BeforeFrame(world);
        clock.Step();
    }

    const MatchTally& tally = recorder.Tally();
    report.ended = tally.ended;
    // A match cut off by the limit has no end time, so the game time reached is reported instead.
    report.gameSeconds = tally.ended ? tally.endSeconds : recorder.Now();
    report.tricks = tally.tricks;
    report.kroshes = tally.kroshes;
    report.winners = tally.winners;
    report.dorrik = tally.dorrik;
    report.cardsDiscarded = tally.cardsDiscarded;
    if (const setupTable* table = setupTable::Instance()) {
        // Stops at the smaller of the requested seats and the table's own list, so a shorter list
        // is not read past its end.
        for (int s = 0; s < players && static_cast<std::size_t>(s) < table->AllPayers.size(); ++s) {
            report.cardsInHands.push_back(setupTable::HandSize(table->AllPayers[static_cast<std::size_t>(s)].get()));
        }
    }
    report.coinsAfter = SaveData::Instance()->UserCoins;
    if (!report.ended) {
        // Must be gathered here, while the local world still exists; only an unfinished match
        // fills it.
        report.waits = world.DescribeWaits();
    }
    return report;
}

// A negative dorrik is written as null rather than as a number, so readers can tell "none" from
// seat 0.
std::string ReportLine(const MatchReport& r) {
    return "{\"match\":" + std::to_string(r.match) + ",\"players\":" + std::to_string(r.players) +
           ",\"seed\":" + std::to_string(r.seed) + ",\"ended\":" + (r.ended ? "true" : "false") +
           ",\"game_seconds\":" + SecondsText(r.gameSeconds) + ",\"tricks\":" + std::to_string(r.tricks) +
           ",\"kroshes\":" + std::to_string(r.kroshes) + ",\"winners\":" + IntList(r.winners) +
           ",\"dorrik\":" + (r.dorrik >= 0 ? std::to_string(r.dorrik) : std::string("null")) +
           ",\"cards_in_hands\":" + IntList(r.cardsInHands) + ",\"cards_discarded\":" + std::to_string(r.cardsDiscarded) +
           ",\"coins_before\":" + std::to_string(r.coinsBefore) + ",\"coins_after\":" + std::to_string(r.coinsAfter) +
           "}";
}

int RunMatches(const Options& options, std::uint64_t seed, std::FILE* out) {
    MatchRecorder recorder;
    if (!options.transcript.empty()) {
        std::string error;
        if (!recorder.OpenTranscript(options.transcript, &error)) {
            std::fprintf(stderr, "dorrik: %s\n", error.c_str());
            return 1;
        }
    }
    // The profile comes from the data folder, as when the main menu opens.
    GameManager::Instance()->InitializeGame();

    const int players = options.players.value_or(4);
    const int matches = options.matches.value_or(1);
    int ended = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    for (int m = 0; m < matches; ++m) {
        // Seeds count up from the base: with base 100, the third match gets 102. Its report line
        // shows that seed, so the match can be picked out later.
        MatchReport report = PlayMatch(players, seed + static_cast<std::uint64_t>(m), recorder);
        report.match = m + 1;
        ended += report.ended ? 1 : 0;
        std::fprintf(out, "%s\n", ReportLine(report).c_str());
        // Flushing per match lets a reader of the output see finished matches while later ones are
        // still running.
        std::fflush(out);
        if (!report.ended) {
            std::fprintf(stderr, "dorrik: match %d (seed %llu) is stuck after %s s of game time; still waiting:\n",
                         report.match, static_cast<unsigned long long>(report.seed), SecondsText(report.gameSeconds).c_str());
            for (const std::string& line : report.waits) {
                std::fprintf(stderr, "  %s\n", line.c_str());
            }
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const int stuck = matches - ended;
    char rate[64];
    // The guard avoids dividing by a zero duration; 10 matches in 4 seconds give "2.5".
    std::snprintf(rate, sizeof rate, "%.1f", wall > 0.0 ? static_cast<double>(matches) / wall : 0.0);
    std::fprintf(out, "{\"matches\":%d,\"ended\":%d,\"stuck\":%d,\"wall_seconds\":%s,\"matches_per_second\":%s}\n",
                 matches, ended, stuck, SecondsText(wall).c_str(), rate);
    std::fflush(out);
    // Returns 0 only when no match got stuck; a transcript that cannot be opened also yields 1,
    // before any match is played.
    return stuck == 0 ? 0 : 1;
}

}  // namespace app
