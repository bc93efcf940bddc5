/*
 * Turns the active buttons below a panel into a numbered list of levels and carries the chosen
 * number into the shared game state. The kit settings are copied before the buttons are built,
 * because the lock test reads them. A tap goes through the button's listener to `SelectLevel`,
 * which stores the number, sets the information text and lets `SwitchLevelState` refresh locks and
 * highlight. Leaving, forward or back, sets one shared flag, so whichever comes first wins and
 * later presses during the fade are dropped.
 */
#include "levelkit/orvex_level_selection.hpp"

#include "platform/core/input.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/widgets/toast.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "shell/orvex_settings.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

// Guards each use of the sound controller's instance; without a controller the screen works
// silently.
bool SoundAvailable() { return GameManager::Instance()->IsSFXControllerAvailable(); }

/// Every button below `root` (not on it), depth first in the order of the tree.
void CollectButtons(const platform::GameObject& root, std::vector<platform::Button*>& into) {
    for (platform::GameObject* child : root.Children()) {
        // An inactive child is skipped with everything below it and uses up no number: of three
        // buttons with the second inactive, the third becomes level 2.
        if (!child->ActiveSelf()) {
            continue;
        }
        if (auto* button = child->GetComponent<platform::Button>()) {
            into.push_back(button);
        }
        // The search goes on below a button as well, so a button nested in another is numbered
        // right after it.
        CollectButtons(*child, into);
    }
}

/// The button's first text label, searched from its object down (inactive ones included).
platform::Text* LabelOf(const platform::Button& button) {
    return button.gameObject().GetComponentInChildren<platform::Text>(true);
}

}  // namespace

void Orvex_LevelSelection::Awake() {
    // Has to come before `Start`, which reads `LevelUnlocked` from the profile.
    GameManager::Instance()->InitializeGame();
    CurrentScene = Scenes::LevelSelection;
}

void Orvex_LevelSelection::Start() {
    InitializeScene();
    InitializeLevels();
    if (SoundAvailable()) {
        Orvex_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
    }
}

void Orvex_LevelSelection::InitializeScene() {
    PlayableLevels = Orvex_Settings::GetPlayAbleLevels();
    LockLevels = Orvex_Settings::GetLevelLockStatus();
    FadeDuration = Orvex_Settings::GetFadeDuration();
    if (platform::GameObject* highlight = HighlightState.get()) {
        // Hidden until `MoveHighlight` puts it on an open level, so it marks nothing when no level
        // can be chosen.
        highlight->SetActive(false);
    }
    if (platform::GameObject* info = InfoPanel.get()) {
        info->SetActive(EnableLevelInfo);
    }
}

// Appends to `LevelButtons` without clearing it, so it is meant to run once for each screen. The
// place in the list decides the level: index 0 gets the name "1" and stands for level 1.
void Orvex_LevelSelection::InitializeLevels() {
    std::vector<platform::Button*> found;
    if (platform::GameObject* panel = LevelsPanel.get()) {
        CollectButtons(*panel, found);
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        found[i]->gameObject().name = std::to_string(i + 1);
        LevelButtons.emplace_back(found[i]);
    }

    const bool withCue = SoundAvailable();
    for (std::size_t i = 0; i < LevelButtons.size(); ++i) {
        platform::Button* button = LevelButtons[i].get();
        if (button == nullptr) {
            continue;
        }
        const int level = static_cast<int>(i) + 1;
        if (platform::Text* label = LabelOf(*button)) {
            if (EnableDynamicLabels) {
                label->text = std::to_string(level);
                label->SetEnabled(true);
            } else {
                label->SetEnabled(false);
            }
        }
        platform::Ref<Orvex_LevelSelection> self = this;
        // The listeners hold a reference and test it before use, so a tap that arrives once the
        // screen is gone does nothing. `level` is captured by value and keeps this button's number
        // after the loop has moved on.
        button->AddListener([self, level] {
            if (self) {
                self->SelectLevel(level);
            }
        });
        // A locked level takes no tap; it says why instead.
        button->AddRefusedListener([self, level] {
            if (self) {
                const bool open = !self->LockLevels || level <= SaveData::Instance()->LevelUnlocked;
                platform::Toast::Show(open || level > self->PlayableLevels
                                          ? "Level " + std::to_string(level) + " is not playable yet."
                                          : "Level " + std::to_string(level) + " is locked: finish the levels before it first.");
            }
        });
        if (withCue) {
            // The cue is a listener of its own, added only if sound was there when the list was
            // built.
            button->AddListener([self] {
                if (self) {
                    self->ButtonPressed();
                }
            });
        }
        // Each call runs over the whole list, so `OnLockShown` hears of a button many times during
        // the build and must bear repeated calls with the same state. The level chosen here is
        // provisional.
        SelectLevel(level);
    }

    // With locking the furthest playable level is chosen: 4 unlocked of 10 playable starts at 4,
    // 12 unlocked starts at 10. This must follow the loop, which leaves the last button's level in
    // `CurrentLevel`.
    const int start = LockLevels ? std::min(SaveData::Instance()->LevelUnlocked, PlayableLevels) : 1;
    SelectLevel(start);
}

