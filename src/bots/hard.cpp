#include "bots/hard.hpp"

#include "bots/deal_sampler.hpp"
#include "bots/medium.hpp"

#include <algorithm>
#include <vector>

namespace bots {
namespace {

using rules::CardId;
using rules::CardSet;

/// One card of each run of neighbours in a suit that nothing unseen separates: laying either
/// leaves every other player the same choices. `prefer` stands for its run when it is in one.
std::vector<CardId> Candidates(const Observation& o, CardSet legal, CardId prefer) {
    const CardSet settled = o.hand | o.discarded;
    std::vector<CardId> out;
    for (CardType suit : rules::kAllSuits) {
        int last = -1;
        for (CardId id : legal.InSuit(suit)) {
            bool same = last >= 0;
            for (int between = last + 1; same && between < id; ++between) {
                same = settled.Contains(static_cast<CardId>(between));
            }
            if (!same) {
                out.push_back(id);
            } else if (id == prefer) {
                out.back() = id;
            }
            last = id;
        }
    }
    return out;
}

/// The table of an imagined deal, at the moment the observer is to play.
std::optional<rules::TableState> Imagined(const Observation& o, const Deal& hands) {
    rules::TableState::Setup setup;
    setup.hands = hands;
    setup.seats = o.seats;
    setup.finished = o.finished;
    setup.trick = o.trick;
    setup.firstTrick = o.firstTrick;
    setup.toPlay = o.seat;
    setup.pickedUp = o.known;
    setup.userSeat = o.userSeat;
    return rules::TableState::FromSetup(setup);
}

/// Lays `card` for the player to play, noting a suit he shows he lacks.
void Lay(rules::TableState& state, Voids& voids, CardId card) noexcept {
    const CardType led = state.CurrentTrick().Led();
    if (led != CardType::none && rules::CardOf(card).Type != led) {
        voids[static_cast<std::size_t>(state.ToPlay())] |= static_cast<std::uint8_t>(1u << rules::SuitIndex(led));
    }
    state.Play(card);
}

/// Plays the match out: Medium's play everywhere, each player deciding from what it would have
/// seen (the voids shown so far in `voids`), with the opponents' random slips; an opponent
/// shown as Easy lays any legal card, as Easy does (when `settings.easyAsShown`). Returns the
/// cards laid.
int PlayOut(rules::TableState& state, Voids& voids, int seat, const SeatLevels& levels, Rng& rng,
            const HardSettings& settings) {
    int laid = 0;
    while (!state.Over()) {
        const int player = state.ToPlay();
        if (player < 0) {
            return laid;
        }
        CardId card = 0;
        const CardSet legal = state.Legal();
        if (legal.Empty()) {
            return laid;
        }
        const bool easy = settings.easyAsShown && levels[static_cast<std::size_t>(player)] == Level::Easy;
        if (player != seat && (easy || rng.Unit() < settings.noise)) {
            std::uint32_t pick = rng.Below(static_cast<std::uint32_t>(legal.Count()));
            for (CardId id : legal) {
                if (pick-- == 0) {
                    card = id;
                    break;
                }
            }
        } else {
            card = MediumDecideAt(state, voids);
        }
        Lay(state, voids, card);
        ++laid;
    }
    return laid;
}

}  // namespace

double OutcomeValue(const rules::TableState& end, int seat, const HardSettings& settings) noexcept {
    const rules::Places& places = end.Result();
    if (places.winner1 == seat) {
        return 1.0;
    }
    if (places.winner2 == seat) {
        return settings.second;
    }
    // Fewer cards left is better even where the place is the same: it tells the lines apart.
    const double left = end.Hand(seat).Count() * settings.cardLeft;
    return (places.dorrik == seat ? -settings.dorrik : 0.0) - left;
}

CardId HardDecideWith(const Observation& o, Rng& rng, const HardSettings& settings,
                      const std::function<Deal(Rng&)>& deal) {
    const CardSet legal = o.Legal();
    if (legal.Count() <= 1) {
        return legal.Empty() ? o.hand.Lowest() : legal.Lowest();
    }
    const CardId medium = MediumDecide(o, rng);
    const std::vector<CardId> candidates = Candidates(o, legal, medium);
    if (candidates.size() == 1) {
        return candidates.front();
    }
    // Sequential halving: each round plays the remaining candidates on fresh deals, the same
    // ones for all, and keeps the better half, so the close contenders get the most deals.
    std::vector<std::size_t> alive(candidates.size());
    for (std::size_t c = 0; c < alive.size(); ++c) {
        alive[c] = c;
    }
    int rounds = 0;
    for (std::size_t n = 1; n < candidates.size(); n *= 2) {
        ++rounds;
    }
    std::vector<double> score(candidates.size(), 0.0);
    const auto better = [&](std::size_t a, std::size_t b) {
        // Medium's card wins a tie: where the search sees no difference, the heuristic's reasons stand.
        if (score[a] > score[b] + 1e-9 || score[b] > score[a] + 1e-9) {
            return score[a] > score[b];
        }
        return candidates[a] == medium && candidates[b] != medium;
    };
    const long roundBudget = settings.budget[static_cast<std::size_t>(o.seats)] / rounds;
    for (int round = 0; round < rounds; ++round) {
        // Deals until the round has laid its share of the cards, within the bounds on deals.
        const int fewest = settings.minDeals / rounds + 1;
        const int most = std::max(fewest, settings.maxPlayouts / (rounds * static_cast<int>(alive.size())));
        long laid = 0;
        for (int d = 0; d < most && (d < fewest || laid < roundBudget); ++d) {
            const auto table = Imagined(o, deal(rng));
            if (!table) {
                continue;
            }
            // Every candidate meets the same deal and the same slips of the opponents.
            const std::uint64_t playoutSeed = rng.Next();
            for (std::size_t c : alive) {
                rules::TableState state = *table;
                Voids voids = o.voids;
                Lay(state, voids, candidates[c]);
                Rng playoutRng(playoutSeed);
                laid += 1 + PlayOut(state, voids, o.seat, o.levels, playoutRng, settings);
                score[c] += OutcomeValue(state, o.seat, settings);
            }
        }
        std::stable_sort(alive.begin(), alive.end(), better);
        alive.resize((alive.size() + 1) / 2);
    }
    return candidates[alive.front()];
}

namespace {

/// The search on deals from the plain sampler: every deal that fits the observation alike.
CardId PlainDecide(const Observation& o, Rng& rng, const HardSettings& settings) {
    const CardSet legal = o.Legal();
    if (legal.Count() <= 1) {
        return legal.Empty() ? o.hand.Lowest() : legal.Lowest();
    }
    const DealSampler sampler(o);
    if (!sampler.Possible()) {
        return MediumDecide(o, rng);
    }
    return HardDecideWith(o, rng, settings, [&sampler](Rng& r) { return sampler.Sample(r); });
}

/// Whether an opponent still holding cards plays Medium, whose plays rule deals out.
bool FacesMedium(const Observation& o) noexcept {
    for (int s : o.inGame.Seats()) {
        if (s != o.seat && o.levels[static_cast<std::size_t>(s)] == Level::Medium) {
            return true;
        }
    }
    return false;
}

}  // namespace

CardId HardDecide(const Observation& o, Rng& rng, const HardSettings& settings, DealBelief* belief) {
    if (!settings.belief.softLevels && !FacesMedium(o)) {
        return PlainDecide(o, rng, settings);
    }
    DealBelief fresh;
    DealBelief& held = belief != nullptr ? *belief : fresh;
    // The belief follows every play, the seat's forced ones too, so that none is replayed twice.
    Rng beliefRng(rng.Next());
    held.Update(o, beliefRng, settings.belief);
    const CardSet legal = o.Legal();
    if (legal.Count() <= 1) {
        return legal.Empty() ? o.hand.Lowest() : legal.Lowest();
    }
    if (held.Holds()) {
        return HardDecideWith(o, rng, settings, [&held](Rng& r) { return held.Draw(r); });
    }
    return PlainDecide(o, rng, settings);
}

}  // namespace bots
