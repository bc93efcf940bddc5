/*
 * Keeps a weighted set of imagined deals that agree with the plays one seat has seen. Update
 * replays the kept deals over the new plays only, drops the impossible ones, then tries new hands,
 * which FromHands takes back to the start and replays in full. Both paths use Replay, which
 * multiplies in PlayLikelihood for other seats' unforced plays. Draw picks by weight, relying on
 * the total that Weigh and Update maintain.
 */
#include "bots/deal_belief.hpp"

#include "bots/deal_sampler.hpp"
#include "bots/medium.hpp"

#include <algorithm>

namespace bots {
namespace {

using rules::CardId;
using rules::CardSet;

/// A card of `cards` drawn uniformly.
CardId AnyOf(CardSet cards, Rng& rng) noexcept {
    // The set must not be empty; Update checks that before calling.
    std::uint32_t pick = rng.Below(static_cast<std::uint32_t>(cards.Count()));
    for (CardId id : cards) {
        if (pick-- == 0) {
            return id;
        }
    }
    return cards.Lowest();
}

}  // namespace

double PlayLikelihood(std::optional<Level> level, const rules::TableState& state, const Voids& voids, CardId card,
                      double hardSlip) noexcept {
    if (!level) {
        return 1.0;
    }
    const double any = 1.0 / static_cast<double>(std::max(1, state.Legal().Count()));
    switch (*level) {
        case Level::Easy: return any;
        case Level::Medium: return MediumDecideAt(state, voids) == card ? 1.0 : 0.0;
        // With 4 legal cards and a slip of 0.3, any is 0.25: Medium's card gets 0.7 + 0.075 =
        // 0.775 and each other card 0.075, which sum to 1.
        case Level::Hard: return (MediumDecideAt(state, voids) == card ? 1.0 - hardSlip : 0.0) + hardSlip * any;
    }
    return 1.0;
}

// The size test must come before std::equal, which would otherwise read past the end of a shorter
// o.plays.
bool DealBelief::Follows(const Observation& o) const noexcept {
    return o.seat == m_seat && o.playsFromDeal && o.plays.size() >= m_plays.size() &&
           std::equal(m_plays.begin(), m_plays.end(), o.plays.begin());
}

bool DealBelief::Replay(Imagined& deal, std::size_t from, std::size_t to, const Observation& o,
                        const BeliefSettings& s, long& work) const {
    for (std::size_t k = from; k < to; ++k) {
        const PastPlay& play = o.plays[k];
        rules::TableState& state = deal.state;
        ++work;
        const CardSet legal = state.Legal();
        if (state.ToPlay() != play.seat || !legal.Contains(play.card)) {
            deal.weight = 0.0;
            return false;
        }
        // The observer's own plays and forced plays say nothing about hidden cards, so they leave
        // the weight alone.
        if (play.seat != o.seat && legal.Count() > 1) {
            deal.weight *= PlayLikelihood(o.levels[static_cast<std::size_t>(play.seat)], state, deal.voids, play.card,
                                          s.hardSlip);
            if (deal.weight <= 0.0) {
                return false;
            }
        }
        // The led suit is read before Play changes the trick, and the void is marked after
        // weighing, because the player chose before showing it.
        const CardType led = state.CurrentTrick().Led();
        if (led != CardType::none && rules::CardOf(play.card).Type != led) {
            deal.voids[static_cast<std::size_t>(play.seat)] |= static_cast<std::uint8_t>(1u << rules::SuitIndex(led));
        }
        state.Play(play.card);
    }
    return true;
}

std::optional<DealBelief::Imagined> DealBelief::FromHands(const Deal& hands, const Observation& o,
                                                          const BeliefSettings& s, long& work) const {
    // A card that has been laid was dealt to whoever laid it first; one never laid is still with
    // the seat it was dealt to.
    Deal dealt{};
    for (int seat = 0; seat < o.seats; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        // If seat 2 now holds a card that seat 1 laid first, it goes into seat 1's dealt hand, and
        // the replay has to bring it to seat 2.
        dealt[i] = m_firstLaid[i] | (hands[i] - m_everLaid);
    }
    const auto start = rules::TableState::Dealt(std::span<const CardSet>(dealt.data(), static_cast<std::size_t>(o.seats)));
    if (!start) {
        return std::nullopt;
    }
    Imagined deal{*start, {}, 1.0};
    if (!Replay(deal, 0, o.plays.size(), o, s, work)) {
        return std::nullopt;
    }
    for (int seat = 0; seat < o.seats; ++seat) {
        // A legal replay can still end in other hands than those asked for; such a deal is
        // rejected.
        if (deal.state.Hand(seat) != hands[static_cast<std::size_t>(seat)]) {
            return std::nullopt;
        }
    }
    return deal;
}

// Dividing by the largest weight keeps the ratios: 0.02 and 0.01 become 1 and 0.5, total 1.5. Zero
// weights must be erased first, or a set of only zeros would divide by zero.
void DealBelief::Weigh() noexcept {
    double most = 0.0;
    for (const Imagined& d : m_deals) {
        most = std::max(most, d.weight);
    }
    m_total = 0.0;
    for (Imagined& d : m_deals) {
        d.weight /= most;  // kept near one, however long the match
        m_total += d.weight;
    }
}

void DealBelief::Update(const Observation& o, Rng& rng, const BeliefSettings& s) {
    if (!Follows(o)) {
        *this = DealBelief{};
        m_seat = o.seat;
        if (!o.playsFromDeal) {
            return;  // the plays before the table was taken up again are not known: nothing to go on
        }
    }
    long work = 0;
    // Must run before FromHands, which rebuilds the starting hands from these two records.
    for (std::size_t k = m_plays.size(); k < o.plays.size(); ++k) {
        const PastPlay& play = o.plays[k];
        if (!m_everLaid.Contains(play.card)) {
            m_firstLaid[static_cast<std::size_t>(play.seat)].Add(play.card);
            m_everLaid.Add(play.card);
        }
    }
    for (Imagined& deal : m_deals) {
        Replay(deal, m_plays.size(), o.plays.size(), o, s, work);
    }
    std::erase_if(m_deals, [](const Imagined& d) { return d.weight <= 0.0; });
    // Replaced only after the replay above, which starts at the old length.
    m_plays = o.plays;
    Weigh();

    const DealSampler sampler(o);
    if (!sampler.Possible()) {
        m_deals.clear();
        m_total = 0.0;
        return;
    }
    std::vector<int> others;
    for (int seat = 0; seat < o.seats; ++seat) {
        if (seat != o.seat && o.HiddenCount(seat) > 0) {
            others.push_back(seat);
        }
    }
    // Replaying the kept deals has already used part of this budget, and a try once begun may
    // overrun it.
    for (long tries = 0; work < s.work && m_deals.size() < static_cast<std::size_t>(s.deals); ++tries) {
        ++work;  // a try costs something even where there is nothing to replay
        Deal hands{};
        // Odd tries vary a kept deal, even ones sample afresh. A skipped exchange still advances
        // the count, so a fresh sample follows.
        if (!m_deals.empty() && others.size() >= 2 && tries % 2 == 1) {
            // A neighbour of a deal kept: two unseen cards of two players exchanged.
            hands = Draw(rng);
            const int a = others[rng.Below(static_cast<std::uint32_t>(others.size()))];
            const int b = others[rng.Below(static_cast<std::uint32_t>(others.size()))];
            const auto ia = static_cast<std::size_t>(a);
            const auto ib = static_cast<std::size_t>(b);
            const CardSet unseenA = hands[ia] - o.known[ia];
            const CardSet unseenB = hands[ib] - o.known[ib];
            if (a == b || unseenA.Empty() || unseenB.Empty()) {
                continue;
            }
            const CardId x = AnyOf(unseenA, rng);
            const CardId y = AnyOf(unseenB, rng);
            // Card x would go to b and y to a, so neither may be of a suit its new holder lacks.
            if (o.Void(b, rules::CardOf(x).Type) || o.Void(a, rules::CardOf(y).Type)) {
                continue;
            }
            hands[ia].Remove(x);
            hands[ia].Add(y);
            hands[ib].Remove(y);
            hands[ib].Add(x);
        } else {
            hands = sampler.Sample(rng);
        }
        if (auto deal = FromHands(hands, o, s, work)) {
            m_deals.push_back(*deal);
            // Kept in step because the next try may call Draw.
            m_total += deal->weight;
        }
    }
    if (!m_deals.empty()) {
        Weigh();
    }
}

Deal DealBelief::Draw(Rng& rng) const {
    // With weights 1 and 0.5, a target of 1.2 passes the first deal and the remaining 0.2 picks
    // the second. Rounding past the end falls back to the last deal.
    double target = rng.Unit() * m_total;
    const Imagined* chosen = &m_deals.back();
    for (const Imagined& d : m_deals) {
        if (target < d.weight) {
            chosen = &d;
            break;
        }
        target -= d.weight;
    }
    Deal hands{};
    for (int seat = 0; seat < chosen->state.Seats(); ++seat) {
        hands[static_cast<std::size_t>(seat)] = chosen->state.Hand(seat);
    }
    return hands;
}

std::vector<std::pair<Deal, double>> DealBelief::Deals() const {
    std::vector<std::pair<Deal, double>> out;
    for (const Imagined& d : m_deals) {
        Deal hands{};
        for (int seat = 0; seat < d.state.Seats(); ++seat) {
            hands[static_cast<std::size_t>(seat)] = d.state.Hand(seat);
        }
        out.emplace_back(hands, d.weight);
    }
    return out;
}

}  // namespace bots
