#pragma once

#include "platform/core/types.hpp"

#include <cassert>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class World;
class GameObject;
class Component;

using ObjectId = std::uint64_t;

namespace detail {

/// A world's handles: one generation per slot. A slot's generation moves on when its object
/// is destroyed, so every id given out for it before reads as gone. A table outlives its world
/// and serves the next one (its slots free by then), so an id kept longer still reads as gone.
struct HandleTable {
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeSlots;
    int users = 0;  // worlds using it (one, or none while it waits for the next)
};
/// Every table, by number; table 0 holds objects made while no world exists.
inline HandleTable** g_handleTables = nullptr;
inline std::size_t g_handleTableCount = 0;

/// An id: the table's number, the slot, the generation the slot had when the id was given.
constexpr ObjectId MakeHandle(std::uint32_t table, std::uint32_t slot, std::uint32_t generation) noexcept {
    return (static_cast<ObjectId>(table) << 56) | (static_cast<ObjectId>(slot) << 32) | generation;
}

/// The table a world uses, taken when it is made and given back when it is gone.
std::uint32_t TakeHandleTable();
void GiveBackHandleTable(std::uint32_t table) noexcept;
/// The table objects made from now on go into (the current world's).
void SetCurrentHandleTable(std::uint32_t table) noexcept;

/// One per component class, so a component's class is told without `dynamic_cast`: its
/// identity, and what is known of the classes it is a kind of.
struct ComponentClass {
    struct Kind {
        const void* key = nullptr;
        bool is = false;
    };
    std::vector<Kind> kinds;
};
template <class T>
struct ClassKey {
    static constexpr char key = 0;
};
template <class T>
ComponentClass& ClassOf() noexcept {
    static ComponentClass c;
    return c;
}

}  // namespace detail

/// Root of scene objects and components. Every object gets an id that is never given to
/// another while anything may hold it: a slot of its world's table of handles and the slot's
/// generation. References held across frames go through `Ref`, which reads as empty once
/// the object has been destroyed (like a validated object id).
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    [[nodiscard]] ObjectId InstanceId() const noexcept { return m_id; }
    /// False from the moment the object is destroyed (its memory lives to the end of the frame).
    [[nodiscard]] bool Alive() const noexcept { return !m_destroyed; }
    /// Whether the object with that id exists and is not destroyed: two loads, no search.
    [[nodiscard]] static bool IsLive(ObjectId id) noexcept {
        const auto table = static_cast<std::size_t>(id >> 56);
        const auto slot = static_cast<std::size_t>((id >> 32) & 0xFFFFFFu);
        if (table >= detail::g_handleTableCount) {
            return false;
        }
        const std::vector<std::uint32_t>& generations = detail::g_handleTables[table]->generations;
        return slot < generations.size() && generations[slot] == static_cast<std::uint32_t>(id);
    }

protected:
    Object();

private:
    friend class World;
    friend class GameObject;
    void MarkDestroyed() noexcept;
    /// Takes a slot in `table` in place of the one it has (before anything saw its id).
    void MoveToTable(std::uint32_t table);
    void ReleaseHandle() noexcept;

    ObjectId m_id = 0;
    bool m_destroyed = false;
};

/// A reference to an object that may be destroyed: empty (and equal to nullptr) once it is.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)
    Ref(T* object) noexcept : m_ptr(object), m_id(object != nullptr ? object->InstanceId() : 0) {}  // NOLINT
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) noexcept : Ref(static_cast<T*>(other.get())) {}  // NOLINT

    [[nodiscard]] T* get() const noexcept { return (m_ptr != nullptr && Object::IsLive(m_id)) ? m_ptr : nullptr; }
    T* operator->() const noexcept {
        T* p = get();
        assert(p != nullptr && "used a reference to a destroyed or missing object");
        return p;
    }
    T& operator*() const noexcept { return *operator->(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    operator T*() const noexcept { return get(); }  // NOLINT(google-explicit-constructor)

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.get() == b; }

private:
    T* m_ptr = nullptr;
    ObjectId m_id = 0;
};

