/*
 * Shares a run of matches between child processes and puts their results back into match order.
 * Each child plays every jobs-th match and writes each outcome as one line of JSON to its own
 * pipe. The parent polls the pipes, holds early outcomes in a map and passes them on as soon as
 * the ones before them are in. With one job, or without process support, the same share routine
 * runs directly in the calling process. A single signal flag, set by the handlers and inherited by
 * the children, stops both sides between matches.
 */
#include "simulator/match_workers.hpp"

#include "simulator/transcript.hpp"
#include "platform/services/json_text.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include <csignal>

#if defined(__unix__)
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
// Set only where fork, pipe and poll exist; elsewhere the job count is ignored and the matches run
// one after the other in this process.
#define DORRIK_MATCH_PROCESSES 1
#endif

namespace app {
namespace {

using Json = nlohmann::json;

/// The stop signal caught, 0 while none.
volatile std::sig_atomic_t g_stopSignal = 0;

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Does nothing but store the number, because little else is allowed inside a signal handler; the
// loops look at the flag at points where they can stop cleanly.
extern "C" void NoteStopSignal(int signal) { g_stopSignal = signal; }

/// A folder of the worker's own for the saves the table makes during a match; empty (with
/// `*error` saying why) when none can be made.
std::string MakeScratchFolder(std::string* error) {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) {
        *error = "the folder for temporary files (TMPDIR) cannot be used: " + ec.message();
        return {};
    }
    std::string pattern = (temp / "dorrik-match-XXXXXX").string();
#if defined(DORRIK_MATCH_PROCESSES)
    // mkdtemp replaces the X's inside the string itself, so afterwards the pattern holds the real
    // folder name.
    if (mkdtemp(pattern.data()) != nullptr) {
        return pattern;
    }
    *error = "cannot make a scratch folder in " + temp.string() + ": " + std::strerror(errno);
    return {};
#else
    // Without mkdtemp: a name from the process and the clock, created here.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path folder = temp / ("dorrik-match-" + std::to_string(stamp));
    if (!std::filesystem::create_directories(folder, ec) || ec) {
        *error = "cannot make a scratch folder in " + temp.string() + ": " + ec.message();
        return {};
    }
    return folder.string();
#endif
}

/// Plays matches `first`, `first` + `step`, ... of the plan and hands each outcome to `put`.
void PlayShare(const MatchPlan& plan, int first, int step, const std::function<void(MatchOutcome&&)>& put) {
    // A copy, not a reference: playing a match changes the live profile, and each match has to
    // start from the same state.
    const SaveData base = *SaveData::Instance();
    std::string error;
    const std::string scratch = MakeScratchFolder(&error);
    if (scratch.empty()) {
        return;  // checked before any worker starts (ScratchFoldersUsable); nothing is played
    }
    // What the table saves during a match is read by nobody once it is over: it stays in
    // memory. The totals go to the real data folder from the runner.
    platform::Storage::KeepInMemory(scratch);
    {
        // The recorder lives in an inner block so that it is gone, and detached from the table,
        // before the scratch folder is forgotten.
        MatchRecorder recorder;
        if (plan.transcript) {
            recorder.KeepTranscript();
        }
        // With 3 jobs and 8 matches, worker 1 plays indexes 1, 4 and 7. The flag is read before
        // each match, so a stop never cuts one short here.
        for (int i = first; i < plan.matches && g_stopSignal == 0; i += step) {
            MatchOutcome outcome = PlayPlanned(plan, i, base, recorder, scratch);
            // A match during which the signal came is dropped, even though it was played to its
            // end.
            if (g_stopSignal == 0) {
                put(std::move(outcome));
            }
        }
    }
    platform::Storage::ForgetMemoryFolder(scratch);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

#if defined(__unix__)
namespace {
// The dispositions found by the constructor, in the order of the signal list. They are shared by
// the whole process, so a second live object would overwrite them with this one's handlers.
struct sigaction g_before[std::size(kStopSignals)];
}  // namespace

StopSignals::StopSignals() {
    // Cleared before the handlers go in; clearing it afterwards could lose a signal that had just
    // arrived.
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait for the workers wakes at once
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], &action, &g_before[i]);
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], &g_before[i], nullptr);
    }
}
#else
StopSignals::StopSignals() {
    g_stopSignal = 0;
    for (const int signal : kStopSignals) {
        std::signal(signal, NoteStopSignal);
    }
}

StopSignals::~StopSignals() {
    for (const int signal : kStopSignals) {
        std::signal(signal, SIG_DFL);
    }
}
#endif

int StopSignals::Caught() noexcept { return g_stopSignal; }

