// What the game does when a run cannot do what it was asked: a file it cannot write, a data
// folder another game owns, a table the profile cannot pay for. Each is one line on stderr
// and exit status 1, and nothing of the player's is changed.
#include "app/options.hpp"
#include "app/run.hpp"
#include "levelkit/orvex_game_controller.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "state/game_manager.hpp"
#include "platform/services/output_file.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "support/case_names.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchFolder;

// Result of one child run. A status of -1 means that no exit code was obtained, because the pipe
// could not be opened or the process did not exit normally, so it matches none of the statuses the
// tests expect.
struct Exit {
    int status = -1;
    std::vector<std::string> errorLines;  ///< what the game said on stderr, line by line
    std::string out;
};

/// Runs the built game; `args` is appended to the command line as it is.
Exit RunGame(const std::string& args) {
    ScratchFolder capture("stderr");
    const fs::path err = capture / "stderr.txt";
    // The error stream goes to a file because popen hands back one stream only, and that one
    // carries stdout. `args` reaches the shell unquoted on purpose: a case can quote a scene name
    // with a space in it or use a command substitution, and the shell resolves both.
    const std::string command = std::string(DORRIK_EXECUTABLE) + " " + args + " 2>'" + err.string() + "'";
    Exit e;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return e;
    }
    char buffer[512];
    // A line longer than 511 characters arrives in pieces, which the append joins again. Reading
    // to the end before pclose keeps the game from blocking on a full pipe.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        e.out += buffer;
    }
    // pclose waits for the child, so the error file is complete by the time it is opened below.
    // The value is a wait status and not the exit code, hence the macros on the next line.
    const int raw = ::pclose(pipe);
    e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    for (std::string line; std::getline(in, line);) {
        // The game's own messages start with its name; log lines (a missing sound device) do not.
        if (line.rfind("dorrik: ", 0) == 0) {
            e.errorLines.push_back(line);
        }
    }
    return e;
}

/// Makes `folder` the data folder of a saved profile with `coins`, as the game would leave it.
void SaveProfile(const fs::path& folder, int coins) {
    // The data folder and the installed profile are global to the test process. The old folder is
    // remembered here and put back last, after the save has gone to `folder`.
    const std::string before = platform::Storage::DataFolder();
    platform::Storage::SetDataFolder(folder.string());
    SaveData::InstallDefault()->UserCoins = coins;
    // A count other than zero, so that a profile reset to defaults shows up. The unpaid-table test
    // expects 7 again and the stopped-run test expects 7 plus the matches shown, so all three
    // places change together.
    SaveData::Instance()->GamePlayed = 7;
    SaveLoadManager::SaveGame();
    // Puts a fresh profile in place of the one just saved, so the coins do not carry over to later
    // code in this process. It must come after SaveGame, which would otherwise write the defaults.
    SaveData::InstallDefault();
    platform::Storage::SetDataFolder(before);
}

// Parses with exceptions turned off: a missing or damaged file gives a discarded value that holds
// no fields, not a parse error thrown from here.
nlohmann::json SavedProfile(const fs::path& folder) {
    std::ifstream in(folder / SaveLoadManager::kFileName);
    return nlohmann::json::parse(in, nullptr, false);
}

// ---------------------------------------------------------------- files that cannot be written

struct Unwritable {
    const char* name;
    std::string args;  ///< the run, without --data-dir
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class UnwritableOutput : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableOutput, IsOneLineAndExitOne) {
    const ScratchFolder data("data");
    const Exit e = RunGame("--data-dir '" + data.str() + "' " + GetParam().args);
    EXPECT_EQ(e.status, 1);
    // ASSERT and not EXPECT, because the next line indexes the first element and must not be
    // reached with an empty list.
    ASSERT_EQ(e.errorLines.size(), 1u) << (e.errorLines.empty() ? "" : e.errorLines[0]);
    EXPECT_NE(e.errorLines[0].find("could not write"), std::string::npos) << e.errorLines[0];
}

