#pragma once

#include "platform/core/types.hpp"

#include <deque>
#include <functional>
#include <string>

namespace platform {

class World;

/// The screen-fade service: queued steps that cover the screen with a colour over a time,
/// load a scene by name, uncover over a time, or call back. Steps run one after the other
/// on real frame time, so a fade also runs while the game is paused.
class ScreenFade final {
public:
    explicit ScreenFade(World& world) : m_world(world) {}

    ScreenFade& Cover(float seconds, Color color = Color::Black());
    ScreenFade& LoadScene(std::string name);
    ScreenFade& Uncover(float seconds);
    ScreenFade& Then(std::function<void()> call);

    /// Cover, load, uncover: the usual scene change.
    void FadeToScene(std::string name, float seconds, Color color = Color::Black());

    [[nodiscard]] float CoverAlpha() const noexcept { return m_alpha; }
    [[nodiscard]] Color CoverColor() const noexcept { return m_color; }
    [[nodiscard]] bool Busy() const noexcept { return !m_steps.empty(); }
    /// Whether the cover is thick enough to stop touches reaching the scene.
    [[nodiscard]] bool BlocksInput() const noexcept { return m_alpha > 0.01f || !m_steps.empty(); }
    [[nodiscard]] std::size_t QueuedSteps() const noexcept { return m_steps.size(); }

    void Step(float unscaledDelta);

private:
    struct StepData {
        enum class Kind { Cover, Uncover, Load, Call };
        Kind kind = Kind::Cover;
        float seconds = 0.0f;
        Color color;
        std::string scene;
        std::function<void()> call;
        float elapsed = 0.0f;
        float startAlpha = 0.0f;
        bool started = false;
        int loadsAtStart = 0;
    };

    World& m_world;
    std::deque<StepData> m_steps;
    float m_alpha = 0.0f;
    Color m_color = Color::Black();
};

}  // namespace platform
