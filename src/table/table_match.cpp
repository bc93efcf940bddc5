#include "table/table_match.hpp"

#include "platform/component.hpp"
#include "platform/world.hpp"

namespace {

/// Cache of `TableMatch::Current`, held as the component it is.
platform::Ref<platform::Component> g_match;

}  // namespace

TableMatch* TableMatch::Current() {
    if (platform::Component* cached = g_match.get()) {
        return dynamic_cast<TableMatch*>(cached);
    }
    if (!platform::World::Exists()) {
        return nullptr;
    }
    TableMatch* found = platform::World::Current().FindObjectOfType<TableMatch>();
    g_match = dynamic_cast<platform::Component*>(found);
    return found;
}
