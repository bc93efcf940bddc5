#pragma once

#include "platform/core/object.hpp"
#include "platform/core/types.hpp"
#include "platform/widgets/ui.hpp"

#include <functional>
#include <string>
#include <vector>

/// Plain records of the level-mode controller: the panels of a level scene and the
/// description of its levels (players, items, objectives, timer, rewards, reasons for
/// losing). They are filled in with the scene; the controller carries them as they are.
namespace Orvex::GameController {

/// Kinds of reward a level can pay.
enum class CurrencyTypes : int { Coins = 0, Other = 1 };

/// The panels and labels of a level scene.
struct GamePlayUI {
    platform::Ref<platform::GameObject> PauseScreen;
    platform::Ref<platform::GameObject> LevelBrief;
    platform::Ref<platform::GameObject> SettingsScreen;
    /// How to play, opened from the pause menu over it; the back key closes it first.
    platform::Ref<platform::GameObject> RulesPanel;
    platform::Ref<platform::GameObject> LevelComplete;
    platform::Ref<platform::GameObject> LevelFailed;
    platform::Ref<platform::GameObject> GameComplete;
    platform::Ref<platform::GameObject> RewardsPanel;
    std::vector<platform::Ref<platform::Text>> RewardsText;
    platform::Ref<platform::GameObject> ReasonPanel;
    platform::Ref<platform::Image> ReasonIcon;
    platform::Ref<platform::Text> ReasonText;
    platform::Ref<platform::GameObject> GameTimer;
    platform::Ref<platform::Text> TimerText;
    platform::Ref<platform::Text> BriefingText;
    platform::Ref<platform::Text> ObjectiveText;
};

/// Which player appears where.
struct PlayerSpawn {
    int PlayerIndex = 0;
    platform::Ref<platform::GameObject> SpawnPoint;
};

/// An item placed at a spawn point.
struct ItemSpawner {
    platform::Ref<platform::GameObject> Item;
    platform::Ref<platform::GameObject> SpawnPoint;
};

/// One objective of a level; `OnObjectiveComplete` holds what the scene wants run when it is met.
struct ObjectivesInfo {
    std::string Instruction;
    platform::Ref<platform::GameObject> ObjectiveMarker;
    std::vector<std::function<void()>> OnObjectiveComplete;

    /// True when the objective has no marker object.
    [[nodiscard]] bool ShowMarkerInfo() const noexcept;
};

/// A reward amount paid when the level is finished within a time window (x: from, y: to, seconds).
struct RewardInfo {
    platform::Vec2 MinMaxTime;
    int RewardAmount = 0;
};

/// The rewards of one currency.
struct RewardData {
    CurrencyTypes RewardType = CurrencyTypes::Coins;
    std::vector<RewardInfo> RewardConditions;
};

/// The description of one level.
struct LevelData {
    std::string LevelName;
    platform::Ref<platform::GameObject> LevelObject;
    std::string LevelBrief;
    PlayerSpawn PrimaryPlayer;
    bool EnableSecondaryPlayers = false;
    std::vector<PlayerSpawn> SecondaryPlayers;
    std::vector<ItemSpawner> Items;
    std::vector<ObjectivesInfo> Objectives;
    bool EnableTimer = false;
    int Minutes = 0;
    int Seconds = 0;
    bool EnableRewards = false;
    std::vector<RewardData> LevelRewards;

    [[nodiscard]] const std::string& GetLevelName() const noexcept { return LevelName; }
    [[nodiscard]] bool IsSecondaryPlayersEnabled() const noexcept { return EnableSecondaryPlayers; }
    [[nodiscard]] bool IsTimerEnabled() const noexcept { return EnableTimer; }
    [[nodiscard]] bool IsRewardsEnabled() const noexcept { return EnableRewards; }
};

/// A player of the level and the controls that steer it.
struct PlayerAttributes {
    platform::Ref<platform::GameObject> PlayerObject;
    platform::Ref<platform::CanvasGroup> PlayerControls;

    /// The name of `PlayerObject`, or "No Player Assigned !" when there is none.
    [[nodiscard]] std::string GetPlayerName() const;
};

/// Why a level was lost: an icon (sprite key) and a text.
struct GameOverReason {
    std::string Icon;
    std::string Reason;
};

}  // namespace Orvex::GameController
