// The computer players on their own, in the rules core: whole matches with one seat at a
// level and the others at another, and the wall time of each decision. Quick to run, for
// tuning; the tournament through the real table is bench/tournament.
//
//   bots_bench SEAT_LEVEL FIELD_LEVEL [MATCHES] [SEATS] [SEED]
//
// Easy here is a random legal card (the table's Easy also avoids the suit it was just cut in).

#include "bots/decide.hpp"
#include "bots/hard.hpp"
#include "bots/medium.hpp"
#include "bots/observation.hpp"
#include "bots/rng.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

rules::CardId RandomLegal(const rules::TableState& state, bots::Rng& rng) {
    const rules::CardSet legal = state.Legal();
    std::uint32_t pick = rng.Below(static_cast<std::uint32_t>(legal.Count()));
    for (rules::CardId id : legal) {
        if (pick-- == 0) {
            return id;
        }
    }
    return legal.Lowest();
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

    // Tuning knobs: DORRIK_HARD="playouts noise minDeals", DORRIK_PEEK=1 (the seat sees every hand).
    bots::HardSettings settings;
    if (const char* knobs = std::getenv("DORRIK_HARD")) {
        std::sscanf(knobs, "%d %lf %d", &settings.playouts, &settings.noise, &settings.minDeals);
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
        int decision = 0;
        while (!record->State().Over()) {
            const int player = record->State().ToPlay();
            const bots::Level level = levels[player == 0 ? 0 : 1];
            rules::CardId card = 0;
            if (level == bots::Level::Easy) {
                card = RandomLegal(record->State(), table);
            } else {
                const bots::Observation o = record->Observe(player);
                const auto start = std::chrono::steady_clock::now();
                bots::Rng rng(bots::MixSeed(seed + static_cast<std::uint64_t>(m), static_cast<std::uint64_t>(decision++)));
                if (level == bots::Level::Hard) {
                    card = peek && player == 0 ? bots::HardDecideWith(o, rng, settings, [&](bots::Rng&) {
                        bots::Deal d{};
                        for (int s = 0; s < seats; ++s) {
                            d[static_cast<std::size_t>(s)] = record->State().Hand(s);
                        }
                        return d;
                    })
                                               : bots::HardDecide(o, rng, settings);
                } else {
                    card = bots::MediumDecide(o, rng);
                }
                ms[player == 0 ? 0 : 1].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            record->Play(card);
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
        std::printf("  %s decisions: %zu, p50 %.4f ms, p99 %.4f ms, max %.4f ms\n", i == 0 ? "seat" : "field", ms[i].size(),
                    at(0.5), at(0.99), ms[i].back());
    }
    return 0;
}
