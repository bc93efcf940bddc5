#pragma once

#include "state/match_save.hpp"
#include "platform/core/object.hpp"
#include "table/table_events.hpp"

#include <optional>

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

    /// The entry is paid and the deal is yet to come: the table is kept without cards, so that
    /// a match interrupted before its deal is dealt afresh and charges nothing again.
    void KeepDealing();
    /// The match has ended: its result takes the place of its table until it is paid.
    static void KeepResult(const MatchSave::Result& result);
    /// The match has ended and been paid, or been left: its file goes.
    static void Forget();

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
