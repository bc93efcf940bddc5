#include "simulator/match_runner.hpp"

#include "simulator/autoplay.hpp"
#include "simulator/match_summary.hpp"
#include "simulator/match_workers.hpp"
#include "simulator/transcript.hpp"
#include "bots/decision_times.hpp"
#include "bots/level.hpp"
#include "match/coins.hpp"
#include "match/game_handler.hpp"
#include "match/match_keeper.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/output_file.hpp"
#include "platform/services/random.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "state/game_manager.hpp"
#include "state/opponent_level.hpp"
#include "state/table_settings.hpp"
#include "table/setup_table.hpp"

#include <algorithm>
#include <chrono>

namespace app {
namespace {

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

std::string UnpaidEntryMessage() {
    return "the table's entry of " + std::to_string(GameManager::Instance()->EntryFee) + " coins is more than the " +
           std::to_string(SaveData::Instance()->UserCoins) + " coins of the profile; the table is not opened";
}

bool IsCardTableScene(const std::string& scene) { return scene == "GamePlay_" || scene == "GamePlay_ 2"; }

void PrepareTable(int players) {
    GameManager* gm = GameManager::Instance();
    gm->Gameplayers = SeatsValue(players);
    if (gm->EntryFee == 0 && gm->PrizeAmount == 0) {
        gm->EntryFee = kQuickPlayEntryFee;
        gm->PrizeAmount = kQuickPlayPrize;
    }
}

MatchReport PlayMatch(int players, std::uint64_t seed, MatchRecorder& recorder, double limitSeconds,
                      bots::Level autoplay) {
    MatchReport report;
    report.players = players;
    report.seed = seed;

    platform::Random::Seed(seed);
    GameManager* gm = GameManager::Instance();
    gm->Gameplayers = SeatsValue(players);
    gm->EntryFee = kQuickPlayEntryFee;
    gm->PrizeAmount = kQuickPlayPrize;
    report.coinsBefore = SaveData::Instance()->UserCoins;

    platform::World world;
    // Every frame steps the same game time at any table speed, so a Fast match runs frame for
    // frame as the Normal one does (waits of one frame included) in half the seconds of play.
    platform::Harness clock(world, 1.0f / 60.0f / TableSettings::SpeedFactor());
    clock.SetSkipIdle(true);
    world.LoadSceneNow(kMatchScene);
    recorder.BeginMatch(world, players, seed);
    AutoPlayer player(seed ^ kAutoplaySalt, 0.0, autoplay);

    for (;;) {
        const GameHandler* handler = GameHandler::Instance();
        if ((handler != nullptr && handler->MatchEnded()) || recorder.Now() > limitSeconds) {
            break;
        }
        player.BeforeFrame(world);
        clock.Step();
    }

    const MatchTally& tally = recorder.Tally();
    report.ended = tally.ended;
    report.gameSeconds = tally.ended ? tally.endSeconds : recorder.Now();
    report.tricks = tally.tricks;
    report.kroshes = tally.kroshes;
    report.winners = tally.winners;
    report.dorrik = tally.dorrik;
    report.cardsDiscarded = tally.cardsDiscarded;
    if (const setupTable* table = setupTable::Instance()) {
        for (int s = 0; s < players && static_cast<std::size_t>(s) < table->AllPayers.size(); ++s) {
            report.cardsInHands.push_back(setupTable::HandSize(table->AllPayers[static_cast<std::size_t>(s)].get()));
        }
    }
    report.coinsAfter = SaveData::Instance()->UserCoins;
    if (!report.ended) {
        report.waits = world.DescribeWaits();
    }
    return report;
}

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

std::string StuckReport(const MatchReport& r) {
    std::string text = "dorrik: match " + std::to_string(r.match) + " (seed " + std::to_string(r.seed) +
                       ") is stuck after " + SecondsText(r.gameSeconds) + " s of game time; still waiting:\n";
    for (const std::string& line : r.waits) {
        text += "  " + line + "\n";
    }
    return text;
}

MatchOutcome PlayPlanned(const MatchPlan& plan, int index, const SaveData& base, MatchRecorder& recorder,
                         const std::string& scratchFolder) {
    const std::string dataFolder = platform::Storage::DataFolder();
    platform::Storage::SetDataFolder(scratchFolder);
    SaveData* profile = SaveData::Instance();
    profile->GamePlayed = base.GamePlayed;
    profile->gameWon = base.gameWon;
    profile->gameLoses = base.gameLoses;
    profile->UserCoins = base.UserCoins;
    (void)bots::DecisionTimes::Take();

    MatchOutcome outcome;
    outcome.report = PlayMatch(plan.players, plan.seed + static_cast<std::uint64_t>(index), recorder,
                               kStuckAfterSeconds, plan.autoplay);
    outcome.report.match = index + 1;
    outcome.change.played = profile->GamePlayed - base.GamePlayed;
    outcome.change.won = profile->gameWon - base.gameWon;
    outcome.change.lost = profile->gameLoses - base.gameLoses;
    outcome.change.coins = profile->UserCoins - base.UserCoins;
    // The match's statistics (and the level their experience reaches) stay in the scratch folder.
    profile->Level = base.Level;
    outcome.decisionMs = bots::DecisionTimes::Take();
    if (plan.transcript) {
        outcome.transcript = recorder.TakeTranscript();
    }
    platform::Storage::SetDataFolder(dataFolder);
    return outcome;
}

int RunMatches(const RunRequest& request, std::uint64_t seed, std::FILE* out) {
    // Runs of many matches keep none of them: nothing of theirs is continued.
    MatchKeeper::SetEnabled(false);
    platform::OutputFile transcript;
    if (!request.transcript.empty()) {
        std::string cause;
        if (!transcript.Open(request.transcript, &cause)) {
            std::fprintf(stderr, "dorrik: could not write the transcript %s\n", cause.c_str());
            return 1;
        }
    }
    // The profile comes from the data folder, as when the main menu opens.
    GameManager* gm = GameManager::Instance();
    gm->InitializeGame();
    if (request.opponents) {
        gm->gamemode = OpponentLevel::FromBots(*request.opponents);
    }
    gm->EntryFee = kQuickPlayEntryFee;
    if (!GameHandler::CanPayEntry()) {
        std::fprintf(stderr, "dorrik: %s\n", UnpaidEntryMessage().c_str());
        return 1;
    }

    MatchPlan plan;
    plan.players = request.players;
    plan.matches = request.matches;
    plan.seed = seed;
    plan.autoplay = request.autoplay;
    plan.transcript = transcript.IsOpen();
    const int jobs = std::min(request.jobs.value_or(CoresAvailable()), plan.matches);

    // Each match is played from the profile as loaded; what it changed is added here in match
    // order, so the coins and counters come out as if the matches had been played in a row.
    SaveData* profile = SaveData::Instance();
    ProfileChange totals{profile->GamePlayed, profile->gameWon, profile->gameLoses, profile->UserCoins};
    // The statistics of the data folder, counted here in match order (a match in this process
    // keeps its own in its scratch folder).
    Statistics tally = Statistics::Live();
    auto keep = [&totals, &tally] {
        SaveData* live = SaveData::Instance();
        live->GamePlayed = totals.played;
        live->gameWon = totals.won;
        live->gameLoses = totals.lost;
        live->UserCoins = totals.coins;
        // The profile's level follows the experience the statistics keep, as after play.
        live->Level = tally.Level();
        Statistics::Live() = tally;
        const bool statisticsSaved = Statistics::Save();
        return SaveLoadManager::SaveGame() && statisticsSaved;
    };
    const std::string opponentsLevel = bots::LevelName(OpponentLevel::ToBots(OpponentLevel::Current()));
    MatchSummary summary(OpponentLevel::ToBots(OpponentLevel::Current()), plan.autoplay);
    auto lastSave = std::chrono::steady_clock::now();
    const auto wallStart = lastSave;
    // Each match is played from the profile as loaded, so one may have been played that the
    // balance reached by then cannot pay for: it and every later one are left out.
    int unpaid = 0;
    auto take = [&](MatchOutcome&& outcome) {
        if (unpaid > 0 || totals.coins < kQuickPlayEntryFee) {
            if (unpaid++ == 0) {
                std::fprintf(stderr, "dorrik: match %d is not played: its entry of %d coins is more than the %d coins left\n",
                             outcome.report.match, kQuickPlayEntryFee, totals.coins);
            }
            return;
        }
        MatchReport& report = outcome.report;
        report.coinsBefore = totals.coins;
        totals.played = Coins::Add(totals.played, outcome.change.played);
        totals.won = Coins::Add(totals.won, outcome.change.won);
        totals.lost = Coins::Add(totals.lost, outcome.change.lost);
        // The entry and the prize, applied here in match order: a worker's difference was taken
        // from the profile as loaded, and near the coin cap it is not what a row of matches pays.
        const bool paidAPrize = outcome.change.won > 0;
        totals.coins = Coins::Add(Coins::Sub(totals.coins, kQuickPlayEntryFee), paidAPrize ? kQuickPlayPrize : 0);
        report.coinsAfter = totals.coins;
        if (report.ended) {
            // Counted in the statistics as a table counts its match.
            const bool first = !report.winners.empty() && report.winners[0] == 0;
            const bool second = report.winners.size() > 1 && report.winners[1] == 0;
            const Statistics::Place place = first    ? Statistics::Place::First
                                            : second ? Statistics::Place::Second
                                            : report.dorrik == 0 ? Statistics::Place::Dorrik
                                                                 : Statistics::Place::Neither;
            tally.RecordMatch(plan.players, opponentsLevel, place);
            tally.AddCoinsLost(kQuickPlayEntryFee);
            if (first || second) {
                tally.AddCoinsWon(kQuickPlayPrize);
            }
        }
        std::fprintf(out, "%s\n", ReportLine(report).c_str());
        std::fflush(out);
        if (!report.ended) {
            std::fputs(StuckReport(report).c_str(), stderr);
        }
        if (transcript.IsOpen()) {
            transcript.Write(outcome.transcript);  // a failure is reported when the file is closed
        }
        summary.Add(outcome);
        const auto now = std::chrono::steady_clock::now();
        if (now - lastSave > std::chrono::seconds(1)) {
            keep();
            lastSave = now;
        }
    };
    std::string error;
    if (!ScratchFoldersUsable(&error)) {
        std::fprintf(stderr, "dorrik: %s\n", error.c_str());
        return 1;
    }
    const StopSignals stopSignals;
    const bool complete = PlayInWorkers(plan, jobs, take, &error);
    if (const int signal = StopSignals::Caught(); signal != 0) {
        std::fprintf(stderr, "dorrik: stopped by signal %d after %d of %d matches; what was shown is saved\n", signal,
                     summary.Played(), plan.matches);
    }
    const bool saved = keep();
    if (!saved) {
        std::fprintf(stderr, "dorrik: the profile could not be saved; the coins of these matches are lost\n");
    }
    if (!complete) {
        std::fprintf(stderr, "dorrik: %s\n", error.c_str());
    }

    bool written = true;
    if (transcript.IsOpen()) {
        std::string cause;
        written = transcript.Close(&cause);
        if (!written) {
            std::fprintf(stderr, "dorrik: could not write the transcript %s\n", cause.c_str());
        }
    }

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::fprintf(out, "%s\n", summary.Line(plan.matches, wall).c_str());
    std::fflush(out);
    if (const int signal = StopSignals::Caught(); signal != 0) {
        return 128 + signal;  // as a shell tells a run a signal ended
    }
    return complete && written && saved && unpaid == 0 && summary.Ended() == plan.matches ? 0 : 1;
}

}  // namespace app
