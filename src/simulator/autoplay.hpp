#pragma once

#include "bots/deal_belief.hpp"
#include "bots/level.hpp"
#include "platform/core/object.hpp"

#include <cstdint>
#include <future>
#include <memory>
#include <random>

class playerController;

namespace platform {
class World;
}

namespace app {

/// A built-in player for the user's seat: whenever it is the user's turn and the hand takes a
/// touch, it presses the pointer on the card its level chooses (at Easy a random playable
/// one) through the hit test, as a finger would, and lifts it on the next frame. It draws from its own generator so the table's
/// random draws stay those of the seed.
class AutoPlayer final {
public:
    /// `thinkSeconds`: game time the player looks at the marked hand before it touches a card
    /// (0 touches in the first frame of the turn).
    /// `level`: Easy touches a random playable card; Medium and Hard the card their decision
    /// from the user's seat's observation names, taken on a worker thread from the first frame
    /// of the turn so no frame waits for it (the touch waits when it is not in by then), seeded
    /// from that observation and `seed` alone (never from a draw of the game's), so that two
    /// deals the seat cannot tell apart get the same cards, and one seed plays one line.
    explicit AutoPlayer(std::uint64_t seed, double thinkSeconds = 0.0, bots::Level level = bots::Level::Easy)
        : m_rng{std::mt19937_64(seed)}, m_seed(seed), m_think(thinkSeconds), m_level(level) {}

    /// Call before every frame: sets the frame's pointer input.
    void BeforeFrame(platform::World& world);
    /// The seed and the draws made so far from the player's own generator.
    [[nodiscard]] std::uint64_t Seed() const noexcept { return m_seed; }
    [[nodiscard]] std::uint64_t Draws() const noexcept { return m_rng.draws; }
    /// Puts the generator where it stood after `draws` draws from `seed` (a continued match).
    void Restore(std::uint64_t seed, std::uint64_t draws);

    /// Number of presses made so far.
    [[nodiscard]] int Presses() const noexcept { return m_presses; }

private:
    /// The generator, counting its draws so that a continued match can put it back.
    struct Counted {
        using result_type = std::mt19937_64::result_type;
        std::mt19937_64 engine;
        std::uint64_t draws = 0;
        static constexpr result_type min() { return std::mt19937_64::min(); }
        static constexpr result_type max() { return std::mt19937_64::max(); }
        result_type operator()() {
            ++draws;
            return engine();
        }
    };

    Counted m_rng;
    std::uint64_t m_seed = 0;
    platform::Ref<playerController> m_hand;  // looked up again when its scene is gone
    double m_think = 0.0;
    bots::Level m_level = bots::Level::Easy;
    double m_turnSeenAt = -1.0;
    bool m_holding = false;
    int m_presses = 0;
    std::future<int> m_choice;  // the card a Medium or Hard decision names for this turn (-1: none)
    /// What Hard believes of the hidden hands, carried from its last decision (only the decision
    /// on its way touches it).
    std::shared_ptr<bots::DealBelief> m_belief = std::make_shared<bots::DealBelief>();
};

}  // namespace app