// /dev/full can be opened, but each write to it fails with ENOSPC, so those cases exercise the
// failing write. The missing folder exercises the failing open instead.
INSTANTIATE_TEST_SUITE_P(
    Runs, UnwritableOutput,
    ::testing::Values(Unwritable{"headless screenshot on a full device", "--headless --seconds 0.2 --screenshot /dev/full"},
                      Unwritable{"screenshot into a missing folder",
                                 "--headless --seconds 0.2 --screenshot /nonexistent-folder/shot.png"},
                      Unwritable{"table transcript on a full device",
                                 "--headless --scene GamePlay_ --autoplay --seconds 20 --transcript /dev/full"},
                      Unwritable{"match transcript on a full device", "--matches 1 --jobs 1 --seed 4 --transcript /dev/full"}),
    casenames::ByName{});

// ---------------------------------------------------------------- outputs aimed at the data folder

struct AimedAtData {
    const char* name;
    std::string args;  ///< the run; DATA stands for the data folder
};

void PrintTo(const AimedAtData& c, std::ostream* os) { *os << c.name; }

class OutputInTheDataFolder : public ::testing::TestWithParam<AimedAtData> {};

// The refusal is told apart from a failed write by its status, 2 and not 1. The coins are read
// back from disk afterwards, so a run that printed the refusal but had already truncated the save
// file would still fail here.
TEST_P(OutputInTheDataFolder, IsRefusedAndTheFileStays) {
    const ScratchFolder data("data");
    SaveProfile(data.path(), 1234);
    std::string args = GetParam().args;
    // Replaces every DATA, since the last case has two of them. The search starts again from the
    // front on each pass, so the loop ends only if the folder's own path does not contain DATA in
    // capitals.
    for (std::size_t at; (at = args.find("DATA")) != std::string::npos;) {
        args.replace(at, 4, data.str());
    }
    const Exit e = RunGame("--data-dir '" + data.str() + "' " + args);
    EXPECT_EQ(e.status, 2);
    ASSERT_EQ(e.errorLines.size(), 1u);
    EXPECT_NE(e.errorLines[0].find("is in the data folder"), std::string::npos) << e.errorLines[0];
    EXPECT_EQ(SavedProfile(data.path())["UserCoins"], 1234) << "the profile is as it was";
}

// The last case leaves the data folder and comes back into it, as in /tmp/x/../x/SaveFile.json,
// with the shell working out the folder's name. Comparing the path as text with that of the save
// file would not recognise it.
INSTANTIATE_TEST_SUITE_P(
    Runs, OutputInTheDataFolder,
    ::testing::Values(AimedAtData{"a table transcript over the save file",
                                  "--headless --scene GamePlay_ --autoplay --seconds 1 --transcript DATA/SaveFile.json"},
                      AimedAtData{"a match transcript over the save file",
                                  "--matches 1 --jobs 1 --transcript DATA/SaveFile.json"},
                      AimedAtData{"a screenshot over the save file by another path",
                                  "--headless --seconds 0.2 --screenshot DATA/../$(basename DATA)/SaveFile.json"}),
    casenames::ByName{});

// ---------------------------------------------------------------- a TMPDIR that cannot be used

struct TempCase {
    const char* name;
    std::string tmpdir;  ///< SCRATCH stands for a folder of the test's own
};

void PrintTo(const TempCase& c, std::ostream* os) { *os << c.name; }

class UnusableTemp : public ::testing::TestWithParam<TempCase> {};

