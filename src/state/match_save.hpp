#pragma once

#include "bots/observation.hpp"
#include "platform/services/random.hpp"
#include "platform/services/storage.hpp"
#include "profile/statistics.hpp"
#include "rules/table_state.hpp"
#include "state/game_manager.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A match in progress as it stood at the start of a trick (or just after the deal): enough to
/// open the table again with every hand, place and coin as they were, and to go on with the
/// very draws the match would have made. Written by the table after the deal and after every
/// trick, removed when the match ends in any way.
struct MatchSave {
    /// The built-in player's own random stream (`--autoplay`): its seed and how many draws it made.
    struct Stream {
        std::uint64_t seed = 0;
        std::uint64_t draws = 0;
        friend bool operator==(const Stream&, const Stream&) = default;
    };

    int seats = 0;                  ///< 3 to 5
    int online = 0;                 ///< which table scene (`GameManager::online`)
    int entryFee = 0;
    int prize = 0;
    int bet = 0;
    GameDificulty level = GameDificulty::easy;  ///< the computer players' level
    int skin = 0;                   ///< index into the table's skins
    std::vector<std::string> names;  ///< per seat, as shown at the table
    std::vector<int> avatars;       ///< per seat
    /// Each seat's hand in the order it holds the cards (its choices follow that order).
    std::vector<std::vector<rules::CardId>> hands;
    rules::CardSet discarded;
    /// Seats that left, first to last.
    std::vector<int> finished;
    int toPlay = -1;                ///< who leads now (the ace's holder when `opening`)
    bool firstTrick = true;
    bool opening = true;            ///< saved right after the deal: the ace of spades opens
    /// What every player has seen: cards picked up and still held, suits shown missing, cards
    /// laid, cards picked up (per seat).
    std::array<rules::CardSet, rules::kMaxSeats> known{};
    std::array<std::uint8_t, rules::kMaxSeats> voids{};
    std::array<rules::CardSet, rules::kMaxSeats> laid{};
    std::array<rules::CardSet, rules::kMaxSeats> pickedUp{};
    /// A match of the level mode or of a survival run rather than of the lobby: which level, or
    /// how far into the run it is. The lobby's tables have none.
    struct Ladder {
        int level = 0;     ///< the level played, 1 to 10; 0 in survival
        int match = 1;     ///< survival: the run's match being played, from 1
        int survived = 0;  ///< survival: the matches survived before it
        friend bool operator==(const Ladder&, const Ladder&) = default;
    };
    std::optional<Ladder> ladder;
    /// The date ("YYYY-MM-DD") of the daily deal the table deals; empty at every other table.
    /// Continued, the table is that day's deal again and its result counts for that day.
    std::string daily;
    /// Per seat: the card a computer player laid into the last trick it had to pick up, which
    /// it avoids leading the suit of (-1: none).
    std::vector<int> recentCut;
    /// The ended match's result, kept in place of its table from the moment it is known until
    /// it is paid and saved: what it pays, and the profile and statistics as they were before,
    /// so that a game killed while paying pays what is missing at its next start, never twice.
    /// A kept result carries nothing else of the match.
    struct Result {
        Statistics::Place place = Statistics::Place::Neither;  ///< the user's
        int seats = 0;
        std::string level;  ///< the opponents' level, as the statistics name it
        int prize = 0;
        int coins = 0;      ///< the profile's coins, matches won and lost before the result
        int won = 0;
        int lost = 0;
        int matches = 0;    ///< the matches in the statistics before the result
        int played = -1;    ///< the profile's matches played (-1: a file of an earlier version)
        friend bool operator==(const Result&, const Result&) = default;
    };
    std::optional<Result> result;
    /// The profile a kept table belongs to, as it stood while the match was played (its entry
    /// paid): the save file's played count, coins and matches won (all under its digest) and the
    /// statistics' count of matches. Every entry and every result changes one of them, so a file
    /// put back after its match ended, or into another data folder, is told apart and refused.
    struct Owner {
        int played = 0;
        int coins = 0;
        int won = 0;
        int matches = 0;
        friend bool operator==(const Owner&, const Owner&) = default;
        /// The live profile and statistics as they stand.
        [[nodiscard]] static Owner Now();
    };
    /// None in a file of an earlier version, which is taken as it is.
    std::optional<Owner> owner;
    /// Kept with a table being dealt: the statistics' coins lost before its entry (-1: not
    /// known), so that a start after a kill between the profile's save and the statistics' save
    /// counts the entry in the statistics too.
    std::int64_t lostBefore = -1;
    /// Kept from the moment the entry is paid until the deal: the table, its stake and level
    /// without cards. Continued, it deals afresh and charges nothing again.
    bool dealing = false;
    int tricks = 0;                 ///< tricks played so far
    platform::Random::State random{};
    std::optional<Stream> userPlayer;
    std::uint64_t seed = 0;         ///< the run's seed (for the transcript)

