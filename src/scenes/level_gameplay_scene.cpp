/*
 * Builds the "GamePlay" scene, which plays either one numbered level or one match of a survival
 * run, as the shared GameManager says. BuildGame first settles the level or the run's position,
 * then sets up the controller and LevelMatch, has BuildCardTable make the table from a TableHost,
 * and finally lays the brief, pause, rules and settings screens over it. The order matters: the
 * table depends on LevelMatch being prepared, and several links can be made only after the table
 * has filled in the host. Survival progress lives in LevelMatch::Survival(), which is read again
 * on each build, so the callbacks change it before they load a scene.
 */
#include "levels/ladder.hpp"
#include "levels/level_match.hpp"
#include "levelkit/orvex_game_controller.hpp"
#include "match/game_handler.hpp"
#include "match/match_keeper.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "scenes/card_table.hpp"
#include "scenes/how_to_play.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/services.hpp"
#include "scenes/ui_kit.hpp"
#include "state/game_manager.hpp"
#include "state/match_save.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace scenes {

using namespace platform;
namespace pal = ui::palette;
namespace gc = Orvex::GameController;

namespace {

struct LevelText {
    const char* name;
    const char* brief;
    const char* objective;
};

// Entry 0 belongs to level 1. BuildLevels copies the entries into the controller in this order,
// and BuildGame reads the same table for the brief, so order and numbering must stay in step.
constexpr std::array<LevelText, 10> kLevelTexts = {{
    {"First Deal", "Three seats and two easy-going opponents. Follow the led suit whenever you can.",
     "Leave the table among the first two."},
    {"Quiet Tricks", "Hold your high cards back: a low card under the top one keeps you out of trouble.",
     "Leave the table among the first two."},
    {"The First Krosh", "From the second trick on, a card of another suit cuts the trick: the highest card of "
     "the led suit picks it all up.",
     "Leave the table among the first two."},
    {"Four at the Table", "Four seats, and the opponents now watch what has been played.",
     "Leave the table among the first two."},
    {"Heavy Pile", "A late Krosh hands over a whole pile. Count the cards still out.",
     "Leave the table among the first two."},
    {"Spades Lead", "The ace of spades opens; lead the suits the others still hold.",
     "Leave the table among the first two."},
    {"Sharp Opponents", "Four seats against players who think every card through.",
     "Leave the table among the first two."},
    {"Long Suits", "Empty a short suit early and cut at will, before they do it to you.",
     "Leave the table among the first two."},
    {"Full Table", "Five seats against the sharpest players, and only two can win.",
     "Leave the table among the first two."},
    {"Grand Krosh", "The final table: every trick counts.", "Leave the table among the first two."},
}};

constexpr std::size_t LevelIndex(int level) {
    // Tested before the cast, because a negative number turned into std::size_t becomes huge and
    // would pick the last entry instead of the first. Levels 0 and 1 both give index 0, level 10
    // gives 9, and level 11 also gives 9.
    if (level < 1) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(level - 1);
    return index < kLevelTexts.size() ? index : kLevelTexts.size() - 1;
}

/// Calls `action` on the controller while it exists.
std::function<void()> On(Orvex_GameController& controller, void (Orvex_GameController::*action)()) {
    // The callback keeps a Ref and not the reference it was given, so a button pressed after the
    // controller is gone does nothing.
    Ref<Orvex_GameController> c = &controller;
    return [c, action] {
        if (c) {
            (c.get()->*action)();
        }
    };
}

Button* PanelButton(World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position,
                    std::string label, std::function<void()> action) {
    Button* button = ui::MakeButton(world, parent, std::move(name), std::move(sprite), position, {440, 116},
                                    std::move(label));
    button->AddListener(std::move(action));
    return button;
}

/// A dimmed full-canvas layer with a titled panel; returns the panel, the layer in `root`.
GameObject* Overlay(World& world, GameObject* canvas, std::string name, Vec2 size, std::string title,
                    GameObject** root) {
    *root = ui::Rect(world, canvas, name, {0, 0}, {kCanvasWidth, kCanvasHeight});
    // The dimming layer is added before the panel so that it lies beneath it. Both are children of
    // the root, so switching the root on or off takes them together.
    ui::Dim(world, *root, 0.6f);
    return ui::Panel(world, *root, name + "Panel", {0, -20}, size, std::move(title));
}

/// One on/off row of the settings panel, for a switch of the shared game state.
void SwitchRow(World& world, GameObject* panel, std::string name, std::string caption, float y, std::string iconOn,
               std::string iconOff, bool GameManager::*flag, void (*apply)(bool)) {
    GameObject* row = ui::Rect(world, panel, name, {0, y}, {620, 110});
    GameObject* iconObject = ui::Picture(world, row, "Icon", "", {-250, 0}, {84, 84});
    ui::Label(world, row, "Caption", std::move(caption), {-40, 0}, {300, 70}, 44, pal::Cream, TextAlign::Left, true);
    Button* toggle = ui::MakeButton(world, row, "Toggle", "", {220, 0}, {170, 84});
    Ref<Image> icon = iconObject->GetComponent<Image>();
    Ref<Image> face = toggle->gameObject().GetComponent<Image>();
    // Reads the flag afresh on each call, so the row shows the current state and not the one at
    // build time. The sprite names are captured by copy because the lambda outlives this
    // function's parameters.
    auto show = [icon, face, iconOn, iconOff, flag] {
        const bool on = GameManager::Instance()->*flag;
        if (icon) {
            icon->sprite = on ? iconOn : iconOff;
        }
        if (face) {
            face->sprite = on ? "ui/toggle_on" : "ui/toggle_off";
        }
    };
    // Gives the icon and the toggle their first sprites; they were created without one.
    show();
    toggle->AddListener([show, flag, apply] {
        GameManager* gm = GameManager::Instance();
        // The flag is flipped before the calls that follow, so KeepSwitches, apply and show all
        // work with the new value. The member pointer lets one function serve any on/off switch of
        // GameManager.
        gm->*flag = !(gm->*flag);
        gm->KeepSwitches();
        if (apply != nullptr) {
            apply(gm->*flag);
        }
        show();
    });
}

void ApplySound(bool on) {
    // Without a sound controller there is nothing to switch now, but SwitchRow has already flipped
    // and kept the flag.
    if (!GameManager::Instance()->IsSFXControllerAvailable()) {
        return;
    }
    if (on) {
        Orvex_SoundController::Instance()->TurnOnSound();
    } else {
        Orvex_SoundController::Instance()->TurnOffSound();
    }
}

// Appends to the controller's lists, so it should run once for each controller; a second call
// would double the levels and shift nothing into place of the old ones.
void BuildLevels(Orvex_GameController& controller) {
    for (const LevelText& text : kLevelTexts) {
        gc::LevelData level;
        level.LevelName = text.name;
        level.LevelBrief = text.brief;
        level.Objectives.push_back(gc::ObjectivesInfo{text.objective, nullptr, {}});
        controller.Levels.push_back(std::move(level));
    }
    controller.SurvivalLevel.LevelName = "Survival";
    controller.SurvivalLevel.LevelBrief = "Stay in the game as long as you can; every table is harder than the last.";
    controller.Reasons.push_back(gc::GameOverReason{"icons/close", "You were left holding the cards."});
}

void BuildGame(World& world) {
    GameManager* gm = GameManager::Instance();
    const bool survival = gm->CurrentGameMode == GameMode::SurvivalMode;
    // A stored level outside the range is pulled to the nearest end, for example 0 to 1, and
    // written back so that code reading CurrentLevel later sees the same number as this scene.
    const int level = std::clamp(gm->CurrentLevel, 1, levels::kLevelCount);
    gm->CurrentLevel = level;
    const LevelText& text = kLevelTexts[LevelIndex(level)];
    // Three things must hold: a match is waiting, the mode is survival, and the save has a ladder.
    // Otherwise the run's counters stay as the previous scene left them.
    if (const MatchSave* resume = PendingMatch::Get(); resume != nullptr && survival && resume->ladder) {
        // A survival run interrupted at this table goes on from the match it was at.
        LevelMatch::Survival() = {resume->ladder->match, resume->ladder->survived};
    }
    // Read after the step above, so a resumed run shows the match number it was saved with in the
    // titles and in the ladder.
    const int match = LevelMatch::Survival().match;

    GameObject* controllerObject = world.Create("GameController");
    auto* controller = controllerObject->AddComponent<Orvex_GameController>();
    // This is where leaving the table leads: survival goes back to the main menu, a level to the
    // level selection.
    controller->PreviousScene = survival ? Scenes::MainMenu : Scenes::LevelSelection;
    controller->NextScene = Scenes::GamePlay;
    // The loading screen always opens a card table, so levels follow each other directly.
    controller->EnableLoadingScreen = false;
    controller->ModeType = GameMode::LevelMode;
    controller->StartLevel = 1;
    controller->EnableBriefing = true;
    controller->EnableSurvivalBriefing = true;
    controller->GameWinDelay = 1.0f;
    controller->GameLooseDelay = 1.0f;
    BuildLevels(*controller);

    // The match's table is chosen (and its deal seeded) before the table is built.
    auto* levelMatch = controllerObject->AddComponent<LevelMatch>();
    // Level 0 stands for survival here, as it does in the ladder given to the keeper below.
    levelMatch->level = survival ? 0 : level;
    levelMatch->Prepare();

    // The host carries data both ways. Titles, captions and callbacks go in, and BuildCardTable
    // fills in the verdict, next button and replay note that are read back further down.
    TableHost host;
    host.title = survival ? "SURVIVAL " + std::to_string(match) : "LEVEL " + std::to_string(level);
    host.leaveCaption = survival ? "Menu" : "Levels";
    host.leave = [controller = Ref<Orvex_GameController>(controller)] {
        if (controller) {
            // Leaving ends a survival run, so the counters are cleared before the scene changes.
            // In level mode the reset also runs, but the level itself is taken from CurrentLevel.
            LevelMatch::Survival() = {};
            controller->LoadPreviousLevel();
        }
    };
    // A level is played again; in survival Replay starts a new run (the run on is Next Table's).
    host.replay = [controller = Ref<Orvex_GameController>(controller), survival] {
        if (controller) {
            if (survival) {
                LevelMatch::Survival() = {};
            }
            controller->LoadCurrentLevel();
        }
    };
    host.nextCaption = survival ? "Next Table" : "Next Level";
    // In survival the next table is this scene again, one match further into the run.
    host.next = On(*controller, survival ? &Orvex_GameController::LoadCurrentLevel : &Orvex_GameController::LoadNextLevel);
    host.pause = On(*controller, &Orvex_GameController::PauseGame);
    host.settings = On(*controller, &Orvex_GameController::OpenSettings);
    BuildCardTable(world, &host);
    // Level 4 is stored as {4, 1, 0}; the third survival match after two survived is stored as {0,
    // 3, 2}. The last two numbers are what the resume step near the top puts back into the run.
    if (auto* keeper = world.FindObjectOfType<MatchKeeper>(true)) {
        // Kept with its level (or its point in the run), the match is continued at this table.
        keeper->ladder = MatchSave::Ladder{survival ? 0 : level, survival ? match : 1,
                                           survival ? LevelMatch::Survival().survived : 0};
    }
    // These can be copied only now, since the host's fields are filled while the table is built.
    levelMatch->verdict = host.verdict;
    levelMatch->nextButton = host.nextButton;
    levelMatch->replayNote = host.replayNote;
    if (const GameHandler* handler = world.FindObjectOfType<GameHandler>(true)) {
        controller->Interface.GameComplete = handler->GameCompletePanel;
    }

    GameObject* overlay = ui::Canvas(world, "LevelOverlay", 15);

    // Unlike the pause and settings screens, the brief is left active, so it is what the player
    // meets first. The world's time scale is set to the paused value to go with it, and Start
    // calls HideLevelBrief.
    GameObject* brief = nullptr;
    const std::string briefTitle = survival ? "Survival, table " + std::to_string(match) : "Level " + std::to_string(level);
    GameObject* briefPanel = Overlay(world, overlay, "LevelBrief", {1000, 640}, briefTitle, &brief);
    const std::string name = survival ? controller->SurvivalLevel.LevelName : std::string(text.name);
    const std::string briefing = survival ? controller->SurvivalLevel.LevelBrief : std::string(text.brief);
    const std::string goal = survival ? "Do not become the Dorrik." : text.objective;
    ui::Label(world, briefPanel, "LevelName", name, {0, 150}, {860, 80}, 56, pal::Gold, TextAlign::Center, true);
    Text* briefingText = ui::Label(world, briefPanel, "BriefingText", briefing, {0, 40}, {860, 120}, 38, pal::Cream);
    Text* objective = ui::Label(world, briefPanel, "ObjectiveText", "Goal: " + goal, {0, -60}, {860, 70}, 34,
                                pal::Muted);
    PanelButton(world, briefPanel, "StartButton", "ui/button_green", {0, -210}, "Start",
                On(*controller, &Orvex_GameController::HideLevelBrief));
    // The table waits while the brief is read.
    world.SetTimeScale(Orvex_GameController::kPausedTimeScale);

    GameObject* pause = nullptr;
    GameObject* pausePanel = Overlay(world, overlay, "PauseScreen", {640, 860}, "Paused", &pause);
    PanelButton(world, pausePanel, "ResumeButton", "ui/button_green", {0, 150}, "Resume",
                On(*controller, &Orvex_GameController::ResumeGame));
    PanelButton(world, pausePanel, "ReplayButton", "ui/button_gold", {0, 10}, "Replay",
                On(*controller, &Orvex_GameController::LoadCurrentLevel));
    // Uses the same callback as the table's own leave action, so leaving from the pause menu
    // clears the survival counters too.
    PanelButton(world, pausePanel, "LevelsButton", "ui/button_blue", {0, -130}, host.leaveCaption, host.leave);
    // How to play opens over the pause menu and closes back to it; the table stays paused.
    HowToPlay* rules = BuildHowToPlayOverlay(world, overlay);
    // The button below may be pressed at any time, so it holds references to both the controller
    // and the pager and checks each separately: the rules can open even when there is no
    // controller to play the press sound.
    const Ref<HowToPlay> pager = rules;
    PanelButton(world, pausePanel, "HowToPlayButton", "ui/button_blue", {0, -270}, "How to play",
                [c = Ref<Orvex_GameController>(controller), pager] {
                    if (c) {
                        c->ButtonPressedSFX();
                    }
                    if (HowToPlay* p = pager.get()) {
                        p->Open();
                    }
                });
    pause->SetActive(false);

    GameObject* settings = nullptr;
    GameObject* settingsPanel = Overlay(world, overlay, "SettingsScreen", {820, 620}, "Settings", &settings);
    SwitchRow(world, settingsPanel, "Sound", "Sound", 110, "icons/sound_on", "icons/sound_off", &GameManager::SoundOn,
              &ApplySound);
    // Passes no apply function, so pressing this switch flips and keeps the flag and redraws the
    // row, with no further call.
    SwitchRow(world, settingsPanel, "Vibration", "Vibration", -20, "icons/vibration_on", "icons/vibration_off",
              &GameManager::VibrationOn, nullptr);
    PanelButton(world, settingsPanel, "CloseButton", "ui/button_red", {0, -180}, "Close",
                On(*controller, &Orvex_GameController::CloseSettings));
    settings->SetActive(false);

    // The controller gets the full-canvas roots rather than the inner panels, so the dimming
    // layers are shown and hidden along with them. This comes last because the objects have to
    // exist first.
    controller->Interface.PauseScreen = pause;
    controller->Interface.LevelBrief = brief;
    controller->Interface.SettingsScreen = settings;
    controller->Interface.RulesPanel = rules->root;
    controller->Interface.BriefingText = briefingText;
    controller->Interface.ObjectiveText = objective;
}

}  // namespace

// Hands the builder to World under the scene's name without running it; the name must match the
// one used to load the scene.
void RegisterLevelGamePlay() { World::RegisterScene("GamePlay", BuildGame); }

}  // namespace scenes
