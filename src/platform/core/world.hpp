#pragma once

#include "platform/core/fade_input.hpp"
#include "platform/core/input.hpp"
#include "platform/core/object.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TweenSystem;
class ScreenFade;
class Collider2D;
class EventSystem;

/// Builds one scene's objects in the given world.
using SceneBuilder = std::function<void(World&)>;

/// A scene load in the background. Progress climbs to 0.9 and stays there while
/// `allowSceneActivation` is false; once released the scene is activated at the end of a
/// frame and `isDone` turns true.
struct AsyncLoad {
    std::string scene;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

/// The engine: owns every scene object, runs the frame loop and the game clock, loads
/// scenes by name. One frame, in order: input; physics steps (fixed 0.02 s of game time:
/// physics tick, then trigger callbacks); the per-frame tick of every active component in
/// creation order (each new component's `Start` first); due timed sequences and delayed
/// calls; tweens and the screen fade; end-of-frame destruction; a pending scene change.
/// Drawing is the back end's, after the frame.
class World final {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The live world: the most recently created one that still exists (never one that is
    /// gone, whatever order worlds go in).
    [[nodiscard]] static World& Current() noexcept;
    [[nodiscard]] static bool Exists() noexcept;

    // Scene registry (process-wide).
    static void RegisterScene(std::string name, SceneBuilder builder);
    [[nodiscard]] static bool HasScene(std::string_view name);

    // Objects.
    GameObject* Create(std::string name, GameObject* parent = nullptr);
    /// Destroys an object (with its children) or a component at the end of the frame, or
    /// after `delaySeconds` of game time.
    void Destroy(Object* object, float delaySeconds = 0.0f);
    /// Destroys at once: hooks run now, references read empty now, memory goes at the end of the frame.
    void DestroyImmediate(Object* object);
    /// Marks a root object (and so its tree) to survive scene loads.
    void DontDestroyOnLoad(GameObject* object);
    [[nodiscard]] std::vector<GameObject*> Roots() const;
    /// The roots by sorting order (a stable order: among equals, creation order).
    [[nodiscard]] std::vector<GameObject*> RootsInDrawOrder() const;
    /// First active object with that name.
    [[nodiscard]] GameObject* Find(std::string_view name) const;
    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    [[nodiscard]] std::size_t ObjectCount() const noexcept { return m_objects.size() - m_deadObjects; }

    // Scenes.
    /// Loads a scene by name at the end of this frame. Unknown names log an error.
    bool LoadScene(std::string_view name);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
    /// Loads a scene now (for start-up and tests).
    void LoadSceneNow(std::string_view name);
    [[nodiscard]] const std::string& ActiveScene() const noexcept { return m_activeScene; }
    [[nodiscard]] int SceneLoadCount() const noexcept { return m_sceneLoads; }

    // Time.
    [[nodiscard]] float deltaTime() const noexcept { return m_deltaTime; }
    [[nodiscard]] float unscaledDeltaTime() const noexcept { return m_unscaledDeltaTime; }
    [[nodiscard]] double time() const noexcept { return m_time; }
    [[nodiscard]] double unscaledTime() const noexcept { return m_unscaledTime; }
    [[nodiscard]] std::uint64_t frameCount() const noexcept { return m_frame; }
    [[nodiscard]] float timeScale() const noexcept { return m_timeScale; }
    void SetTimeScale(float scale) noexcept { m_timeScale = scale < 0.0f ? 0.0f : scale; }
    [[nodiscard]] Clock clock() const noexcept { return Clock{m_time, m_frame}; }
    static constexpr float kFixedDeltaTime = 0.02f;
    /// Root objects at or above this sorting order are modal (a full-screen advertisement):
    /// while one is active, the back key does not reach the scene below.
    static constexpr int kModalSortingOrder = 32000;
    /// Longest frame time taken as it is (longer frames are cut to it).
    void SetMaxDeltaTime(float seconds) noexcept { m_maxDeltaTime = seconds; }

    // The application's life on the device.
    /// Reports that the application went to the background (true) or came back (false). On
    /// a change, every started, active and enabled component's `OnApplicationPause` runs in
    /// creation order, then the `Lifecycle` listeners; all sound is paused while in the
    /// background. Reporting the state it is already in does nothing. Call between frames
    /// (the back ends call it from their event handling, also while no frame runs).
    void SetInBackground(bool background);
    [[nodiscard]] bool InBackground() const noexcept { return m_inBackground; }

    // The screen.
    /// The canvas the screen shows (see `CanvasFor`): 1920x1080 until a back end tells the
    /// screen's shape. Layouts are made for 1920x1080 at the centre; objects pinned to an edge
    /// (`GameObject::anchor`) and stretched ones follow the canvas' edges.
    [[nodiscard]] Vec2 CanvasSize() const noexcept { return m_canvasSize; }
    void SetCanvasSize(Vec2 size) noexcept;
    /// What the canvas has beyond 1920x1080 (one of the two is 0).
    [[nodiscard]] Vec2 CanvasExtra() const noexcept {
        return {m_canvasSize.x - kCanvasWidth, m_canvasSize.y - kCanvasHeight};
    }
    /// Device-independent points (CSS pixels in a browser, window points on a desktop) per
    /// canvas unit on the screen; 0 while no screen is known (headless).
    [[nodiscard]] float PointsPerUnit() const noexcept { return m_pointsPerUnit; }
    void SetPointsPerUnit(float points) noexcept;
    /// The screen's safe-area insets in device-independent points, and in canvas units (none
    /// while the points per unit are unknown). Pinned objects keep clear of them.
    [[nodiscard]] const Insets& SafeAreaPoints() const noexcept { return m_safeArea; }
    void SetSafeAreaPoints(Insets points) noexcept;
    [[nodiscard]] Insets SafeArea() const noexcept;

    // The frame.
    /// Runs one frame that lasted `realSeconds` of real time.
    void Frame(float realSeconds);
    [[nodiscard]] InputState& input() noexcept { return m_input; }
    [[nodiscard]] TweenSystem& tweens() noexcept { return *m_tweens; }
    [[nodiscard]] ScreenFade& fade() noexcept { return *m_fade; }
    [[nodiscard]] EventSystem& events() noexcept { return *m_events; }

    /// Game seconds until the next timed thing is due (0 when something waits on a frame
    /// or a condition, +inf when nothing is pending). For a clock that skips idle time.
    [[nodiscard]] double NextDueIn() const;
    /// One line per pending sequence and delayed call of a live component: its object, the
    /// component's class and what it waits for. For reports of a run that got stuck.
    [[nodiscard]] std::vector<std::string> DescribeWaits() const;
    /// Whether the last frame changed anything (ran a sequence, a delayed call, a tween,
    /// created or destroyed objects, loaded a scene, or saw input).
    [[nodiscard]] bool LastFrameWasBusy() const noexcept { return m_busy; }
    void MarkBusy() noexcept { m_busyNow = true; }
    /// Called from a per-frame tick that changes what is drawn by itself (a light turning, a
    /// bar filling, dots pulsing), on each frame it does: frames must keep coming for it.
    void MarkAnimating() noexcept { m_animatingNow = true; }
    [[nodiscard]] bool LastFrameAnimated() const noexcept { return m_animating; }
    /// Real seconds, from the end of the last frame, during which nothing in the world changes
    /// unless input arrives: 0 while anything moves (a busy frame gets one more ordinary
    /// frame, an animation, a running tween, the screen fade, physics), else the time to the
    /// next wait, delayed call, delayed destruction or tween start; +inf when nothing waits.
    /// A window may sleep that long instead of running frames: the frame after it may then
    /// last that much longer than the longest frame, so game time keeps up with real time.
    [[nodiscard]] double QuietFor() const;

    /// The number of this world's table of object handles.
    [[nodiscard]] std::uint32_t HandleTableNumber() const noexcept { return m_handles; }

    // Internal, used by components.
    void StartTask(Component& owner, Task task);
    void ScheduleInvoke(Component& target, NamedMethod method, float delaySeconds);
    void CancelInvokes(const Component& target, std::string_view method);
    [[nodiscard]] bool HasInvoke(const Component& target, std::string_view method) const;
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object, bool nowActive);
    void OnEnabledChanged(Component& component);
    void OnTickingChanged(Component& component);

