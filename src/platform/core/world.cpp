/*
 * Owns the scene objects and runs the frame loop that calls their components' hooks. `Frame` goes
 * through input, physics, starts and updates, sequences and delayed calls, tweens, the fade,
 * queued destruction and scene changes, in that order. Destroying something runs its hooks at once
 * but only moves its memory to a graveyard; `CompactLists` cleans the lists and frees it at the
 * end of the frame, so pointers held by a running loop stay readable until then. Per-frame lists
 * are ordered by attach serial and tolerate joins and leaves while being walked. `QuietFor` tells
 * the outer loop how long it may sleep, and the next `Frame` uses that answer to accept a long
 * time step.
 */
#include "platform/core/world.hpp"

#include "platform/services/audio.hpp"
#include "platform/core/lifecycle.hpp"
#include "platform/services/log.hpp"
#include "platform/core/physics2d.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/core/tween.hpp"
#include "platform/widgets/ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include <cxxabi.h>

namespace platform {
namespace {

/// The worlds that exist, oldest first: the current one is the last.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}

// Shared by all worlds. As a function-local static it is built on first use, so scenes can be
// registered during static initialisation whatever the order of the source files.
std::unordered_map<std::string, SceneBuilder>& Registry() {
    static std::unordered_map<std::string, SceneBuilder> registry;
    return registry;
}

constexpr int kMaxPhysicsStepsPerFrame = 8;

bool BySerial(const auto& slot, std::uint64_t serial) { return slot.serial < serial; }
// A load that begins at 0 reaches the 0.9 holding point on its third frame.
constexpr float kAsyncProgressPerFrame = 0.3f;

}  // namespace

// The newest world becomes the current one, and its handle table becomes current with it.
World::World()
    : m_tweens(std::make_unique<TweenSystem>()),
      m_fade(std::make_unique<ScreenFade>(*this)),
      m_events(std::make_unique<EventSystem>(*this)),
      m_handles(detail::TakeHandleTable()) {
    LiveWorlds().push_back(this);
    detail::SetCurrentHandleTable(m_handles);
}

World::~World() {
    // Like quitting: every object is disabled and destroyed with its hooks, so components
    // that registered somewhere (a listener, a receiver) take themselves off again. Hooks
    // may create objects while this runs; a few rounds catch them.
    for (int round = 0; round < 4 && ObjectCount() > 0; ++round) {
        for (GameObject* root : Roots()) {
            DestroyTree(*root);
        }
    }
    // Whatever outlived the four rounds still has its sequences stopped before any object memory
    // goes. Destroyed objects have left null places behind, hence the check.
    for (auto& o : m_objects) {
        for (std::size_t i = 0; o != nullptr && i < o->m_components.size(); ++i) {
            o->m_components[i]->m_tasks.StopAll();
        }
    }
    m_invokes.clear();
    m_objects.clear();
    m_graveyard.clear();
    m_componentGraveyard.clear();
    // The world before this one becomes current again together with its handle table, and only
    // then is this world's table given back.
    std::erase(LiveWorlds(), this);
    detail::SetCurrentHandleTable(LiveWorlds().empty() ? 0 : LiveWorlds().back()->m_handles);
    detail::GiveBackHandleTable(m_handles);
}

World& World::Current() noexcept {
    assert(!LiveWorlds().empty() && "no engine world exists");
    return *LiveWorlds().back();
}

bool World::Exists() noexcept { return !LiveWorlds().empty(); }

void World::RegisterScene(std::string name, SceneBuilder builder) { Registry()[std::move(name)] = std::move(builder); }

bool World::HasScene(std::string_view name) { return Registry().contains(std::string(name)); }

// The list holds owning pointers, so the returned address stays good when the list grows.
// `m_index` lets `DestroyTree` find the object's place without a search and must match it at all
// times.
GameObject* World::Create(std::string name, GameObject* parent) {
    m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* object = m_objects.back().get();
    object->m_index = m_objects.size() - 1;
    if (parent != nullptr) {
        object->SetParent(parent, false);
    }
    MarkBusy();
    return object;
}

// Only queues the request, so the object stays alive until the end of a frame even with no delay.
// The delay counts in game time, and a negative one is treated as 0. Queuing an object twice is
// harmless to the order of hooks, since the later entry finds its id no longer live.
void World::Destroy(Object* object, float delaySeconds) {
    if (object == nullptr || !object->Alive()) {
        return;
    }
    m_pendingDestroys.push_back(PendingDestroy{object->InstanceId(), object, m_time + std::max(0.0f, delaySeconds)});
}

void World::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->Alive()) {
        return;
    }
    MarkBusy();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyTree(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponent(*c);
    }
}

