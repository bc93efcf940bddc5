#pragma once

#include <cstdint>

namespace bots {

/// The random source a computer player decides with: small, fast, the same on every platform,
/// and apart from the table's own, so a decision draws nothing from the game's stream.
class Rng final {
public:
    explicit Rng(std::uint64_t seed) noexcept;

    [[nodiscard]] std::uint64_t Next() noexcept;
    /// Uniform integer in [0, n) for n > 0 (exact: rejection of the biased tail).
    [[nodiscard]] std::uint32_t Below(std::uint32_t n) noexcept;
    /// Uniform in [0, 1).
    [[nodiscard]] double Unit() noexcept;

private:
    std::uint64_t m_s[4] = {};
};

/// Mixes values into a well-spread 64-bit seed.
[[nodiscard]] std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b) noexcept;

}  // namespace bots
