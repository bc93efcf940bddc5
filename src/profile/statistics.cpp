/*
 * Keeps one process-wide Statistics object in step with its JSON file. Live() fills the slot
 * through LoadFromFile and FromJson, the Record and Add methods change the object in memory only,
 * and Save or SaveLater turns it into text with ToJson. Callers must therefore save after
 * recording. Counters stop at their type's maximum instead of overflowing. Reading is all or
 * nothing: one malformed section that the reader knows discards the whole file, while a file the
 * system would not let be read blocks later writes.
 */
#include "profile/statistics.hpp"

#include "platform/services/json_text.hpp"
#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"
#include "profile/experience.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;

// The three fields belong together: `folder` and `leftAlone` describe the load that filled
// `statistics`. A null `statistics` means nothing is loaded, and the next Live() reads the file.
struct LiveStatistics {
    std::unique_ptr<Statistics> statistics;
    std::string folder;  ///< the data folder they were read from
    bool leftAlone = false;  ///< the system would not let the file be read: it is never written
};

// The function-local static is built on the first call, so it does not depend on the
// initialization order of other globals.
LiveStatistics& LiveSlot() {
    static LiveStatistics live;
    return live;
}

/// The opponents' levels the statistics count; a tally of any other name in a file is dropped,
/// so that what is written back stays as small as what the game itself writes.
constexpr const char* kLevels[] = {"easy", "medium", "hard"};

bool IsKnownLevel(const std::string& name) {
    for (const char* level : kLevels) {
        if (name == level) {
            return true;
        }
    }
    return false;
}

// Stays at the int maximum, because adding one there would be signed overflow, which is undefined.
int Bump(int value) { return value < std::numeric_limits<int>::max() ? value + 1 : value; }

// Amounts of zero or less leave the total alone, so a total never shrinks here. The test subtracts
// from the maximum rather than adding first, so the check itself cannot overflow.
std::int64_t AddClamped(std::int64_t total, std::int64_t amount) {
    if (amount <= 0) {
        return total;
    }
    return total > std::numeric_limits<std::int64_t>::max() - amount ? std::numeric_limits<std::int64_t>::max()
                                                                     : total + amount;
}

Json TallyJson(const Statistics::Tally& t) {
    return Json{{"matches", t.matches}, {"first", t.first}, {"second", t.second}, {"dorrik", t.dorrik}};
}

/// A count from a section: a whole number from 0 up that fits an int.
bool ReadCount(const Json& section, const char* key, int* out) {
    const auto it = section.find(key);
    // An absent key counts as 0 and is not an error; only a present value of the wrong kind or
    // range fails the read.
    if (it == section.end()) {
        *out = 0;
        return true;
    }
    // The value is compared as 64 bits before it is narrowed to int, so 3000000000 is refused
    // rather than wrapped.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() > std::numeric_limits<int>::max()) {
        return false;
    }
    *out = it->get<int>();
    return true;
}

// The three places may add up to less than `matches`, since a match can end in Neither, but never
// to more: 5 matches with 2 first, 1 second and 3 dorrik give 6 and are refused. The sum is taken
// in 64 bits because three large ints could overflow.
bool ReadTally(const Json& j, Statistics::Tally* t) {
    return j.is_object() && ReadCount(j, "matches", &t->matches) && ReadCount(j, "first", &t->first) &&
           ReadCount(j, "second", &t->second) && ReadCount(j, "dorrik", &t->dorrik) &&
           t->first + static_cast<std::int64_t>(t->second) + t->dorrik <= t->matches;
}

bool ReadCoins(const Json& section, const char* key, std::int64_t* out) {
    const auto it = section.find(key);
    if (it == section.end()) {
        *out = 0;
        return true;
    }
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0) {
        return false;
    }
    *out = it->get<std::int64_t>();
    return true;
}

/// The day number of a "YYYY-MM-DD" date (days from 1970-01-01), or nullopt for any other text.
std::optional<std::int64_t> DayNumber(const std::string& date) {
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    // The length and dash checks come first because sscanf alone would accept shorter fields or
    // trailing text.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
        std::sscanf(date.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31) {
        return std::nullopt;
    }
    // Days from the civil date (the proleptic Gregorian calendar).
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, or 146097 days. January and February were moved to the previous year
    // above, so a leap day falls at the end of the counted year.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of a year that starts on 1 March. For 1970-01-01 the year is 1969, era 4, yoe 369, doy
    // 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Sets `*leftAlone` on every path, so a later successful load clears an earlier refusal. Only a
// system error sets it; a missing or damaged file gives fresh statistics that may be written over
// it.
Statistics LoadFromFile(bool* leftAlone) {
    const platform::FileRead read = platform::Storage::Load(Statistics::kFileName, platform::FileKind::SaveFile);
    *leftAlone = read.error == platform::ReadError::System;
    if (*leftAlone) {
        platform::Log::Error("statistics: " + platform::Storage::PathOf(Statistics::kFileName) + " cannot be read (" +
                             read.Describe() + "); it is left as it is and these statistics are not saved");
        return Statistics{};
    }
    if (!read.Ok()) {
        // A missing file is normal before the first save, so it is not logged.
        if (read.error != platform::ReadError::Missing) {
            platform::Log::Warning("statistics: Statistics.json is damaged; starting fresh statistics");
        }
        return Statistics{};
    }
    if (std::optional<Statistics> statistics = Statistics::FromJson(read.contents)) {
        return *std::move(statistics);
    }
    platform::Log::Warning("statistics: Statistics.json is damaged; starting fresh statistics");
    return Statistics{};
}

}  // namespace

