/*
 * Builds a table from a fresh deal or from given parts, then moves it on one card at a time. A
 * deal is turned into parts and passes the same checks as a restored table, so play starts from
 * disjoint hands, a trick in turn order and a player to play who holds cards. Playing a card tests
 * it against the legal set, updates hands and trick, and at the end of a trick runs the leaving
 * check, which may end the match and fix the places. Once the match is over no card is legal, so
 * the state stays put.
 */
#include "rules/table_state.hpp"

#include <algorithm>
#include <cassert>

namespace rules {

int SeatList::IndexOf(int seat) const noexcept {
    for (std::size_t i = 0; i < m_count; ++i) {
        if (m_seats[i] == seat) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SeatList::Append(int seat) noexcept {
    assert(m_count < m_seats.size() && "a seat list holds at most one entry per seat");
    // With assertions compiled out, a seat beyond the capacity is dropped instead of written past
    // the array.
    if (m_count < m_seats.size()) {
        m_seats[m_count++] = static_cast<std::int8_t>(seat);
    }
}

void SeatList::Erase(int seat) noexcept {
    const int at = IndexOf(seat);
    if (at < 0) {
        return;
    }
    // Shifts the later seats down one place so the order survives: erasing 1 from 0, 1, 2, 3
    // leaves 0, 2, 3. The stale last entry lies beyond the count, where neither lookup nor
    // comparison reads it.
    std::copy(m_seats.begin() + at + 1, m_seats.begin() + m_count, m_seats.begin() + at);
    --m_count;
}

bool operator==(const SeatList& a, const SeatList& b) noexcept {
    return std::equal(a.Seats().begin(), a.Seats().end(), b.Seats().begin(), b.Seats().end());
}

std::optional<TableState> TableState::Dealt(std::span<const CardSet> hands, int userSeat) noexcept {
    const int seats = static_cast<int>(hands.size());
    if (seats < kMinSeats || seats > kMaxSeats) {
        return std::nullopt;
    }
    Setup setup;
    setup.seats = seats;
    setup.firstTrick = true;
    setup.userSeat = userSeat;
    CardSet all;
    for (int s = 0; s < seats; ++s) {
        const CardSet hand = hands[static_cast<std::size_t>(s)];
        // No card may be in two hands. Together with the full-deck test after the loop, this
        // proves that the hands share out all 52 cards exactly once, and so that the ace's holder
        // was found.
        if (!(all & hand).Empty()) {
            return std::nullopt;
        }
        all |= hand;
        setup.hands[static_cast<std::size_t>(s)] = hand;
        if (hand.Contains(kAceOfSpades)) {
            setup.toPlay = s;
        }
    }
    if (all != CardSet::All()) {
        return std::nullopt;
    }
    return FromSetup(setup);
}

std::optional<TableState> TableState::FromSetup(const Setup& setup) noexcept {
    if (setup.seats < kMinSeats || setup.seats > kMaxSeats || setup.userSeat < -1 || setup.userSeat >= setup.seats) {
        return std::nullopt;
    }
    TableState state;
    state.m_seats = static_cast<std::int8_t>(setup.seats);
    state.m_userSeat = static_cast<std::int8_t>(setup.userSeat);
    state.m_firstTrick = setup.firstTrick;

    CardSet held;
    for (int s = 0; s < setup.seats; ++s) {
        const CardSet hand = setup.hands[static_cast<std::size_t>(s)];
        if (!(held & hand).Empty()) {
            return std::nullopt;
        }
        held |= hand;
        state.m_hands[static_cast<std::size_t>(s)] = hand;
        // Known pick-ups are cut down to cards still in the hand; Play keeps the same rule by
        // removing a laid card from both sets.
        state.m_pickedUp[static_cast<std::size_t>(s)] = setup.pickedUp[static_cast<std::size_t>(s)] & hand;
    }
    for (auto i = static_cast<std::size_t>(setup.seats); i < setup.hands.size(); ++i) {
        if (!setup.hands[i].Empty()) {
            return std::nullopt;
        }
    }

    for (int seat : setup.finished.Seats()) {
        if (seat < 0 || seat >= setup.seats || seat == setup.userSeat || !state.Hand(seat).Empty() ||
            state.m_finished.Contains(seat)) {
            return std::nullopt;  // the user's going out would have ended the match
        }
        state.m_finished.Append(seat);
    }
    for (int s = 0; s < setup.seats; ++s) {
        if (!state.m_finished.Contains(s)) {
            state.m_inGame.Append(s);
        }
    }
    if (state.m_inGame.Size() < 2) {
        return std::nullopt;
    }

    // The trick's cards lie on the table, laid by consecutive players in turn order.
    CardSet onTable;
    // Position in the in-game list that must lay the next card; -1 lets the first card come from
    // whoever led.
    int expected = -1;
    for (const TrickPlay& play : setup.trick.Plays()) {
        const int position = state.m_inGame.IndexOf(play.player);
        if (position < 0 || !IsStandard(play.card) || (expected >= 0 && position != expected)) {
            return std::nullopt;
        }
        const CardId id = IdOf(play.card);
        if (held.Contains(id) || onTable.Contains(id)) {
            return std::nullopt;
        }
        onTable.Add(id);
        state.m_trick.Add(play.player, play.card);
        // Turn order runs over players still in the game, not over seat numbers: with seats 0, 2
        // and 3 left, seat 3 is position 2 and seat 0 follows.
        expected = NextPosition(position, static_cast<int>(state.m_inGame.Size()));
    }
    // Positions wrap round, so a player can appear twice only once everyone has laid; the
    // comparison turns that away as well.
    if (state.m_trick.Size() >= state.m_inGame.Size()) {
        return std::nullopt;  // a complete trick is resolved, not waiting
    }

    const int toPlay = setup.toPlay;
    const int position = state.m_inGame.IndexOf(toPlay);
    if (position < 0 || state.Hand(toPlay).Empty() || (expected >= 0 && position != expected)) {
        return std::nullopt;
    }
    // Everyone in the game holds cards, except those who laid their last one in this trick.
    for (int seat : state.m_inGame.Seats()) {
        bool laid = false;
        for (const TrickPlay& play : state.m_trick.Plays()) {
            laid = laid || play.player == seat;
        }
        if (state.Hand(seat).Empty() && !laid) {
            return std::nullopt;
        }
    }
    state.m_toPlay = static_cast<std::int8_t>(toPlay);
    // Discards are not given but derived: whatever is neither held nor on the table counts as
    // discarded. A card forgotten in the setup therefore ends up here, and is refused only during
    // the first trick.
    state.m_discarded = CardSet::All() - held - onTable;
    state.m_opening = setup.firstTrick && state.m_trick.Empty() && state.m_discarded.Empty();
    if (state.m_opening && !state.Hand(toPlay).Contains(kAceOfSpades)) {
        return std::nullopt;
    }
    if (setup.firstTrick && !state.m_discarded.Empty()) {
        return std::nullopt;  // the first trick is never cut, so nothing left the table before it ended
    }
    return state;
}

CardSet TableState::Legal() const noexcept {
    if (m_over || m_toPlay < 0) {
        return {};
    }
    const CardSet hand = Hand(m_toPlay);
    if (m_opening) {
        return hand & CardSet::Of(kAceOfSpades);
    }
    return LegalPlays(hand, m_trick.Led());
}

PlayOutcome TableState::Play(CardId id) noexcept {
    PlayOutcome outcome;
    assert(Legal().Contains(id) && "TableState::Play: the card is not one the player to play may lay");
    // An illegal card changes nothing: the outcome names the same player again, or -1 after the
    // end of the match.
    if (!Legal().Contains(id)) {
        outcome.next = m_toPlay;
        return outcome;
    }
    const int seat = m_toPlay;
    const Card card = CardOf(id);
    m_hands[static_cast<std::size_t>(seat)].Remove(id);
    m_pickedUp[static_cast<std::size_t>(seat)].Remove(id);
    m_opening = false;
    const CardType led = m_trick.Empty() ? card.Type : m_trick.Led();
    m_trick.Add(seat, card);

    // Tested before completeness, so from the second trick on an off-suit card from the last
    // player is a cut, not a discard. In the first trick such cards stay on the pile until it is
    // complete.
    if (IsCut(card, led, m_trick.Size(), m_firstTrick)) {
        outcome.kind = PlayOutcome::Kind::Cut;
        // The cutting card is not of the led suit and cannot overtake, so the highest card is
        // still the best of the led suit.
        outcome.taker = m_trick.Highest().player;
        outcome.trick = m_trick;
        // The pile must reach the taker's hand before the leaving check. If he had just laid his
        // last card he would otherwise be judged out.
        m_hands[static_cast<std::size_t>(outcome.taker)] |= m_trick.Cards();
        m_pickedUp[static_cast<std::size_t>(outcome.taker)] |= m_trick.Cards();
        CheckLeaving(outcome);
        m_trick.Clear();
        outcome.next = m_over ? -1 : outcome.taker;
    } else if (IsComplete(m_trick.Size(), m_inGame.Size())) {
        outcome.kind = PlayOutcome::Kind::Discard;
        outcome.taker = m_trick.Highest().player;
        outcome.trick = m_trick;
        // Read now because the trick is cleared before the next leader is chosen. It serves when
        // the winner went out with his last card.
        const int fallback = m_trick.Second().player;
        m_discarded |= m_trick.Cards();
        m_firstTrick = false;
        CheckLeaving(outcome);
        m_trick.Clear();
        if (!m_over) {
            // Indexed by seat, not by list position. Seats the leaving check has just erased are
            // not visited below and stay false.
            std::array<bool, kMaxSeats> canLead{};
            for (int s : m_inGame.Seats()) {
                canLead[static_cast<std::size_t>(s)] = !Hand(s).Empty();
            }
            outcome.next = LeaderAfterDiscard(outcome.taker, fallback,
                                              std::span<const bool>(canLead.data(), static_cast<std::size_t>(m_seats)));
        }
    } else {
        const int position = m_inGame.IndexOf(seat);
        outcome.next = m_inGame[static_cast<std::size_t>(NextPosition(position, static_cast<int>(m_inGame.Size())))];
    }
    outcome.matchOver = m_over;
    m_toPlay = static_cast<std::int8_t>(m_over ? -1 : outcome.next);
    return outcome;
}

// Walks the trick rather than the in-game list, because erasing shifts that list. Players who run
// out in the same trick finish in the order they laid. The trick must still be uncleared here.
void TableState::CheckLeaving(PlayOutcome& outcome) noexcept {
    for (const TrickPlay& play : m_trick.Plays()) {
        const int seat = play.player;
        const LeavingVerdict verdict =
            JudgeCandidate(seat == m_userSeat, Hand(seat).Count(), m_inGame.Size() - (Hand(seat).Empty() ? 1 : 0));
        if (!verdict.out) {
            continue;
        }
        m_finished.Append(seat);
        m_inGame.Erase(seat);
        outcome.out.Append(seat);
        // The first ending stands. Someone going out later in this loop still joins the finishing
        // order, but the places are not worked out again.
        if (verdict.endsMatch && !m_over) {
            EndMatch(verdict.lastIsDorrik && seat != m_userSeat ? m_inGame[0] : -1);
        }
    }
}

void TableState::EndMatch(int namedDorrik) noexcept {
    m_over = true;
    m_result = Places{};
    if (m_finished.Size() >= 1) {
        m_result.winner1 = m_finished[0];
    }
    if (m_finished.Size() >= 2) {
        m_result.winner2 = m_finished[1];
    }
    if (namedDorrik >= 0) {
        m_result.dorrik = namedDorrik;
        return;
    }
    // The user has gone out with players still holding cards: the hands decide.
    std::array<int, kMaxSeats> cards{};
    // Counts are stored by position in the in-game list, so the indexes that come back must be
    // mapped to seats. If user seat 0 leaves first while seats 1, 2 and 3 hold 4, 9 and 6 cards,
    // the indexes are 1 and 2: seat 2 is the Dorrik and seat 3 the second winner.
    for (std::size_t i = 0; i < m_inGame.Size(); ++i) {
        cards[i] = Hand(m_inGame[i]).Count();
    }
    const Losers losers = DecideLosers(std::span<const int>(cards.data(), m_inGame.Size()));
    if (losers.dorrik >= 0) {
        m_result.dorrik = m_inGame[static_cast<std::size_t>(losers.dorrik)];
    }
    // The runner-up fills the second place only if nobody earned it by going out.
    if (m_result.winner2 < 0 && losers.runnerUp >= 0) {
        m_result.winner2 = m_inGame[static_cast<std::size_t>(losers.runnerUp)];
    }
}

}  // namespace rules