// Runs `OnDisable` only if the component was told it is enabled, and `OnDestroy` only if it had
// its `Awake`. The flag is cleared before the hook, so a nested call from inside it does not
// disable the component twice.
void World::DestroyComponent(Component& c) {
    if (!c.Alive()) {
        return;
    }
    if (c.m_enableNotified) {
        c.m_enableNotified = false;
        c.OnDisable();
    }
    c.m_tasks.StopAll();
    if (c.m_awoken) {
        c.OnDestroy();
    }
    c.MarkDestroyed();
    ForgetComponent(c);
    auto& owned = c.m_owner->m_components;
    for (auto it = owned.begin(); it != owned.end(); ++it) {
        if (it->get() == &c) {
            // The component's memory has to outlast this call, since one of its own methods may be
            // what led here. With a dead owner it simply stays in the owner's list.
            if (c.m_owner->Alive()) {
                m_componentGraveyard.push_back(std::move(*it));
                owned.erase(it);
            }
            break;
        }
    }
}

void World::ForgetComponent(Component& c) {
    // Every list skips the dead and loses them at the frame's end, in one sweep.
    m_hasDeadComponents = true;
    LeaveUpdates(c);
}

// Keeps the slots sorted by serial, so a component that leaves and rejoins gets its old turn back.
// Walking 3, 7, 9 with the cursor on 7, a join of 5 lands at index 1 and the cursor moves to 2,
// still on 7.
void World::Schedule::Join(Component& c) {
    const auto at = std::lower_bound(slots.begin(), slots.end(), c.m_serial, BySerial<Slot>);
    // A slot emptied by `Leave` keeps its serial until the next compaction and is filled again
    // here.
    if (at != slots.end() && at->serial == c.m_serial) {
        at->component = &c;
        return;
    }
    const auto index = static_cast<std::size_t>(at - slots.begin());
    slots.insert(at, Slot{c.m_serial, &c});
    if (cursor != SIZE_MAX && index <= cursor) {
        ++cursor;  // joined before the place being walked: that place moved one along
    }
}

// Empties the slot without erasing it, because erasing would shift the places under a walk in
// progress.
void World::Schedule::Leave(const Component& c) {
    const auto at = std::lower_bound(slots.begin(), slots.end(), c.m_serial, BySerial<Slot>);
    if (at != slots.end() && at->serial == c.m_serial) {
        at->component = nullptr;
        hasGaps = true;
    }
}

void World::Schedule::Compact() {
    if (hasGaps) {
        std::erase_if(slots, [](const Slot& s) { return s.component == nullptr; });
        hasGaps = false;
    }
}

// Callers may ask at any time; the component joins only once it has started, wants ticks and is
// alive. Whether it is active and enabled is left to `RunTicks`, which checks that on each turn.
void World::JoinUpdates(Component& c) {
    if (!c.m_inUpdates && c.m_hasUpdate && c.m_ticking && c.m_started && c.Alive()) {
        c.m_inUpdates = true;
        m_updates.Join(c);
    }
}

void World::LeaveUpdates(Component& c) {
    if (c.m_inUpdates) {
        c.m_inUpdates = false;
        m_updates.Leave(c);
    }
}

void World::JoinStartedIn(GameObject& object) {
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        JoinUpdates(*object.m_components[i]);
    }
    for (GameObject* child : object.m_children) {
        JoinStartedIn(*child);
    }
}

