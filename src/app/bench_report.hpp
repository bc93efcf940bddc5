#pragma once

#include <string>
#include <vector>

namespace app {

/// Measurements for the benchmark, switched on by the environment (never by players):
/// DORRIK_BENCH names the report file (JSON: the first presented frame and the CPU time of
/// every frame); DORRIK_LAUNCH_NS is the launcher's wall clock in ns at process start.
class BenchReport final {
public:
    BenchReport();
    [[nodiscard]] bool Enabled() const noexcept { return !m_path.empty(); }
    /// Call just before a frame's work starts, then `FrameDone` after it was presented.
    void FrameStart() noexcept;
    void FrameDone();
    /// Notes that the match ended (for the memory run).
    void SetMatchEnded(bool ended) noexcept { m_matchEnded = ended; }
    /// Writes the report; does nothing when disabled.
    void Write() const;

    /// DORRIK_FIXED_STEP: the window advances 1/60 s of game time per frame and never waits.
    [[nodiscard]] static bool FixedStep() noexcept;
    /// DORRIK_EXIT_AFTER_MATCH: leave once the match result is on screen.
    [[nodiscard]] static bool ExitAfterMatch() noexcept;

private:
    std::string m_path;
    std::vector<double> m_frameCpuMs;
    double m_frameStart = 0.0;
    double m_firstPresentMs = -1.0;
    bool m_matchEnded = false;
};

}  // namespace app
