/*
 * Small answers for scene records: marker info shows only while `ObjectiveMarker` is unset, and a
 * missing player object gives a placeholder name.
 */
#include "levelkit/orvex_game_controller_records.hpp"

namespace Orvex::GameController {

bool ObjectivesInfo::ShowMarkerInfo() const noexcept { return !ObjectiveMarker; }

std::string PlayerAttributes::GetPlayerName() const {
    if (platform::GameObject* player = PlayerObject.get()) {
        return player->name;
    }
    return "No Player Assigned !";
}

}  // namespace Orvex::GameController
