/*
 * Checks the batch runner of matches from its arithmetic up to whole runs. The first tests hold
 * the interval and percentile figures to known values, and an outcome to surviving its trip
 * through one line of text. The MatchRuns fixture then saves a profile, runs a batch and gathers
 * the printed lines, transcript, save and statistics into one Run. Its tests play one seed with
 * different numbers of workers, compare the Runs, and recompute the coins match by match.
 */
#include "simulator/match_runner.hpp"
#include "simulator/match_summary.hpp"
#include "simulator/match_workers.hpp"
#include "app/options.hpp"
#include "app/run.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The expected bounds are those of a 95 % interval, z = 1.96. For 5 of 10 the half width is 1.96 *
// sqrt(0.025 + 0.0096) / 1.384 = 0.2634, which gives 0.2366 to 0.7634 about the centre 0.5. No
// trials at all must give the whole range 0 to 1 and not a division by zero.
TEST(MatchSummary, WilsonIntervalsMatchKnownValues) {
    struct Case {
        int successes, trials;
        double rate, low, high;
    };
    for (const Case& c : {Case{0, 0, 0.0, 0.0, 1.0}, Case{5, 10, 0.5, 0.2366, 0.7634}, Case{0, 100, 0.0, 0.0, 0.0370},
                          Case{100, 100, 1.0, 0.9630, 1.0}, Case{40, 4000, 0.01, 0.0073, 0.0136}}) {
        const app::Proportion p = app::WilsonInterval(c.successes, c.trials);
        SCOPED_TRACE(std::to_string(c.successes) + " of " + std::to_string(c.trials));
        EXPECT_NEAR(p.rate, c.rate, 1e-9);
        EXPECT_NEAR(p.low, c.low, 1e-4);
        EXPECT_NEAR(p.high, c.high, 1e-4);
    }
}

TEST(MatchSummary, PercentilesAreNearestRank) {
    std::vector<double> values;
    // The values go in from 100 down to 1, so the result is right only if the function does not
    // take its input as sorted. Once sorted, each value equals its rank: 0.5 of 100 values is rank
    // 50, value 50.
    for (int i = 100; i >= 1; --i) {
        values.push_back(i);
    }
    EXPECT_EQ(app::NearestRank(values, 0.5), 50.0);
    EXPECT_EQ(app::NearestRank(values, 0.99), 99.0);
    EXPECT_EQ(app::NearestRank(values, 1.0), 100.0);
    // With one value, 0.99 of a rank rounds up to rank 1; with none the answer is 0.
    EXPECT_EQ(app::NearestRank({7.0}, 0.99), 7.0);
    EXPECT_EQ(app::NearestRank({}, 0.5), 0.0);
}

TEST(MatchWorkers, AnOutcomeCrossesBetweenProcessesUnchanged) {
    app::MatchOutcome o;
    o.report = {12, 4, 987654321987ull, true, 215.217, 21, 14, {2, 0}, 1, {0, 14, 0, 14}, 24, 0, 0, {}};
    o.report.waits = {"table: WaitUntil (3 s)", "player 2: \"ThrowCard\" in 1 s"};
    o.change = {1, 1, 0, 250};
    // Line breaks and quotes inside the transcript must be escaped, since the outcome has to fit
    // on one line, as the check for a newline below demands.
    o.transcript = "{\"t\":0,\"ev\":\"match\"}\n{\"t\":1.5,\"ev\":\"deal\"}\n";
    o.decisionMs[0] = {0.001, 0.25};
    o.decisionMs[2] = {4.5};
    const std::string text = app::OutcomeText(o);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    app::MatchOutcome back;
    ASSERT_TRUE(app::OutcomeFromText(text, &back));
    EXPECT_EQ(app::ReportLine(back.report), app::ReportLine(o.report));
    EXPECT_EQ(back.report.gameSeconds, o.report.gameSeconds);
    EXPECT_EQ(back.report.waits, o.report.waits);
    EXPECT_EQ(back.change.coins, 250);
    EXPECT_EQ(back.transcript, o.transcript);
    EXPECT_EQ(back.decisionMs, o.decisionMs);
    EXPECT_FALSE(app::OutcomeFromText("{\"report\":", &back));
    EXPECT_FALSE(app::OutcomeFromText("{}", &back));
}

