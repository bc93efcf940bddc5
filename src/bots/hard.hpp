#pragma once

#include "bots/deal_belief.hpp"
#include "bots/observation.hpp"
#include "bots/rng.hpp"

#include <functional>

namespace bots {

/// How much the Hard player searches.
struct HardSettings {
    /// Cards laid in imagined play per decision, over every imagined match and candidate card,
    /// by the number of seats at the table (each card is dearer with more players to weigh):
    /// the search deals until it has laid them, so a decision takes about as long early in a
    /// match, when each imagined match is long, as near its end.
    std::array<int, rules::kMaxSeats + 1> budget = {0, 0, 0, 26000, 24000, 20000};
    /// At most this many imagined matches per decision, however short they are.
    int maxPlayouts = 1200;
    /// At least this many imagined deals for the card chosen, however many candidates.
    int minDeals = 6;
    /// The chance that an imagined opponent lays a random card instead of Medium's.
    double noise = 0.1;
    /// Whether an imagined opponent whom the table shows as Easy lays a random card every time.
    bool easyAsShown = true;
    /// What a finished imagined match is worth to the seat: the first winner place 1, the
    /// second `second`, the `Dorrik` minus `dorrik`, any other place 0; each card left in hand
    /// costs `cardLeft` more.
    double second = 0.85;
    double dorrik = 2.0;
    double cardLeft = 1.0 / 52.0;
    /// How the imagined deals are weighed by the plays seen.
    BeliefSettings belief;
};

/// The Hard computer player: a determinized search. It deals the cards it cannot see at
/// random among the deals that fit what it has seen, each as likely as the others' past plays
/// make it under the level each plays (`DealBelief`; the plain `DealSampler` when no deal it
/// imagined fits those plays), plays each card it may lay
/// out to the end of the match in the rules core with Medium's play for every seat, each
/// imagined player deciding from what it would have seen there (`MediumDecideAt`; the
/// opponents now and then laying a random card), and lays the card with the best average
/// result for its seat (a winner place best, the `Dorrik` worst). The candidates meet the
/// deals in rounds, the worse half dropped after each, so the close ones are told apart on the
/// most deals. Cards that cannot play differently (neighbours in a suit with nothing unseen
/// between them) are tried once.
/// `belief` is the seat's own, carried from its last decision (a fresh one when null).
/// `observation.seat` must be the seat to play. The same observation, seed and belief give the
/// same card.
[[nodiscard]] rules::CardId HardDecide(const Observation& observation, Rng& rng, const HardSettings& settings = {},
                                       DealBelief* belief = nullptr);

/// The search with the imagined deals coming from `deal` instead of the sampler; for tests
/// that check what the search does with a given deal.
[[nodiscard]] rules::CardId HardDecideWith(const Observation& observation, Rng& rng, const HardSettings& settings,
                                           const std::function<Deal(Rng&)>& deal);

/// What the search counts a finished match as, for `seat`: the first winner's place best, the
/// second next, the `Dorrik` worst, and fewer cards left better.
[[nodiscard]] double OutcomeValue(const rules::TableState& end, int seat, const HardSettings& settings = {}) noexcept;

}  // namespace bots
