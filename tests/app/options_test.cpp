/*
 * Checks the game's command line on two levels: the parser called directly, and the built game
 * started as a child process. A single table of bad arguments feeds both, so the message the
 * parser returns and the first line the game prints are held to the same text. RunGame gives back
 * exit status and merged output, and Quoted turns an argument list into shell words for it. The
 * remaining tests cover accepted options, what one option implies for another, and refusals that
 * depend on the data folder, for which they use scratch folders.
 */
#include "app/options.hpp"

#include "support/case_names.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

// One row of the table below. `name` becomes part of the test's name, so it must be unique and fit
// for an identifier.
struct BadArguments {
    const char* name;
    std::vector<std::string> args;
    const char* message;  ///< the one line the parser gives
};

// GoogleTest finds this by argument type and prints the arguments in a failure instead of the raw
// bytes of the struct.
void PrintTo(const BadArguments& c, std::ostream* os) {
    for (const std::string& a : c.args) {
        *os << a << ' ';
    }
}

/// What the built game prints and returns for one command line.
struct Exit {
    // Stays -1 when no pipe could be opened or the command did not exit normally, a value that no
    // real exit status has.
    int status = -1;
    std::string output;
};

// `args` goes into a shell line as it stands, so anything with spaces, quotes or empty words has
// to pass through Quoted first. `2>&1` folds the error stream into the output, because popen reads
// standard output only.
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
    // Waits for the command to end and returns a wait status, not the exit code; the macros take
    // the code out of it.
    const int raw = ::pclose(pipe);
    e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return e;
}

