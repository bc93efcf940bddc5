#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "rules/card.hpp"
#include "table/table_events.hpp"

#include <nlohmann/json.hpp>

#include <deque>
#include <optional>
#include <string>
#include <vector>

class setupTable;
class GameHandler;

namespace netplay {

/// Feeds the card table of an online match from the server: the deal the server dealt (the
/// user's hand; the others' cards face down, traded between hidden hands when a player lays
/// one), every other seat's card as the server reports it, the user's own cards sent as he
/// plays them, the card the server laid for him when his time ran out, and the server's
/// result. The table itself plays its animations, `Krosh` banner and result panel as at a
/// local match. When the table and the server disagree, or the connection came back, the
/// table is opened again from the server's whole view of it. One per online table scene.
class OnlineTable final : public platform::Component, public TableEvents {
public:
    /// Shows the time left of the user's turn and what the connection is doing.
    platform::Ref<platform::Text> StatusText;

    /// Takes over the table's seats and match before the deal.
    void Start() override;
    /// Steps the connection and hands the server's messages to the table.
    void Update() override;
    void OnDestroy() override;

    // The table's own events, compared with the server's.
    void OnPlay(int seat, const SingleCardInfo& card) override;

    /// A server play the table has not laid yet.
    struct Play {
        int seat = 0;  ///< as the table numbers seats: the user is 0
        rules::CardId card = 0;
        bool automatic = false;
    };

    /// Before the table scene opens: the server's messages that came meanwhile go to the table;
    /// when they give the whole table (the user came back to a seat already dealt), the table
    /// opens as it stands instead of being dealt, and charges no second entry.
    static void Hand(std::vector<nlohmann::json> messages);

    /// The card the server says the seat lays now (by id, trading it into that hidden hand
    /// first), or -1 while the next card the server reported is not this seat's.
    [[nodiscard]] int CardFor(int seat);

private:
    void Handle(const nlohmann::json& message);
    void ArrangeDeal(const nlohmann::json& deal);
    /// Opens the table again from the server's view of it (`state`).
    void Rebuild(const nlohmann::json& state);
    /// Asks the server for its whole view of the table (the connection is opened again).
    void Resync(const std::string& why);
    void PlayForUser();
    /// Sends the user's cards laid here once the server has given him the turn for each.
    void SendUserCards();
    void ShowStatus();
    [[nodiscard]] int Local(int serverSeat) const;
    [[nodiscard]] platform::GameObject* SeatObject(int local) const;
    [[nodiscard]] bool Bring(int seat, rules::CardId card);

    std::deque<Play> m_plays;  ///< reported by the server, not laid here yet
    std::deque<Play> m_ahead;  ///< laid here, not reported by the server yet (the user's, the opening ace)
    std::deque<rules::CardId> m_unsent;   ///< the user's cards laid here, not sent yet
    std::optional<rules::CardId> m_sent;  ///< sent, not yet reported laid by the server
    bool m_turnGiven = false;             ///< the server gave the user the turn and has no card of his yet
    bool m_handedOut = false;  ///< the first of `m_plays` is on its way to the pile
    bool m_rebuilding = false;
    double m_resultGrace = -1.0;  ///< seconds the table may still take to reach the server's result (-1: none in)
    double m_turnLeft = -1.0;  ///< seconds left of the user's turn by the server's clock (-1: not his turn)
};

}  // namespace netplay
