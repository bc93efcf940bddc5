#include "table/table_match.hpp"

#include "platform/core/component.hpp"
#include "platform/core/world.hpp"

namespace {

/// Cache of `TableMatch::Current`, held as the component it is (which says when it is gone)
/// and as the interface it was found as (asked for by every seat on every frame, so not cast
/// again each time).
platform::Ref<platform::Component> g_match;
TableMatch* g_matchInterface = nullptr;

}  // namespace

TableMatch* TableMatch::Current() {
    if (g_match.get() != nullptr) {
        return g_matchInterface;
    }
    if (!platform::World::Exists()) {
        return nullptr;
    }
    TableMatch* found = platform::World::Current().FindObjectOfType<TableMatch>();
    g_match = dynamic_cast<platform::Component*>(found);
    g_matchInterface = found;
    return found;
}
