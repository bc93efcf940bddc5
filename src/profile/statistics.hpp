#pragma once

#include "platform/services/storage.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

/// What the player has done at the card tables, kept in "Statistics.json" in the data folder
/// beside the save file (which it never touches). The file is a versioned JSON object of named
/// sections; only the sections and levels this version knows are read and written back, so the
/// file never grows past what the game writes. A damaged file gives fresh statistics and one log
/// line; writes are atomic. The live statistics belong to the data folder they were read from.
class Statistics final {
public:
    /// Matches and places at one kind of table.
    struct Tally {
        int matches = 0;
        int first = 0;
        int second = 0;
        int dorrik = 0;

        /// Share of matches finished first or second, 0 without matches.
        [[nodiscard]] double WinRate() const noexcept;
        /// The win rate as every panel shows it: "62%" (rounded to a whole percent), "-" before
        /// the first match.
        [[nodiscard]] std::string WinRateText() const;
        bool operator==(const Tally&) const = default;
    };

    /// How one finished match went for the user.
    enum class Place { First, Second, Neither, Dorrik };

    static constexpr const char* kFileName = "Statistics.json";
    static constexpr int kVersion = 1;

    /// The live statistics, read from the file on first use, after `Reload` and whenever the
    /// data folder has changed since.
    [[nodiscard]] static Statistics& Live();
    /// Forgets the live statistics, so the next `Live()` reads the file again.
    static void Reload();
    /// Writes the live statistics; false (the old file kept, one log line) when that fails.
    static bool Save();
    /// The same write handed to the data folder's writer thread when it runs (else done now);
    /// none when the file is left alone (it could not be read).
    static std::optional<platform::WriteTicket> SaveLater();
    /// Fresh statistics for a fresh profile, written at once.
    static void Reset();

    /// Counts a finished match at `seats` seats against opponents of `level`.
    void RecordMatch(int seats, const std::string& level, Place place);
    void AddCoinsWon(std::int64_t coins);
    void AddCoinsLost(std::int64_t coins);
    /// Counts a finished survival run of `matches` matches survived; keeps the best.
    void RecordSurvivalRun(int matches);
    /// The most matches survived in one survival run (0 before the first run).
    [[nodiscard]] int SurvivalBest() const noexcept { return survivalBest; }

    /// Counts a daily deal finished on `date` ("YYYY-MM-DD") in `place` (1 the best): keeps the
    /// best place and the days in a row (a day missed starts the count again; the same day
    /// twice counts once).
    void RecordDailyDeal(const std::string& date, int place);
    /// A place as a word of order: "1st", "2nd", "3rd", "4th", ...
    [[nodiscard]] static std::string Ordinal(int place);
    /// The level the experience has reached (1 before the first match).
    [[nodiscard]] int Level() const noexcept;

    /// The file's text (two-space indented, keys in a fixed order).
    [[nodiscard]] std::string ToJson() const;
    /// Statistics from a file's text; nullopt when it is not a statistics file of a known shape.
    [[nodiscard]] static std::optional<Statistics> FromJson(const std::string& text);

    Tally all;
    std::map<int, Tally> bySeats;             ///< 3, 4 or 5 seats
    std::map<std::string, Tally> byLevel;     ///< the opponents' level
    int currentRun = 0;                       ///< matches in a row, up to now, without being the `Dorrik`
    int bestRun = 0;
    std::int64_t coinsWon = 0;
    std::int64_t coinsLost = 0;
    int survivalRuns = 0;
    int survivalBest = 0;
    /// Experience from every finished match (see `experience::ForMatch`).
    std::int64_t experiencePoints = 0;
    /// The daily deal: the best place reached in one (0 before the first), the days in a row
    /// it was played up to `dailyLast` and the most days in a row.
    int dailyBest = 0;
    int dailyStreak = 0;
    int dailyBestStreak = 0;
    int dailyPlayed = 0;
    std::string dailyLast;
};
