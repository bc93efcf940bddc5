#include "bots/medium.hpp"

#include <algorithm>

namespace bots {
namespace {

using rules::CardId;
using rules::CardSet;

int PowerOf(CardId id) noexcept { return id % rules::kRanksPerSuit; }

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
        score += hand.InSuit(suit).Count() == 1 ? 16 : 0;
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

}  // namespace

double ChanceLacks(const Observation& o, int s, CardType suit) noexcept {
    const auto i = static_cast<std::size_t>(s);
    if (o.known[i].Holds(suit)) {
        return 0.0;
    }
    if (o.Void(s, suit)) {
        return 1.0;
    }
    const CardSet hidden = o.Hidden();
    const int total = hidden.Count();
    const int inSuit = hidden.InSuit(suit).Count();
    const int n = o.HiddenCount(s);
    // Its unknown cards as a draw from the unknown ones, none of them of the suit.
    double p = 1.0;
    for (int k = 0; k < n; ++k) {
        if (total - k <= 0) {
            break;
        }
        p *= static_cast<double>(std::max(0, total - inSuit - k)) / static_cast<double>(total - k);
    }
    return p;
}

CardId MediumDecide(const Observation& o, Rng& rng) {
    (void)rng;  // the heuristic needs no chance: ties go to the weaker card
    const CardSet legal = o.Legal();
    if (legal.Count() <= 1) {
        return legal.Empty() ? o.hand.Lowest() : legal.Lowest();
    }
    const CardType led = o.trick.Led();
    if (led == CardType::none) {
        // A suit every other player surely still holds cannot be cut: lead its highest card
        // and shed it safely. Otherwise lead low, in the suit the others are least likely to cut.
        CardId best = legal.Lowest();
        double bestScore = 1e9;
        const CardSet hidden = o.Hidden();
        for (CardType suit : rules::kAllSuits) {
            const CardSet mine = legal.InSuit(suit);
            if (mine.Empty()) {
                continue;
            }
            double keep = 1.0;
            for (int s : o.inGame.Seats()) {
                if (s != o.seat) {
                    keep *= 1.0 - ChanceLacks(o, s, suit);
                }
            }
            const bool safe = 1.0 - keep <= kSafeLead;
            const double score = safe ? -1.0 - PowerOf(mine.Highest()) / 13.0
                                      : (1.0 - keep) * 10.0 + PowerOf(mine.Lowest()) / 13.0 - hidden.InSuit(suit).Count() / 26.0;
            if (score < bestScore) {
                bestScore = score;
                best = safe ? mine.Highest() : mine.Lowest();
            }
        }
        return best;
    }
    if (o.hand.Holds(led)) {
        double keep = 1.0;  // the chance nobody later cuts
        if (!o.firstTrick) {
            const rules::SeatList later = Later(o.inGame, o.trick, o.seat);
            for (int s : later.Seats()) {
                keep *= 1.0 - ChanceLacks(o, s, led);
            }
        }
        if (1.0 - keep <= kSafeFollow) {
            return legal.Highest();  // a cut is unlikely: shed the strongest
        }
        const int top = PowerOf(rules::IdOf(o.trick.Highest().card));
        if (const auto duck = HighestBelow(legal, top)) {
            return *duck;
        }
        return legal.Lowest();  // over it, as low as possible
    }
    return Dump(legal, o.Hidden());
}

CardId PlayoutDecide(const rules::TableState& state) noexcept {
    const CardSet legal = state.Legal();
    if (legal.Count() <= 1) {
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
