#include "rules/trick.hpp"

namespace rules {

bool Holds(std::span<const Card> hand, CardType suit) noexcept {
    for (const Card& card : hand) {
        if (card.Type == suit) {
            return true;
        }
    }
    return false;
}

bool Trick::Add(int player, const Card& card) noexcept {
    if (m_count >= m_plays.size()) {
        return false;
    }
    m_plays[m_count] = TrickPlay{player, card};
    if (IsStandard(card)) {
        m_cards.Add(IdOf(card));
    }
    if (m_count == 0) {
        m_highest = 0;
        m_second = 0;
    } else if (Overtakes(card, m_plays[m_highest].card, Led())) {
        m_second = m_highest;
        m_highest = m_count;
    }
    ++m_count;
    return true;
}

int LeaderAfterDiscard(int winnerSeat, int fallbackSeat, std::span<const bool> canLead) noexcept {
    const int seats = static_cast<int>(canLead.size());
    const auto can = [&](int seat) { return seat >= 0 && seat < seats && canLead[static_cast<std::size_t>(seat)]; };
    if (can(winnerSeat)) {
        return winnerSeat;
    }
    if (can(fallbackSeat)) {
        return fallbackSeat;
    }
    // A winner outside the table counts from before seat 0.
    const int from = winnerSeat >= 0 && winnerSeat < seats ? winnerSeat : -1;
    for (int step = 1; step <= seats; ++step) {
        const int seat = (from + step) % seats;
        if (can(seat)) {
            return seat;
        }
    }
    return -1;
}

Losers DecideLosers(std::span<const int> cardsInHand) noexcept {
    // One pass, as the match handler counts: a strictly larger hand takes the Dorrik's place
    // and hands the old Dorrik the runner-up's; anyone else takes the runner-up's place when it
    // is free or when he holds strictly more than its holder.
    Losers out;
    for (int i = 0; i < static_cast<int>(cardsInHand.size()); ++i) {
        const int cards = cardsInHand[static_cast<std::size_t>(i)];
        if (out.dorrik < 0) {
            out.dorrik = i;
        } else if (cards > cardsInHand[static_cast<std::size_t>(out.dorrik)]) {
            out.runnerUp = out.dorrik;
            out.dorrik = i;
        } else if (out.runnerUp < 0 || cards > cardsInHand[static_cast<std::size_t>(out.runnerUp)]) {
            out.runnerUp = i;
        }
    }
    return out;
}

}  // namespace rules
