#pragma once

enum class GameState : int { None = 0, GamePaused = 1, GameResumed = 2, GameWin = 3, GameLoose = 4 };
/// Number of seats at the table, the user included.
enum class GamePlayers : int { none = 0, three = 1, Four = 2, Five = 3, six = 4 };
enum class GameDificulty : int { none = 0, easy = 1, Medium = 2, Hard = 3 };
enum class GameMode : int { LevelMode = 0, SurvivalMode = 1 };
/// The scenes of the application; a value is loaded under its own name.
enum class Scenes : int { SplashScreen = 0, LoadingScreen = 1, MainMenu = 2, LevelSelection = 3, PlayerSelection = 4, GamePlay = 5 };

/// The scene name of a `Scenes` value, exactly as the value is named ("" for values outside the list).
[[nodiscard]] const char* SceneName(Scenes scene) noexcept;
/// The number of seats a `GamePlayers` value stands for (4 for a value no table has).
[[nodiscard]] int SeatCount(GamePlayers seats) noexcept;

/// The game-wide state that outlives scene changes: the stake and seat count chosen in the
/// lobby, the sound and vibration switches, the scene after the loading screen, level-mode
/// bookkeeping and the counters that pace advertisements. Created on first use, never replaced.
class GameManager final {
public:
    /// The single instance, created with the initial values on first use.
    static GameManager* Instance();

    bool GameInitialized = false;
    bool FirstLaunch = true;
    int CurrentLevel = 1;
    int CurrentPlayer = 1;
    int Objectives = 0;
    int BetAmount = 0;
    int EntryFee = 0;
    int PrizeAmount = 0;
    bool SoundOn = true;
    bool VibrationOn = true;
    GameDificulty gamemode = GameDificulty::none;
    GamePlayers Gameplayers = GamePlayers::none;
    Scenes NextSceneToLoad = Scenes::SplashScreen;
    GameState CurrentGameState = GameState::None;
    int online = 0;
    int showadOnSetting = 1;
    int ShowAdOnHILO = 1;
    Scenes SessionStartScene = Scenes::GamePlay;
    GameMode CurrentGameMode = GameMode::LevelMode;

    /// Loads the profile once, when the first scene that needs it opens.
    void InitializeGame();
    void InitializeGC();
    void ObjectiveComplete();
    void GameLoose(int reasonIndex);
    void SwitchPlayer(int index, bool active);
    void PauseTimer();
    void ResumeTimer();
    /// Reads the sound and vibration switches kept in the preference store, once per process;
    /// a switch never kept stays on.
    void RestoreSwitches();
    /// Keeps both switches in the preference store (the save file is not touched), so they
    /// survive a restart.
    void KeepSwitches() const;
    /// Whether the sound controller exists and its object is alive (defined with the
    /// controller in shell/sound/, which whoever plays a cue links anyway).
    [[nodiscard]] bool IsSFXControllerAvailable() const;

    /// Puts every field back to its initial value (tests only; the game never resets it).
    static void ResetForTests();

private:
    static GameManager* instance;
    bool m_switchesRestored = false;
};
