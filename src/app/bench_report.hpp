#pragma once

#include <string>
#include <vector>

namespace app {

/// Measurements for the benchmark, switched on by the environment (never by players):
/// DORRIK_BENCH names the report file (JSON: the first presented frame, the first one
/// presented with every picture made, the CPU time and the wall time of
/// every frame, the frames in which a trick ended, and where the match at the card table stood); DORRIK_LAUNCH_NS is the
/// launcher's wall clock in ns at process start.
class BenchReport final {
public:
    BenchReport();
    [[nodiscard]] bool Enabled() const noexcept { return !m_path.empty(); }
    /// Call just before a frame's work starts (input included), then `FrameDone` once it was
    /// presented (or found the same as the frame on screen) and before any wait for the next
    /// frame; `drawn` tells which, `complete` whether it left out no picture still being made.
    void FrameStart() noexcept;
    void FrameDone(bool drawn = true, bool complete = true);
    /// Where the card table stood after the frame just done: seats in play, whether the cards
    /// have been dealt, whether the match has ended. The report keeps the first frame of each.
    void NoteTable(int seats, bool dealt, bool ended) noexcept;
    /// Notes that a trick ended (and its save was handed over) during the frame under way.
    void NoteTrickEnd();
    /// Notes that the match ended (for the memory run).
    void SetMatchEnded(bool ended) noexcept { m_matchEnded = ended; }
    /// Writes the report; does nothing when disabled.
    void Write() const;

    /// DORRIK_FIXED_STEP: the window advances 1/60 s of game time per frame and never waits.
    [[nodiscard]] static bool FixedStep() noexcept;
    /// DORRIK_EXIT_AFTER_MATCH: leave once the match result is on screen.
    [[nodiscard]] static bool ExitAfterMatch() noexcept;
    /// DORRIK_PLAY_AGAIN: a few seconds after the result is on screen, Play Again is pressed, so
    /// that an autoplayed window plays match after match (the long memory run).
    [[nodiscard]] static bool PlayAgain() noexcept;
    /// DORRIK_HOLD_AFTER_TRICK=N: the table stops once its match has kept trick N (0 or unset:
    /// never), so that a test can act on the page at that trick however fast the frames run.
    [[nodiscard]] static int HoldAfterTrick() noexcept;

private:
    std::string m_path;
    std::vector<double> m_frameCpuMs;
    std::vector<bool> m_frameDrawn;
    std::vector<double> m_frameWallMs;
    std::vector<long> m_trickEndFrames;
    double m_frameStart = 0.0;
    double m_frameWallStart = 0.0;
    double m_firstPresentMs = -1.0;
    double m_firstCompleteMs = -1.0;
    long m_dealtFrame = -1;
    long m_endedFrame = -1;
    int m_seats = 0;
    bool m_matchEnded = false;
};

}  // namespace app