void World::DestroyTree(GameObject& object) {
    if (!object.Alive()) {
        return;
    }
    // Children first; the list can change while hooks run, so take a copy.
    const auto children = object.m_children;
    for (GameObject* child : children) {
        DestroyTree(*child);
    }
    // One full pass of `OnDisable` comes before the first `OnDestroy`, so no component here is
    // torn down while a sibling still counts as enabled. Both passes go by index because a hook
    // may add components.
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        Component& c = *object.m_components[i];
        if (c.Alive() && c.m_enableNotified) {
            c.m_enableNotified = false;
            c.OnDisable();
        }
    }
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        Component& c = *object.m_components[i];
        if (!c.Alive()) {
            continue;
        }
        c.m_tasks.StopAll();
        if (c.m_awoken) {
            c.OnDestroy();
        }
        c.MarkDestroyed();
        ForgetComponent(c);
    }
    m_hasDeadComponents = true;
    object.MarkDestroyed();
    if (object.m_parent != nullptr) {
        std::erase(object.m_parent->m_children, &object);
        object.m_parent = nullptr;
    }
    // Its place in the list of objects empties now and closes at the end of the frame.
    assert(m_objects[object.m_index].get() == &object && "an object's place in the world's list is out of date");
    // The move leaves a null place, so other objects keep their indices until `CompactLists`
    // renumbers them. Loops over `m_objects` must therefore skip nulls.
    m_graveyard.push_back(std::move(m_objects[object.m_index]));
    ++m_deadObjects;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    // The mark goes on the root because `PerformLoad` looks only at roots. Marking a child thus
    // keeps its whole tree.
    GameObject* root = object;
    while (root->Parent() != nullptr) {
        root = root->Parent();
    }
    root->m_survivesLoads = true;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& o : m_objects) {
        if (o != nullptr && o->Alive() && o->Parent() == nullptr) {
            roots.push_back(o.get());
        }
    }
    return roots;
}

// Returns the first match in creation order; an object that is inactive, itself or through a
// parent, is not found.
GameObject* World::Find(std::string_view name) const {
    for (const auto& o : m_objects) {
        if (o != nullptr && o->name == name && o->ActiveInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

// The change happens near the end of the frame, in `RunSceneChange`. There is one pending name, so
// a second request in the same frame replaces the first.
bool World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("scene '" + std::string(name) + "' is not in the scene registry");
        return false;
    }
    m_pendingScene = std::string(name);
    MarkBusy();
    return true;
}

std::shared_ptr<AsyncLoad> World::LoadSceneAsync(std::string_view name) {
    auto load = std::make_shared<AsyncLoad>();
    load->scene = std::string(name);
    if (!HasScene(name)) {
        Log::Error("scene '" + std::string(name) + "' is not in the scene registry");
        return load;  // never completes, like a load that cannot start
    }
    m_asyncLoad = load;
    MarkBusy();
    return load;
}

// Swaps the scene inside this call, so the old objects' hooks and the new ones' `Awake` have run
// when it returns.
void World::LoadSceneNow(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("scene '" + std::string(name) + "' is not in the scene registry");
        return;
    }
    PerformLoad(std::string(name));
}

// Destroys the old roots that do not survive loads, runs the builder, then wakes what it made.
// While `m_building` is above zero, attached components go to `m_awakeQueue` and get no hooks.
void World::PerformLoad(const std::string& name) {
    for (GameObject* root : Roots()) {
        if (!root->m_survivesLoads) {
            DestroyTree(*root);
        }
    }
    const SceneBuilder builder = Registry().at(name);  // copy: a builder may register scenes
    ++m_building;
    builder(*this);
    --m_building;
    m_activeScene = name;
    ++m_sceneLoads;
    MarkBusy();
    m_startsDue = true;
    // Like a scene load: every object exists before any Awake runs.
    auto queue = std::move(m_awakeQueue);
    m_awakeQueue.clear();
    for (Component* c : queue) {
        if (c->Alive() && c->gameObject().ActiveInHierarchy()) {
            WakeComponent(*c);
        }
    }
}

void World::OnComponentAttached(Component& component) {
    // Serials only grow, so appending keeps these lists in attach order, and `RunTicks` can tell
    // components born during its pass from older ones.
    component.m_serial = m_nextSerial++;
    m_components.push_back(&component);
    m_unstarted.push_back(&component);
    m_startsDue = true;
    if (auto* collider = component.As<Collider2D>()) {
        m_colliders.push_back(collider);
    }
    if (component.m_hasFixedUpdate) {
        m_physicsTicked.push_back(&component);
    }
    MarkBusy();
    if (m_building > 0) {
        m_awakeQueue.push_back(&component);
        return;
    }
    if (component.gameObject().ActiveInHierarchy()) {
        WakeComponent(component);
    }
}

