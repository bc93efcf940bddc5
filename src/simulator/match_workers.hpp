#pragma once

#include "simulator/match_runner.hpp"

#include <functional>
#include <string>

namespace app {

/// The number of cores this process may run on (at least 1).
[[nodiscard]] int CoresAvailable();

/// Whether a worker can make its scratch folder under TMPDIR; false with `*error` saying why.
[[nodiscard]] bool ScratchFoldersUsable(std::string* error);

/// While one lives, SIGTERM, SIGINT and SIGHUP stop a run of matches instead of ending the
/// process: the run takes no further match, its workers end the match they are playing, remove
/// their scratch folders and leave, and the runner saves and sums up what it has shown. The
/// handlers before it come back when it goes.
class StopSignals final {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    /// The signal that stopped the run, 0 while none has.
    [[nodiscard]] static int Caught() noexcept;
};

/// Plays every match of `plan`, shared out among `jobs` workers (worker k plays matches k,
/// k + jobs, ...; more than one worker runs as child processes), and hands each outcome to
/// `take` in match order, on the calling thread. The workers never write the data folder.
/// Returns false with `error` set when a worker stopped before it had played its matches;
/// the outcomes before the first missing one have been handed over. Once a stop signal is
/// caught (`StopSignals`) no further outcome is handed over and the workers are told to stop.
bool PlayInWorkers(const MatchPlan& plan, int jobs, const std::function<void(MatchOutcome&&)>& take,
                   std::string* error);

/// One outcome as a line of text (no line break inside), and back; for the workers' reports.
[[nodiscard]] std::string OutcomeText(const MatchOutcome& outcome);
[[nodiscard]] bool OutcomeFromText(const std::string& text, MatchOutcome* outcome);

}  // namespace app