/// `args` as words of a shell command line, each in single quotes.
std::string Quoted(const std::vector<std::string>& args) {
    std::string line;
    // The quotes keep an empty argument alive: {"--data-dir", ""} becomes '--data-dir' '', where
    // bare words would lose the second one and test a missing value instead.
    for (const std::string& a : args) {
        line += " '";
        for (const char c : a) {
            // A single quote cannot stand inside single quotes, so it closes them, adds an escaped
            // quote and opens them again: it's becomes 'it'\''s'.
            line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        line += '\'';
    }
    return line;
}

class OptionParserRefuses : public ::testing::TestWithParam<BadArguments> {};

// Calls the parser in this process. No options come back, and `error` holds the row's message
// exactly, without a line break at its end or inside.
TEST_P(OptionParserRefuses, WithOneLineNamingTheOption) {
    std::string error;
    const auto options = app::ParseOptions(GetParam().args, &error);
    EXPECT_FALSE(options.has_value());
    EXPECT_EQ(error, GetParam().message);
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// The same row through the real program. Only the first line is compared, because the usage text
// may follow it; if there is no line break, find gives npos and substr keeps the whole output.
TEST_P(OptionParserRefuses, AndTheGameExitsWithTwoAfterThatLine) {
    const Exit e = RunGame(Quoted(GetParam().args));
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.output.substr(0, e.output.find('\n')), GetParam().message);
}

// Several rows sit just outside a limit. 18446744073709551616 is 2^64, one more than a 64-bit seed
// can hold, so it must be refused and not wrap to 0; 257 jobs, 6 players and level 11 are each one
// past the top. The week that limits --seconds is 7 * 24 * 3600 = 604800. A missing number is
// reported like an empty one, as got ''. Some excluded pairs put --scene first and others last, so
// the refusal has to hold whichever option is read first.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, OptionParserRefuses,
    ::testing::Values(
        BadArguments{"UnknownOption", {"--fast"}, "dorrik: unknown option '--fast'"},
        BadArguments{"BareWord", {"matches"}, "dorrik: unknown option 'matches'"},
        BadArguments{"ContinueWithMatches", {"--continue", "--matches", "2"},
                     "dorrik: --continue opens the interrupted match as it was; it takes no --matches, --scene, --players, --level or --opponents"},
        BadArguments{"ContinueWithAScene", {"--scene", "GamePlay_", "--continue"},
                     "dorrik: --continue opens the interrupted match as it was; it takes no --matches, --scene, --players, --level or --opponents"},
        BadArguments{"ContinueWithPlayers", {"--continue", "--players", "3"},
                     "dorrik: --continue opens the interrupted match as it was; it takes no --matches, --scene, --players, --level or --opponents"},
        BadArguments{"ContinueWithOpponents", {"--continue", "--opponents", "hard"},
                     "dorrik: --continue opens the interrupted match as it was; it takes no --matches, --scene, --players, --level or --opponents"},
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
        BadArguments{"LevelMissing", {"--level"}, "dorrik: --level needs a level from 1 to 10, got ''"},
        BadArguments{"LevelWithAScene", {"--level", "1", "--scene", "MainMenu"},
                     "dorrik: --level opens its own table; it goes with neither --matches nor --scene"},
        BadArguments{"ContinueWithALevel", {"--continue", "--level", "1"},
                     "dorrik: --continue opens the interrupted match as it was; it takes no --matches, --scene, --players, --level or --opponents"},
        BadArguments{"PlayersMissing", {"--players"}, "dorrik: --players must be 3, 4 or 5, got ''"},
        BadArguments{"MatchesWord", {"--matches", "many"}, "dorrik: --matches needs a whole number from 1 up, got 'many'"},
        BadArguments{"ScreenshotEmpty", {"--screenshot", ""}, "dorrik: --screenshot needs a file name"},
        BadArguments{"TranscriptMissing", {"--transcript"}, "dorrik: --transcript needs a file name"},
        BadArguments{"SceneMissing", {"--scene"}, "dorrik: --scene needs a scene name"},
        BadArguments{"OpponentsWithoutLevel", {"--opponents"}, "dorrik: --opponents must be easy, medium or hard, got ''"},
        BadArguments{"OpponentsUnknownLevel", {"--opponents", "brutal"},
                     "dorrik: --opponents must be easy, medium or hard, got 'brutal'"},
        // A word after --autoplay that is not a level is the next option, not a level.
        BadArguments{"AutoplayWithAWordThatIsNoLevel", {"--autoplay", "brutal"},
                     "dorrik: --autoplay plays at easy, medium or hard; 'brutal' is no level"},
        BadArguments{"SecondsBeyondAWeek", {"--seconds", "1e9"}, "dorrik: --seconds goes up to 604800 (a week), got '1e9'"},
        BadArguments{"MatchesWithAScreenshot", {"--matches", "2", "--screenshot", "a.png"},
                     "dorrik: --matches plays without a window or a scene; it takes no --scene or --screenshot"},
        BadArguments{"MatchesWithAScene", {"--scene", "MainMenu", "--matches", "2"},
                     "dorrik: --matches plays without a window or a scene; it takes no --scene or --screenshot"},
        BadArguments{"OnlineWithAScene", {"--online", "new", "--scene", "MainMenu"},
                     "dorrik: --online opens one online table; it takes no --matches, --level, --continue or --scene"},
        BadArguments{"OnlineWithMatches", {"--headless", "--online", "--matches", "2"},
                     "dorrik: --online opens one online table; it takes no --matches, --level, --continue or --scene"},
        // A word after --online that is neither "new" nor a code's form is the next option.
        BadArguments{"OnlineWithAWordThatIsNoCode", {"--headless", "--online", "abc"}, "dorrik: unknown option 'abc'"},
        BadArguments{"ServerNotAnAddress", {"--server", "http://example.org"},
                     "dorrik: --server needs a server address such as ws://127.0.0.1:7345, got 'http://example.org'"},
        BadArguments{"JobsZero", {"--matches", "10", "--jobs", "0"},
                     "dorrik: --jobs needs a whole number from 1 to 256, got '0'"},
        BadArguments{"JobsNotANumber", {"--matches", "10", "--jobs", "many"},
                     "dorrik: --jobs needs a whole number from 1 to 256, got 'many'"},
        BadArguments{"JobsOneTooMany", {"--matches", "10", "--jobs", "257"},
                     "dorrik: --jobs needs a whole number from 1 to 256, got '257'"},
        BadArguments{"JobsTooMany", {"--matches", "10", "--jobs", "100000"},
                     "dorrik: --jobs needs a whole number from 1 to 256, got '100000'"},
        BadArguments{"JobsWithoutMatches", {"--jobs", "2"}, "dorrik: --jobs applies only to --matches"},
        BadArguments{"SpeedMissing", {"--speed"}, "dorrik: --speed must be normal or fast, got ''"},
        BadArguments{"SpeedUnknown", {"--speed", "slow"}, "dorrik: --speed must be normal or fast, got 'slow'"},
        BadArguments{"LaterBadValueAfterGoodOnes", {"--headless", "--seed", "3", "--players", "7"},
                     "dorrik: --players must be 3, 4 or 5, got '7'"}),
    casenames::ByName{});