// Can be called again without harm: `Awake` runs once per component, and `OnEnable` only when it
// has not been told yet. A disabled component on an active object still gets its `Awake`.
void World::WakeComponent(Component& c) {
    if (!c.Alive()) {
        return;
    }
    if (!c.m_awoken) {
        c.m_awoken = true;
        c.Awake();
    }
    // Everything is checked again because `Awake` may have destroyed or disabled the component, or
    // switched its object off.
    if (c.Alive() && c.m_enabled && !c.m_enableNotified && c.gameObject().ActiveInHierarchy()) {
        c.m_enableNotified = true;
        // Takes effect only for a component that started earlier and is coming back; a new one
        // joins in `RunTicks` just before its `Start`.
        JoinUpdates(c);
        c.OnEnable();
    }
}

void World::OnActiveChanged(GameObject& object, bool nowActive) {
    if (nowActive) {
        m_startsDue = true;
    }
    if (!object.Alive()) {
        return;
    }
    if (m_building > 0) {
        if (nowActive) {
            JoinStartedIn(object);  // no hooks while a scene is built, but the ticks go on
        }
        return;
    }
    MarkBusy();
    // Components of this object, then the children that follow its state.
    for (std::size_t i = 0; i < object.m_components.size(); ++i) {
        Component& c = *object.m_components[i];
        if (!c.Alive()) {
            continue;
        }
        if (nowActive) {
            WakeComponent(c);
        } else {
            if (c.m_enableNotified) {
                c.m_enableNotified = false;
                LeaveUpdates(c);
                c.OnDisable();
            }
            // Deactivating an object ends its sequences for good, even those of disabled
            // components. Disabling a single component, in `OnEnabledChanged`, leaves them
            // running.
            c.m_tasks.StopAll();
        }
    }
    const auto children = object.m_children;
    for (GameObject* child : children) {
        // A child switched off by itself was inactive before and remains so, hence its branch has
        // nothing to be told.
        if (child->Alive() && child->m_activeSelf) {
            OnActiveChanged(*child, nowActive);
        }
    }
}

void World::OnEnabledChanged(Component& c) {
    if (c.m_enabled) {
        m_startsDue = true;
    }
    if (!c.Alive()) {
        return;
    }
    if (m_building > 0) {
        if (c.m_enabled) {
            JoinUpdates(c);  // no hooks while a scene is built, but the tick goes on
        }
        return;
    }
    MarkBusy();
    if (c.m_enabled) {
        if (c.gameObject().ActiveInHierarchy()) {
            WakeComponent(c);
        }
    } else if (c.m_enableNotified) {
        c.m_enableNotified = false;
        LeaveUpdates(c);
        c.OnDisable();
    }
}

void World::OnTickingChanged(Component& c) {
    if (c.m_ticking) {
        JoinUpdates(c);
    } else {
        LeaveUpdates(c);
    }
}

void World::StartTask(Component& owner, Task task) {
    MarkBusy();
    owner.m_tasks.Start(std::move(task), clock());
    // The sequence has already run to its first wait here, so one that ended straight away takes
    // no place in the schedule.
    if (!owner.m_inSequences && !owner.m_tasks.Empty()) {
        owner.m_inSequences = true;
        m_sequenced.Join(owner);
    }
}

void World::ScheduleInvoke(Component& target, NamedMethod method, float delaySeconds) {
    MarkBusy();
    // The earliest frame is the next one, so even a zero delay never calls the method in the frame
    // that scheduled it.
    m_invokes.push_back(Invoke{Ref<Component>(&target), method, m_time + std::max(0.0f, delaySeconds), m_frame + 1, false});
}

// An empty name cancels all delayed calls on the target. Entries are only marked, since this may
// be called from a method that `RunSequences` is invoking.
void World::CancelInvokes(const Component& target, std::string_view method) {
    for (auto& inv : m_invokes) {
        if (inv.target.get() == &target && (method.empty() || inv.method.name == method)) {
            inv.cancelled = true;
        }
    }
}

bool World::HasInvoke(const Component& target, std::string_view method) const {
    return std::any_of(m_invokes.begin(), m_invokes.end(), [&](const Invoke& inv) {
        return !inv.cancelled && inv.target.get() == &target && (method.empty() || inv.method.name == method);
    });
}

