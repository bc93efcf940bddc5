#pragma once

#include "levelkit/orvex_game_controller_records.hpp"
#include "platform/core/object.hpp"
#include "state/game_manager.hpp"

#include <string>
#include <vector>

/// Controller of a level-mode play scene: prepares the shared game state and the game mode
/// when the scene starts, and serves the scene's pause, settings and briefing panels and its
/// replay, next and previous buttons. The level descriptions are carried for the scene.
/// Only the first scene change of the scene is carried out; later presses do nothing.
class Orvex_GameController final : public platform::Component {
public:
    /// Game-time scale while a panel pauses play: time almost stops, it does not freeze.
    static constexpr float kPausedTimeScale = 0.00001f;

    /// Loads the profile once, reads the kit's fade time and level count, and takes this
    /// scene's mode when the scene was opened without going through a mode choice.
    void Start() override;
    /// The back key: closes the settings or the pause panel (or the briefing) when one shows,
    /// leaves the level from its result panel (`Interface.GameComplete`), and opens the pause
    /// panel otherwise.
    void Update() override;

    void OpenSettings();
    void CloseSettings();
    void PauseGame();
    void ResumeGame();
    void HideLevelBrief();
    /// Plays this level again.
    void LoadCurrentLevel();
    /// Moves on: the next level in level mode, back to `PreviousScene` after the last level
    /// and in survival mode.
    void LoadNextLevel();
    void LoadPreviousLevel();
    /// The click cue, when the sound controller exists.
    void ButtonPressedSFX();

    // Scene data.
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::GamePlay;
    bool EnableLoadingScreen = false;
    GameMode ModeType = GameMode::LevelMode;
    int StartLevel = 1;
    bool DebugStartPlayer = false;
    int StartPlayer = 0;
    int LevelTime = 0;
    int TotalObjectives = 0;
    int CompletedObjectives = 0;
    int RemainingObjectives = 0;
    Orvex::GameController::GamePlayUI Interface;
    bool DeactivateOnStart = false;
    std::vector<Orvex::GameController::PlayerAttributes> Players;
    bool EnableBriefing = false;
    std::vector<Orvex::GameController::LevelData> Levels;
    bool EnableSurvivalBriefing = false;
    Orvex::GameController::LevelData SurvivalLevel;
    bool EnableReason = false;
    std::vector<Orvex::GameController::GameOverReason> Reasons;
    float GameWinDelay = 0.0f;
    float GameLooseDelay = 0.0f;

    // Working state.
    bool EnableAd = false;
    float FadeDuration = 0.5f;
    int PlayableLevels = 10;
    /// The level being played; follows `GameManager::CurrentLevel`.
    int currentLevel = 0;
    int currentPlayer = 0;
    int minutes = 0;
    int seconds = 0;
    std::string currentTime;
    int Rewardamount = 0;
    int ObjectiveMarkerCount = 0;
    platform::Ref<platform::GameObject> MainPlayer;
    Scenes CurrentScene = Scenes::SplashScreen;
    bool StartLoadNextScene = false;

private:
    /// Shows `panel`, pauses the music and almost stops game time.
    void OpenPausingPanel(platform::GameObject* panel);
    /// Hides `panel`, resumes the music and game time.
    void ClosePausingPanel(platform::GameObject* panel);
    /// The common first steps of a scene change; false when one is already under way.
    bool BeginSceneChange();
    /// Covers, loads `target` (through the loading screen when it is enabled) and uncovers.
    void FadeToScene(Scenes target);
};
