/*
 * Turns the server's view of a running match into a `MatchSave` that the card table can resume.
 * Seats are renumbered so that the user is 0, the trick is taken back into the hands that laid it,
 * and the other hands are filled up from the cards whose place is unknown. The cards must come out
 * even: a hand left short or a card left over yields nothing, as does a save without a `Table()`.
 */
#include "netplay/table_rebuild.hpp"

#include "online/protocol.hpp"
#include "state/game_manager.hpp"
#include "state/opponent_level.hpp"

#include <string>

namespace netplay {

std::optional<MatchSave> TableFromState(const nlohmann::json& state, const online::SeatView& view,
                                        std::deque<OnlineTable::Play>* trick) {
    const bots::Observation& o = view.Observation();
    const int seats = o.seats;
    if (seats < rules::kMinSeats || seats > rules::kMaxSeats || o.finished.Contains(o.seat)) {
        return std::nullopt;
    }
    const auto local = [&](int server) { return view.Turned(server); };
    // The inverse of `local`: with the user at server seat 2 of 4, table seat 3 is (2 + 3) % 4 =
    // 1.
    const auto server = [&](int l) { return (o.seat + l) % seats; };

    MatchSave save;
    save.seats = seats;
    save.online = 1;
    const GameManager* gm = GameManager::Instance();
    save.entryFee = gm->EntryFee;
    save.prize = gm->PrizeAmount;
    save.level = OpponentLevel::FromBots(bots::ParseLevel(state.value("level", "")).value_or(bots::Level::Medium));
    save.opening = o.opening;
    save.firstTrick = o.firstTrick;
    save.discarded = o.discarded;
    for (const int s : o.finished.Seats()) {
        save.finished.push_back(local(s));
    }
    save.recentCut.assign(static_cast<std::size_t>(seats), -1);

    // The trick goes back into the hands that laid it; the table lays it again.
    std::array<rules::CardSet, rules::kMaxSeats> inTrick{};
    // Gathered apart and moved to `trick` only on success, so a failed call leaves the caller's
    // queue as it was.
    std::deque<OnlineTable::Play> plays;
    for (const rules::TrickPlay& play : o.trick.Plays()) {
        const int l = local(play.player);
        inTrick[static_cast<std::size_t>(l)].Add(rules::IdOf(play.card));
        plays.push_back(OnlineTable::Play{l, rules::IdOf(play.card), false});
    }
    // The turn goes back to whoever began the trick, since its cards are to be laid once more.
    save.toPlay = plays.empty() ? local(o.toPlay) : plays.front().seat;

    rules::CardSet hidden = rules::CardSet::All() - o.discarded - o.hand;
    for (int l = 0; l < seats; ++l) {
        const auto s = static_cast<std::size_t>(server(l));
        hidden = hidden - o.known[s] - inTrick[static_cast<std::size_t>(l)];
    }
    // Before the opening the ace of spades is with the player who opens.
    const int opener = o.opening && hidden.Contains(rules::kAceOfSpades) ? local(o.toPlay) : -1;
    if (opener >= 0) {
        hidden.Remove(rules::kAceOfSpades);
    }
    save.hands.assign(static_cast<std::size_t>(seats), {});
    save.names.assign(static_cast<std::size_t>(seats), std::string());
    save.avatars.assign(static_cast<std::size_t>(seats), 0);
    for (int l = 0; l < seats; ++l) {
        const auto s = static_cast<std::size_t>(server(l));
        const auto li = static_cast<std::size_t>(l);
        rules::CardSet hand = l == 0 ? o.hand : o.known[s];
        hand = hand | inTrick[li];
        if (l != 0) {
            // With 9 cards in hand and 2 of them known, 7 are missing; for the opener these are
            // the ace and 6 others. The cards of the trick come on top of this number.
            int missing = o.cards[s] - o.known[s].Count();
            if (l == opener) {
                hand.Add(rules::kAceOfSpades);
                --missing;
            }
            for (; missing > 0 && !hidden.Empty(); --missing) {
                const rules::CardId id = hidden.Highest();
                hand.Add(id);
                hidden.Remove(id);
            }
            if (missing > 0) {
                return std::nullopt;
            }
        }
        for (const rules::CardId id : hand) {
            save.hands[li].push_back(id);
        }
        // What everybody has seen of the seat, as it stood when the trick began.
        save.known[li] = o.known[s] | (inTrick[li] & o.pickedUp[s]);
        save.voids[li] = o.voids[s];
        // The trick's cards are taken out because they will be laid again.
        save.laid[li] = o.laid[s] - inTrick[li];
        save.pickedUp[li] = o.pickedUp[s];
        const nlohmann::json players = state.value("players", nlohmann::json::array());
        if (s < players.size() && players[s].is_object()) {
            save.names[li] = players[s].value("name", "");
        }
    }
    if (!hidden.Empty()) {
        return std::nullopt;
    }
    save.owner = MatchSave::Owner::Now();
    if (!save.Table()) {
        return std::nullopt;
    }
    *trick = std::move(plays);
    return save;
}

}  // namespace netplay