void World::Frame(float realSeconds) {
    // A frame after a quiet stretch that the loop slept through is as long as the stretch:
    // the frames it did not run would have changed nothing.
    float longest = m_maxDeltaTime;
    // Applies only if `QuietFor` was asked after the last frame. With a limit of 0.1 s and 5 s
    // told, a 4.9 s step is taken whole, while a 60 s step is cut to 5.1 s.
    if (m_quietToldFrame == m_frame && m_quietTold > 0.0) {
        longest = static_cast<float>(std::min(static_cast<double>(realSeconds), m_quietTold + m_maxDeltaTime));
        longest = std::max(longest, m_maxDeltaTime);
    }
    // Activity is gathered in these two flags during the frame and published to `m_busy` and
    // `m_animating` at its end, where `QuietFor` reads them.
    m_busyNow = false;
    m_animatingNow = false;
    ++m_frame;
    const float real = std::clamp(realSeconds, 0.0f, longest);
    m_unscaledDeltaTime = real;
    m_deltaTime = real * m_timeScale;
    m_unscaledTime += real;
    m_time += m_deltaTime;

    RunInput();
    RunPhysics();
    RunTicks();
    RunSequences();
    m_tweens->Step(m_deltaTime, m_unscaledDeltaTime);
    if (m_tweens->Finished()) {
        MarkBusy();
    }
    m_fade->Step(m_unscaledDeltaTime);
    RunEndOfFrame();
    RunSceneChange();
    // Has to follow all steps that run hooks, because it frees the objects those steps may still
    // point to.
    CompactLists();
    m_fadeInput.Restore(m_input);
    m_input.ClearEdges();
    m_busy = m_busyNow;
    m_animating = m_animatingNow;
}

void World::SetCanvasSize(Vec2 size) noexcept {
    const Vec2 fitted{std::max(size.x, kCanvasWidth), std::max(size.y, kCanvasHeight)};
    if (fitted != m_canvasSize) {
        m_canvasSize = fitted;
        MarkBusy();
    }
}

void World::SetPointsPerUnit(float points) noexcept {
    // Zero stands for an unknown scale, and `SafeArea` then reports no insets. Negative input and
    // NaN both fail the comparison and end up as zero.
    const float known = points > 0.0f ? points : 0.0f;
    if (known != m_pointsPerUnit) {
        m_pointsPerUnit = known;
        MarkBusy();
    }
}

void World::SetSafeAreaPoints(Insets points) noexcept {
    const Insets kept{std::max(points.left, 0.0f), std::max(points.right, 0.0f), std::max(points.top, 0.0f),
                      std::max(points.bottom, 0.0f)};
    if (kept != m_safeArea) {
        m_safeArea = kept;
        MarkBusy();
    }
}

Insets World::SafeArea() const noexcept {
    if (m_pointsPerUnit <= 0.0f) {
        return {};
    }
    // Converts points to canvas units: at 0.5 points per unit, an inset of 44 points becomes 88
    // units.
    const float units = 1.0f / m_pointsPerUnit;
    return {m_safeArea.left * units, m_safeArea.right * units, m_safeArea.top * units, m_safeArea.bottom * units};
}

void World::SetInBackground(bool background) {
    if (background == m_inBackground) {
        return;
    }
    m_inBackground = background;
    Log::Info(background ? "lifecycle: the game went to the background" : "lifecycle: the game is back in front");
    MarkBusy();
    // By index: a hook may create components (they are not told).
    const std::size_t n = m_components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c != nullptr && c->m_started && c->isActiveAndEnabled()) {
            c->OnApplicationPause(background);
        }
    }
    Lifecycle::Notify(background);
    // Sound stops while nobody is there to hear it; a pause that was already on stays on.
    if (background && !Audio::Paused()) {
        // The flag records that this pause was made here, so coming back to the front does not
        // lift a pause somebody else had set.
        Audio::SetPaused(true);
        m_pausedAudioForBackground = true;
    } else if (!background && m_pausedAudioForBackground) {
        Audio::SetPaused(false);
        m_pausedAudioForBackground = false;
    }
}

void World::RunInput() {
    m_fadeInput.Filter(m_input, m_fade->BlocksInput(), m_sceneLoads);
    if (m_input.pointerDown || m_input.pointerUp || m_input.backDown || m_input.enter || m_input.keysDown != 0 ||
        !m_input.typedText.empty()) {
        MarkBusy();
    }
    // With an active root at or above the modal order, the back press moves to `modalBackDown` and
    // the normal fields are cleared. Code reading only `backDown` then does not react behind the
    // modal. This must precede `Process`, which gets the changed input.
    if (m_input.backHeld || m_input.backDown) {
        for (const auto& o : m_objects) {
            if (o != nullptr && o->Parent() == nullptr && o->sortingOrder >= kModalSortingOrder && o->ActiveInHierarchy()) {
                m_input.modalBackDown = m_input.backDown;
                m_input.backHeld = m_input.backDown = false;
                break;
            }
        }
    }
    m_events->Process(m_input);
}

