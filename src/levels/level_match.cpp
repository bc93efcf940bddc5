/*
 * Runs one level or survival match from its preparation to the recorded result. `Prepare` picks
 * the table and may seed the deal; `Update` then waits for two events, the cards being dealt and
 * the match ending. The first gives the random source a fresh seed, the second calls `Record`
 * once. A survival run lives outside the component, so it carries on from one match's component to
 * the next.
 */
#include "levels/level_match.hpp"

#include "levels/progress.hpp"
#include "match/game_handler.hpp"
#include "platform/services/random.hpp"
#include "state/match_save.hpp"
#include "table/setup_table.hpp"

#include <string>

namespace {

bool IsUser(const platform::GameObject* player) noexcept { return player != nullptr && player->CompareTag("Player"); }

// Called only for a passed level, where the place is 1 or 2.
const char* PlaceText(int place) { return place == 1 ? "1st" : "2nd"; }

}  // namespace

LevelMatch::SurvivalRun& LevelMatch::Survival() noexcept {
    static SurvivalRun run;
    return run;
}

void LevelMatch::Prepare() {
    const LevelTable* fixed = levels::LevelAt(level);
    const LevelTable table = fixed != nullptr ? *fixed : levels::SurvivalAt(Survival().match);
    levels::Prepare(table);
    if (const MatchSave* pending = PendingMatch::Get(); pending != nullptr && !pending->dealing) {
        // An interrupted match is put back with the draws it had reached: no deal, no reseeding.
        m_reseeded = true;
    } else if (table.dealSeed != 0) {
        // The deal is the level's own; what follows it goes on from the game's own sequence.
        m_resumeSeed = platform::Random::Next();
        // The resume seed has to be drawn before this call. Drawn afterwards it would come from
        // the level's own seed, and play after the deal would be the same each time.
        platform::Random::Seed(table.dealSeed);
    } else {
        // Survival has no fixed deal, so `Update` has nothing to restore.
        m_reseeded = true;
    }
}

void LevelMatch::Update() {
    if (!m_reseeded) {
        const setupTable* table = setupTable::Instance();
        // Reseeding any earlier would change cards still to be drawn for the fixed deal.
        if (table != nullptr && table->CardsDistributed) {
            platform::Random::Seed(m_resumeSeed);
            m_reseeded = true;
        }
    }
    const GameHandler* handler = GameHandler::Instance();
    if (!recorded && handler != nullptr && handler->MatchEnded()) {
        Record();
    }
}

// Relies on `Update` having found a handler and an ended match. Setting `recorded` keeps later
// frames from counting the match again.
void LevelMatch::Record() {
    recorded = true;
    const GameHandler* handler = GameHandler::Instance();
    place = IsUser(handler->Winner1.get()) ? 1 : IsUser(handler->Winner2.get()) ? 2 : 0;
    userIsDorrik = IsUser(handler->Dorrik.get());
    std::string line;
    std::string note;
    bool offerNext = false;
    if (level > 0) {
        // Must precede the `IsOpen` test below, since passing is what opens the next level. "Next"
        // can also appear after a failed try if the following level was opened earlier; level 10
        // never offers it.
        passed = levels::RecordLevel(level, place);
        line = passed ? std::string("Level ") + std::to_string(level) + " passed in " + PlaceText(place) + " place"
                      : std::string("Level ") + std::to_string(level) + " not passed: finish among the first two";
        offerNext = level < levels::kLevelCount && levels::IsOpen(level + 1);
        note = "Replay plays level " + std::to_string(level) + " again with a new deal.";
    } else {
        SurvivalRun& run = Survival();
        if (userIsDorrik) {
            const int score = run.survived;
            const bool best = levels::RecordSurvival(score);
            line = "Survived " + std::to_string(score) + (score == 1 ? " match" : " matches") +
                   (best ? ": a new best!" : ", best " + std::to_string(levels::SurvivalBest()));
            // Reset only after the score has been copied and recorded.
            run = SurvivalRun{};
            note = "The run is over. Replay starts a new run at table 1.";
        } else {
            // Any end other than as `Dorrik` counts, even without a winner place: after the first
            // match the run holds 1 survived and match 2.
            run.survived += 1;
            run.match += 1;
            passed = true;
            line = "Survived " + std::to_string(run.survived) + (run.survived == 1 ? " match" : " matches") +
                   ": the next table is harder";
            offerNext = true;
            note = "Next Table goes on with this run; Replay starts a new run at table 1.";
        }
    }
    if (platform::Text* text = verdict.get()) {
        text->text = line;
    }
    if (platform::Text* text = replayNote.get()) {
        text->text = note;
    }
    if (platform::GameObject* next = nextButton.get()) {
        next->SetActive(offerNext);
    }
}
