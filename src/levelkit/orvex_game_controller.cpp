#include "levelkit/orvex_game_controller.hpp"

#include "match/match_keeper.hpp"
#include "platform/core/input.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/core/world.hpp"
#include "shell/orvex_settings.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

namespace {

bool SoundAvailable() { return GameManager::Instance()->IsSFXControllerAvailable(); }

}  // namespace

void Orvex_GameController::Start() {
    GameManager* gm = GameManager::Instance();
    gm->InitializeGame();
    gm->InitializeGC();
    // The kit settings decide how long fades take and how many levels there are; the
    // level number follows the one that is being played.
    FadeDuration = Orvex_Settings::GetFadeDuration();
    PlayableLevels = Orvex_Settings::GetPlayAbleLevels();
    currentLevel = gm->CurrentLevel;
    // Still the launch value: the scene was opened directly, not through a mode choice.
    if (gm->SessionStartScene == Scenes::GamePlay) {
        gm->CurrentGameMode = ModeType;
    }
}

void Orvex_GameController::Update() {
    if (!platform::Input::BackKeyDown() || StartLoadNextScene) {
        return;
    }
    const auto shown = [](const platform::Ref<platform::GameObject>& panel) {
        return panel && panel->ActiveInHierarchy();
    };
    if (shown(Interface.RulesPanel)) {
        ButtonPressedSFX();
        Interface.RulesPanel->SetActive(false);  // back to the pause menu under it
    } else if (shown(Interface.SettingsScreen)) {
        CloseSettings();
    } else if (shown(Interface.PauseScreen)) {
        ResumeGame();
    } else if (shown(Interface.LevelBrief)) {
        HideLevelBrief();
    } else if (shown(Interface.GameComplete)) {
        LoadPreviousLevel();  // on the result, back is the way out
    } else {
        PauseGame();
    }
}

void Orvex_GameController::ButtonPressedSFX() {
    if (SoundAvailable()) {
        Orvex_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
    }
}

void Orvex_GameController::OpenPausingPanel(platform::GameObject* panel) {
    ButtonPressedSFX();
    GameManager::Instance()->CurrentGameState = GameState::GamePaused;
    platform::SetActiveIfPresent(panel, true);
    if (SoundAvailable()) {
        Orvex_SoundController::Instance()->PauseMusicLoop();
    }
    world().SetTimeScale(kPausedTimeScale);
}

void Orvex_GameController::ClosePausingPanel(platform::GameObject* panel) {
    world().SetTimeScale(1.0f);
    ButtonPressedSFX();
    GameManager::Instance()->CurrentGameState = GameState::GameResumed;
    if (SoundAvailable()) {
        Orvex_SoundController::Instance()->UnpauseMusicLoop();
    }
    platform::SetActiveIfPresent(panel, false);
}

void Orvex_GameController::OpenSettings() { OpenPausingPanel(Interface.SettingsScreen.get()); }
void Orvex_GameController::CloseSettings() { ClosePausingPanel(Interface.SettingsScreen.get()); }
void Orvex_GameController::PauseGame() { OpenPausingPanel(Interface.PauseScreen.get()); }
void Orvex_GameController::ResumeGame() { ClosePausingPanel(Interface.PauseScreen.get()); }

void Orvex_GameController::HideLevelBrief() {
    world().SetTimeScale(1.0f);
    ButtonPressedSFX();
    GameManager::Instance()->CurrentGameState = GameState::GameResumed;
    platform::SetActiveIfPresent(Interface.LevelBrief.get(), false);
}

bool Orvex_GameController::BeginSceneChange() {
    if (StartLoadNextScene) {
        return false;
    }
    // Leaving the table, for another level or the same one again, gives its match up.
    MatchKeeper::Forget();
    StopAllCoroutines();
    world().SetTimeScale(1.0f);
    ButtonPressedSFX();
    StartLoadNextScene = true;
    return true;
}

void Orvex_GameController::FadeToScene(Scenes target) {
    std::string scene;
    if (EnableLoadingScreen) {
        GameManager::Instance()->NextSceneToLoad = target;
        scene = SceneName(Scenes::LoadingScreen);
    } else {
        scene = SceneName(target);
    }
    world().fade().Cover(FadeDuration).LoadScene(std::move(scene)).Uncover(FadeDuration);
}

void Orvex_GameController::LoadCurrentLevel() {
    if (!BeginSceneChange()) {
        return;
    }
    if (EnableLoadingScreen) {
        FadeToScene(CurrentScene);
        return;
    }
    // Without the loading screen the open scene is loaded again under its own name.
    world().fade().Cover(FadeDuration).LoadScene(world().ActiveScene()).Uncover(FadeDuration);
}

void Orvex_GameController::LoadNextLevel() {
    if (!BeginSceneChange()) {
        return;
    }
    GameManager* gm = GameManager::Instance();
    gm->SessionStartScene = Scenes::LoadingScreen;
    switch (gm->CurrentGameMode) {
        case GameMode::SurvivalMode:
            FadeToScene(PreviousScene);
            return;
        case GameMode::LevelMode:
            // The level being played is the shared one; at (or beyond) the last playable
            // level there is no next level, so play leads back instead of past the end.
            currentLevel = gm->CurrentLevel;
            if (currentLevel >= PlayableLevels) {
                FadeToScene(PreviousScene);
                return;
            }
            gm->CurrentLevel = currentLevel + 1;
            currentLevel = gm->CurrentLevel;
            FadeToScene(NextScene);
            return;
    }
    // Any other mode value: no scene change, and the change stays blocked.
}

void Orvex_GameController::LoadPreviousLevel() {
    if (!BeginSceneChange()) {
        return;
    }
    FadeToScene(PreviousScene);
}