void World::RunPhysics() {
    m_physicsAccumulator += m_deltaTime;
    int steps = 0;
    while (m_physicsAccumulator >= kFixedDeltaTime) {
        m_physicsAccumulator -= kFixedDeltaTime;
        if (++steps > kMaxPhysicsStepsPerFrame) {
            m_physicsAccumulator = 0.0;  // a long frame does not replay its whole backlog
            break;
        }
        // Components attached by a `FixedUpdate` lie beyond this count and wait for the next step.
        const std::size_t n = m_physicsTicked.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = m_physicsTicked[i];
            if (c != nullptr && c->m_started && c->isActiveAndEnabled()) {
                c->FixedUpdate();
            }
        }
        if (m_colliders.empty()) {
            continue;
        }
        // Pairs are formed from a separate list, since a handler may attach colliders and make
        // `m_colliders` reallocate. Starting b after a visits each pair once: three areas give
        // (0,1), (0,2) and (1,2).
        std::vector<Collider2D*> colliders;
        for (Collider2D* c : m_colliders) {
            if (c != nullptr && c->isActiveAndEnabled()) {
                colliders.push_back(c);
            }
        }
        for (std::size_t a = 0; a < colliders.size(); ++a) {
            for (std::size_t b = a + 1; b < colliders.size(); ++b) {
                // These references are tested before each use because an earlier handler in the
                // same step may have destroyed either area.
                Ref<Collider2D> ca(colliders[a]);
                Ref<Collider2D> cb(colliders[b]);
                if (!ca || !cb || !ca->Overlaps(*cb)) {
                    continue;
                }
                auto notify = [](Ref<Collider2D> self, Ref<Collider2D> other) {
                    if (!self || !other) {
                        return;
                    }
                    GameObject& owner = self->gameObject();
                    for (std::size_t i = 0; i < owner.Components().size(); ++i) {
                        Component* c = owner.Components()[i].get();
                        if (c->isActiveAndEnabled() && other) {
                            c->OnTriggerStay2D(*other);
                        }
                    }
                };
                notify(ca, cb);
                notify(cb, ca);
            }
        }
    }
}

void World::RunTicks() {
    // Components created from here on begin on the next frame.
    const std::uint64_t bornBefore = m_nextSerial;
    if (m_startsDue) {
        // Cleared before the loop, so that an object activated by some `Start` sets it again and
        // gets its turn next frame.
        m_startsDue = false;
        const std::size_t n = m_unstarted.size();
        bool startedAny = false;
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = m_unstarted[i];
            if (c != nullptr && !c->m_started && c->isActiveAndEnabled()) {
                // Emptied now and erased after the loop, which keeps the remaining indices steady.
                m_unstarted[i] = nullptr;
                startedAny = true;
                // Joining before `Start` runs means the component gets its first `Update` later in
                // this same frame, unless `Start` turns it off.
                c->m_started = true;
                JoinUpdates(*c);
                MarkBusy();
                c->Start();
            }
        }
        if (startedAny) {
            std::erase(m_unstarted, nullptr);
        }
    }
    Schedule& updates = m_updates;
    for (updates.cursor = 0; updates.cursor < updates.slots.size(); ++updates.cursor) {
        // Copied, because an `Update` may join others and make the slots reallocate. The slots are
        // sorted by serial, so the first one that is too new ends the walk.
        const Slot slot = updates.slots[updates.cursor];
        if (slot.serial >= bornBefore) {
            break;
        }
        if (slot.component != nullptr && slot.component->isActiveAndEnabled()) {
            slot.component->Update();
        }
    }
    // Tells `Join` that no walk is going on, so it leaves the cursor alone.
    updates.cursor = SIZE_MAX;
}

