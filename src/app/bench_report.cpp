/*
 * Collects per-frame timings in memory and writes them as one JSON object at the end. The
 * constructor enables it by taking the report path from the environment; without a path, the
 * recording calls return at once. The per-frame lists grow together in FrameDone, so one index
 * means the same frame in each of them, and the noted frame numbers are indices into those lists.
 */
#include "app/bench_report.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace app {
namespace {

// Counts only the calling thread's processor time, so sleeping and the work of other threads do
// not show; a frame's start and end must therefore be measured on the same thread.
double ThreadCpuMs() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

double WallMs() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

// Uses the real-time clock because the launcher's stamp comes from another process's wall clock.
// Returns -1 without a stamp, which the callers' fields also use for "not yet known".
double SinceLaunchMs() noexcept {
    const char* launch = std::getenv("DORRIK_LAUNCH_NS");
    if (launch == nullptr) {
        return -1.0;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double nowNs = static_cast<double>(now.tv_sec) * 1.0e9 + static_cast<double>(now.tv_nsec);
    return (nowNs - std::strtod(launch, nullptr)) / 1.0e6;
}

// Only the first character decides: "0" and "01" are off, while "1" and "false" are on.
bool Flag(const char* name) noexcept {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' && value[0] != '0';
}

}  // namespace

BenchReport::BenchReport() {
    if (const char* path = std::getenv("DORRIK_BENCH")) {
        m_path = path;
        // Reserving up front keeps the first 4096 frames free of reallocations that would disturb
        // the timings.
        m_frameCpuMs.reserve(4096);
        m_frameDrawn.reserve(4096);
        m_frameWallMs.reserve(4096);
    }
}

void BenchReport::FrameStart() noexcept {
    if (Enabled()) {
        m_frameStart = ThreadCpuMs();
        m_frameWallStart = WallMs();
    }
}

void BenchReport::FrameDone(bool drawn, bool complete) {
    if (!Enabled()) {
        return;
    }
    m_frameCpuMs.push_back(ThreadCpuMs() - m_frameStart);
    m_frameWallMs.push_back(WallMs() - m_frameWallStart);
    m_frameDrawn.push_back(drawn);
    if (m_firstPresentMs < 0.0) {
        m_firstPresentMs = SinceLaunchMs();
    }
    // A later frame that matched the screen presented nothing new, so it does not count; the very
    // first frame counts even when not drawn.
    if (m_firstCompleteMs < 0.0 && complete && (drawn || m_frameDrawn.size() == 1)) {
        m_firstCompleteMs = SinceLaunchMs();
    }
}

void BenchReport::NoteTrickEnd() {
    if (Enabled()) {
        // The frame under way has not been added yet, so the current size is its index: after 10
        // finished frames this stores 10. NoteTable runs after FrameDone and so subtracts one.
        m_trickEndFrames.push_back(static_cast<long>(m_frameCpuMs.size()));
    }
}

void BenchReport::NoteTable(int seats, bool dealt, bool ended) noexcept {
    if (!Enabled() || m_frameCpuMs.empty()) {
        return;
    }
    const auto frame = static_cast<long>(m_frameCpuMs.size()) - 1;
    if (dealt && m_dealtFrame < 0) {
        m_dealtFrame = frame;
        m_seats = seats;
    }
    if (ended && m_endedFrame < 0) {
        m_endedFrame = frame;
    }
}

void BenchReport::Write() const {
    if (!Enabled()) {
        return;
    }
    std::FILE* out = std::fopen(m_path.c_str(), "w");
    if (out == nullptr) {
        return;
    }
    std::fprintf(out,
                 "{\"first_present_ms\":%.3f,\"first_complete_ms\":%.3f,\"match_ended\":%s,\"seats\":%d,"
                 "\"dealt_frame\":%ld,\"ended_frame\":%ld,\"frame_cpu_ms\":[",
                 m_firstPresentMs, m_firstCompleteMs, m_matchEnded ? "true" : "false", m_seats, m_dealtFrame, m_endedFrame);
    for (std::size_t i = 0; i < m_frameCpuMs.size(); ++i) {
        std::fprintf(out, "%s%.4f", i == 0 ? "" : ",", m_frameCpuMs[i]);
    }
    std::fprintf(out, "],\"frame_drawn\":[");
    for (std::size_t i = 0; i < m_frameDrawn.size(); ++i) {
        std::fprintf(out, "%s%d", i == 0 ? "" : ",", m_frameDrawn[i] ? 1 : 0);
    }
    std::fprintf(out, "],\"frame_wall_ms\":[");
    for (std::size_t i = 0; i < m_frameWallMs.size(); ++i) {
        std::fprintf(out, "%s%.4f", i == 0 ? "" : ",", m_frameWallMs[i]);
    }
    std::fprintf(out, "],\"trick_end_frames\":[");
    for (std::size_t i = 0; i < m_trickEndFrames.size(); ++i) {
        std::fprintf(out, "%s%ld", i == 0 ? "" : ",", m_trickEndFrames[i]);
    }
    std::fprintf(out, "]}\n");
    std::fclose(out);
}

bool BenchReport::FixedStep() noexcept { return Flag("DORRIK_FIXED_STEP"); }
bool BenchReport::ExitAfterMatch() noexcept { return Flag("DORRIK_EXIT_AFTER_MATCH"); }
bool BenchReport::PlayAgain() noexcept { return Flag("DORRIK_PLAY_AGAIN"); }

int BenchReport::HoldAfterTrick() noexcept {
    const char* value = std::getenv("DORRIK_HOLD_AFTER_TRICK");
    if (value == nullptr) {
        return 0;
    }
    char* end = nullptr;
    // "12" gives 12, while "12x", an empty value, "0" and "53" all give 0.
    const long trick = std::strtol(value, &end, 10);
    // Anything but a whole number of tricks in a match's range holds nowhere.
    return end != value && *end == '\0' && trick > 0 && trick <= 52 ? static_cast<int>(trick) : 0;
}

}  // namespace app
