/*
 * A xoshiro256** generator whose four state words are filled from one seed by SplitMix64, so equal
 * seeds give equal sequences.
 */
#include "bots/rng.hpp"

namespace bots {
namespace {

std::uint64_t SplitMix(std::uint64_t& state) noexcept {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// `k` must lie between 1 and 63, since a shift by 64 is undefined.
constexpr std::uint64_t Rotl(std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

}  // namespace

Rng::Rng(std::uint64_t seed) noexcept {
    for (auto& word : m_s) {
        word = SplitMix(seed);
    }
}

std::uint64_t Rng::Next() noexcept {
    const std::uint64_t result = Rotl(m_s[1] * 5, 7) * 9;
    const std::uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 45);
    return result;
}

std::uint32_t Rng::Below(std::uint32_t n) noexcept {
    // The limit is a multiple of `n`, so each remainder is equally likely below it. For `n` = 10
    // the six highest values are drawn again. Zero would divide by zero.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t r = Next();
    while (r >= limit) {
        r = Next();
    }
    return static_cast<std::uint32_t>(r % n);
}

// Keeps the top 53 bits, which a double holds exactly, so the largest result stays below 1.
double Rng::Unit() noexcept { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b) noexcept {
    std::uint64_t state = a ^ Rotl(b, 32) ^ 0xD1B54A32D192ED03ull;
    SplitMix(state);
    return SplitMix(state) ^ b;
}

}  // namespace bots
