#pragma once

#include "bots/observation.hpp"
#include "bots/rng.hpp"

#include <array>
#include <vector>

namespace bots {

/// The seats' hands of one imagined deal.
using Deal = std::array<rules::CardSet, rules::kMaxSeats>;
using Voids = std::array<std::uint8_t, rules::kMaxSeats>;

/// How a player of each level chooses, as another seat imagines it: the chance that a player
/// of `level` at `state` (the suits each has shown it lacks in `voids`) lays `card`, one of its
/// legal cards. Easy lays any legal card alike; Medium lays Medium's card and no other; Hard
/// lays Medium's card but for a slip (`hardSlip`) to any legal card. A seat whose level is not
/// shown (nothing) is taken to lay any card: its plays say nothing.
[[nodiscard]] double PlayLikelihood(std::optional<Level> level, const rules::TableState& state, const Voids& voids,
                                    rules::CardId card, double hardSlip) noexcept;

/// How much the belief works on each decision.
struct BeliefSettings {
    /// At most this many imagined deals are kept.
    int deals = 192;
    /// Cards replayed per decision, over the deals carried on and the new ones tried.
    long work = 20000;
    /// The chance taken that a Hard player lays another card than Medium's.
    double hardSlip = 0.3;
    /// Whether Hard deals from the belief also where no opponent plays Medium. The plays of Easy
    /// and Hard players only weigh the deals, and a few heavy deals played again and again make
    /// a worse search than fresh deals from the plain sampler: measured, Hard lost more often
    /// against Easy and Hard players so, and it deals from the belief only where a Medium
    /// player's plays rule deals out.
    bool softLevels = false;
};

/// What one seat believes of the hidden hands, from the cards it has seen the others lay: a set
/// of imagined deals that fit its observation, each weighed by how likely the others' past plays
/// were in it under the level each of them plays (`PlayLikelihood`). The deals are carried from
/// one decision of the seat to the next: each is replayed over the cards laid since, and those
/// the new plays rule out are dropped; then new deals are tried (fresh draws from the plain
/// sampler, and neighbours of the deals kept, two unseen cards exchanged between two players),
/// each replayed from the deal. The work is counted in cards replayed, never in time, so the
/// same observations and random source give the same deals.
///
/// It reads nothing but the observations it is given; it starts afresh when one does not follow
/// on from the last (another match, or a table taken up again, whose earlier plays are not known).
class DealBelief final {
public:
    /// Brings the belief up to `observation` (of the seat that keeps it).
    void Update(const Observation& observation, Rng& rng, const BeliefSettings& settings = {});
    /// Whether any imagined deal fits the plays seen; when not, the plain sampler is all there is.
    [[nodiscard]] bool Holds() const noexcept { return m_total > 0.0; }
    /// A deal drawn in proportion to its weight: every seat's hand now. Only when `Holds()`.
    [[nodiscard]] Deal Draw(Rng& rng) const;
    /// The deals kept and their weights (for tests).
    [[nodiscard]] std::vector<std::pair<Deal, double>> Deals() const;

private:
    struct Imagined {
        rules::TableState state;  ///< the imagined table after the plays replayed so far
        Voids voids{};
        double weight = 1.0;
    };
    bool Follows(const Observation& o) const noexcept;
    /// Replays plays [from, to) on `deal`; false (and weight 0) when they cannot have happened there.
    bool Replay(Imagined& deal, std::size_t from, std::size_t to, const Observation& o, const BeliefSettings& s,
                long& work) const;
    /// A deal with every seat's hands now `hands`, replayed from the deal; nothing when it does not fit.
    std::optional<Imagined> FromHands(const Deal& hands, const Observation& o, const BeliefSettings& s, long& work) const;
    void Weigh() noexcept;

    int m_seat = -1;
    std::vector<PastPlay> m_plays;  ///< the plays the deals have been replayed over
    std::vector<Imagined> m_deals;
    std::array<rules::CardSet, rules::kMaxSeats> m_firstLaid{};  ///< cards each seat laid first: it was dealt them
    rules::CardSet m_everLaid;
    double m_total = 0.0;
};

}  // namespace bots
