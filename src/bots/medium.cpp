#include "bots/medium.hpp"

#include <algorithm>

namespace bots {
namespace {

using rules::CardId;
using rules::CardSet;

int PowerOf(CardId id) noexcept { return id % rules::kRanksPerSuit; }

/// Whether a set holds one card or none (without counting them).
bool AtMostOne(CardSet cards) noexcept { return (cards.Bits() & (cards.Bits() - 1)) == 0; }

/// A lead is taken as safe, and its highest card led, when the chance that another player
/// cuts it is at most this; a trick followed with a chance of a later cut at most this one is
/// taken as safe too, and the highest card of the suit shed on it.
constexpr double kSafeLead = 0.1;
constexpr double kSafeFollow = 0.2;

/// The strongest card of `cards` below `power` in rank, if any (cards of one suit).
std::optional<CardId> HighestBelow(CardSet cards, int power) noexcept {
    std::optional<CardId> best;
    for (CardId id : cards) {
        if (PowerOf(id) < power) {
            best = id;  // cards iterate from the weakest up
        }
    }
    return best;
}

/// The card to cut with (or to shed when no cut is possible): the most trouble to keep, a high
/// card, better one that empties its suit, better of a suit the others still hold.
CardId Dump(CardSet hand, CardSet othersMayHold) noexcept {
    CardId best = hand.Lowest();
    int bestScore = -1;
    for (CardId id : hand) {
        const CardType suit = rules::CardOf(id).Type;
        int score = PowerOf(id) * 4;
        const std::uint64_t inSuit = hand.InSuit(suit).Bits();
        score += (inSuit & (inSuit - 1)) == 0 ? 16 : 0;  // its suit's only card
        score += othersMayHold.Holds(suit) ? 8 : 0;
        if (score >= bestScore) {
            best = id;
            bestScore = score;
        }
    }
    return best;
}

/// Players of the trick still to lay a card after `seat` (who is to play on it): the players
/// in the game that follow him in turn order up to the one who led.
rules::SeatList Later(const rules::SeatList& inGame, const rules::Trick& trick, int seat) noexcept {
    rules::SeatList later;
    const int players = static_cast<int>(inGame.Size());
    const int position = inGame.IndexOf(seat);
    const int left = players - static_cast<int>(trick.Size()) - 1;
    for (int k = 1; position >= 0 && k <= left; ++k) {
        later.Append(inGame[static_cast<std::size_t>((position + k) % players)]);
    }
    return later;
}

/// `ChanceNone(total, inSuit, n)`: the chance that `n` cards drawn from `total` unseen ones, of
/// which `inSuit` are of one suit, hold none of it. Tabled once, factor by factor in the order
/// a direct product would take them, so a look-up gives that product to the last bit.
class NoneTable final {
public:
    NoneTable() {
        for (int total = 0; total <= rules::kDeckSize; ++total) {
            for (int inSuit = 0; inSuit <= rules::kRanksPerSuit; ++inSuit) {
                double p = 1.0;
                bool stopped = false;
                for (int n = 0; n <= rules::kDeckSize; ++n) {
                    m_chance[Index(total, inSuit, n)] = p;
                    const int k = n;  // the factor of the next card drawn
                    stopped = stopped || total - k <= 0;
                    if (!stopped) {
                        p *= static_cast<double>(std::max(0, total - inSuit - k)) / static_cast<double>(total - k);
                    }
                }
            }
        }
    }
    [[nodiscard]] double operator()(int total, int inSuit, int n) const noexcept {
        return m_chance[Index(total, std::min(inSuit, rules::kRanksPerSuit), std::clamp(n, 0, rules::kDeckSize))];
    }

private:
    static constexpr std::size_t Index(int total, int inSuit, int n) noexcept {
        return (static_cast<std::size_t>(total) * (rules::kRanksPerSuit + 1) + static_cast<std::size_t>(inSuit)) *
                   (rules::kDeckSize + 1) +
               static_cast<std::size_t>(n);
    }
    std::array<double, (rules::kDeckSize + 1) * (rules::kRanksPerSuit + 1) * (rules::kDeckSize + 1)> m_chance{};
};

const NoneTable& ChanceNone() {
    static const NoneTable table;
    return table;
}

/// What Medium reads of the table, whether from a seat's observation or from an imagined table
/// where the same public facts are at hand. Counts are taken when first asked for.
struct View {
    int seat = -1;
    rules::CardSet hand;
    rules::CardSet legal;
    const rules::Trick* trick = nullptr;
    bool firstTrick = true;
    const rules::SeatList* inGame = nullptr;
    rules::CardSet hidden;  ///< cards in other hands whose holder the seat cannot tell
    std::array<rules::CardSet, rules::kMaxSeats> known{};
    std::array<std::uint8_t, rules::kMaxSeats> voids{};
    /// Each seat's hand where it is in view (an imagined table), else its count below.
    const rules::TableState* table = nullptr;
    /// Of each seat's cards, those this seat cannot tell (-1: not counted yet).
    mutable std::array<int, rules::kMaxSeats> hiddenCount = {-1, -1, -1, -1, -1};
    mutable std::array<int, rules::kSuitCount> hiddenInSuit = {-1, -1, -1, -1};
    mutable int hiddenTotal = -1;

