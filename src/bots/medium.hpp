#pragma once

#include "bots/observation.hpp"
#include "bots/rng.hpp"

namespace bots {

/// The Medium computer player: a heuristic on what its seat has seen, the same card for the
/// same observation. It ducks under the top card when a later player may well cut, sheds its
/// highest card of the suit when a cut is unlikely, goes over low when it must, cuts with the
/// card that is most trouble to keep, leads its highest card of a suit the others almost surely
/// all hold (nobody can cut it), and else leads low in the suit they most likely still hold.
/// `observation.seat` must be the seat to play.
[[nodiscard]] rules::CardId MediumDecide(const Observation& observation, Rng& rng);

/// The chance, by what `observation.seat` has seen, that seat `s` holds no card of `suit`.
[[nodiscard]] double ChanceLacks(const Observation& observation, int s, CardType suit) noexcept;

/// Medium's play at an imagined table (a deal imagined by the Hard player) for the seat to
/// play there, from what that seat would have seen: its hand, the cards gone and picked up,
/// the counts and the suits each player has shown it lacks (`voids`, bit `SuitIndex`). The
/// same card as `MediumDecide` of that seat's observation.
[[nodiscard]] rules::CardId MediumDecideAt(const rules::TableState& state,
                                           const std::array<std::uint8_t, rules::kMaxSeats>& voids) noexcept;

/// Medium's play at a table whose hands are all in view (a deal imagined by the Hard player):
/// the same heuristic, with the others' hands read instead of estimated.
[[nodiscard]] rules::CardId PlayoutDecide(const rules::TableState& state) noexcept;

}  // namespace bots