// Unlike RunGame, this counts every line on stderr and not only those that start with the game's
// name, so a stray log line fails the test as well.
TEST_P(UnusableTemp, StopsARunOfMatchesWithOneLineAndExitOne) {
    const ScratchFolder data("data");
    const ScratchFolder scratch("tmpdir");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the game starts.
    std::ofstream(scratch / "a-file") << "not a folder";
    std::string tmpdir = GetParam().tmpdir;
    if (const auto at = tmpdir.find("SCRATCH"); at != std::string::npos) {
        tmpdir.replace(at, 7, scratch.str());
    }
    const fs::path err = scratch / "stderr.txt";
    // The assignment in front of the command sets TMPDIR for this one child; the test process
    // keeps its own value.
    const std::string command = "TMPDIR='" + tmpdir + "' " + DORRIK_EXECUTABLE + " --data-dir '" + data.str() +
                                "' --matches 2 --jobs 2 --seed 3 >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    std::ifstream in(err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
    EXPECT_NE(lines[0].find("TMPDIR"), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Runs, UnusableTemp,
                         ::testing::Values(TempCase{"a folder that is missing", "SCRATCH/missing"},
                                           TempCase{"a file in place of the folder", "SCRATCH/a-file"}),
                         casenames::ByName{});

/// One run of the game inside this test process, as `dorrik ARGS` would run.
int RunHere(std::vector<std::string> args) {
    // Runs in this process share the game manager and the profile, so both are reset first;
    // otherwise a run would start from what the previous one left.
    GameManager::ResetForTests();
    SaveData::InstallDefault();
    std::string error;
    const auto options = app::ParseOptions(args, &error);
    EXPECT_TRUE(options) << error;
    return options ? app::Run(*options) : -1;
}

// A run of `--seconds` ends however the game stops its time: the level mode's pause slows it
// almost to a stop rather than stopping it, and a paused level would otherwise never end the run.
TEST(SecondsOfARun, CountGameTimeAndRealTimeWhileTheGameIsPausedOrAlmostStopped) {
    struct Case {
        float scale;
        double counted;  ///< of one 1/60 s frame
    };
    platform::World world;
    platform::Harness harness(world);
    // At scale 0.5 a frame counts as half, 0.5/60 or about 0.0083 s. At 0 and at the paused scale
    // it counts as a full 1/60 s of real time, which is what lets a paused run reach its end.
    for (const Case c : {Case{1.0f, 1.0 / 60.0}, Case{0.5f, 0.5 / 60.0}, Case{0.0f, 1.0 / 60.0},
                         Case{Orvex_GameController::kPausedTimeScale, 1.0 / 60.0}}) {
        SCOPED_TRACE(c.scale);
        world.SetTimeScale(c.scale);
        harness.Step();
        EXPECT_NEAR(app::FrameGameSeconds(world), c.counted, 1e-6);
    }
}

// A disk that fills up part-way: the write that fails is seen, however much went before.
TEST(FullDisk, AScreenshotOrATranscriptCutShortFailsTheRun) {
    const ScratchFolder scratch("full-disk");
    // Lets writes through until 512 bytes are out and then reports a full disk; 0 means no fault.
    // The hook lives in this process, so the runs below go through RunHere: a game started as a
    // child would not see it.
    platform::OutputFile::SetWriteFault([](std::string_view, std::size_t written) { return written >= 512 ? ENOSPC : 0; });
    const fs::path shot = scratch / "shot.png";
    // Each run in this test has a data folder of its own, so none of them starts from a profile
    // that another one saved.
    EXPECT_EQ(RunHere({"--data-dir", (scratch / "a").string(), "--headless", "--seconds", "0.2", "--screenshot",
                       shot.string()}),
              1);
    EXPECT_FALSE(fs::exists(shot)) << "no truncated picture is left";

    const fs::path transcript = scratch / "table.jsonl";
    EXPECT_EQ(RunHere({"--data-dir", (scratch / "b").string(), "--headless", "--scene", "GamePlay_", "--autoplay",
                       "--seconds", "30", "--transcript", transcript.string()}),
              1);
    EXPECT_EQ(RunHere({"--data-dir", (scratch / "c").string(), "--matches", "2", "--jobs", "1", "--transcript",
                       transcript.string()}),
              1);
    // An empty function removes the fault. Without this the run below would fail too, and so would
    // later tests that write through OutputFile in this process.
    platform::OutputFile::SetWriteFault({});

    // The same kind of run to the same path now succeeds, which shows that the fault caused the
    // failures above and not the arguments.
    EXPECT_EQ(RunHere({"--data-dir", (scratch / "d").string(), "--headless", "--seconds", "0.2", "--screenshot",
                       shot.string()}),
              0);
    // More than the 512 bytes the fault let through, so a picture of this size would have been cut
    // short by it.
    EXPECT_GT(fs::file_size(shot), 1000u);
}

// ---------------------------------------------------------------- one game per data folder

/// Holds the data folder's lock as a game that is running would.
class RunningGame {
public:
    explicit RunningGame(const fs::path& folder) {
        fs::create_directories(folder);
        // Creates the lock file if no game has run here yet. O_CLOEXEC matters because a flock
        // lock lasts as long as any copy of the descriptor is open, and the games started by the
        // test would otherwise inherit one.
        m_fd = ::open((folder / platform::Storage::kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // LOCK_NB makes the call fail at once if the lock is already held, where it would
        // otherwise hang the test.
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the only descriptor releases the lock; the lock file itself stays on disk.
    ~RunningGame() { ::close(m_fd); }
    // Two copies would close the same descriptor number twice, and the first close would drop the
    // lock while the other object still seemed to hold it.
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

private:
    int m_fd = -1;
};

TEST(DataFolderInUse, ASecondGameSaysSoInOneLineAndExitsOne) {
    const ScratchFolder data("owned");
    SaveProfile(data.path(), 900);
    // Kept as raw text and not parsed, so that even a rewrite with equal values but different
    // bytes is noticed.
    const std::string kept = [&] {
        std::ifstream in(data / SaveLoadManager::kFileName);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    {
        // The lock is held until the end of this block, so the block's extent decides which runs
        // find the folder in use.
        const RunningGame first(data.path());
        // The window build too: it says the same (in a window of its own when there is a display).
        for (const char* run : {"--headless --seconds 0.2", "--matches 2 --jobs 2", "--seconds 0.2",
                                "--headless --scene GamePlay_ --seconds 2"}) {
            const Exit e = RunGame("--data-dir '" + data.str() + "' " + run);
            EXPECT_EQ(e.status, 1) << run;
            ASSERT_EQ(e.errorLines.size(), 1u) << run;
            EXPECT_EQ(e.errorLines[0], "dorrik: the data folder " + data.str() +
                                           " is in use by another Dorrik Krosh; close it first")
                << run;
        }
        std::ifstream in(data / SaveLoadManager::kFileName);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept) << "the owner's profile is untouched";
    }
    // Must stay outside the block above. RunningGame does not delete its lock file, so this also
    // checks that a leftover file does not count as a running game.
    const Exit after = RunGame("--data-dir '" + data.str() + "' --matches 1 --jobs 1 --seed 2");
    EXPECT_EQ(after.status, 0) << "once the first game has ended the folder is free";
}

// ---------------------------------------------------------------- a table that cannot be paid for

TEST(UnpaidTable, IsNotOpenedAndTheCoinsStay) {
    const ScratchFolder data("unpaid");
    SaveProfile(data.path(), 30);
    // The four runs share one folder, so the coins and the games played must survive each of them
    // in turn, for single tables as well as matches in one or several processes.
    for (const char* run : {"--headless --scene GamePlay_ --seconds 2", "--headless --scene 'GamePlay_ 2' --seconds 2",
                            "--matches 3 --jobs 1", "--matches 3 --jobs 3"}) {
        const Exit e = RunGame("--data-dir '" + data.str() + "' " + run);
        EXPECT_EQ(e.status, 1) << run;
        ASSERT_EQ(e.errorLines.size(), 1u) << run;
        EXPECT_NE(e.errorLines[0].find("entry of 50 coins is more than the 30 coins"), std::string::npos)
            << e.errorLines[0];
        const auto saved = SavedProfile(data.path());
        EXPECT_EQ(saved["UserCoins"], 30) << run;
        EXPECT_EQ(saved["GamePlayed"], 7) << run;
    }
}

TEST(UnpaidTable, ARunOfMatchesStopsWhereTheCoinsRunOut) {
    const ScratchFolder data("run-out");
    SaveProfile(data.path(), 100);
    // The counts expected below belong to this seed and five players: with an entry of 50 the
    // coins go from 100 to 50 to 0, and the third match is refused. A change in how the bots play
    // or the cards are dealt can move them.
    const Exit e = RunGame("--data-dir '" + data.str() + "' --matches 30 --players 5 --seed 11 --jobs 3");
    int played = 0;
    int coins = 100;
    std::istringstream lines(e.out);
    for (std::string line; std::getline(lines, line);) {
        // The summary and the match lines are told apart by their first key. The closing quote in
        // each prefix matters, because "match" alone would also fit "matches".
        if (line.rfind("{\"matches\":", 0) == 0) {
            const auto summary = nlohmann::json::parse(line);
            EXPECT_EQ(summary["stuck"], 0) << "a match not played is not stuck";
            // 30 matches asked for less the 2 played.
            EXPECT_EQ(summary["unplayed"], 28);
        }
        if (line.rfind("{\"match\":", 0) != 0) {
            continue;
        }
        const auto m = nlohmann::json::parse(line);
        EXPECT_GE(m["coins_before"].get<int>(), 50) << line;
        EXPECT_GE(m["coins_after"].get<int>(), 0) << line;
        coins = m["coins_after"].get<int>();
        ++played;
    }
    // The seed's first two matches are lost: the third cannot be paid for.
    EXPECT_EQ(played, 2);
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(SavedProfile(data.path())["UserCoins"], 0);
    EXPECT_EQ(e.status, 1);
    ASSERT_EQ(e.errorLines.size(), 1u);
    EXPECT_NE(e.errorLines[0].find("match 3 is not played"), std::string::npos) << e.errorLines[0];
}

// ---------------------------------------------------------------- a run of matches stopped by a signal

struct StopCase {
    const char* name;
    int signal;
    bool group;  ///< to the whole process group, as a terminal sends Ctrl+C, rather than to the game alone
    // Text and not a number, because it is handed to execl as an argument as it stands.
    const char* jobs = "3";
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StoppedRun : public ::testing::TestWithParam<StopCase> {};

// Starts a run far too long to finish, signals it once the third match is shown, and reads its
// output to the end. The matches printed are then the measure for everything else: the summary,
// the saved profile and the statistics must all agree with them.
TEST_P(StoppedRun, SavesWhatItShowedSumsItUpAndLeavesNoScratchFolder) {
    const ScratchFolder data("stopped");
    const ScratchFolder temp("stopped-tmp");
    const ScratchFolder capture("stopped-stderr");
    SaveProfile(data.path(), 1000000);  // coins for every match the run can play before the signal
    int out[2] = {-1, -1};
    ASSERT_EQ(::pipe(out), 0);
    const fs::path err = capture / "stderr.txt";
    const pid_t pid = ::fork();
    // Both the child and the parent set the process group, so it exists whichever of them runs
    // first; a signal to the group could otherwise find none. The final _exit is reached only if
    // execl fails, and it ends the copy of the test process without running its exit handlers.
    if (pid == 0) {
        ::setpgid(0, 0);  // a group of its own, as a shell's job
        ::dup2(out[1], 1);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(e, 2);
        ::close(out[0]);
        ::setenv("TMPDIR", temp.str().c_str(), 1);
        const std::string folder = data.str();
        const char* jobs = GetParam().jobs;
        ::execl(DORRIK_EXECUTABLE, DORRIK_EXECUTABLE, "--data-dir", folder.c_str(), "--matches", "1000000", "--jobs", jobs,
                "--seed", "5", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::setpgid(pid, pid);
    std::string text;
    int shown = 0;
    bool sent = false;
    char buffer[4096];
    // End of file comes only when every copy of the write end is closed, which is why the parent
    // has closed its own. Reading goes on after the signal, so matches and the summary printed
    // while the run shuts down are collected too.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
        // Searches all the text so far, because the marker may be split between two reads. The
        // comma keeps match 30 from passing for match 3, and `sent` limits the run to one signal.
        // A negative pid addresses the whole group.
        if (!sent && text.find("{\"match\":3,") != std::string::npos) {
            ::kill(GetParam().group ? -pid : pid, GetParam().signal);
            sent = true;
        }
    }
    ::close(out[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    ASSERT_TRUE(sent) << "the run ended before its third match: " << text;
    EXPECT_TRUE(WIFEXITED(raw)) << "the run ends by itself, not by the signal";
    // The shell's convention for a command ended by a signal, followed here by a normal exit: 143
    // for SIGTERM (15), 130 for SIGINT (2) and 129 for SIGHUP (1).
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 128 + GetParam().signal);

    std::istringstream lines(text);
    nlohmann::json last;
    nlohmann::json summary;
    for (std::string line; std::getline(lines, line);) {
        // Parsing throws on bad input, so each line on stdout has to be a complete JSON document,
        // even one printed around the moment of the signal.
        const auto doc = nlohmann::json::parse(line);
        if (doc.contains("match")) {
            EXPECT_EQ(doc["match"], shown + 1) << "the matches shown are a row from the first";
            last = doc;
            ++shown;
        } else {
            summary = doc;
        }
    }
    ASSERT_GE(shown, 3);
    ASSERT_TRUE(summary.is_object()) << "the summary is the last line: " << text;
    EXPECT_EQ(summary["ended"], shown);
    EXPECT_EQ(summary["stuck"], 0);
    // Matches that were under way but never shown count as unplayed: with 5 shown, 999995 are
    // expected.
    EXPECT_EQ(summary["unplayed"], 1000000 - shown);
    // What was shown is what was saved: the profile and the statistics count every match shown.
    const nlohmann::json profile = SavedProfile(data.path());
    EXPECT_EQ(profile["GamePlayed"], 7 + shown);
    // The coins on disk are those after the last match shown, so a match that was finished and
    // saved but not printed would be caught here.
    EXPECT_EQ(profile["UserCoins"], last["coins_after"]);
    std::ifstream statisticsFile(data / "Statistics.json");
    const auto statistics = nlohmann::json::parse(statisticsFile, nullptr, false);
    EXPECT_EQ(statistics["all"]["matches"], shown);
    // This folder was the child's TMPDIR and started out for this test alone, so any entry still
    // in it was left by the run.
    for (const auto& entry : fs::directory_iterator(temp.path())) {
        ADD_FAILURE() << "a worker's scratch folder is left: " << entry.path();
    }
    std::ifstream in(err);
    std::vector<std::string> said;
    for (std::string line; std::getline(in, line);) {
        said.push_back(line);
    }
    ASSERT_EQ(said.size(), 1u) << (said.empty() ? "" : said[0]);
    EXPECT_NE(said[0].find("stopped by signal " + std::to_string(GetParam().signal)), std::string::npos) << said[0];
}

// In the group case, processes the game started that stay in its group get the signal as well,
// while in the others it goes to the game alone. The last case sets jobs to 1 to cover a run
// without parallel jobs.
INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         ::testing::Values(StopCase{"terminate", SIGTERM, false}, StopCase{"interrupt", SIGINT, false},
                                           StopCase{"hang up", SIGHUP, false},
                                           StopCase{"interrupt from the terminal", SIGINT, true},
                                           StopCase{"terminate a run in one process", SIGTERM, false, "1"}),
                         casenames::ByName{});

}  // namespace
