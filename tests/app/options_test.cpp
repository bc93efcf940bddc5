#include "app/options.hpp"

#include "support/case_names.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct BadArguments {
    const char* name;
    std::vector<std::string> args;
    const char* message;  ///< the one line the parser gives
};

void PrintTo(const BadArguments& c, std::ostream* os) {
    for (const std::string& a : c.args) {
        *os << a << ' ';
    }
}

class OptionParserRefuses : public ::testing::TestWithParam<BadArguments> {};

TEST_P(OptionParserRefuses, WithOneLineNamingTheOption) {
    std::string error;
    const auto options = app::ParseOptions(GetParam().args, &error);
    EXPECT_FALSE(options.has_value());
    EXPECT_EQ(error, GetParam().message);
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, OptionParserRefuses,
    ::testing::Values(
        BadArguments{"UnknownOption", {"--fast"}, "dorrik: unknown option '--fast'"},
        BadArguments{"BareWord", {"matches"}, "dorrik: unknown option 'matches'"},
        BadArguments{"ContinueWithMatches", {"--continue", "--matches", "2"},
                     "dorrik: --continue opens the interrupted match as it was; it takes no --matches, --scene, --players or --level"},
        BadArguments{"ContinueWithAScene", {"--scene", "GamePlay_", "--continue"},
                     "dorrik: --continue opens the interrupted match as it was; it takes no --matches, --scene, --players or --level"},
        BadArguments{"ContinueWithPlayers", {"--continue", "--players", "3"},
                     "dorrik: --continue opens the interrupted match as it was; it takes no --matches, --scene, --players or --level"},
        BadArguments{"DataDirMissing", {"--data-dir"}, "dorrik: --data-dir needs a folder"},
        BadArguments{"DataDirEmpty", {"--data-dir", ""}, "dorrik: --data-dir needs a folder"},
        BadArguments{"SeedMissing", {"--seed"}, "dorrik: --seed needs a whole number from 0 up, got ''"},
        BadArguments{"SeedNegative", {"--seed", "-1"}, "dorrik: --seed needs a whole number from 0 up, got '-1'"},
        BadArguments{"SeedTooBig", {"--seed", "18446744073709551616"},
                     "dorrik: --seed needs a whole number from 0 up, got '18446744073709551616'"},
        BadArguments{"SeedWithText", {"--seed", "12abc"}, "dorrik: --seed needs a whole number from 0 up, got '12abc'"},
        BadArguments{"SceneEmpty", {"--scene", ""}, "dorrik: --scene needs a scene name"},
        BadArguments{"SecondsNegative", {"--seconds", "-0.5"},
                     "dorrik: --seconds needs a number of seconds from 0 up, got '-0.5'"},
        BadArguments{"SecondsInfinite", {"--seconds", "inf"},
                     "dorrik: --seconds needs a number of seconds from 0 up, got 'inf'"},
        BadArguments{"SecondsNotANumber", {"--seconds", "nan"},
                     "dorrik: --seconds needs a number of seconds from 0 up, got 'nan'"},
        BadArguments{"ScreenshotMissing", {"--screenshot"}, "dorrik: --screenshot needs a file name"},
        BadArguments{"PlayersTwo", {"--players", "2"}, "dorrik: --players must be 3, 4 or 5, got '2'"},
        BadArguments{"PlayersSix", {"--players", "6"}, "dorrik: --players must be 3, 4 or 5, got '6'"},
        BadArguments{"PlayersWord", {"--players", "four"}, "dorrik: --players must be 3, 4 or 5, got 'four'"},
        BadArguments{"MatchesZero", {"--matches", "0"}, "dorrik: --matches needs a whole number from 1 up, got '0'"},
        BadArguments{"MatchesTooBig", {"--matches", "99999999999"},
                     "dorrik: --matches needs a whole number from 1 up, got '99999999999'"},
        BadArguments{"TranscriptEmpty", {"--transcript", ""}, "dorrik: --transcript needs a file name"},
        BadArguments{"LevelZero", {"--level", "0"}, "dorrik: --level needs a level from 1 to 10, got '0'"},
        BadArguments{"LevelEleven", {"--level", "11"}, "dorrik: --level needs a level from 1 to 10, got '11'"},
        BadArguments{"LevelWithMatches", {"--level", "1", "--matches", "2"},
                     "dorrik: --level opens its own table; it goes with neither --matches nor --scene"},
        BadArguments{"LaterBadValueAfterGoodOnes", {"--headless", "--seed", "3", "--players", "7"},
                     "dorrik: --players must be 3, 4 or 5, got '7'"}),
    casenames::ByName{});

TEST(OptionParser, ReadsEveryOptionAndMatchesImplyHeadlessAutoplay) {
    std::string error;
    const auto o = app::ParseOptions({"--data-dir", "d", "--seed", "18446744073709551615", "--scene", "MainMenu",
                                      "--seconds", "2.5", "--screenshot", "s.png", "--players", "5", "--matches",
                                      "3", "--transcript", "t.jsonl", "--verbose"},
                                     &error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(o->seed, 18446744073709551615ULL);
    EXPECT_EQ(o->scene, "MainMenu");
    EXPECT_EQ(o->seconds, 2.5);
    EXPECT_EQ(o->screenshot, "s.png");
    EXPECT_EQ(o->players, 5);
    EXPECT_EQ(o->matches, 3);
    EXPECT_EQ(o->transcript, "t.jsonl");
    EXPECT_TRUE(o->verbose);
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->autoplay);
}

/// What the built game prints and returns for one command line.
struct Exit {
    int status = -1;
    std::string output;
};

Exit RunGame(const std::string& args) {
    Exit e;
    const std::string command = std::string(DORRIK_EXECUTABLE) + " " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return e;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        e.output += buffer;
    }
    const int raw = ::pclose(pipe);
    e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return e;
}

TEST(CommandLine, BadValueExitsWithTwoAfterOneLineAndTheUsage) {
    const Exit e = RunGame("--players 9");
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.output.substr(0, e.output.find('\n')), "dorrik: --players must be 3, 4 or 5, got '9'");
    EXPECT_NE(e.output.find("usage: dorrik"), std::string::npos);
}

TEST(CommandLine, ALockedLevelIsRefusedAndAnOpenOneIsPlayedToItsResult) {
    const std::string folder = ::testing::TempDir() + "dk_level_cli_" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    const Exit locked = RunGame("--headless --data-dir " + folder + " --level 2");
    EXPECT_EQ(locked.status, 2);
    EXPECT_EQ(locked.output, "dorrik: level 2 is locked; levels 1 to 1 are open\n");
    const Exit played = RunGame("--headless --autoplay --seed 2 --data-dir " + folder + " --level 1");
    EXPECT_EQ(played.status, 0);
    EXPECT_NE(played.output.find("{\"level\":1,\"ended\":true,\"passed\":"), std::string::npos) << played.output;
    std::filesystem::remove_all(folder);
}

TEST(CommandLine, ContinueWithoutAnInterruptedMatchExitsWithTwoAfterOneLine) {
    const std::string dir = ::testing::TempDir() + "dk_continue_none_" + std::to_string(::getpid());
    const Exit e = RunGame("--continue --headless --autoplay --data-dir " + dir);
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.output, "dorrik: there is no interrupted match to continue\n");
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, HelpPrintsTheUsageAndSucceeds) {
    const Exit e = RunGame("--help");
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.output.rfind("usage: dorrik", 0), 0U);
}

}  // namespace