    friend bool operator==(const MatchSave&, const MatchSave&) = default;

    /// Takes from the match's record what the rules and every player know: the discards, who
    /// left, who leads, the first-trick and opening flags, and what each seat was seen to do.
    void TakeRecord(const bots::TableRecord& record);

    /// The table as the rules see it; nothing when the parts contradict each other.
    [[nodiscard]] std::optional<rules::TableState> Table() const;
    /// The table with what every player has seen of it, as the computer players follow it.
    [[nodiscard]] std::optional<bots::TableRecord> Record() const;
};

/// The file of the match in progress, beside the save file in the data folder, guarded by the
/// same keyed digest.
class MatchSaveFile final {
public:
    static constexpr const char* kFileName = "MatchInProgress.json";

    /// The file's text: the match and its digest.
    [[nodiscard]] static std::string Serialize(const MatchSave& save);
    /// The match in `text`, or nothing with `why` set (damaged, partial, foreign, tampered or
    /// contradictory).
    [[nodiscard]] static std::optional<MatchSave> Parse(std::string_view text, std::string* why);

    /// Replaces the file atomically; false (with one error line) when it cannot be written.
    static bool Write(const MatchSave& save);
    /// The same, handed to the writer thread when it runs: the table goes on at once, and the
    /// ticket tells how the write went.
    static platform::WriteTicket WriteLater(const MatchSave& save);
    /// Keeps the ended match's result in place of its table, before anything is paid.
    static bool WriteResult(const MatchSave::Result& result);
    /// The cards are about to be dealt at a table whose entry this process kept: the kept table
    /// takes the random state they are drawn from, so that a match cut off before its first
    /// file after the deal is dealt the same cards again. Nothing when no such table is kept.
    static void KeepDealingDraws();
    /// Pays and counts what of an ended match's result the profile and the statistics are still
    /// missing (each is compared with its state before the result), with one log line. False
    /// when a write that pays it failed: the result is to stay kept.
    static bool Settle(const MatchSave::Result& result);
    /// The match of the file; nothing when there is none. A file that does not verify, or that
    /// belongs to another profile or to one that has played on since, is removed with one log
    /// line; a kept result is settled and removed.
    [[nodiscard]] static std::optional<MatchSave> Load();
    /// The match Load would continue, read without touching anything: no result is paid and no
    /// file removed (for what only looks, such as the page asking whether a match is on).
    [[nodiscard]] static std::optional<MatchSave> Peek();
    [[nodiscard]] static bool Exists();
    static void Remove();
};

/// The interrupted match that the next table continues instead of dealing, and what else a
/// continued match needs put back beside the table: the built-in player's random stream and the
/// run's seed.
class PendingMatch final {
public:
    /// Makes the next table that opens continue `save`; the shared game state takes its table
    /// size, stake and level at once (and, for a level or survival match, its mode and level).
    static void Arm(MatchSave save);
    /// The match the next table continues, if any.
    [[nodiscard]] static const MatchSave* Get();
    /// Hands the armed match over (the table takes it when it puts it back).
    [[nodiscard]] static std::optional<MatchSave> Take();
    /// Drops what is armed without continuing it.
    static void Disarm();

    /// The built-in player at the user's seat, when there is one: how to read its random stream
    /// for the file and how to put it back (empty functions: none).
    static void SetUserPlayerStream(std::function<MatchSave::Stream()> read,
                                    std::function<void(const MatchSave::Stream&)> restore);
    /// The built-in player's stream now, if there is such a player.
    [[nodiscard]] static std::optional<MatchSave::Stream> UserPlayerStream();
    /// Puts the built-in player's stream back from a continued match.
    static void RestoreUserPlayerStream(const MatchSave& save);

    /// The run's seed, kept with the match for its transcript.
    static void SetRunSeed(std::uint64_t seed) noexcept;
    [[nodiscard]] static std::uint64_t RunSeed() noexcept;
};
