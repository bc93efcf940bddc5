/*
 * Gives scene objects their ids, tree, placement and activity, and passes components' requests on
 * to their world. `TakeSlot` issues an id from a table, and `ReleaseHandle` advances the slot's
 * generation, which turns old ids and `Ref`s stale. Position, rotation and scale are worked out
 * through the parents on each call, while activity is cached and has to be refreshed after a
 * change of parent or active flag. State is changed before the world is told, so the world sees
 * the new values.
 */
#include "platform/core/object.hpp"

#include "platform/services/log.hpp"
#include "platform/core/world.hpp"

#include <algorithm>

namespace platform {
namespace detail {
namespace {

/// The tables, kept for the life of the process (ids kept past their world still read).
std::vector<HandleTable*>& Tables() {
    // Never deleted, so objects destroyed during static destruction can still give their handles
    // back.
    static auto* tables = new std::vector<HandleTable*>{new HandleTable{}};  // table 0: no world
    return *tables;
}

// Has to run after each growth of the vector: `IsLive` reads these raw copies, and a reallocation
// leaves the old pointer dangling.
void Publish(std::vector<HandleTable*>& tables) noexcept {
    g_handleTables = tables.data();
    g_handleTableCount = tables.size();
}

std::uint32_t g_currentTable = 0;

}  // namespace

std::uint32_t TakeHandleTable() {
    auto& tables = Tables();
    // Starts at 1 because table 0 is not for worlds. A reused table keeps its generations, so ids
    // from its former world stay stale.
    for (std::size_t i = 1; i < tables.size(); ++i) {
        if (tables[i]->users == 0) {
            tables[i]->users = 1;
            return static_cast<std::uint32_t>(i);
        }
    }
    // The number has to fit the top 8 bits of an id.
    assert(tables.size() < 256 && "more than 255 worlds at once");
    tables.push_back(new HandleTable{});
    tables.back()->users = 1;
    Publish(tables);
    return static_cast<std::uint32_t>(tables.size() - 1);
}

void GiveBackHandleTable(std::uint32_t table) noexcept {
    if (table != 0 && table < Tables().size()) {
        Tables()[table]->users = 0;
    }
}

void SetCurrentHandleTable(std::uint32_t table) noexcept { g_currentTable = table; }

}  // namespace detail

namespace {

ObjectId TakeSlot(std::uint32_t table) {
    // The first object may be made before any world has taken a table, when nothing is published
    // yet.
    if (detail::g_handleTables == nullptr) {
        detail::Publish(detail::Tables());
    }
    detail::HandleTable& t = *detail::g_handleTables[table];
    std::uint32_t slot = 0;
    if (!t.freeSlots.empty()) {
        // The generation was advanced on release: a slot freed at generation 3 comes back with 4.
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        assert(t.generations.size() < 0xFFFFFFu && "a world holds more objects than its table has slots");
        slot = static_cast<std::uint32_t>(t.generations.size());
        // Generations start at 1, so id 0, which an empty `Ref` holds, is never live. Table 2,
        // slot 5, generation 1 gives 0x0200000500000001.
        t.generations.push_back(1);
    }
    return detail::MakeHandle(table, slot, t.generations[slot]);
}

}  // namespace

Object::Object() : m_id(TakeSlot(detail::g_currentTable)) {}

Object::~Object() { ReleaseHandle(); }

void Object::ReleaseHandle() noexcept {
    const auto table = static_cast<std::size_t>(m_id >> 56);
    const auto slot = static_cast<std::uint32_t>((m_id >> 32) & 0xFFFFFFu);
    // `MarkDestroyed` releases first and the destructor calls again; without this check the slot
    // would enter the free list twice and be shared by two objects.
    if (!IsLive(m_id)) {
        return;  // released already (destroyed before its memory went)
    }
    detail::HandleTable& t = *detail::g_handleTables[table];
    std::uint32_t& generation = t.generations[slot];
    // After 0xFFFFFFFF the count goes on at 1, skipping 0.
    generation = generation + 1 == 0 ? 1 : generation + 1;
    t.freeSlots.push_back(slot);
}

// The id changes, so a `Ref` made before the move reads as empty afterwards.
void Object::MoveToTable(std::uint32_t table) {
    if ((m_id >> 56) == table) {
        return;
    }
    ReleaseHandle();
    m_id = TakeSlot(table);
}

void Object::MarkDestroyed() noexcept {
    m_destroyed = true;
    ReleaseHandle();
}

GameObject::GameObject(World& world, std::string objectName) : name(std::move(objectName)), m_world(&world) {
    // The base constructor took a slot in the current table, which may belong to a different world
    // than `world`.
    MoveToTable(world.HandleTableNumber());
}

GameObject::~GameObject() = default;

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    // An object can't go under itself or its own descendant, as the walks up the parents would
    // never end. Naming the present parent again only makes it the last child.
    if (parent == m_parent || parent == this || (parent != nullptr && parent->IsChildOf(this))) {
        if (parent == m_parent && parent != nullptr) {
            SetAsLastSibling();
        }
        return;
    }
    // Read before relinking, since all three depend on the old parent.
    const bool wasActive = ActiveInHierarchy();
    const Vec2 worldPos = Position();
    const float worldRot = Rotation();
    if (m_parent != nullptr) {
        std::erase(m_parent->m_children, this);
    }
    m_parent = parent;
    if (parent != nullptr) {
        parent->m_children.push_back(this);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        // World rotation 90 under a parent at 30 becomes local 60. `localScale` is left alone, so
        // the scale on screen may change.
        localRotation = worldRot - (parent != nullptr ? parent->Rotation() : 0.0f);
    }
    RefreshActiveInHierarchy();
    const bool nowActive = ActiveInHierarchy();
    if (wasActive != nowActive) {
        m_world->OnActiveChanged(*this, nowActive);
    }
}

