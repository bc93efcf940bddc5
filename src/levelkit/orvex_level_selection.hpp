#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "state/game_manager.hpp"

#include <functional>
#include <string>
#include <vector>

/// The level selection screen: numbers the level buttons below `LevelsPanel`, locks the
/// levels beyond the profile's progress when the kit asks for it, marks the chosen level
/// with the highlight frame, shows its information text, and leaves for the play scene or
/// back. Choosing a level writes it into `GameManager::CurrentLevel`. Only the first scene
/// change is carried out; afterwards both navigation buttons are inert.
class Orvex_LevelSelection final : public platform::Component {
public:
    /// Loads the profile once per process.
    void Awake() override;
    /// Reads the kit settings, builds the buttons, chooses the starting level and starts the menu music.
    void Start() override;
    /// The back key leaves as the back button does.
    void Update() override;

    void InitializeScene();
    void InitializeLevels();
    /// Chooses level `Level` (counted from 1).
    void SelectLevel(int Level);
    /// Brings every button's lock state and the highlight up to date for the chosen `Level`.
    void SwitchLevelState(int Level);
    void NextButton();
    void BackButton();
    /// The click cue, when the sound controller exists.
    void ButtonPressed();

    // Scene data.
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::GamePlay;
    bool EnableLoadingScreen = false;
    bool EnableLevelInfo = false;
    bool EnableDynamicLabels = false;
    platform::Ref<platform::GameObject> LevelsPanel;
    platform::Ref<platform::GameObject> HighlightState;
    platform::Ref<platform::GameObject> InfoPanel;
    platform::Ref<platform::Text> InfoText;
    /// Entry n - 1 describes level n.
    std::vector<std::string> LevelInfo;
    /// Told of each level button's lock whenever the screen sets it (a look that greys locked
    /// tiles follows it instead of watching the buttons).
    std::function<void(platform::Button& button, bool locked)> OnLockShown;

    // From the kit settings.
    float FadeDuration = 0.5f;
    int PlayableLevels = 10;
    bool LockLevels = false;

    // Working state.
    /// The level buttons in level order (button i is level i + 1).
    std::vector<platform::Ref<platform::Button>> LevelButtons;
    Scenes CurrentScene = Scenes::LevelSelection;
    bool StartLoadNextScene = false;
    /// Size of the chosen button, recorded when the highlight moves without locking.
    float HighlighterWidth = 0.0f;
    float HighlighterHeight = 0.0f;

private:
    /// Puts the highlight on `button`, centred on it.
    void MoveHighlight(platform::GameObject& button);
    void SetLocked(platform::Button& button);
};