/// Runs of `--matches` in a data folder of the test's own.
class MatchRuns : public testsupport::FreshTest {
protected:
    MatchRuns() : FreshTest("runs") {}
    void SetUp() override { scenes::RegisterAll(); }

    // What a run left behind. The summary stays null when no summary line was printed, and a file
    // that could not be opened leaves its text empty.
    struct Run {
        int status = 0;
        std::vector<std::string> matchLines;
        nlohmann::json summary;
        std::string transcript;
        std::string save;
        std::string statistics;
    };

    /// One run in a fresh process state and data folder `name`, starting from `coins`.
    Run Play(const std::string& name, std::vector<std::string> args, int coins = 2000) {
        const fs::path data = scratch() / name;
        testsupport::FreshProcessState(data);
        SaveData::Instance()->UserCoins = coins;
        // The run reads the profile from its data folder, so it starts with these coins only
        // once they are saved there.
        EXPECT_TRUE(SaveLoadManager::SaveGame());
        const fs::path transcript = scratch() / (name + ".jsonl");
        args.insert(args.end(), {"--transcript", transcript.string()});
        std::string error;
        const auto options = app::ParseOptions(args, &error);
        EXPECT_TRUE(options) << error;
        Run run;
        // RunMatches writes to a C stream; the temporary file takes its output and vanishes when
        // closed. The rewind is needed before reading, both to return to the start and to switch
        // the stream from writing to reading.
        std::FILE* out = std::tmpfile();
        run.status = app::RunMatches(app::MatchRequest(*options), options->seed.value_or(1), out);
        std::rewind(out);
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) {
            text.append(buffer, n);
        }
        std::fclose(out);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // The closing quote in the prefix keeps a match line apart from the summary, whose key
            // begins with the same letters. Other lines are passed over.
            if (line.rfind("{\"match\":", 0) == 0) {
                run.matchLines.push_back(line);
            } else if (line.rfind("{\"matches\":", 0) == 0) {
                run.summary = nlohmann::json::parse(line);
            }
        }
        std::ifstream t(transcript);
        run.transcript.assign(std::istreambuf_iterator<char>(t), {});
        std::ifstream s(data / "SaveFile.json");
        run.save.assign(std::istreambuf_iterator<char>(s), {});
        std::ifstream st(data / "Statistics.json");
        run.statistics.assign(std::istreambuf_iterator<char>(st), {});
        return run;
    }
};

