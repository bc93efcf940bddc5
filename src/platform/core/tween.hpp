#pragma once

#include "platform/core/object.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

enum class Ease { Linear, OutQuad, InOutQuad, OutCubic, OutBack };

/// The easing used when none is chosen.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
[[nodiscard]] float Evaluate(Ease ease, float t) noexcept;

class TweenSystem;

/// Handle of a running tween; chain settings on it right after creating the tween.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenSystem* system, std::uint64_t id) noexcept : m_system(system), m_id(id) {}
    TweenHandle& OnComplete(std::function<void()> done);
    TweenHandle& SetEase(Ease ease);
    /// Steps with real frame time, ignoring the time scale (for menus shown while paused).
    TweenHandle& SetUnscaled(bool unscaled = true);
    TweenHandle& SetDelay(float seconds);
    void Kill();
    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] std::uint64_t id() const noexcept { return m_id; }

private:
    TweenSystem* m_system = nullptr;
    std::uint64_t m_id = 0;
};

/// Value animation of scene objects. Tweens step with the game time they are given
/// (frozen at time scale 0 unless unscaled) and stop silently when their target is destroyed.
class TweenSystem final {
public:
    /// Animates the anchored position to `to`; with `snapping` each step is rounded to whole units.
    TweenHandle AnchorPos(GameObject& target, Vec2 to, float duration, bool snapping = false);
    /// Animates the local rotation about z to `degrees` the shortest way round.
    TweenHandle LocalRotateZ(GameObject& target, float degrees, float duration);
    /// Animates the local rotation by exactly `byDegrees` (several turns allowed).
    TweenHandle LocalRotateBy(GameObject& target, float byDegrees, float duration);
    TweenHandle Scale(GameObject& target, Vec2 to, float duration);
    /// Animates a float through a setter, alive as long as `lifetime` is.
    TweenHandle Value(Object& lifetime, float from, float to, float duration, std::function<void(float)> set);
    /// Kills every tween on the target (its values stay where they are).
    void KillAll(const Object& target);

    void Step(float scaledDelta, float unscaledDelta);
    [[nodiscard]] std::size_t ActiveCount() const noexcept;
    /// Seconds (scaled time) until the earliest tween ends; +inf when none.
    [[nodiscard]] double NextEndIn() const noexcept;
    /// Real seconds until a tween moves anything: 0 while one runs (or starts on the next
    /// step), the time to the earliest delayed start otherwise, +inf when none waits.
    /// Scaled tweens wait forever at time scale 0.
    [[nodiscard]] double RealSecondsUntilChange(float timeScale) const noexcept;
    /// Whether a tween finished during the last step.
    [[nodiscard]] bool Finished() const noexcept { return m_finishedSome; }

private:
    friend class TweenHandle;
    struct Tween {
        std::uint64_t id = 0;
        Ref<Object> target;
        std::function<void(float)> apply;  // eased progress in [0, 1] (or beyond for OutBack)
        std::function<void()> onComplete;
        float duration = 0.0f;
        float elapsed = 0.0f;
        float delay = 0.0f;
        Ease ease = kDefaultEase;
        bool unscaled = false;
        bool killed = false;
        bool started = false;
        std::function<void()> begin;  // captures the start value when the tween starts
    };
    Tween* FindTween(std::uint64_t id);
    TweenHandle Add(Object& target, float duration, std::function<void()> begin, std::function<void(float)> apply);

    std::vector<Tween> m_tweens;
    std::uint64_t m_nextId = 1;
    bool m_finishedSome = false;
};

}  // namespace platform
