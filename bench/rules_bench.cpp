// Plays whole matches in the rules core alone, every card chosen at random among the legal
// ones, the way a search plays its lines out.
//   rules_bench [MATCHES] [SEATS]   prints "playout_us_p50", "playout_us_p99", "plays_per_second"
//                                   and the size of one table state

#include "rules/rules.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace {

/// Deals a shuffled deck round the table.
std::vector<rules::CardSet> Shuffled(int seats, std::mt19937_64& rng) {
    std::array<rules::CardId, rules::kDeckSize> deck{};
    std::iota(deck.begin(), deck.end(), rules::CardId{0});
    std::shuffle(deck.begin(), deck.end(), rng);
    std::vector<rules::CardSet> hands(static_cast<std::size_t>(seats));
    for (std::size_t i = 0; i < deck.size(); ++i) {
        hands[i % hands.size()].Add(deck[i]);
    }
    return hands;
}

/// The n-th card of a non-empty set.
rules::CardId Nth(rules::CardSet set, int n) {
    for (rules::CardId id : set) {
        if (n-- == 0) {
            return id;
        }
    }
    return set.Lowest();
}

}  // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int seats = argc > 2 ? std::clamp(std::atoi(argv[2]), rules::kMinSeats, rules::kMaxSeats) : 4;
    std::mt19937_64 rng(1);
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(matches));
    long long plays = 0;
    int userDorrik = 0;
    const auto total = std::chrono::steady_clock::now();
    for (int m = 0; m < matches; ++m) {
        const auto dealt = rules::TableState::Dealt(Shuffled(seats, rng));
        if (!dealt) {
            std::fprintf(stderr, "rules_bench: a deal was refused\n");
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        rules::TableState state = *dealt;  // a search copies the state it starts from
        while (!state.Over()) {
            const rules::CardSet legal = state.Legal();
            state.Play(Nth(legal, static_cast<int>(rng() % static_cast<unsigned>(legal.Count()))));
            ++plays;
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        userDorrik += state.Result().dorrik == rules::kUserSeat ? 1 : 0;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - total).count();
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))]; };
    std::printf("seats: %d\nmatches: %d\nplayout_us_p50: %.2f us\nplayout_us_p99: %.2f us\n", seats, matches, at(0.5),
                at(0.99));
    std::printf("plays_per_second: %.0f\ntable_state_bytes: %zu\nuser_dorrik_rate: %.3f\n",
                static_cast<double>(plays) / seconds, sizeof(rules::TableState),
                static_cast<double>(userDorrik) / matches);
    return 0;
}