TEST_F(MatchRuns, ResultsProfileAndTranscriptAreTheSameWhateverTheNumberOfWorkers) {
    const std::vector<std::string> args = {"--matches", "24", "--players", "3", "--seed", "41"};
    auto with = [&](const char* jobs) {
        auto a = args;
        a.insert(a.end(), {"--jobs", jobs});
        return a;
    };
    const Run one = Play("one", with("1"));
    const Run three = Play("three", with("3"));
    // 24 matches do not divide evenly among 7 workers, so this run also covers shares of unequal
    // size.
    const Run many = Play("many", with("7"));
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(one.matchLines.size(), 24u);
    EXPECT_EQ(three.status, 0);
    EXPECT_EQ(three.matchLines, one.matchLines);
    EXPECT_EQ(many.matchLines, one.matchLines);
    EXPECT_EQ(three.transcript, one.transcript);
    EXPECT_FALSE(one.transcript.empty());
    EXPECT_EQ(three.save, one.save);
    EXPECT_EQ(many.save, one.save);

    // The coins run on from match to match, as when the matches are played in a row.
    int coins = 2000;
    int wins = 0;
    int dorrik = 0;
    for (const std::string& line : one.matchLines) {
        const auto m = nlohmann::json::parse(line);
        EXPECT_EQ(m["coins_before"].get<int>(), coins);
        const bool won = m["winners"][0] == 0 || m["winners"][1] == 0;
        // A match costs 50 and either winning place pays 300, so 2000 becomes 2250 after a win and
        // 1950 after a loss. A worker that started a match from the wrong balance would break the
        // chain at coins_before.
        coins += -50 + (won ? 300 : 0);
        EXPECT_EQ(m["coins_after"].get<int>(), coins);
        wins += won ? 1 : 0;
        dorrik += m["dorrik"] == 0 ? 1 : 0;
    }
    const auto saved = nlohmann::json::parse(one.save);
    EXPECT_EQ(saved["UserCoins"].get<int>(), coins);
    EXPECT_EQ(saved["GamePlayed"].get<int>(), 24);
    EXPECT_EQ(saved["gameWon"].get<int>(), wins);
    // The statistics count the matches as play does.
    EXPECT_EQ(many.statistics, one.statistics);
    const auto statistics = nlohmann::json::parse(one.statistics, nullptr, false);
    ASSERT_TRUE(statistics.is_object()) << "the run keeps the statistics";
    EXPECT_EQ(statistics["all"]["matches"], 24);
    EXPECT_EQ(statistics["all"]["first"].get<int>() + statistics["all"]["second"].get<int>(), wins);
    EXPECT_EQ(statistics["all"]["dorrik"], dorrik);
    // The entry counts as lost in won matches too: 24 * 50 = 1200 whatever the results.
    EXPECT_EQ(statistics["coins"]["lost"], 24 * 50);
    EXPECT_EQ(statistics["coins"]["won"], wins * 300);

    const nlohmann::json& s = one.summary;
    EXPECT_EQ(s["matches"], 24);
    EXPECT_EQ(s["ended"], 24);
    EXPECT_NEAR(s["user_win_rate"].get<double>(), wins / 24.0, 1e-4);
    EXPECT_NEAR(s["user_dorrik_rate"].get<double>(), dorrik / 24.0, 1e-4);
    const auto ci = s["user_dorrik_rate_ci95"];
    EXPECT_LE(ci[0].get<double>(), s["user_dorrik_rate"].get<double>());
    EXPECT_GE(ci[1].get<double>(), s["user_dorrik_rate"].get<double>());
    EXPECT_EQ(s["opponents"], "easy");
    EXPECT_TRUE(s["decision_ms_p99"].contains("easy"));
    // Only the number of entries is compared, because measured times differ from run to run.
    EXPECT_EQ(three.summary["decision_ms_p50"].size(), one.summary["decision_ms_p50"].size());
}

TEST_F(MatchRuns, CoinsNearTheLimitSaturateTheSameWayInEveryWorker) {
    const std::vector<std::string> args = {"--matches", "6", "--players", "5", "--seed", "3"};
    auto with = [&](const char* jobs) {
        auto a = args;
        a.insert(a.end(), {"--jobs", jobs});
        return a;
    };
    // Starting from 2147483547, the entry leaves 2147483497 and a win would make 2147483797, which
    // is past the largest int and must stop at 2147483647.
    const int nearTop = 2147483647 - 100;
    const Run one = Play("one", with("1"), nearTop);
    const Run two = Play("two", with("2"), nearTop);
    EXPECT_EQ(two.matchLines, one.matchLines);
    EXPECT_EQ(two.save, one.save);
    ASSERT_FALSE(one.matchLines.empty());
    EXPECT_EQ(nlohmann::json::parse(one.matchLines.front())["coins_before"].get<long long>(), nearTop);
    bool capped = false;
    for (const std::string& line : one.matchLines) {
        const auto m = nlohmann::json::parse(line);
        EXPECT_LE(m["coins_after"].get<long long>(), 2147483647ll);
        capped = capped || m["coins_after"].get<long long>() == 2147483647ll;
        // As a row of matches pays: the entry, then the prize up to the cap.
        const bool won = m["winners"][0] == 0 || m["winners"][1] == 0;
        // The sum is taken in long long because it can pass the int range before the cap applies.
        // The order matters at the cap: the entry comes off first, so a winner who begins at
        // 2147483647 ends there again, not 50 below.
        const long long paid = m["coins_before"].get<long long>() - 50 + (won ? 300 : 0);
        EXPECT_EQ(m["coins_after"].get<long long>(), std::min(paid, 2147483647ll)) << line;
    }
    EXPECT_TRUE(capped) << "the row of matches never reached the cap";
}

}  // namespace