TEST(OptionParser, ReadsEveryOptionAndMatchesImplyHeadlessAutoplay) {
    std::string error;
    // The seed is 2^64 - 1, the largest 64-bit value and one below the seed the table refuses.
    const auto o = app::ParseOptions({"--data-dir", "d", "--seed", "18446744073709551615", "--seconds", "2.5",
                                      "--players", "5", "--matches", "3", "--transcript", "t.jsonl", "--verbose"},
                                     &error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(o->seed, 18446744073709551615ULL);
    EXPECT_EQ(o->seconds, 2.5);
    EXPECT_EQ(o->players, 5);
    EXPECT_EQ(o->matches, 3);
    EXPECT_EQ(o->transcript, "t.jsonl");
    EXPECT_TRUE(o->verbose);
    // Neither --headless nor --autoplay was given: both follow from --matches.
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->autoplay);
    // A scene and its screenshot go with a single run.
    const auto shot = app::ParseOptions({"--scene", "MainMenu", "--screenshot", "s.png"}, &error);
    ASSERT_TRUE(shot.has_value()) << error;
    EXPECT_EQ(shot->scene, "MainMenu");
    EXPECT_EQ(shot->screenshot, "s.png");
}

TEST(OptionParser, ReadsTheOpponentsLevelAndTheJobsOfAMatchesRun) {
    std::string error;
    // --opponents is accepted by itself, while --jobs below needs --matches beside it, as the
    // JobsWithoutMatches row shows.
    const auto opponents = app::ParseOptions({"--opponents", "hard"}, &error);
    ASSERT_TRUE(opponents.has_value()) << error;
    EXPECT_EQ(opponents->opponents, bots::Level::Hard);
    const auto jobs = app::ParseOptions({"--matches", "10", "--jobs", "3"}, &error);
    ASSERT_TRUE(jobs.has_value()) << error;
    EXPECT_EQ(jobs->jobs, 3);
}

TEST(OptionParser, AutoplayTakesAnOptionalLevelAndIsEasyWhenBare) {
    std::string error;
    // After --autoplay comes another option, not a level, so the parser has to leave --players for
    // its own turn; reading players as 3 proves that it was not swallowed.
    const auto bare = app::ParseOptions({"--autoplay", "--players", "3"}, &error);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->autoplay);
    EXPECT_EQ(bare->autoplayLevel, bots::Level::Easy);
    EXPECT_EQ(bare->players, 3);

    // As the last word there is nothing after --autoplay to look at, and the level is still Easy.
    const auto last = app::ParseOptions({"--autoplay"}, &error);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->autoplayLevel, bots::Level::Easy);

    const auto hard = app::ParseOptions({"--autoplay", "hard", "--opponents", "medium"}, &error);
    ASSERT_TRUE(hard);
    EXPECT_EQ(hard->autoplayLevel, bots::Level::Hard);
    EXPECT_EQ(hard->opponents, bots::Level::Medium);
}

// Adds what the table's tests leave out: the usage text is printed too, after the error line.
TEST(CommandLine, BadValueExitsWithTwoAfterOneLineAndTheUsage) {
    const Exit e = RunGame("--players 9");
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.output.substr(0, e.output.find('\n')), "dorrik: --players must be 3, 4 or 5, got '9'");
    EXPECT_NE(e.output.find("usage: dorrik"), std::string::npos);
}

TEST(CommandLine, ALockedLevelIsRefusedAndAnOpenOneIsPlayedToItsResult) {
    // A new folder holds no progress, so level 1 is the only one open. Both runs share the folder,
    // which also shows that the refused run does not stand in the way of the next.
    const testsupport::ScratchFolder scratch("level-cli");
    const std::string folder = scratch.str();
    const Exit locked = RunGame("--headless --data-dir " + folder + " --level 2");
    EXPECT_EQ(locked.status, 2);
    // The whole output is compared, so this refusal prints no usage text, unlike a bad value.
    EXPECT_EQ(locked.output, "dorrik: level 2 is locked; levels 1 to 1 are open\n");
    const Exit played = RunGame("--headless --autoplay --seed 2 --data-dir " + folder + " --level 1");
    EXPECT_EQ(played.status, 0);
    // The searched text stops at "passed": and leaves the value open: the level has to reach its
    // end, but winning or losing it both count.
    EXPECT_NE(played.output.find("{\"level\":1,\"ended\":true,\"passed\":"), std::string::npos) << played.output;
}

TEST(CommandLine, ContinueWithoutAnInterruptedMatchExitsWithTwoAfterOneLine) {
    const testsupport::ScratchFolder scratch("continue-none");
    // The options are valid together; the refusal comes from the folder, which has no match to go
    // on with.
    const Exit e = RunGame("--continue --headless --autoplay --data-dir " + scratch.str());
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.output, "dorrik: there is no interrupted match to continue\n");
}

TEST(CommandLine, HelpPrintsTheUsageAndSucceeds) {
    const Exit e = RunGame("--help");
    EXPECT_EQ(e.status, 0);
    // rfind from position 0 can match only at the very start, so this asks whether the output
    // begins with the usage text. Otherwise it gives npos.
    EXPECT_EQ(e.output.rfind("usage: dorrik", 0), 0U);
}

}  // namespace
