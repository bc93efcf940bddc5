/*
 * Drives a world without a window: each input helper writes the world's InputState and then runs
 * at least one frame, so the game has seen the input when the call returns. Every frame passes
 * through StepWithin, which asks NextFrameTime for the length, runs the world and adds that length
 * to the elapsed time. With idle skipping on, a quiet world gets one long frame up to its next due
 * moment instead of many short ones.
 */
#include "platform/headless/harness.hpp"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
constexpr float kLongestSkip = 30.0f;
}

Harness::Harness(World& world, float frameSeconds) : m_world(world), m_frameSeconds(frameSeconds) {}

void Harness::SetSkipIdle(bool skip) noexcept {
    m_skipIdle = skip;
    m_world.SetMaxDeltaTime(skip ? kLongestSkip : 1.0f / 3.0f);
}

float Harness::NextFrameTime(double limit) const {
    // A busy last frame gets an ordinary one next. A time scale of zero or less must leave here
    // too, as it divides below.
    if (!m_skipIdle || m_world.LastFrameWasBusy() || m_world.timeScale() <= 0.0f) {
        return m_frameSeconds;
    }
    // Raised to one frame because std::clamp needs its lower bound not above its upper one.
    limit = std::max(limit, static_cast<double>(m_frameSeconds));
    const double dueIn = m_world.NextDueIn() / static_cast<double>(m_world.timeScale());
    if (!std::isfinite(dueIn)) {
        return m_frameSeconds;
    }
    const double longest = std::min(static_cast<double>(kLongestSkip), limit);
    // With 1/60 s frames, something due in 45 s gives 30 s, and due in 5 s with 2 s left gives 2
    // s.
    return static_cast<float>(std::clamp(dueIn, static_cast<double>(m_frameSeconds), longest));
}

void Harness::StepWithin(double limit) {
    const float dt = NextFrameTime(limit);
    m_world.Frame(dt);
    m_elapsed += dt;
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        StepWithin(kLongestSkip);
    }
}

void Harness::RunFor(double seconds) {
    // The small slack keeps a sum that rounding left just short of the end from costing an extra
    // frame.
    const double end = m_elapsed + seconds - 1e-9;
    while (m_elapsed < end) {
        StepWithin(end - m_elapsed);
    }
}

bool Harness::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    const double end = m_elapsed + maxSeconds;
    while (m_elapsed < end) {
        StepWithin(end - m_elapsed);
        if (condition()) {
            return true;
        }
    }
    // Covers a limit of zero, where no frame ran. After a timeout it tests the condition again
    // with no frame between.
    return condition();
}

void Harness::PointerDown(Vec2 point) {
    InputState& in = m_world.input();
    in.pointer = point;
    in.pointerHeld = true;
    in.pointerDown = true;
    Step();
}

void Harness::Release() {
    InputState& in = m_world.input();
    in.pointerHeld = false;
    in.pointerUp = true;
    Step();
}

void Harness::Press(Vec2 point) {
    PointerDown(point);
    Release();
}

void Harness::Tap(Vec2 point) {
    InputState& in = m_world.input();
    in.pointer = point;
    // Held stays false, so code that polls only the held state misses this tap.
    in.pointerHeld = false;
    in.pointerDown = true;
    in.pointerUp = true;
    Step();
}

void Harness::Click(const GameObject& object) { Press(object.Position()); }

void Harness::PressKey(Key key, bool shift) {
    InputState& in = m_world.input();
    in.PressKey(key);
    in.shiftHeld = shift;
    Step();
    // ClearEdges keeps held keys, so shift is let go by hand.
    in.shiftHeld = false;
}

void Harness::PressEnter() {
    m_world.input().enter = true;
    Step();
}

void Harness::PressBack() {
    InputState& in = m_world.input();
    in.backHeld = true;
    in.backDown = true;
    Step();
    in.backHeld = false;
    Step();
}

void Harness::TapBack() {
    InputState& in = m_world.input();
    in.backHeld = false;
    in.backDown = true;
    Step();
}

void Harness::Type(const std::string& text) {
    m_world.input().typedText = text;
    Step();
}

}  // namespace platform