// Stores `Level` without checking it; the range test below protects only the text lookup. With
// three texts, level 3 reads entry 2 and level 4 shows an empty text.
void Orvex_LevelSelection::SelectLevel(int Level) {
    GameManager::Instance()->CurrentLevel = Level;
    if (platform::Text* info = InfoText.get()) {
        // A level without an information text shows none.
        const bool known = Level >= 1 && static_cast<std::size_t>(Level) <= LevelInfo.size();
        info->text = known ? LevelInfo[static_cast<std::size_t>(Level - 1)] : std::string{};
    }
    SwitchLevelState(Level);
}

void Orvex_LevelSelection::SetLocked(platform::Button& button) {
    button.interactable = false;
    if (platform::Text* label = LabelOf(button)) {
        label->SetEnabled(false);
    }
}

// One highlight object serves the whole list and is moved from button to button. Its offset is set
// after the new parent, since it is measured against that parent.
void Orvex_LevelSelection::MoveHighlight(platform::GameObject& button) {
    platform::GameObject* highlight = HighlightState.get();
    if (highlight == nullptr) {
        return;
    }
    highlight->SetActive(true);
    highlight->SetParent(&button, false);
    highlight->anchoredPosition = {0.0f, 0.0f};
}

// Goes over the whole list at each choice, because the previously chosen button needs its state
// refreshed too.
void Orvex_LevelSelection::SwitchLevelState(int Level) {
    const int unlocked = SaveData::Instance()->LevelUnlocked;
    for (std::size_t index = 0; index < LevelButtons.size(); ++index) {
        platform::Button* button = LevelButtons[index].get();
        if (button == nullptr) {
            continue;
        }
        const int i = static_cast<int>(index);
        // `i` counts from 0 while `unlocked` counts levels: with 3 unlocked, index 2 (level 3) is
        // open and index 3 is locked. Without locking only `PlayableLevels` limits the list.
        const bool locked = LockLevels ? (i >= unlocked || i >= PlayableLevels) : i >= PlayableLevels;
        // Called for open buttons too, so that a look can take its lock away again.
        if (OnLockShown) {
            OnLockShown(*button, locked);
        }
        // The lock is tested before the choice: a chosen level that is locked gets no highlight,
        // and the frame stays where it was.
        if (locked) {
            SetLocked(*button);
        } else if (i == Level - 1) {
            platform::GameObject& object = button->gameObject();
            MoveHighlight(object);
            if (platform::GameObject* highlight = HighlightState.get()) {
                // With locking the frame takes the button's size; without it the frame keeps its
                // own size and the button's is only recorded.
                if (LockLevels) {
                    highlight->sizeDelta = object.sizeDelta;
                } else {
                    HighlighterWidth = object.sizeDelta.x;
                    HighlighterHeight = object.sizeDelta.y;
                }
            }
        } else {
            button->interactable = true;
        }
    }
}

void Orvex_LevelSelection::ButtonPressed() {
    if (SoundAvailable()) {
        Orvex_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
    }
}

void Orvex_LevelSelection::NextButton() {
    if (StartLoadNextScene) {
        return;
    }
    // Set before the fade begins, so a second press while the screen is being covered cannot queue
    // another scene change.
    StartLoadNextScene = true;
    GameManager* gm = GameManager::Instance();
    gm->SessionStartScene = CurrentScene;
    ButtonPressed();
    std::string scene;
    // With a loading screen the fade leads there, and the real destination travels in
    // `NextSceneToLoad`.
    if (EnableLoadingScreen) {
        gm->NextSceneToLoad = NextScene;
        scene = SceneName(Scenes::LoadingScreen);
    } else {
        scene = SceneName(NextScene);
    }
    // The scene is changed between covering and uncovering, which keeps the swap out of sight.
    world().fade().Cover(FadeDuration).LoadScene(std::move(scene)).Uncover(FadeDuration);
}

void Orvex_LevelSelection::Update() {
    if (platform::Input::BackKeyDown()) {
        BackButton();
    }
}

// Goes straight to `PreviousScene`, without the loading screen and without touching
// `SessionStartScene`.
void Orvex_LevelSelection::BackButton() {
    if (StartLoadNextScene) {
        return;
    }
    ButtonPressed();
    StartLoadNextScene = true;
    world().fade().Cover(FadeDuration).LoadScene(SceneName(PreviousScene)).Uncover(FadeDuration);
}