void World::RunSequences() {
    const Clock now = clock();
    Schedule& owners = m_sequenced;
    for (owners.cursor = 0; owners.cursor < owners.slots.size(); ++owners.cursor) {
        Component* c = owners.slots[owners.cursor].component;
        if (c == nullptr) {
            continue;
        }
        // Sequences of an inactive object are not stepped; a merely disabled component's are.
        if (!c->m_tasks.Empty() && c->Alive() && c->gameObject().ActiveInHierarchy()) {
            if (c->m_tasks.Step(now) > 0) {
                MarkBusy();
            }
        }
        if (c->m_tasks.Empty() || !c->Alive()) {
            // The place is given up; the next sequence this owner starts takes it again.
            c->m_inSequences = false;
            // Uses the cursor and not a saved index, since a sequence may have made an earlier
            // owner join and moved this slot along.
            owners.slots[owners.cursor].component = nullptr;
            owners.hasGaps = true;
        }
    }
    owners.cursor = SIZE_MAX;
    for (std::size_t i = 0; i < m_invokes.size(); ++i) {
        if (m_invokes[i].cancelled || m_frame < m_invokes[i].minFrame || m_time < m_invokes[i].due - kDueSlack) {
            continue;
        }
        // Marked before the call, so the entry cannot fire twice and `HasInvoke` no longer sees it
        // from inside the method. The copy is needed because the method may schedule more calls
        // and grow the list.
        m_invokes[i].cancelled = true;
        const Invoke inv = m_invokes[i];
        MarkBusy();
        if (Component* target = inv.target.get()) {
            inv.method.call(*target);
        }
    }
    std::erase_if(m_invokes, [](const Invoke& inv) { return inv.cancelled || !inv.target; });
}

void World::RunEndOfFrame() {
    for (std::size_t i = 0; i < m_pendingDestroys.size(); ++i) {
        const PendingDestroy p = m_pendingDestroys[i];
        // The id is checked before the pointer is used, since the object may have been destroyed
        // and freed in an earlier frame. Destructions queued by hooks with no delay are handled in
        // this same loop.
        if (p.due <= m_time + kDueSlack && Object::IsLive(p.id)) {
            DestroyImmediate(p.object);
        }
    }
    std::erase_if(m_pendingDestroys,
                  [this](const PendingDestroy& p) { return p.due <= m_time + kDueSlack || !Object::IsLive(p.id); });
}

void World::RunSceneChange() {
    if (!m_pendingScene.empty()) {
        // The name is cleared first, so a `LoadScene` made while the new scene builds is kept for
        // the next frame.
        const std::string name = std::exchange(m_pendingScene, {});
        PerformLoad(name);
        return;
    }
    if (m_asyncLoad && !m_asyncLoad->isDone) {
        MarkBusy();
        auto load = m_asyncLoad;
        // Progress waits at 0.9 until `allowSceneActivation` is set, and it becomes 1 only after
        // the new scene's objects have been built and woken.
        load->progress = std::min(0.9f, load->progress + kAsyncProgressPerFrame);
        if (load->progress >= 0.9f && load->allowSceneActivation) {
            // Released before loading, so an async load started by the new scene is not thrown
            // away.
            m_asyncLoad.reset();
            PerformLoad(load->scene);
            load->progress = 1.0f;
            load->isDone = true;
        }
    }
}

void World::CompactLists() {
    // One sweep for everything destroyed this frame, before the memory goes.
    if (m_hasDeadComponents) {
        const auto dead = [](const Component* c) { return c == nullptr || !c->Alive(); };
        std::erase_if(m_components, dead);
        std::erase_if(m_unstarted, dead);
        std::erase_if(m_colliders, dead);
        std::erase_if(m_physicsTicked, dead);
        for (Slot& slot : m_sequenced.slots) {
            if (slot.component != nullptr && !slot.component->Alive()) {
                slot.component = nullptr;
                m_sequenced.hasGaps = true;
            }
        }
        m_hasDeadComponents = false;
    }
    m_updates.Compact();
    m_sequenced.Compact();
    if (m_deadObjects > 0) {
        std::erase(m_objects, nullptr);
        // Closing the gaps moved objects forward, so each `m_index` is written anew for
        // `DestroyTree`.
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            m_objects[i]->m_index = i;
        }
        m_deadObjects = 0;
    }
    m_componentGraveyard.clear();
    m_graveyard.clear();
}

