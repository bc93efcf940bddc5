#include "platform/core/lifecycle.hpp"

#include <utility>
#include <vector>

namespace platform {
namespace {

struct Entry {
    int id = 0;
    Lifecycle::Listener listener;
};

std::vector<Entry>& Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}

}  // namespace

int Lifecycle::AddListener(Listener listener) {
    static int nextId = 0;
    Listeners().push_back({++nextId, std::move(listener)});
    return nextId;
}

void Lifecycle::RemoveListener(int id) { std::erase_if(Listeners(), [id](const Entry& e) { return e.id == id; }); }

void Lifecycle::Notify(bool background) {
    // By index on a copy of each listener: a listener may add or remove listeners.
    for (std::size_t i = 0; i < Listeners().size(); ++i) {
        const Listener listener = Listeners()[i].listener;
        if (listener) {
            listener(background);
        }
    }
}

}  // namespace platform