// Tries the real thing by making a folder and removing it again, so the caller learns the reason
// before any worker starts.
bool ScratchFoldersUsable(std::string* error) {
    const std::string folder = MakeScratchFolder(error);
    if (folder.empty()) {
        return false;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return true;
}

namespace {

#if defined(DORRIK_MATCH_PROCESSES)

// A pipe may accept only part of a long line, so writing goes on from where it stopped: if 65536
// of 100000 bytes went out, the next call offers the other 34464. An interrupted call is repeated,
// which matters because the stop handlers do not restart system calls.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;         // read end of the worker's report pipe; -1 once closed
    std::string pending; // a report line not yet complete
};

// Worker k gets the share that starts at k with a step of `jobs`. The parent alone calls `take`,
// so the callback needs no locking.
bool PlayInProcesses(const MatchPlan& plan, int jobs, const std::function<void(MatchOutcome&&)>& take,
                     std::string* error) {
    std::fflush(nullptr);  // nothing buffered may be written twice by the children
    std::vector<Worker> workers(static_cast<std::size_t>(jobs));
    for (int k = 0; k < jobs; ++k) {
        int fds[2] = {-1, -1};
        if (pipe(fds) != 0) {
            *error = std::string("could not start the match workers: ") + std::strerror(errno);
            return false;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            *error = std::string("could not start the match workers: ") + std::strerror(errno);
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        if (pid == 0) {
            close(fds[0]);
            // The child inherited the read ends of the workers started before it. Left open, they
            // would keep those pipes with a reader even after the parent had gone.
            for (int j = 0; j < k; ++j) {
                close(workers[static_cast<std::size_t>(j)].fd);
            }
            bool ok = true;
            PlayShare(plan, k, jobs, [&](MatchOutcome&& outcome) {
                // After one failed write nothing more is sent, since a later line could follow a
                // half-written one; the failure shows in the exit status.
                ok = ok && WriteAll(fds[1], OutcomeText(outcome) + '\n');
            });
            close(fds[1]);
            // _exit skips the exit handlers and stream flushing that belong to the parent.
            _exit(ok ? 0 : 1);
        }
        // The parent must drop its copy of the write end. Otherwise the pipe would never report
        // its end, and children started later would inherit it too.
        close(fds[1]);
        workers[static_cast<std::size_t>(k)].pid = pid;
        workers[static_cast<std::size_t>(k)].fd = fds[0];
    }

    std::map<int, MatchOutcome> waiting;  // by match index, until the ones before it are in
    int next = 0;
    bool broken = false;
    bool told = false;  // the workers were told to stop
    std::vector<pollfd> polls;
    for (;;) {
        // The children share the handlers, so SIGTERM sets their flag and they finish their
        // current match. It is sent once; afterwards the loop only drains the pipes until they
        // close.
        if (g_stopSignal != 0 && !told) {
            // The signal may have come to this process alone: the workers stop too.
            for (const Worker& w : workers) {
                kill(w.pid, SIGTERM);
            }
            told = true;
        }
        polls.clear();
        for (const Worker& w : workers) {
            if (w.fd >= 0) {
                polls.push_back({w.fd, POLLIN, 0});
            }
        }
        // Every pipe has reached its end, which is the normal way out of the loop.
        if (polls.empty()) {
            break;
        }
        // A signal caught just before the wait is seen within a moment.
        if (poll(polls.data(), polls.size(), told ? -1 : 200) < 0) {
            // Going round again, not failing, lets the check at the top notice the signal that
            // broke the wait.
            if (errno == EINTR) {
                continue;
            }
            *error = std::string("lost the match workers: ") + std::strerror(errno);
            broken = true;
            break;
        }
        for (Worker& w : workers) {
            if (w.fd < 0) {
                continue;
            }
            const auto it = std::find_if(polls.begin(), polls.end(), [&w](const pollfd& p) { return p.fd == w.fd; });
            // Any event leads to a read, including a hang-up with no data, which the read then
            // reports as the end.
            if (it == polls.end() || it->revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t n = read(w.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                continue;
            }
            // A read may bring part of a line or several lines. With "A", a line break and "B" in
            // the buffer, A is handled now and B waits for its rest.
            w.pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t start = 0;
            for (std::size_t end = w.pending.find('\n'); end != std::string::npos; end = w.pending.find('\n', start)) {
                MatchOutcome outcome;
                const bool read = OutcomeFromText(w.pending.substr(start, end - start), &outcome);
                const int index = outcome.report.match - 1;
                // Reports number matches from 1, the map from 0. An index below `next` has already
                // been handed over, and one at or beyond the plan's count does not belong to the
                // run.
                if (read && index >= next && index < plan.matches) {
                    waiting.emplace(index, std::move(outcome));
                } else {
                    // The loop keeps reading after a bad line, so the children do not block on a
                    // full pipe.
                    broken = true;
                    *error = "a match worker sent a report that cannot be read";
                }
                start = end + 1;
            }
            // Drops the lines handled and keeps the unfinished tail.
            w.pending.erase(0, start);
        }
        // Hands over the unbroken run that starts at `next`: with 4 and 5 waiting, the arrival of
        // 3 releases all three. The flag is checked before each one because a signal may arrive
        // while `take` runs.
        for (auto it = waiting.find(next); g_stopSignal == 0 && it != waiting.end(); it = waiting.find(next)) {
            take(std::move(it->second));
            waiting.erase(it);
            ++next;
        }
    }
    for (Worker& w : workers) {
        // Still open only when the poll failed; closing it keeps a child from blocking forever on
        // a full pipe while it is waited for.
        if (w.fd >= 0) {
            close(w.fd);
        }
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // The first error is kept, as it is nearest to the cause; the children are still all
        // waited for.
        if (!broken && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            broken = true;
            *error = WIFSIGNALED(status) ? "a match worker stopped on signal " + std::to_string(WTERMSIG(status))
                                         : "a match worker stopped with status " + std::to_string(WEXITSTATUS(status));
        }
    }
    // Catches a worker that left with status 0 but played nothing, for instance because it could
    // not make its scratch folder. After a stop signal such gaps are expected.
    if (!broken && next < plan.matches && g_stopSignal == 0) {
        broken = true;
        *error = "a match worker stopped before it had played its matches";
    }
    return !broken;
}

#endif

Json IntArray(const std::vector<int>& values) { return Json(values); }

}  // namespace

int CoresAvailable() {
#if defined(DORRIK_MATCH_PROCESSES) && defined(CPU_COUNT)
    // The affinity mask counts the cores this process is allowed to use, which can be fewer than
    // the machine has.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return count;
        }
    }
#endif
    const unsigned count = std::thread::hardware_concurrency();
    // The library may answer 0 when it cannot tell.
    return count > 0 ? static_cast<int>(count) : 1;
}