    /// Visits active objects in drawing order (roots by sorting order, then depth first).
    template <class Visit>
    void VisitDrawOrder(Visit&& visit) const;

private:
    struct Invoke {
        Ref<Component> target;
        NamedMethod method;
        double due = 0.0;
        std::uint64_t minFrame = 0;
        bool cancelled = false;
    };
    /// A place in one of the scheduled lists, kept in creation order; `component` is null
    /// once it left (the place goes at the end of the frame, or is taken again on return).
    struct Slot {
        std::uint64_t serial = 0;
        Component* component = nullptr;
    };
    /// Components doing one kind of work, in creation order, walked by index while they
    /// may join and leave: a join before the walk's place moves the place along.
    struct Schedule {
        std::vector<Slot> slots;
        std::size_t cursor = SIZE_MAX;  // the place being walked; SIZE_MAX while no walk runs
        bool hasGaps = false;
        void Join(Component& component);
        void Leave(const Component& component);
        void Compact();
    };
    struct PendingDestroy {
        ObjectId id = 0;
        Object* object = nullptr;
        double due = 0.0;
    };

    void RunInput();
    void RunPhysics();
    void RunTicks();
    void RunSequences();
    void RunEndOfFrame();
    void RunSceneChange();
    void PerformLoad(const std::string& name);
    void DestroyTree(GameObject& object);
    void DestroyComponent(Component& component);
    void ForgetComponent(Component& component);
    void WakeComponent(Component& component);
    void JoinUpdates(Component& component);
    void LeaveUpdates(Component& component);
    void JoinStartedIn(GameObject& object);
    void CompactLists();

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<std::unique_ptr<GameObject>> m_graveyard;
    std::vector<std::unique_ptr<Component>> m_componentGraveyard;
    std::vector<Component*> m_components;  // every component, in creation order (dead ones until the frame's end)
    std::vector<Component*> m_unstarted;   // not started yet, in creation order; nullptr once started
    Schedule m_updates;                    // started, with an `Update`, ticking, last seen active
    Schedule m_sequenced;                  // owners of timed sequences
    std::vector<Component*> m_awakeQueue;  // components created while a scene is built
    std::vector<Collider2D*> m_colliders;  // trigger areas, in creation order; nullptr once destroyed
    std::vector<Component*> m_physicsTicked;  // components with a physics tick; nullptr once destroyed
    std::vector<Invoke> m_invokes;
    std::vector<PendingDestroy> m_pendingDestroys;
    std::unique_ptr<TweenSystem> m_tweens;
    std::unique_ptr<ScreenFade> m_fade;
    std::unique_ptr<EventSystem> m_events;
    InputState m_input;
    Vec2 m_canvasSize{kCanvasWidth, kCanvasHeight};
    Insets m_safeArea;
    float m_pointsPerUnit = 0.0f;
    FadeInput m_fadeInput;
    std::string m_activeScene;
    std::string m_pendingScene;
    std::shared_ptr<AsyncLoad> m_asyncLoad;
    std::uint32_t m_handles = 0;
    double m_time = 0.0;
    double m_unscaledTime = 0.0;
    double m_physicsAccumulator = 0.0;
    float m_deltaTime = 0.0f;
    float m_unscaledDeltaTime = 0.0f;
    float m_timeScale = 1.0f;
    float m_maxDeltaTime = 1.0f / 3.0f;
    std::uint64_t m_frame = 0;
    int m_sceneLoads = 0;
    bool m_inBackground = false;
    bool m_pausedAudioForBackground = false;
    int m_building = 0;
    bool m_busy = true;
    bool m_busyNow = false;
    bool m_animating = false;
    bool m_animatingNow = false;
    // What QuietFor() last told, and after which frame: the allowance of the next frame.
    mutable double m_quietTold = 0.0;
    mutable std::uint64_t m_quietToldFrame = 0;
    std::uint64_t m_nextSerial = 1;
    std::size_t m_deadObjects = 0;        // null places in m_objects until the frame's end
    bool m_hasDeadComponents = false;
    bool m_startsDue = false;             // an unstarted component may have become active
};

namespace detail {
template <class Visit>
void VisitTree(GameObject& o, Visit& visit) {
    if (!o.ActiveSelf() || !o.Alive()) {
        return;
    }
    visit(o);
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        VisitTree(*o.Child(i), visit);
    }
}
}  // namespace detail

template <class Visit>
void World::VisitDrawOrder(Visit&& visit) const {
    for (GameObject* root : RootsInDrawOrder()) {
        detail::VisitTree(*root, visit);
    }
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : m_components) {
        if (c == nullptr || !c->Alive()) {
            continue;
        }
        if (auto* t = c->template As<T>()) {
            if (includeInactive || c->gameObject().ActiveInHierarchy()) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> result;
    for (Component* c : m_components) {
        if (c == nullptr || !c->Alive()) {
            continue;
        }
        if (auto* t = c->template As<T>()) {
            if (includeInactive || c->gameObject().ActiveInHierarchy()) {
                result.push_back(t);
            }
        }
    }
    return result;
}

}  // namespace platform
