#pragma once

#include "netplay/online_table.hpp"
#include "online/seat_view.hpp"
#include "state/match_save.hpp"

#include <nlohmann/json.hpp>

#include <deque>
#include <optional>

namespace netplay {

/// The table of a server's `state` message laid out for the card table to continue: as it
/// stood at the start of the trick on the table, with the user's seat first, his own hand as
/// the server has it and the others' hidden cards any that nobody has seen; `trick` gets the
/// plays of the trick so far, to be laid again. Nothing when the state cannot be laid out
/// (the user has gone out and the table plays on, or its parts contradict each other).
[[nodiscard]] std::optional<MatchSave> TableFromState(const nlohmann::json& state, const online::SeatView& view,
                                                      std::deque<OnlineTable::Play>* trick);

}  // namespace netplay