bool PlayInWorkers(const MatchPlan& plan, int jobs, const std::function<void(MatchOutcome&&)>& take,
                   std::string* error) {
#if defined(DORRIK_MATCH_PROCESSES)
    if (jobs > 1) {
        return PlayInProcesses(plan, jobs, take, error);
    }
#endif
    (void)error;
    PlayShare(plan, 0, 1, take);
    return true;
}

// The JSON writer escapes line breaks inside strings, so the transcript's many lines fit in one
// and the reader can split on line breaks. The coins before and after the match are not sent; only
// their difference travels, in the change.
std::string OutcomeText(const MatchOutcome& outcome) {
    const MatchReport& r = outcome.report;
    Json report = {{"match", r.match},
                   {"players", r.players},
                   {"seed", r.seed},
                   {"ended", r.ended},
                   {"game_seconds", r.gameSeconds},
                   {"tricks", r.tricks},
                   {"kroshes", r.kroshes},
                   {"winners", IntArray(r.winners)},
                   {"dorrik", r.dorrik},
                   {"cards_in_hands", IntArray(r.cardsInHands)},
                   {"cards_discarded", r.cardsDiscarded},
                   {"waits", r.waits}};
    const ProfileChange& c = outcome.change;
    Json doc = {{"report", std::move(report)},
                {"change", {c.played, c.won, c.lost, c.coins}},
                {"ms", outcome.decisionMs},
                {"transcript", outcome.transcript}};
    return doc.dump();
}

// A missing key or a wrong type throws inside and becomes false. The outcome may by then be partly
// filled, so it is usable only on true.
bool OutcomeFromText(const std::string& text, MatchOutcome* outcome) {
    try {
        const Json doc = platform::ParseJson<Json>(text);
        if (!doc.is_object()) {
            return false;
        }
        const Json& report = doc.at("report");
        MatchReport& r = outcome->report;
        r.match = report.at("match").get<int>();
        r.players = report.at("players").get<int>();
        r.seed = report.at("seed").get<std::uint64_t>();
        r.ended = report.at("ended").get<bool>();
        r.gameSeconds = report.at("game_seconds").get<double>();
        r.tricks = report.at("tricks").get<int>();
        r.kroshes = report.at("kroshes").get<int>();
        r.winners = report.at("winners").get<std::vector<int>>();
        r.dorrik = report.at("dorrik").get<int>();
        r.cardsInHands = report.at("cards_in_hands").get<std::vector<int>>();
        r.cardsDiscarded = report.at("cards_discarded").get<int>();
        r.waits = report.at("waits").get<std::vector<std::string>>();
        const auto change = doc.at("change").get<std::vector<int>>();
        if (change.size() != 4) {
            return false;
        }
        outcome->change = ProfileChange{change[0], change[1], change[2], change[3]};
        outcome->decisionMs = doc.at("ms").get<std::array<std::vector<double>, bots::kLevelCount>>();
        outcome->transcript = doc.at("transcript").get<std::string>();
        // Match numbers start at 1; a 0 would become index -1 in the parent.
        return r.match >= 1;
    } catch (const Json::exception&) {
        return false;
    }
}

}  // namespace app