double Statistics::Tally::WinRate() const noexcept {
    return matches > 0 ? static_cast<double>(first + second) / static_cast<double>(matches) : 0.0;
}

// Halves round away from zero: 5 of 8 matches is 62.5 and shows as "63%".
std::string Statistics::Tally::WinRateText() const {
    if (matches == 0) {
        return "-";
    }
    return std::to_string(static_cast<int>(std::lround(WinRate() * 100.0))) + "%";
}

// The returned reference lasts only until Reload, Reset or a change of data folder replaces the
// object, so do not keep it across those. Changes not yet saved are lost at that point.
Statistics& Statistics::Live() {
    LiveStatistics& live = LiveSlot();
    if (!live.statistics || live.folder != platform::Storage::DataFolder()) {
        live.folder = platform::Storage::DataFolder();
        live.statistics = std::make_unique<Statistics>(LoadFromFile(&live.leftAlone));
    }
    return *live.statistics;
}

void Statistics::Reload() { LiveSlot().statistics.reset(); }

bool Statistics::Save() {
    // Live() must run before the flag is tested, because it may read the file now and so decide
    // the flag.
    const Statistics& live = Live();
    if (LiveSlot().leftAlone) {
        return true;  // as said once when it was read
    }
    return platform::Storage::WriteAtomic(kFileName, live.ToJson());
}

std::optional<platform::WriteTicket> Statistics::SaveLater() {
    if (LiveSlot().leftAlone) {
        return std::nullopt;  // as said once when it was read
    }
    return platform::Storage::Write(kFileName, Live().ToJson());
}

void Statistics::Reset() {
    LiveStatistics& live = LiveSlot();
    // Folder and object are set together so that Live(), called inside Save, finds them current
    // and does not read the old file back over the fresh statistics.
    live.folder = platform::Storage::DataFolder();
    live.statistics = std::make_unique<Statistics>();
    Save();
}

// `seats` must be 3, 4 or 5: the map takes any number, but FromJson refuses the whole file over
// any other seat key. A level outside kLevels is counted and written, then dropped at the next
// read.
void Statistics::RecordMatch(int seats, const std::string& level, Place place) {
    // Map references stay valid when other entries are added, so the pointers hold for the whole
    // loop; a missing tally is created at zero.
    for (Tally* t : {&all, &bySeats[seats], &byLevel[level]}) {
        t->matches = Bump(t->matches);
        switch (place) {
            case Place::First: t->first = Bump(t->first); break;
            case Place::Second: t->second = Bump(t->second); break;
            case Place::Dorrik: t->dorrik = Bump(t->dorrik); break;
            case Place::Neither: break;
        }
    }
    // Every place but Dorrik extends the run, Neither included. The best is updated after it,
    // which keeps currentRun <= bestRun, as FromJson demands.
    currentRun = place == Place::Dorrik ? 0 : Bump(currentRun);
    bestRun = std::max(bestRun, currentRun);
    experiencePoints = AddClamped(experiencePoints, experience::ForMatch(place, level));
}

std::string Statistics::Ordinal(int place) {
    // 11, 12 and 13 take "th" in every hundred, so they are tested before the last digit: 111
    // gives "111th", 121 gives "121st".
    const int tens = place % 100;
    const char* suffix = tens >= 11 && tens <= 13 ? "th"
                         : place % 10 == 1        ? "st"
                         : place % 10 == 2        ? "nd"
                         : place % 10 == 3        ? "rd"
                                                  : "th";
    return std::to_string(place) + suffix;
}

int Statistics::Level() const noexcept { return experience::LevelOf(experiencePoints); }

void Statistics::RecordDailyDeal(const std::string& date, int place) {
    const std::optional<std::int64_t> day = DayNumber(date);
    // An unreadable date or a place below 1 changes nothing; 0 is reserved in `dailyBest` for no
    // deal yet.
    if (!day || place < 1) {
        return;
    }
    const std::optional<std::int64_t> last = DayNumber(dailyLast);
    if (last && *day <= *last) {
        // The same day again (or a clock set back): the day counts once.
        dailyBest = dailyBest == 0 ? place : std::min(dailyBest, place);
        return;
    }
    // Day numbers make the next-day test work across months and years: 31 January followed by 1
    // February differs by 1. A gap, or no earlier date, starts the streak at 1.
    dailyStreak = last && *day == *last + 1 ? Bump(dailyStreak) : 1;
    dailyBestStreak = std::max(dailyBestStreak, dailyStreak);
    dailyPlayed = Bump(dailyPlayed);
    dailyBest = dailyBest == 0 ? place : std::min(dailyBest, place);
    dailyLast = date;
}

