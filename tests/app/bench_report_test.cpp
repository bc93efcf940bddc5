/*
 * Checks the timing report that the game writes as JSON when DORRIK_BENCH names a file, and the
 * switch that makes the window play match after match. A report is fed frame by frame, FrameStart
 * then FrameDone then optionally NoteTable, and reaches the disk with Write, after which the
 * fixture's Read parses it. The last test runs the real program in a process of its own and judges
 * it by the transcript it leaves.
 */
#include "app/bench_report.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>
#include <optional>

namespace {

namespace fs = std::filesystem;

/// A report file in a fresh temporary folder, named by DORRIK_BENCH while the test runs.
class BenchReportTest : public ::testing::Test {
protected:
    // Runs before the test body, so a report constructed there finds the file name already set.
    void SetUp() override { ::setenv("DORRIK_BENCH", path.c_str(), 1); }
    void TearDown() override { ::unsetenv("DORRIK_BENCH"); }
    // Call it after Write: a file that is missing or incomplete makes the parser throw, which
    // fails the test.
    [[nodiscard]] nlohmann::json Read() const {
        std::ifstream in(path);
        return nlohmann::json::parse(in);
    }

    // Has to stay above path, since members are initialised in the order of declaration and path
    // is built from it.
    const testsupport::ScratchFolder folder{"bench-report"};
    const fs::path path = folder / "report.json";
};

TEST_F(BenchReportTest, KeepsTheFirstFrameOfTheDealAndOfTheMatchEnd) {
    app::BenchReport report;
    ASSERT_TRUE(report.Enabled());
    for (int frame = 0; frame < 10; ++frame) {
        report.FrameStart();
        report.FrameDone(frame % 3 == 0);
        // Frames count from 0. The table has five seats from frame 3 and the match is over from
        // frame 7, and both stay true afterwards, so the expected 3 and 7 show that the first
        // sighting is kept and later ones do not overwrite it.
        report.NoteTable(frame >= 3 ? 5 : 0, frame >= 3, frame >= 7);
    }
    report.SetMatchEnded(true);
    report.Write();

    const auto json = Read();
    EXPECT_EQ(json["frame_cpu_ms"].size(), 10u);
    EXPECT_EQ(json["frame_drawn"], nlohmann::json({1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(json["dealt_frame"], 3);
    EXPECT_EQ(json["ended_frame"], 7);
    EXPECT_EQ(json["seats"], 5);
    EXPECT_EQ(json["match_ended"], true);
    for (const auto& ms : json["frame_cpu_ms"]) {
        EXPECT_GE(ms.get<double>(), 0.0);
    }
}

TEST_F(BenchReportTest, TheFirstCompleteFrameIsTheFirstDrawnWithEveryPicture) {
    ::setenv("DORRIK_LAUNCH_NS", std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count())
                                     .c_str(),
             1);
    struct Case {
        const char* name;
        // In the second case the first picture is presented at frame 0, but the first complete one
        // only at frame 2. The third case draws twice without ever being complete.
        std::vector<std::pair<bool, bool>> frames;  // drawn, complete
        bool completes;
    };
    const Case cases[] = {
        {"complete at once", {{true, true}, {false, true}}, true},
        {"pictures come two frames later", {{true, false}, {false, false}, {true, true}}, true},
        {"never complete", {{true, false}, {true, false}}, false},
    };
    for (const Case& c : cases) {
        {
            // Each case gets a new report, so no first time is carried over from the case before.
            app::BenchReport report;
            for (const auto& [drawn, complete] : c.frames) {
                report.FrameStart();
                report.FrameDone(drawn, complete);
            }
            report.Write();
        }
        const auto json = Read();
        const double first = json["first_present_ms"].get<double>();
        const double complete = json["first_complete_ms"].get<double>();
        EXPECT_GE(first, 0.0) << c.name;
        if (c.completes) {
            // Equal times are allowed, because the first frame drawn may already be complete.
            EXPECT_GE(complete, first) << c.name;
        } else {
            EXPECT_EQ(complete, -1.0) << c.name;
        }
    }
    ::unsetenv("DORRIK_LAUNCH_NS");
}

TEST_F(BenchReportTest, AFrameWithoutATableLeavesTheMatchUnmarked) {
    app::BenchReport report;
    report.FrameStart();
    report.FrameDone();
    report.Write();

    const auto json = Read();
    // The mark for "did not happen" is -1, as 0 would be a real frame.
    EXPECT_EQ(json["dealt_frame"], -1);
    EXPECT_EQ(json["ended_frame"], -1);
    EXPECT_EQ(json["match_ended"], false);
}

TEST_F(BenchReportTest, WritesNothingWhenNoFileIsNamed) {
    ::unsetenv("DORRIK_BENCH");
    app::BenchReport report;
    EXPECT_FALSE(report.Enabled());
    report.FrameStart();
    report.FrameDone();
    // Even a table that would set every mark must leave no file behind; callers need not ask
    // Enabled first.
    report.NoteTable(5, true, true);
    report.Write();
    EXPECT_FALSE(fs::exists(path));
}

// The long memory run's switch: the window plays match after match, an advertisement between
// two closed as a player closes it.
TEST(PlayAgainSwitch, TheWindowDealsAgainAfterTheResult) {
    const testsupport::ScratchFolder data("play-again");
    const fs::path transcript = data / "transcript.jsonl";
    // The dummy SDL drivers let the window run without a screen or sound device, and the single
    // quotes keep folder names with spaces whole.
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DORRIK_PLAY_AGAIN=1 DORRIK_FIXED_STEP=1 " +
                                std::string(DORRIK_EXECUTABLE) +
                                " --data-dir '" + (data / "profile").string() +
                                "' --seed 7 --scene GamePlay_ --autoplay --seconds 300 --transcript '" +
                                transcript.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(transcript);
    int deals = 0;
    int results = 0;
    for (std::string line; std::getline(in, line);) {
        // Matches the text exactly, so the transcript has to stay one event per line with no space
        // after the colon.
        deals += line.find("\"ev\":\"deal\"") != std::string::npos ? 1 : 0;
        results += line.find("\"ev\":\"result\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(results, 1);
    // The first match is dealt without a result before it, so two results go with three deals. The
    // check above rules out a run that dealt once and finished nothing, which would satisfy this
    // equation as well.
    EXPECT_EQ(deals, results + 1) << "a new match dealt after each result";
}

}  // namespace
