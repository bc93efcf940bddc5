#pragma once

/// The player's way through the levels and survival. A level is open when the profile's
/// `LevelUnlocked` has reached it; finishing a level in a winner place passes it, opens the next
/// one (saved with the profile, so the save file's digest covers it) and keeps the best place
/// in the preference store. The best survival score is kept in the preference store as well.
namespace levels {

/// A level of the ladder that the profile has reached.
[[nodiscard]] bool IsOpen(int level);
/// The best place (1 or 2) a level was passed with, 0 while it has never been passed.
[[nodiscard]] int BestPlace(int level);
/// Records a finished match of level `level` at `place` (1 or 2 for a winner place, 0 for
/// none): a winner place passes the level, opens the next one and saves the profile. Returns
/// whether the level was passed.
bool RecordLevel(int level, int place);

/// The best number of survival matches survived, kept with the statistics.
[[nodiscard]] int SurvivalBest();
/// Records the score of an ended survival run; returns true when it is a new best.
bool RecordSurvival(int survived);

}  // namespace levels
