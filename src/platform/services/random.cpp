/*
 * Every draw reads and advances one process-wide xoshiro256** state, so the order of calls across
 * all callers decides what each one gets. Seeding replaces its four words, and a saved state
 * copies them out and back. Nothing here locks, so threads must not draw at the same time.
 */
#include "platform/services/random.hpp"

namespace platform {
namespace {

// xoshiro256** seeded through splitmix64: small, fast and the same on every platform.
struct Xoshiro {
    std::uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};

    static std::uint64_t Rotl(std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

    void Seed(std::uint64_t seed) noexcept {
        // Four successive splitmix64 outputs fill the state. The mixing is one-to-one and the four
        // counters differ, so at most one word is zero and the all-zero state cannot arise.
        for (auto& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t Next() noexcept {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Xoshiro g_rng;

}  // namespace

void Random::Seed(std::uint64_t seed) noexcept { g_rng.Seed(seed); }

std::uint64_t Random::Next() noexcept { return g_rng.Next(); }

Random::State Random::GetState() noexcept { return {g_rng.s[0], g_rng.s[1], g_rng.s[2], g_rng.s[3]}; }

bool Random::SetState(const State& state) noexcept {
    if ((state[0] | state[1] | state[2] | state[3]) == 0) {
        return false;
    }
    for (std::size_t i = 0; i < state.size(); ++i) {
        g_rng.s[i] = state[i];
    }
    return true;
}

int Random::Range(int minInclusive, int maxExclusive) noexcept {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widening to 64 bits first keeps INT_MIN to INT_MAX from overflowing. With a span of 10, the
    // last 6 of the 2^64 values are rejected, as they would favour the offsets 0 to 5.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps the draw exactly uniform.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r = g_rng.Next();
    while (r >= limit) {
        r = g_rng.Next();
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive) noexcept {
    // The top 53 bits fit a double exactly, so unit stays below 1; rounding to float can still
    // reach maxInclusive.
    const double unit = static_cast<double>(g_rng.Next() >> 11) / static_cast<double>(1ull << 53);
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

}  // namespace platform
