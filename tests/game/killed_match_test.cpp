// A match whose game is killed (SIGKILL) again and again at chosen moments, during the saves
// and while its result is paid too, and continued with `--continue` each time: every continued part starts at a trick the
// uninterrupted match reached (the last one kept before the kill, or the one before it when
// the kill cut its save short), follows the rules from there, and is that match's very play;
// in the end the profile and the statistics are those of the uninterrupted match (the entry and
// the prize, each once). And a table's start and a result's payment killed at each of their file
// operations in turn (the system call tracer kills the game as it enters that call): whatever
// each kill leaves, the next start ends with the entry and the prize each once, or nothing of the
// match at all.

#include "rules/table_state.hpp"
#include "support/case_names.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kStartCoins = 2000;
constexpr int kEntryFee = 50;
constexpr const char* kKept = "MatchInProgress.json";

std::vector<std::string> GameArgs(const fs::path& dir, std::vector<std::string> more) {
    std::vector<std::string> args = {DORRIK_EXECUTABLE, "--headless", "--autoplay", "--seconds", "900",
                                     "--data-dir", dir.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

/// Starts the game; its standard output is thrown away, its errors go to `errors`.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& errors) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(null, 1);
        ::dup2(err, 2);
        std::vector<char*> argv;
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        if (args.front().find("strace") != std::string::npos) {
            // The leak check cannot run in a traced process (it would end the run with status 1).
            const char* asan = std::getenv("ASAN_OPTIONS");
            ::setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
        }
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

/// One run of the game, its transcript read line by line through a pipe as it is written.
struct GameRun {
    std::vector<Json> events;  ///< every event the process wrote before it ended or died
    bool killed = false;
    int status = -1;
};

/// Whether the kept match in `dir` holds `key`: "result" for an ended match's result waiting
/// to be paid.
bool KeptHolds(const fs::path& dir, const std::string& key) {
    std::ifstream in(dir / kKept);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str().find('"' + key + '"') != std::string::npos;
}

/// Runs the game with `--transcript` on a pipe and kills it (SIGKILL) as soon as it has written
/// `killAfter` events (never when 0), or, with `killAt`, as soon as the kept match holds that key
/// ("result": while the result is being paid). With
/// `killAt` "save" it is killed at the first write of the kept match begun after those events,
/// its temporary made and not yet renamed: a kill cuts a save short however long the game takes
/// to begin it (under the sanitizers, longer than a kill takes to land). The transcript is
/// written unbuffered, so what is read after the kill is all the process wrote before it died.
GameRun RunGame(std::vector<std::string> args, const fs::path& dir, std::size_t killAfter,
                const std::string& killAt = {}) {
    // Told of every file made or renamed into the data folder: the kept match's writes.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(::inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    const bool atSave = killAt == "save";
    bool armed = false;  // the events are written: the next save is the one to cut short
    const fs::path pipe = dir / "transcript.pipe";
    fs::remove(pipe);
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opened for reading and writing, so neither this end nor a game that never opens it blocks.
    const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    args.push_back("--transcript");
    args.push_back(pipe.string());
    const pid_t pid = Spawn(args, dir / "errors.txt");
    GameRun run;
    std::string pending;
    bool exited = false;
    auto take = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            pending.append(buffer, static_cast<std::size_t>(n));
        }
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            run.events.push_back(Json::parse(pending.substr(0, end)));
            pending.erase(0, end + 1);
            if (!run.killed && killAfter > 0 && run.events.size() == killAfter) {
                if (atSave) {
                    armed = true;
                } else {
                    ::kill(pid, SIGKILL);
                    run.killed = true;
                }
            }
        }
    };
    while (!exited) {
        pollfd p[2] = {{fd, POLLIN, 0}, {watch, POLLIN, 0}};
        ::poll(p, 2, 100);
        alignas(inotify_event) char events[4096];
        bool renamed = false;
        bool saving = false;
        for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
            for (std::size_t at = 0; at < static_cast<std::size_t>(n);) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                renamed = renamed || (e->mask & IN_MOVED_TO) != 0;
                saving = saving || ((e->mask & IN_CREATE) != 0 && e->len > 0 &&
                                    std::string(e->name).rfind(std::string(kKept) + ".tmp-", 0) == 0);
                at += sizeof(inotify_event) + e->len;
            }
        }
        if (!run.killed && ((atSave && armed && saving) ||
                            (!atSave && !killAt.empty() && renamed && KeptHolds(dir, killAt)))) {
            ::kill(pid, SIGKILL);
            run.killed = true;
        }
        take();
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            run.status = ExitStatus(status);
            // Killed by its tracer at a chosen file operation (`AtFileOperation`).
            run.killed = run.killed || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
    }
    take();  // what it wrote just before it ended
    ::close(fd);
    ::close(watch);
    fs::remove(pipe);
    EXPECT_TRUE(pending.empty()) << "a transcript line cut short: " << pending;
    return run;
}

