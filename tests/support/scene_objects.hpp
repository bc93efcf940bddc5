#pragma once

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

#include <string_view>

namespace testsupport {

/// The first object called `name` in the tree below `o` (itself included), shown or hidden,
/// depth first; null when there is none.
inline platform::GameObject* FindInTree(platform::GameObject* o, std::string_view name) {
    if (o->name == name) {
        return o;
    }
    for (platform::GameObject* child : o->Children()) {
        if (platform::GameObject* found = FindInTree(child, name)) {
            return found;
        }
    }
    return nullptr;
}

/// The first object called `name` anywhere in the world's scene, shown or hidden, root by root.
inline platform::GameObject* FindAnywhere(const platform::World& world, std::string_view name) {
    for (platform::GameObject* root : world.Roots()) {
        if (platform::GameObject* found = FindInTree(root, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace testsupport
