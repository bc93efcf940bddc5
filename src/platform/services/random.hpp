#pragma once

#include <array>
#include <cstdint>

namespace platform {

/// The one seedable source of randomness of the game, so that a seeded run repeats.
class Random final {
public:
    static void Seed(std::uint64_t seed) noexcept;
    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    [[nodiscard]] static int Range(int minInclusive, int maxExclusive) noexcept;
    /// Uniform float in [minInclusive, maxInclusive].
    [[nodiscard]] static float Range(float minInclusive, float maxInclusive) noexcept;
    /// Raw 64 random bits.
    [[nodiscard]] static std::uint64_t Next() noexcept;

    /// The generator's whole state: what it draws next follows from it alone, so a match kept
    /// with it goes on with the draws it would have made.
    using State = std::array<std::uint64_t, 4>;
    [[nodiscard]] static State GetState() noexcept;
    /// Puts a state back (one of all zeros, which would draw only zeros, is refused: false).
    static bool SetState(const State& state) noexcept;
};

}  // namespace platform
