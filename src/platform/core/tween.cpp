/*
 * Animates values by calling an `apply` function with eased progress once per step. The factory
 * methods build a pair of closures and pass them to `Add`, where `begin` captures the start value
 * once any delay is over and `apply` writes the value between start and end. Handles hold only an
 * id and look the tween up on each use. Killing merely sets a flag; the entries leave the vector
 * at the end of `Step`, so its loop can go by index while handlers run.
 */
#include "platform/core/tween.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace platform {

float Evaluate(Ease ease, float t) noexcept {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutCubic: return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        // Passes 1 before settling on it: at t = 0.5, u is -0.5 and the result is about 1.09. At t
        // = 0 the terms cancel to 0.
        case Ease::OutBack: {
            const float c1 = 1.70158f;
            const float c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// Replaces any earlier handler. If the tween has already ended and been removed, the call does
// nothing and the handler is dropped.
TweenHandle& TweenHandle::OnComplete(std::function<void()> done) {
    if (m_system != nullptr) {
        if (auto* t = m_system->FindTween(m_id)) {
            t->onComplete = std::move(done);
        }
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (m_system != nullptr) {
        if (auto* t = m_system->FindTween(m_id)) {
            t->ease = ease;
        }
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    if (m_system != nullptr) {
        if (auto* t = m_system->FindTween(m_id)) {
            t->unscaled = unscaled;
        }
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (m_system != nullptr) {
        if (auto* t = m_system->FindTween(m_id)) {
            t->delay = std::max(0.0f, seconds);
        }
    }
    return *this;
}

// The completion handler does not run for a killed tween, and the value stays where the last step
// left it.
void TweenHandle::Kill() {
    if (m_system != nullptr) {
        if (auto* t = m_system->FindTween(m_id)) {
            t->killed = true;
        }
    }
}

bool TweenHandle::IsActive() const {
    if (m_system == nullptr) {
        return false;
    }
    auto* t = m_system->FindTween(m_id);
    return t != nullptr && !t->killed && t->target;
}

// The pointer holds only until the vector grows or is swept, so callers use it at once and do not
// keep it. Ids start at 1, so the 0 of an empty handle matches nothing.
TweenSystem::Tween* TweenSystem::FindTween(std::uint64_t id) {
    for (auto& t : m_tweens) {
        if (t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

TweenHandle TweenSystem::Add(Object& target, float duration, std::function<void()> begin, std::function<void(float)> apply) {
    Tween t;
    t.id = m_nextId++;
    t.target = Ref<Object>(&target);
    t.duration = std::max(0.0f, duration);
    t.begin = std::move(begin);
    t.apply = std::move(apply);
    m_tweens.push_back(std::move(t));
    return TweenHandle(this, m_tweens.back().id);
}

// Both closures share `from`, which `begin` overwrites, so a delayed tween sets off from where the
// object is by then. The raw `obj` pointer relies on `Step` checking the target before it calls
// either closure.
TweenHandle TweenSystem::AnchorPos(GameObject& target, Vec2 to, float duration, bool snapping) {
    auto from = std::make_shared<Vec2>(target.anchoredPosition);
    GameObject* obj = &target;
    return Add(
        target, duration, [obj, from] { *from = obj->anchoredPosition; },
        [obj, from, to, snapping](float k) {
            // The weight is not clamped, unlike in `Lerp`, so an overshooting ease carries
            // through: from 0 to 100 with k = 1.09 gives 109.
            Vec2 v{from->x + (to.x - from->x) * k, from->y + (to.y - from->y) * k};
            if (snapping) {
                v = {std::round(v.x), std::round(v.y)};
            }
            obj->anchoredPosition = v;
        });
}

TweenHandle TweenSystem::LocalRotateZ(GameObject& target, float degrees, float duration) {
    auto from = std::make_shared<float>(target.localRotation);
    auto delta = std::make_shared<float>(0.0f);
    GameObject* obj = &target;
    return Add(
        target, duration,
        [obj, from, delta, degrees] {
            *from = obj->localRotation;
            // Brings the turn into (-180, 180]. From 350 to 10 the remainder is -340, which
            // becomes +20, and the rotation ends at 370, the same angle as 10. An exact half turn
            // goes the positive way.
            float d = std::fmod(degrees - *from, 360.0f);
            if (d > 180.0f) {
                d -= 360.0f;
            } else if (d <= -180.0f) {
                d += 360.0f;
            }
            *delta = d;
        },
        [obj, from, delta](float k) { obj->localRotation = *from + *delta * k; });
}

TweenHandle TweenSystem::LocalRotateBy(GameObject& target, float byDegrees, float duration) {
    auto from = std::make_shared<float>(target.localRotation);
    GameObject* obj = &target;
    return Add(
        target, duration, [obj, from] { *from = obj->localRotation; },
        [obj, from, byDegrees](float k) { obj->localRotation = *from + byDegrees * k; });
}

TweenHandle TweenSystem::Scale(GameObject& target, Vec2 to, float duration) {
    auto from = std::make_shared<Vec2>(target.localScale);
    GameObject* obj = &target;
    return Add(
        target, duration, [obj, from] { *from = obj->localScale; },
        [obj, from, to](float k) { obj->localScale = Vec2{from->x + (to.x - from->x) * k, from->y + (to.y - from->y) * k}; });
}

// Has no `begin`, since the start value is given and not read from an object.
TweenHandle TweenSystem::Value(Object& lifetime, float from, float to, float duration, std::function<void(float)> set) {
    return Add(lifetime, duration, {}, [from, to, set = std::move(set)](float k) { set(from + (to - from) * k); });
}

void TweenSystem::KillAll(const Object& target) {
    for (auto& t : m_tweens) {
        if (t.target.get() == &target) {
            t.killed = true;
        }
    }
}

void TweenSystem::Step(float scaledDelta, float unscaledDelta) {
    m_finishedSome = false;
    // Completion handlers may add tweens: go by index.
    for (std::size_t i = 0; i < m_tweens.size(); ++i) {
        if (m_tweens[i].killed || !m_tweens[i].target) {
            m_tweens[i].killed = true;
            continue;
        }
        float dt = m_tweens[i].unscaled ? unscaledDelta : scaledDelta;
        // Time left over from the delay goes into the animation: with 0.02 s of delay left, a 0.05
        // s step plays 0.03 s.
        if (m_tweens[i].delay > 0.0f) {
            const float used = std::min(dt, m_tweens[i].delay);
            m_tweens[i].delay -= used;
            dt -= used;
            if (m_tweens[i].delay > 0.0f) {
                continue;
            }
        }
        if (!m_tweens[i].started) {
            m_tweens[i].started = true;
            if (m_tweens[i].begin) {
                m_tweens[i].begin();
            }
        }
        m_tweens[i].elapsed += dt;
        const float duration = m_tweens[i].duration;
        // A zero duration is done on its first step past the delay, even when that step is 0 s
        // long.
        const bool done = m_tweens[i].elapsed >= duration;
        const float t = done || duration <= 0.0f ? 1.0f : m_tweens[i].elapsed / duration;
        m_tweens[i].apply(done ? 1.0f : Evaluate(m_tweens[i].ease, t));
        if (done) {
            // Marked before the handler runs, so `IsActive` is already false inside it. The
            // handler is moved to a local because it may add tweens and make the vector
            // reallocate.
            m_tweens[i].killed = true;
            m_finishedSome = true;
            if (auto done_ = std::move(m_tweens[i].onComplete)) {
                done_();
            }
        }
    }
    std::erase_if(m_tweens, [](const Tween& t) { return t.killed; });
}

std::size_t TweenSystem::ActiveCount() const noexcept {
    return static_cast<std::size_t>(std::count_if(m_tweens.begin(), m_tweens.end(), [](const Tween& t) { return !t.killed; }));
}

double TweenSystem::NextEndIn() const noexcept {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& t : m_tweens) {
        if (!t.killed) {
            next = std::min(next, static_cast<double>(t.delay + t.duration - t.elapsed));
        }
    }
    return std::max(0.0, next);
}

// A started tween gives 0 at once. A scaled tween with 1 s of delay left at time scale 0.5 gives 2
// real seconds.
double TweenSystem::RealSecondsUntilChange(float timeScale) const noexcept {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& t : m_tweens) {
        if (t.killed || !t.target) {
            continue;
        }
        if (t.started || t.delay <= 0.0f) {
            return 0.0;
        }
        if (t.unscaled) {
            next = std::min(next, static_cast<double>(t.delay));
        } else if (timeScale > 0.0f) {
            next = std::min(next, static_cast<double>(t.delay) / static_cast<double>(timeScale));
        }
    }
    return next;
}

}  // namespace platform
