/*
 * Holds the mutable state that scenes share, and maps its enums to scene names and seat counts.
 * The object is built on first request, and its two switches go to and from the preference store
 * as 0 or 1. Pausing, resuming and losing write the same state value, so the last call wins.
 */
#include "state/game_manager.hpp"

#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"

GameManager* GameManager::instance = nullptr;

const char* SceneName(Scenes scene) noexcept {
    switch (scene) {
        case Scenes::SplashScreen: return "SplashScreen";
        case Scenes::LoadingScreen: return "LoadingScreen";
        case Scenes::MainMenu: return "MainMenu";
        case Scenes::LevelSelection: return "LevelSelection";
        case Scenes::PlayerSelection: return "PlayerSelection";
        case Scenes::GamePlay: return "GamePlay";
    }
    return "";
}

int SeatCount(GamePlayers seats) noexcept {
    switch (seats) {
        case GamePlayers::three: return 3;
        case GamePlayers::Five: return 5;
        case GamePlayers::Four:
        case GamePlayers::none:
        // An unset count and six both leave the switch and get the four-seat default.
        case GamePlayers::six: break;
    }
    return 4;
}

GameManager* GameManager::Instance() {
    if (instance == nullptr) {
        instance = new GameManager();  // lives as long as the process, by design
    }
    return instance;
}

// Assigns over the existing object, so pointers already handed out stay valid; the restored flag
// is cleared too, and the switches can be read again.
void GameManager::ResetForTests() { *Instance() = GameManager(); }

namespace {
constexpr const char* kSoundKey = "SoundOn";
constexpr const char* kVibrationKey = "VibrationOn";
}  // namespace

void GameManager::RestoreSwitches() {
    if (m_switchesRestored) {
        return;
    }
    // Later calls stop at this flag, so a stored value cannot replace a switch changed since.
    m_switchesRestored = true;
    SoundOn = platform::Prefs::GetInt(kSoundKey, 1) != 0;
    VibrationOn = platform::Prefs::GetInt(kVibrationKey, 1) != 0;
}

void GameManager::KeepSwitches() const {
    platform::Prefs::SetInt(kSoundKey, SoundOn ? 1 : 0);
    platform::Prefs::SetInt(kVibrationKey, VibrationOn ? 1 : 0);
}

void GameManager::ObjectiveComplete() {
    if (Objectives > 0) {
        --Objectives;
    }
}

void GameManager::GameLoose(int reasonIndex) {
    (void)reasonIndex;
    if (CurrentGameState == GameState::GameLoose) {
        platform::Log::Warning("Game loose is being called multiple times !");
        return;
    }
    CurrentGameState = GameState::GameLoose;
}

void GameManager::SwitchPlayer(int index, bool active) {
    (void)index;
    (void)active;
}

void GameManager::PauseTimer() { CurrentGameState = GameState::GamePaused; }
void GameManager::ResumeTimer() { CurrentGameState = GameState::GameResumed; }

