#include "profile/statistics.hpp"

#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;

struct LiveStatistics {
    std::unique_ptr<Statistics> statistics;
    std::string folder;  ///< the data folder they were read from
};

LiveStatistics& LiveSlot() {
    static LiveStatistics live;
    return live;
}

/// The sections this version reads and writes; any other is kept as it was.
constexpr const char* kKnown[] = {"version", "all", "seats", "opponents", "runs", "coins", "survival"};

bool IsKnown(const std::string& key) {
    for (const char* k : kKnown) {
        if (key == k) {
            return true;
        }
    }
    return false;
}

int Bump(int value) { return value < std::numeric_limits<int>::max() ? value + 1 : value; }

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
    if (it == section.end()) {
        *out = 0;
        return true;
    }
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
        it->get<std::int64_t>() > std::numeric_limits<int>::max()) {
        return false;
    }
    *out = it->get<int>();
    return true;
}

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

Statistics LoadFromFile() {
    const std::optional<std::string> text = platform::Storage::Read(Statistics::kFileName, platform::FileKind::SaveFile);
    if (!text) {
        return Statistics{};
    }
    if (std::optional<Statistics> read = Statistics::FromJson(*text)) {
        return *std::move(read);
    }
    platform::Log::Warning("statistics: Statistics.json is damaged; starting fresh statistics");
    return Statistics{};
}

}  // namespace

double Statistics::Tally::WinRate() const noexcept {
    return matches > 0 ? static_cast<double>(first + second) / static_cast<double>(matches) : 0.0;
}

Statistics& Statistics::Live() {
    LiveStatistics& live = LiveSlot();
    if (!live.statistics || live.folder != platform::Storage::DataFolder()) {
        live.folder = platform::Storage::DataFolder();
        live.statistics = std::make_unique<Statistics>(LoadFromFile());
    }
    return *live.statistics;
}

void Statistics::Reload() { LiveSlot().statistics.reset(); }

bool Statistics::Save() { return platform::Storage::WriteAtomic(kFileName, Live().ToJson()); }

void Statistics::Reset() {
    LiveStatistics& live = LiveSlot();
    live.folder = platform::Storage::DataFolder();
    live.statistics = std::make_unique<Statistics>();
    Save();
}

void Statistics::RecordMatch(int seats, const std::string& level, Place place) {
    for (Tally* t : {&all, &bySeats[seats], &byLevel[level]}) {
        t->matches = Bump(t->matches);
        switch (place) {
            case Place::First: t->first = Bump(t->first); break;
            case Place::Second: t->second = Bump(t->second); break;
            case Place::Dorrik: t->dorrik = Bump(t->dorrik); break;
            case Place::Neither: break;
        }
    }
    currentRun = place == Place::Dorrik ? 0 : Bump(currentRun);
    bestRun = std::max(bestRun, currentRun);
}

void Statistics::AddCoinsWon(std::int64_t coins) { coinsWon = AddClamped(coinsWon, coins); }
void Statistics::AddCoinsLost(std::int64_t coins) { coinsLost = AddClamped(coinsLost, coins); }

void Statistics::RecordSurvivalRun(int matches) {
    survivalRuns = Bump(survivalRuns);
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
    for (const auto& [key, value] : otherSections.items()) {
        j[key] = value;
    }
    return j.dump(2) + "\n";
}

std::optional<Statistics> Statistics::FromJson(const std::string& text) {
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        return std::nullopt;
    }
    const auto version = j.find("version");
    if (version == j.end() || !version->is_number_integer() || version->get<std::int64_t>() < 1) {
        return std::nullopt;
    }
    Statistics s;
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
            if (!ReadTally(value, &t)) {
                return std::nullopt;
            }
            if (std::string(key) == "seats") {
                if (name != "3" && name != "4" && name != "5") {
                    return std::nullopt;
                }
                s.bySeats[std::stoi(name)] = t;
            } else {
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
    for (const auto& [key, value] : j.items()) {
        if (!IsKnown(key)) {
            s.otherSections[key] = value;
        }
    }
    return s;
}
