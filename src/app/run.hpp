#pragma once

#include "app/options.hpp"
#include "simulator/match_runner.hpp"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class World;
}

namespace app {

/// Runs the game as the options say; returns the process exit status.
int Run(const Options& options);

/// Game seconds of the frame just run, as `--seconds` counts them: real seconds while the game
/// is paused (a time scale of 0, or the level mode's near stop), so that a run always ends.
[[nodiscard]] double FrameGameSeconds(const platform::World& world);

/// The run of whole matches that `--matches` and its companions ask for.
[[nodiscard]] RunRequest MatchRequest(const Options& options);

/// The game in its window, one frame per `Frame` call. The desktop loop calls `Frame` and
/// then `WaitForNextFrame` until `Frame` says the game is over; the browser calls `Frame`
/// from the page's frame callback instead, since a page must never block.
class WindowGame final {
public:
    /// Sets the game up as `options` say (data folder, seed, scenes, the first scene) and opens
    /// its window. Returns null when it cannot start, with the message printed and `*status`
    /// set to the exit status. The options must not ask for a headless run or matches.
    static std::unique_ptr<WindowGame> Start(const Options& options, int* status);
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    /// One frame: events, the built-in drivers, the world's frame, drawing, presenting. False
    /// once the game is to end (the window was closed, the game quit or `--seconds` ran out);
    /// call `Finish` then. With the benchmark's fixed step (DORRIK_FIXED_STEP), further world
    /// frames of 1/60 s run until `catchUpSeconds` of real time have gone, and only the last
    /// is drawn: a page cannot run frames as fast as the CPU allows outside its frame callback.
    bool Frame(double catchUpSeconds = 0.0);
    /// Waits until the next frame is due (the desktop loop, between two frames).
    void WaitForNextFrame();
    /// Writes what the options asked for at the end (screenshot, bench report), closes the
    /// sound device and returns the exit status.
    int Finish();

    [[nodiscard]] platform::World& world();
    /// The smallest font the last frame drew, in device-independent points (+inf: none).
    [[nodiscard]] float SmallestTextPoints() const;
    /// The last frame's texts drawn beyond their rectangle (a known screen only).
    [[nodiscard]] const std::vector<std::string>& OverflowingTexts() const;

    struct State;

private:
    explicit WindowGame(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace app
