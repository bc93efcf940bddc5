/*
 * Keeps what the players of a match have seen and turns it into one seat's observation. A
 * TableRecord passes each card to the rules state and, beside it, gathers the voids, the cards
 * laid and picked up and the order of plays. Observe copies these with the public state into a
 * plain Observation, from which Legal and Hidden are worked out without the table. Only the
 * observer's own hand is copied; the others go in as counts.
 */
#include "bots/observation.hpp"

#include <algorithm>

namespace bots {

using rules::CardSet;

CardSet Observation::Legal() const noexcept {
    // Without the ace of spades in hand the opening gives an empty set, so a caller must be ready
    // for no legal card.
    if (opening) {
        return hand & CardSet::Of(rules::kAceOfSpades);
    }
    return rules::LegalPlays(hand, trick.Led());
}

CardSet Observation::Hidden() const noexcept {
    // Laid cards need no set of their own here: each is on the table, discarded, or picked up and
    // so in `known` until laid again.
    CardSet seen = hand | discarded | trick.Cards();
    for (const CardSet& k : known) {
        seen |= k;
    }
    return CardSet::All() - seen;
}

bool operator==(const Observation& a, const Observation& b) noexcept {
    auto sameTrick = [](const rules::Trick& x, const rules::Trick& y) {
        return std::equal(x.Plays().begin(), x.Plays().end(), y.Plays().begin(), y.Plays().end(),
                          [](const rules::TrickPlay& p, const rules::TrickPlay& q) {
                              return p.player == q.player && p.card == q.card;
                          });
    };
    return a.seat == b.seat && a.seats == b.seats && a.toPlay == b.toPlay && a.userSeat == b.userSeat && a.hand == b.hand &&
           sameTrick(a.trick, b.trick) && a.firstTrick == b.firstTrick && a.opening == b.opening &&
           a.inGame == b.inGame && a.finished == b.finished && a.discarded == b.discarded && a.cards == b.cards &&
           a.known == b.known && a.voids == b.voids && a.laid == b.laid && a.pickedUp == b.pickedUp &&
           a.plays == b.plays && a.playsFromDeal == b.playsFromDeal && a.levels == b.levels;
}

std::optional<TableRecord> TableRecord::Dealt(std::span<const CardSet> hands, int userSeat) noexcept {
    const auto state = rules::TableState::Dealt(hands, userSeat);
    if (!state) {
        return std::nullopt;
    }
    return TableRecord(*state);
}

TableRecord::TableRecord(const rules::TableState& state, const std::array<std::uint8_t, rules::kMaxSeats>& voids,
                         const std::array<CardSet, rules::kMaxSeats>& laid,
                         const std::array<CardSet, rules::kMaxSeats>& pickedUp) noexcept
    : m_state(state), m_voids(voids), m_laid(laid), m_pickedUp(pickedUp), m_playsFromDeal(false) {}

rules::PlayOutcome TableRecord::Play(rules::CardId card) noexcept {
    // Seat and led suit are read before the state takes the card, since that play can pass the
    // turn and end the trick.
    const int seat = m_state.ToPlay();
    const CardType led = m_state.CurrentTrick().Led();
    const rules::Card c = rules::CardOf(card);
    if (seat >= 0 && m_state.Legal().Contains(card)) {
        if (led != CardType::none && c.Type != led) {
            // With suit index 2 led and another suit laid, the mask is 1 << 2 = 4. Bits are never
            // cleared, so after a pickup `known` has to be consulted before the void.
            m_voids[static_cast<std::size_t>(seat)] |= static_cast<std::uint8_t>(1u << rules::SuitIndex(led));
        }
        // A card picked up and laid again stays one member of this set but gets a second entry in
        // `m_plays`.
        m_laid[static_cast<std::size_t>(seat)].Add(card);
        m_plays.push_back({static_cast<std::int8_t>(seat), card});
    }
    const rules::PlayOutcome outcome = m_state.Play(card);
    if (outcome.kind == rules::PlayOutcome::Kind::Cut) {
        // This set only grows, unlike the state's own `PickedUp`, which Observe reads for `known`.
        m_pickedUp[static_cast<std::size_t>(outcome.taker)] |= outcome.trick.Cards();
    }
    return outcome;
}

Observation TableRecord::Observe(int seat) const noexcept {
    Observation o;
    o.seat = seat;
    o.seats = m_state.Seats();
    o.toPlay = m_state.ToPlay();
    o.userSeat = m_state.UserSeat();
    o.hand = m_state.Hand(seat);
    o.trick = m_state.CurrentTrick();
    o.firstTrick = m_state.FirstTrick();
    o.opening = m_state.Opening();
    o.inGame = m_state.InGame();
    o.finished = m_state.Finished();
    o.discarded = m_state.Discarded();
    o.plays = m_plays;
    o.playsFromDeal = m_playsFromDeal;
    o.levels = m_levels;
    // Entries past the last seat keep their defaults, so comparing whole arrays for equality stays
    // meaningful.
    for (int s = 0; s < o.seats; ++s) {
        const auto i = static_cast<std::size_t>(s);
        o.cards[i] = m_state.Hand(s).Count();
        o.known[i] = m_state.PickedUp(s);
        o.voids[i] = m_voids[i];
        o.laid[i] = m_laid[i];
        o.pickedUp[i] = m_pickedUp[i];
    }
    return o;
}

}  // namespace bots
