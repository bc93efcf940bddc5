#pragma once

#include "state/match_save.hpp"
#include "platform/core/object.hpp"
#include "table/table_events.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/// Keeps the match at this table in its own file, so that a match the system closed or killed
/// can be continued: after the deal and after every trick it writes the table as it stands
/// (`MatchSaveFile`), and the file goes when the match ends in any way. Lives on the table
/// controller's object beside `TableKnowledge`, whose record of the match it writes.
class MatchKeeper final : public platform::Component, public TableEvents {
public:
    void Awake() override;
    void OnDestroy() override;

    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) override;
    void OnTrickEnd() override;

    /// The table was put back from `save`: the computer players take back their names and
    /// what they remember, and the count of tricks goes on from there.
    void OnResume(const MatchSave& save) override;

    /// The table as it stands now, as it would be kept; nothing while it cannot be told (a deal
    /// not yet done, a trick on the table, a match that has ended).
    [[nodiscard]] std::optional<MatchSave> Describe() const;

    /// The entry is about to be paid and the deal is yet to come: the table is kept without
    /// cards for `owner` (the profile as it stands once the entry is paid; `lostBefore`, the
    /// statistics' coins lost before it), so that a match interrupted before its deal is dealt
    /// from the same draws and charges nothing again, and a kill before the entry reached the
    /// profile leaves nothing to continue. False when the file could not be written.
    bool KeepDealing(const MatchSave::Owner& owner, std::int64_t lostBefore);
    /// The match has ended: its result takes the place of its table until it is paid.
    static void KeepResult(const MatchSave::Result& result);
    /// The match has ended and been paid, or been left: its file goes.
    static void Forget();
    /// The ended match's result has been paid in memory and the profile or the statistics could
    /// not be saved: the result stays kept (the next start pays it from the file) and this
    /// process tries again before anything else is played.
    static void KeepUnsaved();
    /// The ended match's result has been paid in memory and `writes` (the profile's and the
    /// statistics'; none where a file is kept in memory only) are on their way: once every one
    /// is on disk the kept result goes; when one fails it stays (`KeepUnsaved`) and `unsaved`
    /// runs (on the main thread, as the outcomes come in).
    static void PayWhenSaved(std::vector<std::optional<platform::WriteTicket>> writes, std::function<void()> unsaved);
    /// Saves again what an unsaved result paid; true when nothing is left unsaved (its kept file
    /// then goes), false (one log line) while the profile or the statistics still cannot be saved.
    static bool SaveUnsaved();
    /// Whether a result paid in this process is still not saved.
    [[nodiscard]] static bool Unsaved();

    /// Once the match has kept trick `trick` (counted from 1; 0: never), the table stops: game
    /// time stands still (a time scale of 0), so that a test of the browser page can hide and
    /// reload it at that trick however fast its frames run.
    static void HoldAfterTrick(int trick);

    /// Whether tables keep their match (on by default; runs of many matches turn it off).
    static void SetEnabled(bool enabled);
    [[nodiscard]] static bool Enabled();

    /// Set by a level or survival table: the level (or the point of the run) its match is
    /// kept with, so that it is continued at a level table again. None at the lobby's tables.
    std::optional<MatchSave::Ladder> ladder;

private:
    void Keep();

    int m_tricks = 0;
};