    [[nodiscard]] int HiddenInSuit(CardType suit) const noexcept {
        int& n = hiddenInSuit[static_cast<std::size_t>(rules::SuitIndex(suit))];
        if (n < 0) {
            n = hidden.InSuit(suit).Count();
        }
        return n;
    }
    [[nodiscard]] double Lacks(int s, CardType suit) const noexcept {
        const auto i = static_cast<std::size_t>(s);
        if (known[i].Holds(suit)) {
            return 0.0;
        }
        if (((voids[i] >> rules::SuitIndex(suit)) & 1u) != 0) {
            return 1.0;
        }
        if (hiddenTotal < 0) {
            hiddenTotal = hidden.Count();
        }
        if (hiddenCount[i] < 0) {
            hiddenCount[i] = table->Hand(s).Count() - (known[i].Empty() ? 0 : known[i].Count());
        }
        // Its unknown cards as a draw from the unknown ones, none of them of the suit.
        return ChanceNone()(hiddenTotal, HiddenInSuit(suit), hiddenCount[i]);
    }
};

/// Medium's card for a view; `legal` holds two cards or more.
CardId Decide(const View& v) noexcept {
    const CardSet legal = v.legal;
    const CardType led = v.trick->Led();
    if (led == CardType::none) {
        // A suit every other player surely still holds cannot be cut: lead its highest card
        // and shed it safely. Otherwise lead low, in the suit the others are least likely to cut.
        CardId best = legal.Lowest();
        double bestScore = 1e9;
        for (CardType suit : rules::kAllSuits) {
            const CardSet mine = legal.InSuit(suit);
            if (mine.Empty()) {
                continue;
            }
            double keep = 1.0;
            for (int s : v.inGame->Seats()) {
                if (s != v.seat) {
                    keep *= 1.0 - v.Lacks(s, suit);
                }
            }
            const bool safe = 1.0 - keep <= kSafeLead;
            const double score = safe ? -1.0 - PowerOf(mine.Highest()) / 13.0
                                      : (1.0 - keep) * 10.0 + PowerOf(mine.Lowest()) / 13.0 -
                                            v.HiddenInSuit(suit) / 26.0;
            if (score < bestScore) {
                bestScore = score;
                best = safe ? mine.Highest() : mine.Lowest();
            }
        }
        return best;
    }
    if (v.hand.Holds(led)) {
        double keep = 1.0;  // the chance nobody later cuts
        if (!v.firstTrick) {
            const rules::SeatList later = Later(*v.inGame, *v.trick, v.seat);
            for (int s : later.Seats()) {
                keep *= 1.0 - v.Lacks(s, led);
            }
        }
        if (1.0 - keep <= kSafeFollow) {
            return legal.Highest();  // a cut is unlikely: shed the strongest
        }
        const int top = PowerOf(rules::IdOf(v.trick->Highest().card));
        if (const auto duck = HighestBelow(legal, top)) {
            return *duck;
        }
        return legal.Lowest();  // over it, as low as possible
    }
    return Dump(legal, v.hidden);
}

}  // namespace

double ChanceLacks(const Observation& o, int s, CardType suit) noexcept {
    View v;
    v.hidden = o.Hidden();
    v.hiddenCount[static_cast<std::size_t>(s)] = o.HiddenCount(s);
    v.known = o.known;
    v.voids = o.voids;
    return v.Lacks(s, suit);
}

CardId MediumDecide(const Observation& o, Rng& rng) {
    (void)rng;  // the heuristic needs no chance: ties go to the weaker card
    const CardSet legal = o.Legal();
    if (AtMostOne(legal)) {
        return legal.Empty() ? o.hand.Lowest() : legal.Lowest();
    }
    View v;
    v.seat = o.seat;
    v.hand = o.hand;
    v.legal = legal;
    v.trick = &o.trick;
    v.firstTrick = o.firstTrick;
    v.inGame = &o.inGame;
    v.hidden = o.Hidden();
    for (int s = 0; s < o.seats; ++s) {
        v.hiddenCount[static_cast<std::size_t>(s)] = o.HiddenCount(s);
    }
    v.known = o.known;
    v.voids = o.voids;
    return Decide(v);
}

CardId MediumDecideAt(const rules::TableState& state, const std::array<std::uint8_t, rules::kMaxSeats>& voids) noexcept {
    const CardSet legal = state.Legal();
    if (AtMostOne(legal)) {
        return legal.Lowest();
    }
    View v;
    v.seat = state.ToPlay();
    v.hand = state.Hand(v.seat);
    v.legal = legal;
    v.trick = &state.CurrentTrick();
    v.firstTrick = state.FirstTrick();
    v.inGame = &state.InGame();
    CardSet seen = v.hand | state.Discarded() | v.trick->Cards();
    for (int s : state.InGame().Seats()) {
        const auto i = static_cast<std::size_t>(s);
        v.known[i] = state.PickedUp(s);
        seen |= v.known[i];
    }
    v.hidden = CardSet::All() - seen;
    v.table = &state;
    v.voids = voids;
    return Decide(v);
}

CardId PlayoutDecide(const rules::TableState& state) noexcept {
    const CardSet legal = state.Legal();
    if (AtMostOne(legal)) {
        return legal.Lowest();
    }
    const int seat = state.ToPlay();
    const rules::Trick& trick = state.CurrentTrick();
    const CardType led = trick.Led();
    const CardSet hand = state.Hand(seat);
    if (led == CardType::none) {
        CardId best = legal.Lowest();
        int bestScore = 1 << 30;
        for (CardType suit : rules::kAllSuits) {
            const CardSet mine = legal.InSuit(suit);
            if (mine.Empty()) {
                continue;
            }
            int lackers = 0;
            for (int s : state.InGame().Seats()) {
                lackers += s != seat && !state.Hand(s).Holds(suit) ? 1 : 0;
            }
            const int score = lackers * 32 + (lackers == 0 ? -PowerOf(mine.Highest()) : PowerOf(mine.Lowest()));
            if (score < bestScore) {
                bestScore = score;
                best = lackers == 0 ? mine.Highest() : mine.Lowest();
            }
        }
        return best;
    }
    if (hand.Holds(led)) {
        bool cut = false;
        if (!state.FirstTrick()) {
            const rules::SeatList later = Later(state.InGame(), trick, seat);
            for (int s : later.Seats()) {
                cut = cut || !state.Hand(s).Holds(led);
            }
        }
        if (!cut) {
            return legal.Highest();
        }
        const int top = PowerOf(rules::IdOf(trick.Highest().card));
        if (const auto duck = HighestBelow(legal, top)) {
            return *duck;
        }
        return legal.Lowest();
    }
    CardSet others;
    for (int s : state.InGame().Seats()) {
        if (s != seat) {
            others |= state.Hand(s);
        }
    }
    return Dump(legal, others);
}

}  // namespace bots
