#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The daily deal: one deal a day, the same for every player on that date, played at a 4-seat
/// table against Hard opponents for no entry. The menu arms it for the next table; the table
/// deals from the day's seed; the result counts the day in the statistics.
class DailyDeal final {
public:
    static constexpr int kSeats = 4;

    /// The seed of the deal of `date` ("YYYY-MM-DD").
    [[nodiscard]] static std::uint64_t SeedFor(std::string_view date) noexcept;
    /// Makes the next tables the deal of `date`, Hard opponents and no entry, until `Disarm`.
    static void Arm(std::string date);
    /// Back to the tables of the lobby: the opponents' level is the one kept again.
    static void Disarm();
    /// Whether the table that opens plays the daily deal.
    [[nodiscard]] static bool Armed() noexcept;
    /// The date of the armed deal (empty when none is armed).
    [[nodiscard]] static const std::string& Date() noexcept;
};
