#pragma once

#include <cstdint>
#include <limits>

/// Coin arithmetic on signed 32-bit balances. Every result saturates at INT32_MIN / INT32_MAX
/// instead of overflowing, so no sum of prizes, fees or bets can wrap a balance around.
struct Coins {
    [[nodiscard]] static int Add(int a, int b) noexcept {
        return Clamp(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b));
    }
    [[nodiscard]] static int Sub(int a, int b) noexcept {
        return Clamp(static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b));
    }
    [[nodiscard]] static int Mul(int a, int b) noexcept {
        // |a * b| <= 2^62, which fits in 64 bits.
        return Clamp(static_cast<std::int64_t>(a) * static_cast<std::int64_t>(b));
    }

private:
    [[nodiscard]] static int Clamp(std::int64_t value) noexcept {
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
    }
};