/// A scene object: name, tag, active flag, place in the tree, transform and UI rectangle.
/// Positions are in canvas units with y up; `anchoredPosition` is the centre relative to the
/// parent's centre. Created and destroyed only through `World`.
class GameObject final : public Object {
public:
    GameObject(World& world, std::string objectName);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};
    /// The screen edge the object keeps its place to where the canvas is wider or taller than
    /// 1920x1080, clear of the safe area: per axis -1 the left or bottom edge, +1 the right or
    /// top edge, 0 the centre, and between them that part of the way (a row spreading out on a
    /// wider screen). For objects laid out on a full-canvas root.
    Vec2 anchor;
    /// Per axis 1: the object grows by what the canvas has beyond 1920x1080 along it
    /// (backgrounds, bars and dimming layers reach the screen's edges), 0: it keeps its size.
    Vec2 stretch;
    /// Grows uniformly, keeping its shape, as much as the canvas outgrows 1920x1080 along its
    /// longer side: a background that covers the reference canvas covers every canvas.
    bool cover = false;
    /// For a panel that rests beyond an edge of the reference canvas and slides in: the part
    /// of its position beyond that edge moves out with the screen's edge, so that it rests out
    /// of sight on a wider or taller screen too and comes to the same place when shown.
    bool offstage = false;
    /// Local rotation about the axis perpendicular to the screen, degrees counter-clockwise.
    float localRotation = 0.0f;
    Vec2 localScale{1.0f, 1.0f};
    /// For root objects: drawing and hit-test order among roots (higher is in front).
    int sortingOrder = 0;

    [[nodiscard]] World& world() const noexcept { return *m_world; }
    [[nodiscard]] bool CompareTag(std::string_view t) const noexcept { return tag == t; }

    // Tree.
    [[nodiscard]] GameObject* Parent() const noexcept { return m_parent; }
    [[nodiscard]] const std::vector<GameObject*>& Children() const noexcept { return m_children; }
    [[nodiscard]] std::size_t ChildCount() const noexcept { return m_children.size(); }
    [[nodiscard]] GameObject* Child(std::size_t index) const noexcept {
        return index < m_children.size() ? m_children[index] : nullptr;
    }
    /// Moves the object under `parent` (nullptr: a root) as its last child. With
    /// `worldPositionStays` its place on screen is kept, else its anchored position is.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t SiblingIndex() const noexcept;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// A descendant by name, or by a path of names separated by '/'.
    [[nodiscard]] GameObject* FindChild(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const GameObject* ancestor) const noexcept;

    // Activity.
    [[nodiscard]] bool ActiveSelf() const noexcept { return m_activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const noexcept { return m_activeInHierarchy && Alive(); }
    void SetActive(bool active);

    // World placement, derived through the parents.
    [[nodiscard]] Vec2 Position() const noexcept;
    void SetPosition(Vec2 worldPosition) noexcept;
    [[nodiscard]] float Rotation() const noexcept;
    [[nodiscard]] Vec2 LossyScale() const noexcept;
    /// The rectangle's size: `sizeDelta` with the stretch to the canvas' edges.
    [[nodiscard]] Vec2 Size() const noexcept;
    /// How far the anchor moves the object on the present canvas (world units).
    [[nodiscard]] Vec2 AnchorShift() const noexcept;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    [[nodiscard]] T* GetComponent() const noexcept;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const noexcept;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const noexcept;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const noexcept { return m_components; }

    [[nodiscard]] bool SurvivesLoads() const noexcept;

private:
    friend class World;
    Component* Attach(std::unique_ptr<Component> component);
    /// Recomputes the cached hierarchy activity of this object and its descendants.
    void RefreshActiveInHierarchy() noexcept;

    World* m_world;
    std::size_t m_index = 0;  // place in the world's list of objects
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;  // m_activeSelf of this object and every ancestor
    bool m_survivesLoads = false;
};

/// One entry of a component class's table of methods callable by name (delayed calls).
struct NamedMethod {
    std::string_view name;
    void (*call)(Component&) = nullptr;
};

namespace detail {
template <class>
struct MemberClass;
template <class C, class R>
struct MemberClass<R (C::*)()> {
    using type = C;
};
}  // namespace detail

/// `Method<&MyClass::DoIt>("DoIt")` builds a table entry for `NamedMethods()`.
template <auto Fn>
constexpr NamedMethod Method(std::string_view name) noexcept {
    using C = typename detail::MemberClass<decltype(Fn)>::type;
    return NamedMethod{name, [](Component& c) { (static_cast<C&>(c).*Fn)(); }};
}

}  // namespace platform

#include "platform/core/component.hpp"

namespace platform {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // Classes that keep the empty hooks are left out of the loops that call them.
    component->m_hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    component->m_hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    component->m_classKey = &detail::ClassKey<T>::key;
    component->m_class = &detail::ClassOf<T>();
    return static_cast<T*>(Attach(std::move(component)));
}

template <class T>
T* GameObject::GetComponent() const noexcept {
    for (const auto& c : m_components) {
        if (c->Alive()) {
            if (auto* t = c->template As<T>()) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> result;
    for (const auto& c : m_components) {
        if (c->Alive()) {
            if (auto* t = c->template As<T>()) {
                result.push_back(t);
            }
        }
    }
    return result;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const noexcept {
    if (!includeInactive && !ActiveInHierarchy()) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (GameObject* child : m_children) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

/// Shows or hides an object that may be missing or already destroyed (then nothing happens).
inline void SetActiveIfPresent(GameObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}
inline void SetActiveIfPresent(const Ref<GameObject>& object, bool active) { SetActiveIfPresent(object.get(), active); }

template <class T>
T* GameObject::GetComponentInParent() const noexcept {
    for (const GameObject* o = this; o != nullptr; o = o->m_parent) {
        if (T* found = o->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace platform

namespace platform {

inline bool Component::isActiveAndEnabled() const noexcept {
    return m_enabled && Alive() && m_owner->ActiveInHierarchy();
}

template <class T>
T* Component::GetComponent() const noexcept {
    return m_owner->GetComponent<T>();
}

template <class T>
T* Component::As() noexcept {
    if constexpr (std::is_same_v<T, Component>) {
        return this;
    } else {
        constexpr bool kDownCast = requires(Component* c) { static_cast<T*>(c); };
        if constexpr (kDownCast) {
            if (m_classKey == &detail::ClassKey<T>::key) {
                return static_cast<T*>(this);
            }
            if constexpr (std::is_final_v<T>) {
                if (m_classKey != nullptr) {
                    return nullptr;  // only T itself is a T
                }
            }
        }
        if (m_class == nullptr) {
            return dynamic_cast<T*>(this);  // not made by AddComponent: no class record
        }
        const void* key = &detail::ClassKey<T>::key;
        for (const detail::ComponentClass::Kind& kind : m_class->kinds) {
            if (kind.key == key) {
                if constexpr (kDownCast) {
                    return kind.is ? static_cast<T*>(this) : nullptr;
                } else {
                    return kind.is ? dynamic_cast<T*>(this) : nullptr;
                }
            }
        }
        // The first question of this kind to this class: every object of the class answers alike.
        T* answer = dynamic_cast<T*>(this);
        m_class->kinds.push_back(detail::ComponentClass::Kind{key, answer != nullptr});
        return answer;
    }
}

}  // namespace platform