std::size_t GameObject::SiblingIndex() const noexcept {
    if (m_parent == nullptr) {
        return 0;
    }
    const auto& siblings = m_parent->m_children;
    // A linear search, so its cost grows with the number of siblings.
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void GameObject::SetSiblingIndex(std::size_t index) {
    if (m_parent == nullptr) {
        return;
    }
    auto& siblings = m_parent->m_children;
    std::erase(siblings, this);
    // The index counts after removal: in A, B, C, moving A to 1 gives B, A, C. Larger values, such
    // as `SIZE_MAX`, mean the end.
    const std::size_t at = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// With a '/', the first name has to be a direct child, and each child of that name is tried until
// the rest is found. A single name is looked for among the children first, then deeper, so
// "Panel/Button" finds a Button at any depth under Panel.
GameObject* GameObject::FindChild(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* child : m_children) {
        if (child->name == head) {
            if (slash == std::string_view::npos) {
                return child;
            }
            if (GameObject* found = child->FindChild(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    if (slash == std::string_view::npos) {
        for (GameObject* child : m_children) {
            if (GameObject* found = child->FindChild(path)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The object itself does not count as its own child.
bool GameObject::IsChildOf(const GameObject* ancestor) const noexcept {
    for (const GameObject* p = m_parent; p != nullptr; p = p->m_parent) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

void GameObject::RefreshActiveInHierarchy() noexcept {
    // Uses the parent's cached value, so a parent has to be updated before its children.
    const bool now = m_activeSelf && (m_parent == nullptr || m_parent->m_activeInHierarchy);
    if (now == m_activeInHierarchy) {
        return;  // the children follow the same parent state as before
    }
    m_activeInHierarchy = now;
    for (GameObject* child : m_children) {
        child->RefreshActiveInHierarchy();
    }
}

void GameObject::SetActive(bool active) {
    if (active == m_activeSelf || !Alive()) {
        return;
    }
    const bool parentActive = m_parent == nullptr || m_parent->ActiveInHierarchy();
    m_activeSelf = active;
    RefreshActiveInHierarchy();
    // Under an inactive parent only the object's own flag changes, not its activity in the tree,
    // so the world is not told.
    if (parentActive) {
        m_world->OnActiveChanged(*this, active);
    }
}

Vec2 GameObject::Position() const noexcept {
    if (m_parent == nullptr) {
        return anchoredPosition + AnchorShift();
    }
    const Vec2 ps = m_parent->LossyScale();
    const Vec2 scaled{anchoredPosition.x * ps.x, anchoredPosition.y * ps.y};
    // The parent's scale applies before its rotation; the shift is added last, in world units. A
    // parent at (100, 0) with scale 2 puts a child anchored at (10, 0) at (120, 0).
    return m_parent->Position() + Rotate(scaled, m_parent->Rotation()) + AnchorShift();
}

void GameObject::SetPosition(Vec2 worldPosition) noexcept {
    // Takes the steps of `Position` in reverse: shift, parent's place, rotation, then scale.
    worldPosition = worldPosition - AnchorShift();
    if (m_parent == nullptr) {
        anchoredPosition = worldPosition;
        return;
    }
    const Vec2 local = Rotate(worldPosition - m_parent->Position(), -m_parent->Rotation());
    const Vec2 ps = m_parent->LossyScale();
    // On an axis where the parent's scale is 0 no local value could reach the place, so 0 is
    // stored instead of dividing.
    anchoredPosition = Vec2{ps.x != 0.0f ? local.x / ps.x : 0.0f, ps.y != 0.0f ? local.y / ps.y : 0.0f};
}

Vec2 GameObject::Size() const noexcept {
    if (cover) {
        const Vec2 canvas = m_world->CanvasSize();
        // The larger ratio wins and `stretch` is ignored: on a 2400x1080 canvas the factor is
        // 1.25, so 1920x1080 becomes 2400x1350.
        return sizeDelta * std::max(canvas.x / kCanvasWidth, canvas.y / kCanvasHeight);
    }
    if (stretch == Vec2{}) {
        return sizeDelta;
    }
    const Vec2 extra = m_world->CanvasExtra();
    return {sizeDelta.x + stretch.x * extra.x, sizeDelta.y + stretch.y * extra.y};
}

namespace {

/// How far an object `half` wide at `position` (one axis) lies beyond the reference canvas'
/// edge at `edge`, from 0 (wholly inside) to 1 (wholly outside), signed by the side.
float Beyond(float position, float half, float edge) noexcept {
    // With half 100 and edge 960 the range runs from 860 to 1060, so 910 gives 0.25 and -910 gives
    // -0.25.
    const float inside = edge - half;
    const float outside = edge + half;
    const float distance = std::abs(position);
    if (distance <= inside) {
        return 0.0f;
    }
    // With `half` 0 both limits coincide, and the first branch then avoids dividing by zero.
    const float t = distance >= outside ? 1.0f : (distance - inside) / (outside - inside);
    return position < 0.0f ? -t : t;
}

}  // namespace

Vec2 GameObject::AnchorShift() const noexcept {
    // Comes before `anchor`, which has no effect on an offstage object.
    if (offstage) {
        const Vec2 extra = m_world->CanvasExtra();
        return {Beyond(anchoredPosition.x, sizeDelta.x * 0.5f, kCanvasWidth * 0.5f) * extra.x * 0.5f,
                Beyond(anchoredPosition.y, sizeDelta.y * 0.5f, kCanvasHeight * 0.5f) * extra.y * 0.5f};
    }
    if (anchor == Vec2{}) {
        return {};
    }
    const Vec2 extra = m_world->CanvasExtra();
    const Insets safe = m_world->SafeArea();
    // Half the extra, as the canvas grows equally on both sides of its centre. With anchor 1,
    // extra 480 and a right inset of 40, x shifts by 240 - 40 = 200.
    Vec2 shift{anchor.x * extra.x * 0.5f, anchor.y * extra.y * 0.5f};
    // The inset pushes inwards and applies in full even for a fractional anchor.
    if (anchor.x < 0.0f) {
        shift.x += safe.left;
    } else if (anchor.x > 0.0f) {
        shift.x -= safe.right;
    }
    if (anchor.y < 0.0f) {
        shift.y += safe.bottom;
    } else if (anchor.y > 0.0f) {
        shift.y -= safe.top;
    }
    return shift;
}

float GameObject::Rotation() const noexcept {
    return localRotation + (m_parent != nullptr ? m_parent->Rotation() : 0.0f);
}

Vec2 GameObject::LossyScale() const noexcept {
    if (m_parent == nullptr) {
        return localScale;
    }
    const Vec2 p = m_parent->LossyScale();
    // Multiplied per axis, without regard to the rotations in between.
    return Vec2{localScale.x * p.x, localScale.y * p.y};
}

bool GameObject::SurvivesLoads() const noexcept {
    const GameObject* root = this;
    while (root->m_parent != nullptr) {
        root = root->m_parent;
    }
    // Only the root's flag counts; one set on a child has no effect while it has a parent.
    return root->m_survivesLoads;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_owner = this;
    // The id has to be final before the world hears of the component, or references taken there
    // would go stale.
    raw->MoveToTable(m_world->HandleTableNumber());
    m_components.push_back(std::move(component));
    m_world->OnComponentAttached(*raw);
    return raw;
}

World& Component::world() const noexcept { return m_owner->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    // Set before the call, so the world reads the new state; setting the same value again reports
    // nothing.
    m_enabled = enabled;
    world().OnEnabledChanged(*this);
}

void Component::SetTicking(bool ticking) {
    if (ticking == m_ticking) {
        return;
    }
    m_ticking = ticking;
    world().OnTickingChanged(*this);
}

void Component::StartCoroutine(Task task) {
    // Only the object's activity is checked: a disabled component on an active object can still
    // start one.
    if (!Alive() || !m_owner->ActiveInHierarchy()) {
        Log::Warning("a timed sequence could not start: its object '" + m_owner->name + "' is inactive");
        return;
    }
    world().StartTask(*this, std::move(task));
}

void Component::StopAllCoroutines() noexcept { m_tasks.StopAll(); }

void Component::Invoke(std::string_view method, float delaySeconds) {
    // Only names listed in the class's `NamedMethods` can be called; an unknown one is logged and
    // nothing is scheduled.
    for (const NamedMethod& m : NamedMethods()) {
        if (m.name == method) {
            world().ScheduleInvoke(*this, m, delaySeconds);
            return;
        }
    }
    Log::Warning("Trying to Invoke method: " + m_owner->name + "." + std::string(method) + " couldn't be called.");
}

void Component::CancelInvoke() { world().CancelInvokes(*this, {}); }
void Component::CancelInvoke(std::string_view method) {
    // An empty name is what the overload without arguments passes on, so here it is dropped and
    // cancels nothing.
    if (!method.empty()) {
        world().CancelInvokes(*this, method);
    }
}
bool Component::IsInvoking(std::string_view method) const { return world().HasInvoke(*this, method); }

const std::string& Component::tag() const noexcept { return m_owner->tag; }

}  // namespace platform
