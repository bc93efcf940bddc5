#pragma once

#include "platform/services/output_file.hpp"
#include "table/table_events.hpp"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

class GameHandler;

namespace platform {
class World;
}

namespace app {

/// The text of a card: rank (A K Q J 10 9 8 7 6 5 4 3 2) followed by suit (S C D H), e.g. "10H".
[[nodiscard]] std::string CardText(const SingleCardInfo& card);
/// Game seconds as a short decimal (at most three decimals, no trailing zeros).
[[nodiscard]] std::string SecondsText(double seconds);

/// What one match came to, as the recorder saw it.
struct MatchTally {
    int players = 0;
    std::uint64_t seed = 0;
    int tricks = 0;     ///< tricks that ended, discarded or picked up after a cut
    int kroshes = 0;
    int cardsDiscarded = 0;
    bool ended = false;
    double endSeconds = 0.0;  ///< seconds of play from the table opening to the match end
    std::vector<int> winners;
    int dorrik = -1;
};

/// Observes the card table (and the match end) of the open scene: counts tricks, cuts and
/// discarded cards, and, when given a file, writes every table event as one JSON object per
/// line, with `t` the seconds of play since the table opened and seats as indices of the table's
/// seats (0 is the user). Seconds of play are game seconds divided by the table speed: at Normal
/// they are the game seconds, at Fast half of them, and a pause adds none. Registers itself with the table and the match handler while it lives.
class MatchRecorder final : public TableEvents {
public:
    MatchRecorder();
    ~MatchRecorder() override;
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    /// Writes the events to `path` (opened as a plain file, replaced). False with `error` set
    /// when it cannot be opened.
    bool OpenTranscript(const std::string& path, std::string* error);
    /// Closes the transcript file; false with `error` set when any write or the close failed
    /// (a full disk), so the run can say so. True when no file was open.
    bool CloseTranscript(std::string* error);
    /// Keeps the events in memory instead, for `TakeTranscript`.
    void KeepTranscript();
    /// The events kept in memory since the last call, and forgets them.
    [[nodiscard]] std::string TakeTranscript();

    /// A table has just opened in `world` with `players` seats: starts a new tally and clock.
    void BeginMatch(const platform::World& world, int players, std::uint64_t seed);
    /// For runs that open tables on their own (a restart from the table): begins a match when
    /// the open scene's table is not the one being recorded. Call before each frame.
    void Watch(const platform::World& world, std::uint64_t seed);

    [[nodiscard]] const MatchTally& Tally() const noexcept { return m_tally; }
    /// Seconds of play since the current table opened (game seconds over the table speed).
    [[nodiscard]] double Now() const;

    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) override;
    void OnTurn(int seat) override;
    void OnPlay(int seat, const SingleCardInfo& card) override;
    void OnKrosh(int receiverSeat) override;
    void OnPickup(int seat, const std::vector<const SingleCardInfo*>& cards) override;
    void OnDiscard(const std::vector<const SingleCardInfo*>& cards) override;
    void OnOut(int seat) override;
    /// A continued match: its transcript starts with the table as it was put back.
    void OnResume(const MatchSave& save) override;
    /// The match handler has ended the match.
    void OnResult(const GameHandler& handler);

private:
    void Line(const std::string& event, const std::string& rest);

    platform::OutputFile m_file;
    std::ostringstream m_memory;
    bool m_toFile = false;
    bool m_toMemory = false;
    const platform::World* m_world = nullptr;
    double m_start = 0.0;
    double m_speed = 1.0;  // game-time scale of the table being recorded
    std::uint64_t m_table = 0;  // instance id of the table being recorded
    MatchTally m_tally;
};

}  // namespace app
