// The computer players on their own, in the rules core: whole matches with one seat at a
// level and the others at another, and the CPU time of each decision. Quick to run, for
// tuning; the tournament through the real table is bench/tournament.
//
//   bots_bench SEAT_LEVEL FIELD_LEVEL [MATCHES] [SEATS] [SEED]
//
// Easy here plays as the table's: a random legal card, and on its first turn after picking up a
// cut pile another suit than the one it was cut in when it may.

#include "bots/decide.hpp"
#include "bots/hard.hpp"
#include "bots/medium.hpp"
#include "bots/observation.hpp"
#include "bots/rng.hpp"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

rules::CardId RandomOf(rules::CardSet cards, bots::Rng& rng) {
    std::uint32_t pick = rng.Below(static_cast<std::uint32_t>(cards.Count()));
    for (rules::CardId id : cards) {
        if (pick-- == 0) {
            return id;
        }
    }
    return cards.Lowest();
}

/// The table's Easy player: `avoid` is the suit it was cut in, or none.
rules::CardId EasyPlay(const rules::TableState& state, CardType avoid, bots::Rng& rng) {
    const rules::CardSet legal = state.Legal();
    const rules::CardId card = RandomOf(legal, rng);
    if (avoid == CardType::none || rules::CardOf(card).Type != avoid) {
        return card;
    }
    const rules::CardSet others = legal - legal.InSuit(avoid);
    return others.Empty() ? card : RandomOf(others, rng);
}

