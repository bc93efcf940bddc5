/*
 * Keeps one process-wide state that the static calls fill and the current driver's Update drains.
 * Track and Post call Ensure before adding, because making a driver clears both lists and would
 * drop a new item. Update advances time before delivering, so a notification posted during Advance
 * can go out in the same frame.
 */
#include "adnetworks/driver.hpp"

#include "platform/core/world.hpp"

#include <utility>
#include <vector>

namespace platform {

namespace {

struct DriverState {
    Ref<AdNetworkDriver> driver;
    // Weak, so tracking never extends an item's life; Update erases expired entries.
    std::vector<std::weak_ptr<AdNetworkDriver::Timed>> timed;
    std::vector<std::function<void()>> queue;
    std::uint64_t epoch = 0;
};

DriverState& State() {
    static DriverState state;
    return state;
}

// Notifications may queue further ones; a bounded number of rounds keeps a frame finite.
constexpr int kDeliveryRounds = 8;

}  // namespace

void AdNetworkDriver::Track(const std::shared_ptr<Timed>& timed) {
    if (!timed) {
        return;
    }
    Ensure();
    auto& list = State().timed;
    // A second entry for the same item would advance it twice per frame.
    for (const auto& w : list) {
        if (w.lock() == timed) {
            return;
        }
    }
    list.push_back(timed);
}

void AdNetworkDriver::Post(std::function<void()> notification) {
    if (!notification) {
        return;
    }
    Ensure();
    State().queue.push_back(std::move(notification));
}

void AdNetworkDriver::Ensure() {
    DriverState& state = State();
    if (state.driver || !World::Exists()) {
        return;
    }
    // What was tracked or queued belongs to a world that is gone.
    state.timed.clear();
    state.queue.clear();
    ++state.epoch;
    World& world = World::Current();
    GameObject* object = world.Create("AdNetworkDriver");
    object->sizeDelta = {0.0f, 0.0f};
    world.DontDestroyOnLoad(object);
    state.driver = object->AddComponent<AdNetworkDriver>();
}

// Leaves the driver and the epoch as they are.
void AdNetworkDriver::Reset() {
    DriverState& state = State();
    state.timed.clear();
    state.queue.clear();
}

std::uint64_t AdNetworkDriver::Epoch() noexcept { return State().epoch; }

std::size_t AdNetworkDriver::QueuedCount() noexcept { return State().queue.size(); }

void AdNetworkDriver::Update() {
    DriverState& state = State();
    // Only the driver held in the state works, so a leftover one cannot advance the items again.
    if (state.driver.get() != this) {
        return;
    }
    const float real = world().unscaledDeltaTime();
    bool waiting = false;
    // By index: advancing may start new loads that join the list.
    for (std::size_t i = 0; i < state.timed.size(); ++i) {
        if (auto item = state.timed[i].lock()) {
            item->Advance(real);
            waiting = waiting || item->Waiting();
        }
    }
    std::erase_if(state.timed, [](const std::weak_ptr<Timed>& w) { return w.expired(); });

    for (int round = 0; round < kDeliveryRounds && !state.queue.empty(); ++round) {
        std::vector<std::function<void()>> batch;
        // The swap lets a notification post more without changing the vector being looped over;
        // those wait for the next round.
        batch.swap(state.queue);
        for (auto& notification : batch) {
            notification();
        }
        world().MarkBusy();
    }
    // Whatever is still queued after the last round is delivered next frame.
    if (waiting || !state.queue.empty()) {
        world().MarkBusy();
    }
}

}  // namespace platform
