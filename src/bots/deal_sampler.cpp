/*
 * Draws random deals of the hidden cards that fit what one seat has observed, with each fitting
 * deal equally likely. The constructor splits the other seats into constrained takers, which are
 * void in some suit, and free takers, which accept anything, and counts the fitting deals. Ways
 * does that count by suit sizes alone, one constrained taker per level, and memoises it. Sample
 * walks the same levels, weighting each choice by Ways, and then deals the rest to the free
 * takers. It needs a constructor run that reached the end with a total above zero.
 */
#include "bots/deal_sampler.hpp"

#include <cmath>
#include <numeric>

namespace bots {
namespace {

using rules::CardSet;

double Choose(int n, int k) noexcept {
    if (k < 0 || k > n) {
        return 0.0;
    }
    // After step i the result is the whole number C(n-k+i, i), which keeps the divisions exact:
    // C(13, 3) goes 11, 66, 286.
    double result = 1.0;
    for (int i = 1; i <= k; ++i) {
        result = result * static_cast<double>(n - k + i) / static_cast<double>(i);
    }
    return std::round(result);
}

/// Calls `visit(take)` for every way to take `need` cards from the suits in `left`, none
/// from the suits in `voids`.
template <class Visit>
void ForEachTake(const std::array<int, rules::kSuitCount>& left, std::uint8_t voids, int need, Visit&& visit) {
    std::array<int, rules::kSuitCount> take{};
    // Fixes one suit's share per level and recurses on what is still needed. `visit` gets a
    // reference to the array being changed, so it must copy a way it wants to keep.
    auto rec = [&](auto& self, std::size_t suit, int rest) -> void {
        if (suit == take.size()) {
            if (rest == 0) {
                visit(take);
            }
            return;
        }
        const int most = ((voids >> suit) & 1u) != 0 ? 0 : std::min(rest, left[suit]);
        // The suits after this one must be able to take the rest.
        int capacity = 0;
        for (std::size_t s = suit + 1; s < take.size(); ++s) {
            capacity += ((voids >> s) & 1u) != 0 ? 0 : left[s];
        }
        // Starting at rest - capacity skips dead ends: with 3, 1, 1, 1 cards left and 5 needed,
        // the later suits hold just 3, so the first must give 2 or 3. If even `most` is too few,
        // the loop does not run and nothing is visited.
        for (int k = std::max(0, rest - capacity); k <= most; ++k) {
            take[suit] = k;
            self(self, suit + 1, rest - k);
        }
        take[suit] = 0;
    };
    rec(rec, 0, need);
}

/// `count` cards drawn uniformly from `from` (by a partial shuffle).
CardSet Draw(CardSet from, int count, Rng& rng) {
    std::array<rules::CardId, rules::kDeckSize> ids{};
    int n = 0;
    for (rules::CardId id : from) {
        ids[static_cast<std::size_t>(n++)] = id;
    }
    CardSet out;
    for (int i = 0; i < count; ++i) {
        // Slots before i are already drawn, so the swap partner comes from i to n - 1. `count`
        // must not exceed the size of `from`.
        const auto j = static_cast<std::size_t>(i) + rng.Below(static_cast<std::uint32_t>(n - i));
        std::swap(ids[static_cast<std::size_t>(i)], ids[j]);
        out.Add(ids[static_cast<std::size_t>(i)]);
    }
    return out;
}

}  // namespace

DealSampler::DealSampler(const Observation& o) {
    const CardSet hidden = o.Hidden();
    for (std::size_t s = 0; s < m_hiddenBySuit.size(); ++s) {
        m_hiddenBySuit[s] = hidden.InSuit(rules::kAllSuits[s]);
    }
    int hiddenTotal = hidden.Count();
    int needTotal = 0;
    for (int s = 0; s < o.seats; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (s == o.seat) {
            m_fixed[i] = o.hand;
            continue;
        }
        m_fixed[i] = o.known[i];
        const int need = o.HiddenCount(s);
        if (need < 0) {
            return;  // more known cards than cards: no deal fits
        }
        if (need == 0) {
            continue;
        }
        needTotal += need;
        const Taker taker{s, need, static_cast<std::uint8_t>(o.voids[i] & 0x0Fu)};
        (taker.voids != 0 ? m_constrained : m_free).push_back(taker);
    }
    // Each hidden card must land in some hand; otherwise no deal fits and m_total keeps its
    // initial value.
    if (needTotal != hiddenTotal) {
        return;
    }
    // Splits of the rest among the free takers: a multinomial coefficient.
    int rest = 0;
    for (const Taker& t : m_free) {
        rest += t.need;
    }
    m_freeWays = 1.0;
    for (const Taker& t : m_free) {
        // With needs 4, 3 and 3 this is C(10,4) * C(6,3) * C(3,3) = 210 * 20 * 1 = 4200. Without
        // free takers it stays 1, the one way to share out nothing.
        m_freeWays *= Choose(rest, t.need);
        rest -= t.need;
    }
    // One memo per constrained taker, sized before Ways indexes it.
    m_memo.resize(m_constrained.size());
    Counts left{};
    for (std::size_t s = 0; s < left.size(); ++s) {
        left[s] = m_hiddenBySuit[s].Count();
    }
    m_total = Ways(0, left);
}

std::uint32_t DealSampler::Key(const Counts& left) noexcept {
    // Packs four bits per suit, so each count must be below 16: counts 3, 0, 2, 1 give 3 + 512 +
    // 4096 = 4611.
    return static_cast<std::uint32_t>(left[0] | (left[1] << 4) | (left[2] << 8) | (left[3] << 12));
}

double DealSampler::Ways(std::size_t level, const Counts& left) const {
    if (level == m_constrained.size()) {
        return m_freeWays;  // the free takers accept any card, so any rest of the right size fits
    }
    auto& memo = m_memo[level];
    const std::uint32_t key = Key(left);
    if (const auto it = memo.find(key); it != memo.end()) {
        return it->second;
    }
    const Taker& t = m_constrained[level];
    double ways = 0.0;
    ForEachTake(left, t.voids, t.need, [&](const Counts& take) {
        double w = 1.0;
        Counts after = left;
        for (std::size_t s = 0; s < take.size(); ++s) {
            // The counts say how many cards of a suit are taken, and Choose says which ones.
            // Taking 1 of 2 in one suit therefore stands for 2 deals per completion.
            w *= Choose(left[s], take[s]);
            after[s] -= take[s];
        }
        ways += w * Ways(level + 1, after);
    });
    memo.emplace(key, ways);
    return ways;
}

std::array<CardSet, rules::kMaxSeats> DealSampler::Sample(Rng& rng) const {
    std::array<CardSet, rules::kMaxSeats> hands = m_fixed;
    std::array<CardSet, rules::kSuitCount> pool = m_hiddenBySuit;
    Counts left{};
    for (std::size_t s = 0; s < left.size(); ++s) {
        left[s] = pool[s].Count();
    }
    for (std::size_t level = 0; level < m_constrained.size(); ++level) {
        const Taker& t = m_constrained[level];
        // Each way of taking is chosen in proportion to the deals that complete it.
        const double target = rng.Unit() * Ways(level, left);
        double sum = 0.0;
        Counts chosen{};
        bool picked = false;
        ForEachTake(left, t.voids, t.need, [&](const Counts& take) {
            // The enumeration cannot be stopped early, so later ways are passed over.
            if (picked) {
                return;
            }
            double w = 1.0;
            Counts after = left;
            for (std::size_t s = 0; s < take.size(); ++s) {
                w *= Choose(left[s], take[s]);
                after[s] -= take[s];
            }
            w *= Ways(level + 1, after);
            // A way that leaves a later taker without a legal hand must never become `chosen`, not
            // even as the fallback.
            if (w <= 0.0) {
                return;
            }
            sum += w;
            chosen = take;  // the last way with deals stands if rounding leaves the target beyond the sum
            picked = target < sum;
        });
        for (std::size_t s = 0; s < pool.size(); ++s) {
            const CardSet drawn = Draw(pool[s], chosen[s], rng);
            hands[static_cast<std::size_t>(t.seat)] |= drawn;
            // Pool and counts shrink together, because the next level weighs its ways by `left`
            // but draws its cards from `pool`.
            pool[s] -= drawn;
            left[s] -= chosen[s];
        }
    }
    CardSet rest;
    for (const CardSet& p : pool) {
        rest |= p;
    }
    // Drawing uniformly in turn makes every split of the rest equally likely, matching the single
    // factor m_freeWays in the weights.
    for (const Taker& t : m_free) {
        const CardSet drawn = Draw(rest, t.need, rng);
        hands[static_cast<std::size_t>(t.seat)] |= drawn;
        rest -= drawn;
    }
    return hands;
}

}  // namespace bots
