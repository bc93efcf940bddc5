#pragma once

#include "levels/ladder.hpp"
#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <cstdint>

/// The match of a level or of a survival run, at the lobby's card table: deals the level's fixed
/// cards, and when the match ends records how it went (a winner place passes the level and opens
/// the next; in survival, every match not ended as the `Dorrik` counts) and says so on the
/// result panel, offering "Next" only where it leads somewhere open.
class LevelMatch final : public platform::Component {
public:
    /// The current survival run: the match being played (from 1) and the matches survived.
    struct SurvivalRun {
        int match = 1;
        int survived = 0;
    };
    /// The run of this process (it starts afresh when survival is entered from the menu).
    [[nodiscard]] static SurvivalRun& Survival() noexcept;

    /// Makes the shared game state play this scene's table and seeds its deal. Call before the
    /// table is built (its set-up draws the skin and deals from the game's random source).
    void Prepare();
    /// Returns the game's random source to its own sequence once the fixed deal is made, and
    /// records the result once the match has ended.
    void Update() override;

    /// The level played (1 to 10); 0 in survival.
    int level = 0;
    /// The result panel's verdict line and its "Next" button.
    platform::Ref<platform::Text> verdict;
    platform::Ref<platform::GameObject> nextButton;
    /// The line over the result's buttons that says what Replay (and Next) will do.
    platform::Ref<platform::Text> replayNote;

    /// Set once the match's result is recorded.
    bool recorded = false;
    /// The user's place in the ended match: 1 or 2 for a winner, 0 otherwise; -1 while open.
    int place = -1;
    bool passed = false;
    bool userIsDorrik = false;

private:
    void Record();

    std::uint64_t m_resumeSeed = 0;
    bool m_reseeded = false;
};