Json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return in ? Json::parse(in) : Json();
}

int Coins(const fs::path& dir) {
    const Json save = ReadJson(dir / "SaveFile.json");
    return save.is_null() ? kStartCoins : save["UserCoins"].get<int>();  // nothing saved yet
}

/// What the match leaves in the profile and the statistics.
std::string Profile(const fs::path& dir) {
    const Json save = ReadJson(dir / "SaveFile.json");
    if (save.is_null()) {
        return "no profile";
    }
    Json out = {{"coins", save["UserCoins"]}, {"played", save["GamePlayed"]}, {"won", save["gameWon"]},
                {"lost", save["gameLoses"]}, {"statistics", ReadJson(dir / "Statistics.json")}};
    return out.dump();
}

/// Whether a write of the kept match was cut short (its temporary file left behind).
bool SaveCutShort(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind(std::string(kKept) + ".tmp-", 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string Untimed(Json e) {
    e.erase("t");
    return e.dump();
}

rules::CardId Id(const Json& text) { return rules::IdOf(*rules::ParseCard(text.get<std::string>())); }

/// The table as a text that two equal tables share.
std::string Describe(const rules::TableState& s) {
    std::ostringstream out;
    for (int seat = 0; seat < s.Seats(); ++seat) {
        out << "hand" << seat << ':';
        for (const rules::CardId id : s.Hand(seat)) {
            out << int(id) << ',';
        }
        out << " picked" << seat << ':';
        for (const rules::CardId id : s.PickedUp(seat)) {
            out << int(id) << ',';
        }
    }
    out << " discarded:" << s.Discarded().Count() << " out:";
    for (const int seat : s.Finished().Seats()) {
        out << seat << ',';
    }
    out << " lead:" << s.ToPlay() << " first:" << s.FirstTrick();
    return out.str();
}

/// The table of a `resume` event, checked card by card: every card once.
std::optional<rules::TableState> Resumed(const Json& resume) {
    EXPECT_EQ(resume["ev"], "resume");
    rules::TableState::Setup setup;
    setup.seats = resume["players"].get<int>();
    rules::CardSet all;
    int count = 0;
    for (int s = 0; s < setup.seats; ++s) {
        for (const Json& c : resume["hands"][static_cast<std::size_t>(s)]) {
            setup.hands[static_cast<std::size_t>(s)].Add(Id(c));
            all.Add(Id(c));
            ++count;
        }
        for (const Json& c : resume["pickedUp"][static_cast<std::size_t>(s)]) {
            setup.pickedUp[static_cast<std::size_t>(s)].Add(Id(c));
        }
    }
    for (const Json& c : resume["discarded"]) {
        all.Add(Id(c));
        ++count;
    }
    EXPECT_EQ(count, rules::kDeckSize) << "every card once, in a hand or discarded";
    EXPECT_EQ(all, rules::CardSet::All());
    for (const Json& seat : resume["finished"]) {
        setup.finished.Append(seat.get<int>());
    }
    setup.firstTrick = resume["firstTrick"].get<bool>();
    setup.toPlay = resume["toPlay"].get<int>();
    return rules::TableState::FromSetup(setup);
}

/// Plays `events` in the rules core from `state`: every card laid by the player to play and
/// allowed, every pickup and discard where the rules have one, and the result as they have it.
void CheckAgainstTheRules(rules::TableState state, const std::vector<Json>& events) {
    rules::PlayOutcome last;
    for (const Json& e : events) {
        if (e["ev"] == "play") {
            const rules::CardId card = Id(e["card"]);
            EXPECT_EQ(e["seat"].get<int>(), state.ToPlay());
            ASSERT_TRUE(state.Legal().Contains(card)) << e.dump();
            last = state.Play(card);
        } else if (e["ev"] == "pickup") {
            EXPECT_EQ(last.kind, rules::PlayOutcome::Kind::Cut);
            EXPECT_EQ(e["seat"].get<int>(), last.taker);
        } else if (e["ev"] == "discard") {
            EXPECT_EQ(last.kind, rules::PlayOutcome::Kind::Discard);
        } else if (e["ev"] == "result") {
            EXPECT_TRUE(state.Over());
            EXPECT_EQ(e["dorrik"].get<int>(), state.Result().dorrik);
            EXPECT_EQ(e["winners"][0].get<int>(), state.Result().winner1);
        }
    }
}

/// The table of a `deal` event.
std::optional<rules::TableState> DealtTable(const Json& deal, int players) {
    std::vector<rules::CardSet> hands(static_cast<std::size_t>(players));
    for (int s = 0; s < players; ++s) {
        for (const Json& c : deal["hands"][static_cast<std::size_t>(s)]) {
            hands[static_cast<std::size_t>(s)].Add(Id(c));
        }
    }
    return rules::TableState::Dealt(hands);
}

/// The uninterrupted match of one seed: its events, and the table at each point a match is
/// kept (after the deal and after each trick with its leavings).
struct Reference {
    std::vector<std::string> events;   ///< untimed
    std::vector<std::size_t> kept;     ///< event index a continued match goes on from
    std::vector<std::string> tables;   ///< the table there, as `Describe` gives it
    std::string profile;
};

Reference Uninterrupted(const fs::path& dir, int players, int seed) {
    Reference ref;
    const GameRun run = RunGame(GameArgs(dir, {"--scene", "GamePlay_", "--players", std::to_string(players), "--seed",
                                           std::to_string(seed)}),
                            dir, 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(fs::exists(dir / kKept)) << "the ended match leaves nothing to continue";
    ref.profile = Profile(dir);
    std::optional<rules::TableState> state;
    for (std::size_t i = 0; i < run.events.size(); ++i) {
        const Json& e = run.events[i];
        ref.events.push_back(Untimed(e));
        if (e["ev"] == "deal") {
            state = DealtTable(e, players);
        } else if (e["ev"] == "play" && state) {
            state->Play(Id(e["card"]));
        }
        const bool trickDone = e["ev"] == "deal" || e["ev"] == "pickup" || e["ev"] == "discard" || e["ev"] == "out";
        const bool next = i + 1 < run.events.size() && run.events[i + 1]["ev"] == "out";
        if (trickDone && !next && state && !state->Over()) {
            if (e["ev"] == "out" && !ref.kept.empty() && ref.kept.back() == i) {
                ref.kept.pop_back();  // the leaving check closes the trick
                ref.tables.pop_back();
            }
            ref.kept.push_back(i + 1);
            ref.tables.push_back(Describe(*state));
        }
    }
    EXPECT_NE(ref.events.back().find("\"result\""), std::string::npos);
    return ref;
}

/// A whole number of a file read with `ReadJson` by its JSON pointer; 0 when the file or the member is missing.
int Count(const Json& doc, const std::string& pointer) {
    const Json::json_pointer at(pointer);
    return doc.is_object() && doc.contains(at) && doc.at(at).is_number_integer() ? doc.at(at).get<int>() : 0;
}

/// The path of the system call tracer, which kills the game at a chosen file operation.
std::string Tracer() {
    for (const char* path : {"/usr/bin/strace", "/bin/strace", "/usr/local/bin/strace"}) {
        if (fs::exists(path)) {
            return path;
        }
    }
    ADD_FAILURE() << "strace is needed to kill the game at its file operations (tools/install-deps.sh --tests)";
    return "strace";
}

/// `args` run under the tracer, the game killed (SIGKILL) as it enters its `n`th `call` (fsync:
/// every atomic write syncs its file before the rename and its folder after it; unlink: a
/// removal), before the call runs.
std::vector<std::string> AtFileOperation(const std::string& call, int n, std::vector<std::string> args) {
    std::vector<std::string> traced = {Tracer(), "-f", "-qq", "-o", "/dev/null", "-e",
                                       "trace=" + call, "-e", "inject=" + call + ":signal=KILL:when=" + std::to_string(n)};
    traced.insert(traced.end(), args.begin(), args.end());
    return traced;
}

/// Where the file operations of one match fall: the syncs of its start (from the first up to the
/// one that keeps the first table after the deal) and of its result's payment (from the one
/// before the result is kept to the last), and how many removals it makes.
struct FileOperations {
    int firstPaymentSync = 0;  ///< the sync of the result's temporary, before it replaces the last table
    int syncs = 0;
    int removals = 0;
};

FileOperations CountFileOperations(const fs::path& dir, const fs::path& trace, int players, int seed) {
    std::vector<std::string> args = {Tracer(), "-f", "-qq", "-y", "-o", trace.string(), "-e",
                                     "trace=fsync,unlink"};
    const std::vector<std::string> game =
        GameArgs(dir, {"--scene", "GamePlay_", "--players", std::to_string(players), "--seed", std::to_string(seed)});
    args.insert(args.end(), game.begin(), game.end());
    EXPECT_EQ(RunGame(args, dir, 0).status, 0);
    FileOperations ops;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find("fsync(") != std::string::npos) {
            ++ops.syncs;
            if (line.find(std::string(kKept) + ".tmp-") != std::string::npos) {
                ops.firstPaymentSync = ops.syncs;  // the last write of the kept match: its result
            }
        } else if (line.find("unlink(") != std::string::npos) {
            ++ops.removals;
        }
    }
    return ops;
}

/// The folder a kill left, checked by the next start: `--continue` either plays the match on and
/// ends it as the uninterrupted one did (its own draws when it had not dealt) or finds nothing to
/// continue; either way the profile and the statistics then hold the entry and the prize each
/// once with the match counted once, or nothing of the match at all: never a free match, a
/// second prize or an entry lost.
void CheckTheNextStart(const fs::path& dir, const Reference& ref) {
    const Json kept = ReadJson(dir / kKept);
    const GameRun rest = RunGame(GameArgs(dir, {"--continue"}), dir, 0);
    EXPECT_FALSE(fs::exists(dir / kKept)) << "nothing is left to continue";
    const Json save = ReadJson(dir / "SaveFile.json");
    const Json statistics = ReadJson(dir / "Statistics.json");
    const int matches = Count(statistics, "/all/matches");
    if (rest.status == 2) {
        EXPECT_TRUE(rest.events.empty());
        const bool neither = Coins(dir) == kStartCoins && Count(save, "/GamePlayed") == 0 && matches == 0 &&
                             Count(statistics, "/coins/lost") == 0;
        EXPECT_TRUE(neither || Profile(dir) == ref.profile)
            << "with nothing to continue, the match is paid once or not at all: " << Profile(dir);
        return;
    }
    ASSERT_EQ(rest.status, 0);
    ASSERT_FALSE(rest.events.empty());
    ASSERT_EQ(rest.events.back()["ev"], "result");
    if (rest.events.front()["ev"] == "resume") {
        EXPECT_EQ(Profile(dir), ref.profile) << "the entry and the prize, each once; the match counted once";
        return;
    }
    // Dealt again from its own draws: its own result, paid once on the entry taken once.
    const Json& result = rest.events.back();
    const bool won = std::find(result["winners"].begin(), result["winners"].end(), 0) != result["winners"].end();
    const int prize = won ? Count(kept, "/prize") : 0;
    EXPECT_EQ(Coins(dir), kStartCoins - kEntryFee + prize);
    EXPECT_EQ(Count(save, "/GamePlayed"), 1);
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(Count(statistics, "/coins/lost"), kEntryFee);
    EXPECT_EQ(Count(statistics, "/coins/won"), prize);
}

/// A table's start or a result's payment, killed at each of its file operations in turn.
struct FileOperationCase {
    std::string name;
    int players = 4;
    int seed = 0;
    bool payment = false;  ///< the result's payment, else the table's start
};

void PrintTo(const FileOperationCase& c, std::ostream* os) { *os << c.name; }

class KilledAtAFileOperation : public ::testing::TestWithParam<FileOperationCase> {};

/// What the kill left for the next start to find.
enum class Left { Nothing, TableBeforeItsEntry, TableBeingDealt, Table, Result };

Left WhatIsKept(const fs::path& dir) {
    const Json kept = ReadJson(dir / kKept);
    if (kept.is_null()) {
        return Left::Nothing;
    }
    if (kept.contains("result")) {
        return Left::Result;
    }
    if (kept.contains("dealing")) {
        return Coins(dir) == kStartCoins ? Left::TableBeforeItsEntry : Left::TableBeingDealt;
    }
    return Left::Table;
}

TEST_P(KilledAtAFileOperation, EveryKillLeavesTheEntryAndThePrizeOnceOrNothing) {
    const FileOperationCase& c = GetParam();
    const testsupport::ScratchFolder root("fileops");
    const fs::path refDir = root / "reference";
    fs::create_directories(refDir);
    const Reference ref = Uninterrupted(refDir, c.players, c.seed);
    const std::vector<std::string> table = {"--scene", "GamePlay_", "--players", std::to_string(c.players), "--seed",
                                            std::to_string(c.seed)};
    std::vector<std::pair<std::string, int>> kills;  // (call, n)
    if (c.payment) {
        const fs::path countDir = root / "count";
        fs::create_directories(countDir);
        const FileOperations ops = CountFileOperations(countDir, root / "trace.txt", c.players, c.seed);
        ASSERT_GT(ops.firstPaymentSync, 0);
        ASSERT_GE(ops.removals, 1);
        for (int n = ops.firstPaymentSync; n <= ops.syncs; ++n) {
            kills.emplace_back("fsync", n);
        }
        for (int n = 1; n <= ops.removals; ++n) {
            kills.emplace_back("unlink", n);
        }
    } else {
        // The start's syncs, up to the first table kept after the deal (found as it goes).
        for (int n = 1; n <= 64; ++n) {
            kills.emplace_back("fsync", n);
        }
    }
    std::map<Left, int> seen;
    std::size_t done = 0;
    for (const auto& [call, n] : kills) {
        ++done;
        SCOPED_TRACE("killed at " + call + " " + std::to_string(n));
        const fs::path dir = root / (call + std::to_string(n));
        fs::create_directories(dir);
        const GameRun run = RunGame(AtFileOperation(call, n, GameArgs(dir, table)), dir, 0);
        ASSERT_TRUE(run.killed) << "the match made fewer file operations than counted";
        const Left left = WhatIsKept(dir);
        ++seen[left];
        CheckTheNextStart(dir, ref);
        if (!c.payment && left == Left::Table) {
            break;  // the table is kept after its deal: the start is over
        }
        fs::remove_all(dir);
    }
    std::printf("[ file operations ] %zu kills: %d left nothing kept, %d a table before its entry, %d a table being "
                "dealt, %d a table, %d a result\n",
                done, seen[Left::Nothing], seen[Left::TableBeforeItsEntry], seen[Left::TableBeingDealt],
                seen[Left::Table], seen[Left::Result]);
    if (c.payment) {
        EXPECT_GT(seen[Left::Table], 0) << "killed before the result was kept";
        EXPECT_GT(seen[Left::Result], 0) << "killed while the result was being paid";
    } else {
        EXPECT_GT(seen[Left::Nothing], 0) << "killed before the table was kept";
        EXPECT_GT(seen[Left::TableBeforeItsEntry], 0) << "killed between the kept table and its entry";
        EXPECT_GT(seen[Left::TableBeingDealt], 0) << "killed after the entry, while the cards were dealt";
        EXPECT_EQ(seen[Left::Table], 1) << "the start ends with the table kept after its deal";
    }
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledAtAFileOperation,
                         ::testing::Values(FileOperationCase{"a four seat table's start", 4, 401, false},
                                           FileOperationCase{"a three seat table's start", 3, 301, false},
                                           FileOperationCase{"a four seat result's payment", 4, 401, true},
                                           FileOperationCase{"a five seat result's payment", 5, 501, true}),
                         casenames::ByName{});

/// The syncs of a table's start at which a kill leaves the table being dealt with its entry taken.
std::vector<int> DealingSyncs(const fs::path& dir, int players, int seed) {
    std::vector<int> syncs;
    for (int n = 1; n <= 64; ++n) {
        fs::create_directories(dir);
        RunGame(AtFileOperation("fsync", n,
                                GameArgs(dir, {"--scene", "GamePlay_", "--players", std::to_string(players), "--seed",
                                               std::to_string(seed)})),
                dir, 0);
        const Left left = WhatIsKept(dir);
        fs::remove_all(dir);
        if (left == Left::TableBeingDealt) {
            syncs.push_back(n);
        } else if (left == Left::Table) {
            break;
        }
    }
    return syncs;
}

/// A mode of the game that starts a new match, or may (the menu).
struct ModeCase {
    std::string name;
    std::vector<std::string> args;  ///< after the data folder
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class PendingResult : public ::testing::TestWithParam<ModeCase> {};

/// Runs the game with `args` on the data folder `dir` to its end; its exit status.
int RunTo(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {DORRIK_EXECUTABLE, "--data-dir", dir.string()});
    const pid_t pid = Spawn(args, dir / "errors.txt");
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ExitStatus(status);
}

TEST_P(PendingResult, IsPaidBeforeTheNextMatchWhateverTheModeStarts) {
    const testsupport::ScratchFolder root("pending");
    const std::vector<std::string> table = {"--scene", "GamePlay_", "--players", "4", "--seed", "401"};
    const fs::path countDir = root / "count";
    fs::create_directories(countDir);
    const FileOperations ops = CountFileOperations(countDir, root / "trace.txt", 4, 401);
    ASSERT_GT(ops.firstPaymentSync, 0);
    // The match killed once its result is kept (its folder synced after the rename), before a
    // coin of it is paid; and the same match played through, its result paid.
    const fs::path killed = root / "killed";
    fs::create_directories(killed);
    ASSERT_TRUE(RunGame(AtFileOperation("fsync", ops.firstPaymentSync + 1, GameArgs(killed, table)), killed, 0).killed);
    ASSERT_EQ(WhatIsKept(killed), Left::Result);
    const fs::path paid = root / "paid";
    fs::create_directories(paid);
    const Reference ref = Uninterrupted(paid, 4, 401);
    ASSERT_NE(Profile(killed), ref.profile) << "the kill left the result unpaid";

    EXPECT_EQ(RunTo(killed, GetParam().args), RunTo(paid, GetParam().args));
    EXPECT_FALSE(fs::exists(killed / kKept) && WhatIsKept(killed) == Left::Result) << "the result was paid and went";
    EXPECT_EQ(Profile(killed), Profile(paid)) << "the result paid once, before the new match, as if it had been at once";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PendingResult,
    ::testing::Values(
        ModeCase{"a table opened on its own", {"--headless", "--autoplay", "--scene", "GamePlay_", "--seed", "7", "--seconds", "20"}},
        ModeCase{"a level", {"--headless", "--autoplay", "--level", "1", "--seed", "7", "--seconds", "20"}},
        ModeCase{"a run of matches", {"--matches", "2", "--jobs", "2", "--seed", "7"}},
        ModeCase{"the menu", {"--headless", "--scene", "MainMenu", "--seconds", "2"}},
        ModeCase{"the menu in a window", {"--scene", "MainMenu", "--seconds", "2"}}),
    casenames::ByName{});

/// Figures of the whole test, printed at its end.
struct Figures {
    int kills = 0;
    int keptBefore = 0;      ///< kills before the table kept anything
    int whileDealing = 0;    ///< kills between the entry and the deal
    int beforeTheEntry = 0;  ///< kills after the table was kept, before its entry reached the profile
    int duringSave = 0;      ///< kills that cut a write of the kept match short
    int atTrickEnd = 0;      ///< kills aimed at the end of a trick, as its save begins
    int lostATrick = 0;      ///< continued a trick earlier than the last one played
    int afterTheEnd = 0;     ///< kills once the match had ended
    int duringTheResult = 0; ///< kills while the ended match's result was being paid
    int continued = 0;
    int chains = 0;
    int longestChain = 0;
};

/// The event to kill a run at: anywhere up to the result, or (every other time) right at the
/// end of a trick, where its save begins.
std::size_t KillPoint(std::mt19937& rng, const std::vector<std::string>& events, std::size_t from) {
    std::vector<std::size_t> trickEnds;
    for (std::size_t i = from; i < events.size(); ++i) {
        if (events[i].find("\"ev\":\"discard\"") != std::string::npos ||
            events[i].find("\"ev\":\"pickup\"") != std::string::npos ||
            events[i].find("\"ev\":\"out\"") != std::string::npos) {
            trickEnds.push_back(i);
        }
    }
    if (!trickEnds.empty() && rng() % 2 == 0) {
        return trickEnds[rng() % trickEnds.size()] - from + 1;
    }
    return std::uniform_int_distribution<std::size_t>(1, events.size() - from)(rng);
}

/// One table of the random kill chains: its seats and seed (the chains of each run at once).
struct ChainCase {
    std::string name;
    int players = 4;
    int seed = 0;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class KilledMatch : public ::testing::TestWithParam<ChainCase> {};

TEST_P(KilledMatch, ContinuedAfterEveryKillItEndsAsTheUninterruptedMatchDoes) {
    const testsupport::ScratchFolder root("killed");
    const int players = GetParam().players;
    const int seed = GetParam().seed;
    std::mt19937 rng(0xC0FFEEu ^ static_cast<unsigned>(seed));
    Figures f;
    {
        const fs::path refDir = root / ("ref_" + std::to_string(seed));
        fs::create_directories(refDir);
        const Reference ref = Uninterrupted(refDir, players, seed);
        ASSERT_GE(ref.kept.size(), 2u);
        const std::vector<int> dealingSyncs = DealingSyncs(root / "probe", players, seed);
        ASSERT_FALSE(dealingSyncs.empty());
        for (int chain = 0; chain < 8; ++chain) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", chain " + std::to_string(chain));
            const fs::path dir = root / (std::to_string(seed) + "_" + std::to_string(chain));
            fs::create_directories(dir);
            ++f.chains;
            // `at`: the reference event the running part began at (0: the match's own start);
            // `reached`: the reference event the part before it had reached when it was killed.
            std::size_t at = 0;
            std::size_t reached = 0;
            std::vector<std::string> args = GameArgs(dir, {"--scene", "GamePlay_", "--players", std::to_string(players),
                                                           "--seed", std::to_string(seed)});
            int parts = 0;
            bool toTheEnd = false;
            for (;;) {
                ++parts;
                const bool continuing = parts > 1;
                // Where a continued part should begin: the last table kept before the kill.
                const auto last = std::upper_bound(ref.kept.begin(), ref.kept.end(), reached);
                const std::size_t lastKept = continuing && last != ref.kept.begin() ? *(last - 1) : 0;
                // The first part and most continued ones are killed; one in three runs on.
                const bool kill = !continuing || (parts < 6 && rng() % 3 != 0);
                const std::size_t skip = continuing ? 1 : 0;  // the resume event
                // One kill in five waits for the result being paid (and the second chain's first).
                const bool dealtAtFirst = !continuing && chain == 1;
                const bool atResult = kill && !dealtAtFirst && (rng() % 5 == 0 || (!continuing && chain == 2));
                // One first part in eight is killed while its cards are dealt (and the first
                // chain's), at a file operation of the start that leaves the table so.
                const bool dealing = !continuing && !atResult && (dealtAtFirst || rng() % 8 == 0);
                const std::vector<std::string> runArgs =
                    dealing ? AtFileOperation("fsync", dealingSyncs[rng() % dealingSyncs.size()], args) : args;
                const std::size_t killAfter =
                    kill && !atResult && !dealing ? KillPoint(rng, ref.events, lastKept) + skip : 0;
                // One kill at an event in three waits for the save that follows it to be under way
                // (and the third chain's first).
                const bool atSave = killAfter > 0 && (rng() % 3 == 0 || (!continuing && chain == 3));
                const GameRun run =
                    RunGame(runArgs, dir, killAfter, atResult ? "result" : atSave ? "save" : "");
                std::vector<Json> played = run.events;
                if (continuing) {
                    // A continued part starts with the table it was put back at: one the match
                    // reached, the last kept before the kill or the one before it.
                    ASSERT_FALSE(played.empty());
                    const std::optional<rules::TableState> resumed = Resumed(played.front());
                    ASSERT_TRUE(resumed.has_value()) << "the resumed table contradicts the rules";
                    const auto it = std::find(ref.tables.begin(), ref.tables.end(), Describe(*resumed));
                    ASSERT_NE(it, ref.tables.end()) << "the continued table is none the match reached";
                    at = ref.kept[static_cast<std::size_t>(it - ref.tables.begin())];
                    ASSERT_NE(last, ref.kept.begin());
                    EXPECT_TRUE(at == lastKept || (last - 1 != ref.kept.begin() && at == *(last - 2)))
                        << "continued at event " << at << "; the last trick kept before the kill ended at "
                        << lastKept;
                    f.lostATrick += at != lastKept ? 1 : 0;
                    ++f.continued;
                    played.erase(played.begin());
                    CheckAgainstTheRules(*resumed, played);
                }
                // What it played is the uninterrupted match's play from where it began.
                ASSERT_LE(at + played.size(), ref.events.size());
                for (std::size_t i = 0; i < played.size(); ++i) {
                    ASSERT_EQ(Untimed(played[i]), ref.events[at + i]) << "event " << at + i;
                }
                reached = at + played.size();
                if (!run.killed) {
                    EXPECT_EQ(run.status, 0);
                    EXPECT_EQ(reached, ref.events.size()) << "it played to the result";
                    toTheEnd = true;
                    break;
                }
                ++f.kills;
                f.atTrickEnd += killAfter > 0 && std::find(ref.kept.begin(), ref.kept.end(), at + killAfter - skip) !=
                                                     ref.kept.end();
                f.duringSave += SaveCutShort(dir) ? 1 : 0;
                const Json kept = ReadJson(dir / kKept);
                if (kept.is_null() || kept.contains("result")) {
                    // Nothing to continue: killed before the table kept anything, while the ended
                    // match's result was being paid (what is missing is paid at this start), or
                    // after the end.
                    const pid_t again = Spawn(GameArgs(dir, {"--continue"}), dir / "errors.txt");
                    int status = 0;
                    ::waitpid(again, &status, 0);
                    EXPECT_EQ(ExitStatus(status), 2) << "--continue without a match to continue";
                    std::ifstream errors(dir / "errors.txt");
                    std::string line;
                    int lines = 0;
                    while (std::getline(errors, line)) {
                        ++lines;
                    }
                    EXPECT_EQ(lines, 1) << "one line says there is none";
                    EXPECT_FALSE(fs::exists(dir / kKept));
                    if (kept.contains("result")) {
                        ++f.duringTheResult;
                        toTheEnd = true;
                    } else if (reached <= ref.kept.front()) {
                        ++f.keptBefore;
                        const int coins = Coins(dir);
                        EXPECT_TRUE(coins == kStartCoins || coins == kStartCoins - kEntryFee) << coins;
                        EXPECT_FALSE(continuing) << "a continued match always has its file until it ends";
                    } else {
                        EXPECT_EQ(reached, ref.events.size()) << "the file went before the match was paid";
                        ++f.afterTheEnd;
                        toTheEnd = true;
                    }
                    break;
                }
                if (kept.contains("dealing") && Coins(dir) == kStartCoins) {
                    // Killed once the table was kept and before its entry reached the profile
                    // (the first events are written before the entry is taken): the next start
                    // refuses the table, so neither the entry nor the match.
                    ++f.beforeTheEntry;
                    const GameRun rest = RunGame(GameArgs(dir, {"--continue"}), dir, 0);
                    EXPECT_EQ(rest.status, 2) << "a table whose entry was never taken is not continued";
                    EXPECT_TRUE(rest.events.empty());
                    EXPECT_EQ(Coins(dir), kStartCoins);
                    EXPECT_EQ(Count(ReadJson(dir / "Statistics.json"), "/all/matches"), 0);
                    EXPECT_EQ(Count(ReadJson(dir / "Statistics.json"), "/coins/lost"), 0);
                    break;
                }
                EXPECT_EQ(Coins(dir), kStartCoins - kEntryFee) << "the entry is paid once, when the table opened";
                if (kept.contains("dealing")) {
                    // Killed between the entry and the deal: continued, the match is dealt
                    // from its own draws, so the same cards, charges nothing again and pays its
                    // own result once.
                    ++f.whileDealing;
                    const fs::path copy = dir.string() + "_copy";
                    fs::copy(dir, copy, fs::copy_options::recursive);
                    fs::remove(copy / "transcript.pipe");
                    const GameRun rest = RunGame(GameArgs(dir, {"--continue"}), dir, 0);
                    EXPECT_EQ(rest.status, 0);
                    ASSERT_GE(rest.events.size(), 3u);
                    EXPECT_EQ(rest.events[0]["ev"], "match");
                    ASSERT_EQ(rest.events[1]["ev"], "deal");
                    // A copy of the folder as the kill left it deals the very same cards.
                    const GameRun again = RunGame(GameArgs(copy, {"--continue"}), copy, 3);
                    ASSERT_GE(again.events.size(), 2u);
                    EXPECT_EQ(Untimed(again.events[1]), Untimed(rest.events[1])) << "dealt from its own draws";
                    const auto dealt = DealtTable(rest.events[1], players);
                    ASSERT_TRUE(dealt.has_value());
                    CheckAgainstTheRules(*dealt, rest.events);
                    const Json& result = rest.events.back();
                    ASSERT_EQ(result["ev"], "result");
                    const bool won = std::find(result["winners"].begin(), result["winners"].end(), 0) !=
                                     result["winners"].end();
                    EXPECT_EQ(Coins(dir), kStartCoins - kEntryFee + (won ? kept["prize"].get<int>() : 0));
                    EXPECT_EQ(ReadJson(dir / "SaveFile.json")["GamePlayed"], 1);
                    const Json statistics = ReadJson(dir / "Statistics.json");
                    EXPECT_EQ(statistics["all"]["matches"], 1);
                    EXPECT_EQ(statistics["coins"]["lost"], kEntryFee);
                    EXPECT_FALSE(fs::exists(dir / kKept));
                    break;
                }
                args = GameArgs(dir, {"--continue"});
            }
            EXPECT_FALSE(fs::exists(dir / kKept));
            if (toTheEnd) {
                EXPECT_EQ(Profile(dir), ref.profile) << "the entry and the prize, each once; the match counted once";
            }
            f.longestChain = std::max(f.longestChain, parts);
        }
    }
    std::printf("[ killed ] %d kills in %d matches (up to %d runs each): %d continued, %d aimed at a trick's end, "
                "%d cut a save short, %d continued a trick before the last one played, %d before the table "
                "kept anything, %d before the entry reached the profile, %d while the cards were dealt, %d while "
                "the result was being paid, %d after the match had ended\n",
                f.kills, f.chains, f.longestChain, f.continued, f.atTrickEnd, f.duringSave, f.lostATrick,
                f.keptBefore, f.beforeTheEntry, f.whileDealing, f.duringTheResult, f.afterTheEnd);
    // Kills aimed at the dealing or at the result are meant to land there; of the others, most
    // land in the middle of the match.
    EXPECT_GT(f.continued, (f.kills - f.whileDealing - f.duringTheResult) / 2)
        << "most kills should land in the middle of a match";
    EXPECT_GT(f.duringSave, 0) << "no kill landed during a save";
    EXPECT_GT(f.duringTheResult, 0) << "no kill landed while a result was paid";
    EXPECT_GT(f.whileDealing, 0) << "no kill landed while the cards were dealt";
}

INSTANTIATE_TEST_SUITE_P(Tables, KilledMatch,
                         ::testing::Values(ChainCase{"three seats", 3, 301}, ChainCase{"four seats", 4, 401},
                                           ChainCase{"five seats", 5, 501}, ChainCase{"four seats again", 4, 402}),
                         casenames::ByName{});

}  // namespace
