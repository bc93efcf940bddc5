/*
 * Collects decision times from all threads in one mutex-guarded store, which timers fill on
 * destruction and a take empties.
 */
#include "bots/decision_times.hpp"

#include <mutex>

namespace bots {
namespace {

struct Store {
    std::mutex mutex;
    std::array<std::vector<double>, kLevelCount> times;
};

Store& Times() {
    // Built on first use; the language makes that initialisation thread-safe.
    static Store store;
    return store;
}

}  // namespace

void DecisionTimes::Record(Level level, double milliseconds) {
    Store& store = Times();
    const std::lock_guard lock(store.mutex);
    store.times[static_cast<std::size_t>(level)].push_back(milliseconds);
}

std::array<std::vector<double>, kLevelCount> DecisionTimes::Take() {
    Store& store = Times();
    const std::lock_guard lock(store.mutex);
    std::array<std::vector<double>, kLevelCount> taken;
    // Leaves empty vectors behind, so each time is handed out once, without copying under the
    // lock.
    taken.swap(store.times);
    return taken;
}

DecisionTimer::~DecisionTimer() {
    const auto elapsed = std::chrono::steady_clock::now() - m_start;
    DecisionTimes::Record(m_level, std::chrono::duration<double, std::milli>(elapsed).count());
}

}  // namespace bots
