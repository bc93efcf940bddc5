/*
 * Sets a tile's pictures whenever it is told of a lock, and reads its best place once at the
 * start; the 0 for an unpassed level leaves the label blank.
 */
#include "levels/level_tile_look.hpp"

#include "levels/progress.hpp"

namespace levels {

void LevelTileLook::Start() {
    const int place = BestPlace(level);
    if (platform::Text* label = best.get()) {
        label->text = place == 1 ? "1st" : place == 2 ? "2nd" : "";
    }
}

void LevelTileLook::ShowLocked(bool locked) {
    if (platform::Image* icon = lockIcon.get()) {
        icon->SetShown(locked);
    }
    if (platform::Image* picture = tile.get()) {
        picture->sprite = locked ? kLockedSprite : kOpenSprite;
    }
}

}  // namespace levels