// Answers in game seconds, and 0 while a scene change or fade is under way. Waits on a condition
// add nothing, so a world with only those gives infinity.
double World::NextDueIn() const {
    double next = std::numeric_limits<double>::infinity();
    if (!m_pendingScene.empty() || (m_asyncLoad && !m_asyncLoad->isDone) || m_fade->Busy()) {
        return 0.0;
    }
    const Clock now = clock();
    for (const Slot& slot : m_sequenced.slots) {
        const Component* c = slot.component;
        if (c != nullptr && !c->m_tasks.Empty() && c->Alive() && c->gameObject().ActiveInHierarchy()) {
            next = std::min(next, c->m_tasks.NextDue(now) - m_time);
        }
    }
    for (const auto& inv : m_invokes) {
        if (!inv.cancelled) {
            next = std::min(next, inv.due - m_time);
        }
    }
    for (const auto& p : m_pendingDestroys) {
        next = std::min(next, p.due - m_time);
    }
    next = std::min(next, m_tweens->NextEndIn());
    return std::max(0.0, next);
}

namespace {

/// "ObjectName (ClassName)" for reports.
std::string Describe(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // `__cxa_demangle` returns a buffer from malloc that the caller must free, which the deleter
    // does. If it fails, the raw type name is used.
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                               &std::free);
    return c.gameObject().name + " (" + (status == 0 && readable ? readable.get() : mangled) + ")";
}

}  // namespace

std::vector<std::string> World::DescribeWaits() const {
    std::vector<std::string> lines;
    const Clock now = clock();
    // Goes through all components and not just the scheduled ones, so sequences held up by an
    // inactive object are listed too and marked as such.
    for (const Component* c : m_components) {
        if (c == nullptr || !c->Alive() || c->m_tasks.Empty()) {
            continue;
        }
        const std::string who = Describe(*c) + (c->gameObject().ActiveInHierarchy() ? "" : ", inactive");
        for (const std::string& line : c->m_tasks.Describe(now)) {
            lines.push_back(who + ": " + line);
        }
    }
    for (const auto& inv : m_invokes) {
        if (inv.cancelled || !inv.target) {
            continue;
        }
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", std::max(0.0, inv.due - m_time));
        lines.push_back(Describe(*inv.target) + ": calls " + std::string(inv.method.name) + " in " + seconds + " s");
    }
    return lines;
}

double World::QuietFor() const {
    // Remembers the frame and the answer for `Frame`. The zero set here stands if one of the early
    // returns is taken.
    m_quietToldFrame = m_frame;
    m_quietTold = 0.0;
    if (m_busy || m_animating || !m_pendingScene.empty() || (m_asyncLoad && !m_asyncLoad->isDone) || m_fade->Busy()) {
        return 0.0;
    }
    for (const Component* c : m_physicsTicked) {
        if (c != nullptr && c->isActiveAndEnabled()) {
            return 0.0;
        }
    }
    // A single trigger area has nothing to overlap, so it takes two active ones to keep physics
    // from being quiet.
    int triggers = 0;
    for (const Collider2D* c : m_colliders) {
        if (c != nullptr && c->isActiveAndEnabled() && ++triggers >= 2) {
            return 0.0;
        }
    }
    // Game seconds become real ones through the time scale; at 0 they never come.
    const auto real = [scale = static_cast<double>(m_timeScale)](double gameSeconds) {
        if (gameSeconds <= 0.0) {
            return 0.0;
        }
        return scale > 0.0 ? gameSeconds / scale : std::numeric_limits<double>::infinity();
    };
    double next = m_tweens->RealSecondsUntilChange(m_timeScale);
    const Clock now = clock();
    for (const Slot& slot : m_sequenced.slots) {
        const Component* c = slot.component;
        if (c != nullptr && !c->m_tasks.Empty() && c->Alive() && c->gameObject().ActiveInHierarchy()) {
            next = std::min(next, real(c->m_tasks.NextDue(now) - m_time));
        }
    }
    for (const auto& inv : m_invokes) {
        if (!inv.cancelled) {
            next = std::min(next, real(inv.due - m_time));
        }
    }
    for (const auto& p : m_pendingDestroys) {
        next = std::min(next, real(p.due - m_time));
    }
    m_quietTold = std::max(0.0, next);
    return m_quietTold;
}

std::vector<GameObject*> World::RootsInDrawOrder() const {
    auto roots = Roots();
    // The stable sort keeps roots with equal `sortingOrder` in creation order, so their drawing
    // order does not change from call to call.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const GameObject* a, const GameObject* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

}  // namespace platform
