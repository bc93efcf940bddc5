#pragma once

#include "platform/core/world.hpp"

#include <functional>
#include <string>

namespace platform {

/// The headless clock: steps a world on a fixed frame time, with no window and no sound.
/// Tests drive it directly (step frames, run for a while, run until a condition, press the
/// pointer, the back key, type). With idle skipping the clock jumps straight to the next
/// moment something is due, after giving every change one ordinary frame.
class Harness final {
public:
    explicit Harness(World& world, float frameSeconds = 1.0f / 60.0f);

    void Step(int frames = 1);
    /// Runs frames for `seconds` of real time at the frame time (game seconds at time scale 1).
    void RunFor(double seconds);
    /// Runs until `condition` holds after a frame, at most `maxSeconds` of real time; returns
    /// whether it held.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds);

    /// Presses the primary pointer at a canvas point: down on one frame, up on the next.
    void Press(Vec2 point);
    /// A quick tap: the pointer goes down and up within one frame.
    void Tap(Vec2 point);
    /// Presses the centre of an object.
    void Click(const GameObject& object);
    /// Pointer down only (held until `Release`).
    void PointerDown(Vec2 point);
    void Release();
    void PressBack();
    /// A quick press of the back key: down and up within one frame.
    void TapBack();
    /// Presses a key of the keyboard play for one frame (Enter with `enter`).
    void PressKey(Key key, bool shift = false);
    void PressEnter();
    void Type(const std::string& text);

    void SetSkipIdle(bool skip) noexcept;
    [[nodiscard]] float frameSeconds() const noexcept { return m_frameSeconds; }
    [[nodiscard]] World& world() noexcept { return m_world; }
    /// Real seconds simulated so far.
    [[nodiscard]] double elapsed() const noexcept { return m_elapsed; }

private:
    float NextFrameTime(double limit) const;
    void StepWithin(double limit);
    World& m_world;
    float m_frameSeconds;
    double m_elapsed = 0.0;
    bool m_skipIdle = false;
};

}  // namespace platform
