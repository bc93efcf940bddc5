#pragma once

#include "platform/core/object.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

/// The frame-loop side of the simulated ad networks: one object that survives scene loads,
/// created in the live world on first need. Each frame it advances every pending load and
/// countdown by the real (unscaled) frame time, so ads load and play while the game is paused,
/// and then delivers the networks' queued notifications on the main thread.
class AdNetworkDriver final : public Component {
public:
    /// Something of a network that waits for time to pass (a load, a start-up).
    class Timed {
    public:
        virtual ~Timed() = default;
        /// Called once per frame with the real seconds the frame lasted.
        virtual void Advance(float realSeconds) = 0;
        /// Whether it still waits for time; keeps the headless clock from skipping past it.
        [[nodiscard]] virtual bool Waiting() const = 0;
    };

    /// Advances `timed` every frame for as long as someone else keeps it alive.
    static void Track(const std::shared_ptr<Timed>& timed);
    /// Queues a notification; it is delivered from the frame loop, never inside the call that caused it.
    static void Post(std::function<void()> notification);
    /// Makes sure a driver exists in the live world (no-op without one). A new world gets a
    /// new driver and starts with nothing tracked or queued.
    static void Ensure();
    /// Changes whenever a new world's driver is made: the networks start afresh in each world,
    /// as they would in each run of the game.
    [[nodiscard]] static std::uint64_t Epoch() noexcept;
    /// Drops every tracked item and queued notification (a fresh process, for tests).
    static void Reset();
    /// Number of notifications waiting for the next frame.
    [[nodiscard]] static std::size_t QueuedCount() noexcept;

    void Update() override;
};

}  // namespace platform
