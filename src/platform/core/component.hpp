#pragma once

// Included by object.hpp; include that one.

#include "platform/core/task.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class Collider2D;

/// Behaviour attached to a scene object. Hooks, in the order the engine calls them:
/// `Awake` once, when the component is created on an active object (or when its object
/// first becomes active; for scene builds, after the whole scene is built); `OnEnable`
/// whenever it becomes active and enabled; `Start` once, just before its first `Update`;
/// `FixedUpdate` each physics step; `Update` each frame; `OnDisable`; `OnDestroy`.
/// Hooks must not free objects directly: destruction is deferred by the engine.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    [[nodiscard]] GameObject& gameObject() const noexcept { return *m_owner; }
    [[nodiscard]] World& world() const noexcept;
    [[nodiscard]] bool enabled() const noexcept { return m_enabled; }
    void SetEnabled(bool enabled);
    [[nodiscard]] inline bool isActiveAndEnabled() const noexcept;

    /// Runs once, when the component first comes to life on an active object.
    virtual void Awake() {}
    /// Runs each time the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Runs once, just before the first per-frame tick.
    virtual void Start() {}
    /// The per-frame tick.
    virtual void Update() {}
    /// The physics tick, every 0.02 s of game time.
    virtual void FixedUpdate() {}
    /// Runs when the component stops being active and enabled.
    virtual void OnDisable() {}
    /// Runs once, when the component or its object is destroyed.
    virtual void OnDestroy() {}
    /// Each physics step while another trigger area overlaps one of this object's areas.
    virtual void OnTriggerStay2D(Collider2D& other) { (void)other; }
    /// Runs on started, active and enabled components when the application goes to the
    /// background (`paused` true) or comes back (false); see `World::SetInBackground`. It may
    /// run between frames, while no frame is due for a long time: whatever must be safe
    /// before the system ends a backgrounded game has to be done here, not scheduled.
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    /// The process switch: whether the per-frame tick runs (on by default). A component that
    /// has nothing to do each frame (a view while hidden, a player off its turn) turns it off
    /// and costs the frame nothing until it turns it on again; it takes its place again in
    /// creation order. Classes without an `Update` never take a place at all.
    void SetTicking(bool ticking);
    [[nodiscard]] bool Ticking() const noexcept { return m_ticking; }

    /// Starts a timed sequence owned by this component; it runs at once up to its first wait.
    /// Sequences stop when the object is deactivated or destroyed.
    void StartCoroutine(Task task);
    void StopAllCoroutines() noexcept;
    [[nodiscard]] std::size_t RunningCoroutines() const noexcept { return m_tasks.Count(); }

    /// Calls the method named `method` from `NamedMethods()` after `delaySeconds` of game
    /// time (on a later frame). An unknown name logs a warning and does nothing.
    void Invoke(std::string_view method, float delaySeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    [[nodiscard]] bool IsInvoking(std::string_view method) const;
    /// The class's table of methods callable by name.
    [[nodiscard]] virtual std::span<const NamedMethod> NamedMethods() const { return {}; }

    template <class T>
    [[nodiscard]] T* GetComponent() const noexcept;
    [[nodiscard]] const std::string& tag() const noexcept;

    /// This component as a `T`, or null when it is not one; told by its class's type id, and
    /// for a class that others derive from, by what its class learned the first time it was asked.
    template <class T>
    [[nodiscard]] T* As() noexcept;
    template <class T>
    [[nodiscard]] const T* As() const noexcept {
        return const_cast<Component*>(this)->As<T>();  // NOLINT: the same lookup, read only
    }

private:
    friend class World;
    friend class GameObject;

    GameObject* m_owner = nullptr;
    const void* m_classKey = nullptr;            // its class's type id (set when attached)
    detail::ComponentClass* m_class = nullptr;   // what is known of its class
    TaskRunner m_tasks;
    std::uint64_t m_serial = 0;     // creation order in its world
    bool m_enabled = true;
    bool m_ticking = true;
    bool m_inUpdates = false;       // has a place among the world's updating components
    bool m_inSequences = false;     // has a place among the world's components with sequences
    bool m_awoken = false;
    bool m_started = false;
    bool m_enableNotified = false;
    bool m_hasUpdate = true;        // the class overrides Update (set when attached)
    bool m_hasFixedUpdate = true;   // the class overrides FixedUpdate (set when attached)
};

}  // namespace platform
