/*
 * Runs a queue of fade steps, front first: the builder calls append to it and Step advances it. A
 * step records its starting alpha and the scene load count when it first runs, not when it is
 * queued, so it continues from whatever the steps before it left. Time that a fade does not use
 * passes to the next step, while a scene load ends the frame's work and is awaited through the
 * world's load count.
 */
#include "platform/services/screen_fade.hpp"

#include "platform/core/world.hpp"

#include <algorithm>

namespace platform {

ScreenFade& ScreenFade::Cover(float seconds, Color color) {
    StepData s;
    s.kind = StepData::Kind::Cover;
    s.seconds = seconds;
    s.color = color;
    m_steps.push_back(std::move(s));
    return *this;
}

ScreenFade& ScreenFade::LoadScene(std::string name) {
    StepData s;
    s.kind = StepData::Kind::Load;
    s.scene = std::move(name);
    m_steps.push_back(std::move(s));
    return *this;
}

ScreenFade& ScreenFade::Uncover(float seconds) {
    StepData s;
    s.kind = StepData::Kind::Uncover;
    s.seconds = seconds;
    m_steps.push_back(std::move(s));
    return *this;
}

ScreenFade& ScreenFade::Then(std::function<void()> call) {
    StepData s;
    s.kind = StepData::Kind::Call;
    s.call = std::move(call);
    m_steps.push_back(std::move(s));
    return *this;
}

void ScreenFade::FadeToScene(std::string name, float seconds, Color color) {
    Cover(seconds, color).LoadScene(std::move(name)).Uncover(seconds);
}

void ScreenFade::Step(float unscaledDelta) {
    float dt = unscaledDelta;
    // Several steps may finish in one frame; a scene load always ends the frame's work.
    while (!m_steps.empty()) {
        StepData& s = m_steps.front();
        m_world.MarkBusy();
        if (!s.started) {
            s.started = true;
            s.startAlpha = m_alpha;
            s.loadsAtStart = m_world.SceneLoadCount();
            if (s.kind == StepData::Kind::Cover) {
                m_color = s.color;
            }
            if (s.kind == StepData::Kind::Load) {
                if (!m_world.LoadScene(s.scene)) {
                    m_steps.pop_front();  // unknown scene: logged; go on so the screen uncovers
                    continue;
                }
                return;  // done once the load has happened, at the end of this frame
            }
        }
        switch (s.kind) {
            case StepData::Kind::Cover:
            case StepData::Kind::Uncover: {
                const float target = s.kind == StepData::Kind::Cover ? 1.0f : 0.0f;
                // A fade takes only the time it still needs: with dt 0.25 and 0.1 left, 0.1 is
                // used and 0.15 goes to the next step. A length of zero uses none and jumps to the
                // target.
                const float used = std::min(dt, std::max(0.0f, s.seconds - s.elapsed));
                s.elapsed += used;
                dt -= used;
                const float k = s.seconds <= 0.0f ? 1.0f : std::min(1.0f, s.elapsed / s.seconds);
                // Blends from the alpha at the step's start, so an uncover begun at 0.6 stands at
                // 0.3 when half done, with no jump.
                m_alpha = s.startAlpha + (target - s.startAlpha) * k;
                if (k < 1.0f) {
                    return;
                }
                m_steps.pop_front();
                break;
            }
            case StepData::Kind::Load:
                if (m_world.SceneLoadCount() == s.loadsAtStart) {
                    return;
                }
                m_steps.pop_front();
                return;  // the new scene gets a frame before the uncover starts
            case StepData::Kind::Call: {
                // The call is moved out and its step removed before it runs, so the callback sees
                // the queue without itself and may add steps, which this same loop then runs.
                auto call = std::move(s.call);
                m_steps.pop_front();
                if (call) {
                    call();
                }
                break;
            }
        }
    }
}

}  // namespace platform
