#pragma once

#include "bots/level.hpp"
#include "bots/observation.hpp"
#include "rules/table_state.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace server {

/// The pauses of a match in seconds of table time, as the table scene plays them.
struct Timings {
    double deal = 6.2;        ///< the dealing animation: 1 s, then 52 cards at 0.1 s
    double opening = 1.0;     ///< the ace of spades is laid by its holder 1 s after the deal
    double pass = 0.2;        ///< a card is laid; the turn passes 0.2 s later
    double bot = 3.0;         ///< a computer player's card lands 3 s after its turn
    double discard = 2.7;     ///< a complete trick goes after 1.5 s, its winner leads 1.2 s later
    double kroshBanner = 1.5; ///< the banner of a cut
    double kroshCard = 0.1;   ///< each card of the pile moving into the taker's hand
    double kroshLead = 1.0;   ///< the taker leads 1 s after the pile is in his hand
};

struct TableConfig {
    int seats = 4;
    int stake = 0;  ///< the entry fee every person's game charges for this table
    bots::Level level = bots::Level::Medium;
    double fillSeconds = 20.0;  ///< empty seats are given to computer players after this wait
    double turnSeconds = 20.0;  ///< a person's turn lasts at most this long
    double pace = 1.0;          ///< multiplies every pause of `Timings` (0: none, for tests)
    std::uint64_t seed = 0;     ///< the deal and the computer players' choices
    std::string code;           ///< a private table's code; "" at a quick-match table
    Timings timings;
};

/// A message for one seat of the table.
struct Delivery {
    int seat = -1;
    std::string text;
};

/// One online table: its seats, its match in the rules core, the pauses of the table scene and
/// the computer players in empty or abandoned seats. Time is passed in; the table sends every
/// seat only what that seat may see (its own hand, and public facts).
class Table final {
public:
    enum class Phase { Filling, Playing, Over };
    /// Why a card was refused.
    enum class Refusal { None, NotPlaying, NotYourTurn, NotInHand, NotLegal };

    Table(std::string id, TableConfig config, double now);

    /// A person takes the first free seat, or -1 when the match has begun or no seat is free.
    int Sit(const std::string& name, double now);
    /// The empty seats are given to computer players at once and the cards are dealt.
    void Start(double now);
    /// The person at `seat` lays `card`.
    Refusal Play(int seat, rules::CardId card, double now);
    /// The person at `seat` is gone (connection lost or left): a computer player plays for him.
    void Away(int seat, double now);
    /// The person at `seat` is back: the seat is his again and he is sent the whole table.
    void Back(int seat, double now);
    /// Plays what is due by `now`: filling, the opening card, turns, computer players, time limits.
    void Advance(double now);

    /// The messages made since the last call, in order.
    [[nodiscard]] std::vector<Delivery> TakeDeliveries();
    /// The log lines made since the last call, one per table event.
    [[nodiscard]] std::vector<std::string> TakeLog();
    /// When `Advance` next has work to do (infinity for never).
    [[nodiscard]] double NextDue() const noexcept { return m_due; }

    [[nodiscard]] const std::string& Id() const noexcept { return m_id; }
    [[nodiscard]] const TableConfig& Config() const noexcept { return m_config; }
    [[nodiscard]] Phase CurrentPhase() const noexcept { return m_phase; }
    [[nodiscard]] int FreeSeats() const noexcept;
    /// Seats held by people (connected or not).
    [[nodiscard]] int People() const noexcept;
    [[nodiscard]] bool Connected(int seat) const noexcept { return Seat(seat).connected; }
    /// The match as the rules see it, once dealt.
    [[nodiscard]] const rules::TableState* State() const noexcept { return m_record ? &m_record->State() : nullptr; }
    /// What `seat` knows of the match, once dealt.
    [[nodiscard]] std::optional<bots::Observation> Observe(int seat) const;
    /// The whole table as `seat` sees it (the "state" message).
    [[nodiscard]] nlohmann::json View(int seat) const;

    /// Counts every change a restored table must know of (a seat taken or freed, the deal, a
    /// card laid): a snapshot taken at one count holds everything up to it.
    [[nodiscard]] std::uint64_t Revision() const noexcept { return m_revision; }
    /// What another server process needs to go on with the table: the seats, the match as it
    /// stood at the start of the trick being played (what the kept-match file holds: hands,
    /// discards, who left, who leads, what every seat has seen) and the cards laid since, the
    /// hands dealt and every card laid from the deal (so the table goes on with its whole
    /// history), the step waited for and the seconds left until it. Holds every hand: never
    /// sent to a client.
    [[nodiscard]] nlohmann::json Snapshot(double now) const;
    /// The table of a snapshot, taken up at `now` with every person away (computer players play
    /// for them until they come back); nothing, with `why` set, for a snapshot that does not
    /// make a table.
    [[nodiscard]] static std::unique_ptr<Table> Restore(const std::string& id, const nlohmann::json& snapshot,
                                                        double now, std::string& why);

private:
    struct SeatInfo {
        std::string name;
        bool person = false;     ///< a person sat here (a computer player otherwise, once filled)
        bool connected = false;  ///< the person is here and plays; otherwise a computer player does
    };
    /// What the table waits for until `m_due`.
    enum class Step { Fill, Opening, Turn, AwaitPerson, BotPlays, None };

    [[nodiscard]] const SeatInfo& Seat(int seat) const noexcept { return m_seatInfo[static_cast<std::size_t>(seat)]; }
    [[nodiscard]] double Paced(double seconds) const noexcept { return seconds * m_config.pace; }
    void Deal(double now);
    void Lay(int seat, rules::CardId card, bool automatic, double now);
    void BeginTurn(double now);
    [[nodiscard]] rules::CardId BotChoice(int seat, bots::Level level);
    void SendAll(const nlohmann::json& message);
    void SendTo(int seat, const nlohmann::json& message);
    void SendPlayers();
    void Log(const std::string& line);
    [[nodiscard]] nlohmann::json Players() const;
    /// Keeps the match as it stands as the start of a trick (after the deal and every trick).
    void KeepTrickStart();
    /// Builds the match of a snapshot from its deal and the cards laid since, checked against
    /// the trick's start it kept.
    bool RestoreMatch(const nlohmann::json& snapshot, std::string& why);

    std::string m_id;
    TableConfig m_config;
    std::vector<SeatInfo> m_seatInfo;
    std::optional<bots::TableRecord> m_record;
    Phase m_phase = Phase::Filling;
    Step m_step = Step::Fill;
    double m_due = std::numeric_limits<double>::infinity();
    double m_turnStarted = 0.0;
    std::uint64_t m_decisions = 0;
    std::uint64_t m_revision = 0;
    nlohmann::json m_trickStart;             ///< the match at the start of this trick (see Snapshot)
    std::vector<rules::CardId> m_trickCards;  ///< laid since
    std::vector<rules::CardSet> m_dealt;      ///< the hands as dealt
    std::vector<rules::CardId> m_plays;       ///< every card laid since the deal, in order
    int m_tricks = 0;
    std::vector<Delivery> m_out;
    std::vector<std::string> m_log;
};

}  // namespace server