void Statistics::AddCoinsWon(std::int64_t coins) { coinsWon = AddClamped(coinsWon, coins); }
void Statistics::AddCoinsLost(std::int64_t coins) { coinsLost = AddClamped(coinsLost, coins); }

void Statistics::RecordSurvivalRun(int matches) {
    survivalRuns = Bump(survivalRuns);
    // A negative count is taken as 0, though the run itself is still counted.
    survivalBest = std::max(survivalBest, std::max(matches, 0));
}

std::string Statistics::ToJson() const {
    Json seats = Json::object();
    for (const auto& [n, t] : bySeats) {
        seats[std::to_string(n)] = TallyJson(t);
    }
    Json levels = Json::object();
    for (const auto& [name, t] : byLevel) {
        levels[name] = TallyJson(t);
    }
    Json j{{"version", kVersion},
           {"all", TallyJson(all)},
           {"seats", seats},
           {"opponents", levels},
           {"runs", Json{{"current", currentRun}, {"best", bestRun}}},
           {"coins", Json{{"won", coinsWon}, {"lost", coinsLost}}},
           {"survival", Json{{"runs", survivalRuns}, {"best", survivalBest}}}};
    // The newer sections appear once they hold something, so a file without them reads the same.
    if (experiencePoints > 0) {
        j["experience"] = Json{{"points", experiencePoints}};
    }
    // FromJson requires a valid `last` date in this section, so writing it before the first deal
    // would make the whole file unreadable.
    if (dailyPlayed > 0) {
        j["daily"] = Json{{"played", dailyPlayed}, {"best", dailyBest}, {"streak", dailyStreak},
                          {"bestStreak", dailyBestStreak}, {"last", dailyLast}};
    }
    return j.dump(2) + "\n";
}

std::optional<Statistics> Statistics::FromJson(const std::string& text) {
    const Json j = platform::ParseJson<Json>(text);
    if (j.is_discarded() || !j.is_object()) {
        return std::nullopt;
    }
    const auto version = j.find("version");
    // Any whole version from 1 up is accepted, and sections not looked up below are ignored.
    if (version == j.end() || !version->is_number_integer() || version->get<std::int64_t>() < 1) {
        return std::nullopt;
    }
    Statistics s;
    // The contains test is needed because operator[] on a const object must not be given a missing
    // key.
    if (j.contains("all") && !ReadTally(j["all"], &s.all)) {
        return std::nullopt;
    }
    for (const char* key : {"seats", "opponents"}) {
        if (!j.contains(key)) {
            continue;
        }
        const Json& section = j[key];
        if (!section.is_object()) {
            return std::nullopt;
        }
        for (const auto& [name, value] : section.items()) {
            Tally t;
            // The tally is checked before its name, so a malformed tally fails the file even under
            // a level that would be dropped.
            if (!ReadTally(value, &t)) {
                return std::nullopt;
            }
            if (std::string(key) == "seats") {
                // Only these three names reach stoi, so it cannot throw.
                if (name != "3" && name != "4" && name != "5") {
                    return std::nullopt;
                }
                s.bySeats[std::stoi(name)] = t;
            } else if (IsKnownLevel(name)) {
                s.byLevel[name] = t;
            }
        }
    }
    if (j.contains("runs")) {
        const Json& runs = j["runs"];
        if (!runs.is_object() || !ReadCount(runs, "current", &s.currentRun) || !ReadCount(runs, "best", &s.bestRun) ||
            s.currentRun > s.bestRun) {
            return std::nullopt;
        }
    }
    if (j.contains("coins")) {
        const Json& coins = j["coins"];
        if (!coins.is_object() || !ReadCoins(coins, "won", &s.coinsWon) || !ReadCoins(coins, "lost", &s.coinsLost)) {
            return std::nullopt;
        }
    }
    if (j.contains("survival")) {
        const Json& survival = j["survival"];
        if (!survival.is_object() || !ReadCount(survival, "runs", &s.survivalRuns) ||
            !ReadCount(survival, "best", &s.survivalBest)) {
            return std::nullopt;
        }
    }
    if (j.contains("experience")) {
        const Json& points = j["experience"];
        if (!points.is_object() || !ReadCoins(points, "points", &s.experiencePoints)) {
            return std::nullopt;
        }
    }
    if (j.contains("daily")) {
        const Json& daily = j["daily"];
        // The iterator is dereferenced below only after the object and end checks have passed, so
        // the order of that condition matters.
        const auto last = daily.is_object() ? daily.find("last") : daily.end();
        if (!daily.is_object() || !ReadCount(daily, "played", &s.dailyPlayed) || !ReadCount(daily, "best", &s.dailyBest) ||
            !ReadCount(daily, "streak", &s.dailyStreak) || !ReadCount(daily, "bestStreak", &s.dailyBestStreak) ||
            last == daily.end() || !last->is_string() || !DayNumber(last->get<std::string>()) ||
            s.dailyStreak > s.dailyBestStreak) {
            return std::nullopt;
        }
        s.dailyLast = last->get<std::string>();
    }
    // Reached only when every section present has passed; a partly filled object is never
    // returned.
    return s;
}