/// The CPU time this thread has used, in milliseconds: a decision's cost on one core, whatever
/// else the machine is running.
double ThreadMs() noexcept {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bots_bench SEAT_LEVEL FIELD_LEVEL [MATCHES] [SEATS] [SEED]\n");
        return 2;
    }
    const auto seatLevel = bots::ParseLevel(argv[1]);
    const auto fieldLevel = bots::ParseLevel(argv[2]);
    if (!seatLevel || !fieldLevel) {
        std::fprintf(stderr, "bots_bench: levels are easy, medium or hard\n");
        return 2;
    }
    const int matches = argc > 3 ? std::atoi(argv[3]) : 1000;
    const int seats = argc > 4 ? std::atoi(argv[4]) : 4;
    const std::uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;
    const bots::Level levels[2] = {*seatLevel, *fieldLevel};

    // Tuning knobs: DORRIK_HARD="budget noise minDeals maxPlayouts" (the budget at this table's seats),
    // DORRIK_HARD_OUTCOME="second dorrik cardLeft", DORRIK_BELIEF="deals work hardSlip softLevels" (0 work: no
    // inference from the plays), DORRIK_SHOW_USER=1 (the others
    // are shown the seat's level, which the table does not show), DORRIK_EASY_AS_MEDIUM=1 (imagined Easy
    // players play as Medium), DORRIK_PEEK=1 (the seat sees every hand).
    bots::HardSettings settings;
    if (const char* knobs = std::getenv("DORRIK_HARD")) {
        std::sscanf(knobs, "%d %lf %d %d", &settings.budget[static_cast<std::size_t>(seats)], &settings.noise,
                    &settings.minDeals, &settings.maxPlayouts);
    }
    if (const char* knobs = std::getenv("DORRIK_HARD_OUTCOME")) {
        std::sscanf(knobs, "%lf %lf %lf", &settings.second, &settings.dorrik, &settings.cardLeft);
    }
    if (const char* knobs = std::getenv("DORRIK_BELIEF")) {
        int soft = 0;
        std::sscanf(knobs, "%d %ld %lf %d", &settings.belief.deals, &settings.belief.work, &settings.belief.hardSlip, &soft);
        settings.belief.softLevels = soft != 0;
    }
    if (std::getenv("DORRIK_EASY_AS_MEDIUM") != nullptr) {
        settings.easyAsShown = false;
    }
    const bool peek = std::getenv("DORRIK_PEEK") != nullptr;
    int dorrik = 0;
    int wins = 0;
    std::vector<double> ms[2];
    bots::Rng table(seed);
    for (int m = 0; m < matches; ++m) {
        std::array<rules::CardId, rules::kDeckSize> deck{};
        for (int i = 0; i < rules::kDeckSize; ++i) {
            deck[static_cast<std::size_t>(i)] = static_cast<rules::CardId>(i);
        }
        for (int i = rules::kDeckSize - 1; i > 0; --i) {
            std::swap(deck[static_cast<std::size_t>(i)], deck[table.Below(static_cast<std::uint32_t>(i + 1))]);
        }
        std::array<rules::CardSet, rules::kMaxSeats> hands{};
        for (int i = 0; i < rules::kDeckSize; ++i) {
            hands[static_cast<std::size_t>(i % seats)].Add(deck[static_cast<std::size_t>(i)]);
        }
        auto record = bots::TableRecord::Dealt(std::span<const rules::CardSet>(hands.data(), static_cast<std::size_t>(seats)));
        if (!record) {
            return 1;
        }
        // The others' level is shown at the table, the user's seat's is not.
        bots::SeatLevels shown{};
        if (std::getenv("DORRIK_SHOW_USER") != nullptr) {
            shown[0] = *seatLevel;
        }
        for (int s = 1; s < seats; ++s) {
            shown[static_cast<std::size_t>(s)] = *fieldLevel;
        }
        record->ShowLevels(shown);
        std::array<bots::DealBelief, rules::kMaxSeats> beliefs{};
        int decision = 0;
        std::array<CardType, rules::kMaxSeats> avoid{};
        avoid.fill(CardType::none);
        while (!record->State().Over()) {
            const int player = record->State().ToPlay();
            const bots::Level level = levels[player == 0 ? 0 : 1];
            rules::CardId card = 0;
            if (level == bots::Level::Easy) {
                card = EasyPlay(record->State(), avoid[static_cast<std::size_t>(player)], table);
                avoid[static_cast<std::size_t>(player)] = CardType::none;
            } else {
                const bots::Observation o = record->Observe(player);
                const double start = ThreadMs();
                bots::Rng rng(bots::MixSeed(seed + static_cast<std::uint64_t>(m), static_cast<std::uint64_t>(decision++)));
                if (level == bots::Level::Hard) {
                    card = peek && player == 0 ? bots::HardDecideWith(o, rng, settings, [&](bots::Rng&) {
                        bots::Deal d{};
                        for (int s = 0; s < seats; ++s) {
                            d[static_cast<std::size_t>(s)] = record->State().Hand(s);
                        }
                        return d;
                    })
                                               : bots::HardDecide(o, rng, settings, &beliefs[static_cast<std::size_t>(player)]);
                } else {
                    card = peek && player == 0 ? bots::PlayoutDecide(record->State()) : bots::MediumDecide(o, rng);
                }
                ms[player == 0 ? 0 : 1].push_back(ThreadMs() - start);
            }
            const rules::PlayOutcome outcome = record->Play(card);
            if (outcome.kind == rules::PlayOutcome::Kind::Cut) {
                avoid[static_cast<std::size_t>(outcome.taker)] = outcome.trick.Led();
            }
        }
        const rules::Places& places = record->State().Result();
        dorrik += places.dorrik == 0 ? 1 : 0;
        wins += places.winner1 == 0 || places.winner2 == 0 ? 1 : 0;
    }
    std::printf("seat %s vs %s, %d seats, %d matches: dorrik %.4f win %.4f\n", argv[1], argv[2], seats, matches,
                static_cast<double>(dorrik) / matches, static_cast<double>(wins) / matches);
    for (int i = 0; i < 2; ++i) {
        if (ms[i].empty()) {
            continue;
        }
        std::sort(ms[i].begin(), ms[i].end());
        auto at = [&](double q) { return ms[i][std::min(ms[i].size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms[i].size())))]; };
        std::printf("  %s decisions: %zu, CPU time p50 %.4f ms, p99 %.4f ms, max %.4f ms\n", i == 0 ? "seat" : "field", ms[i].size(),
                    at(0.5), at(0.99), ms[i].back());
    }
    return 0;
}
