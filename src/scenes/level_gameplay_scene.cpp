#include "levelkit/orvex_game_controller.hpp"
#include "match/game_manager.hpp"
#include "platform/ui.hpp"
#include "platform/world.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/services.hpp"
#include "scenes/ui_kit.hpp"
#include "shell/orvex_sound_controller.hpp"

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

constexpr std::array<LevelText, 10> kLevelTexts = {{
    {"First Deal", "Three seats and a friendly table. Follow the led suit whenever you can.",
     "Leave the table among the first two."},
    {"Quiet Tricks", "Hold your high cards back; a low card keeps you out of trouble.", "Win without taking a pile."},
    {"The First Krosh", "From the second trick on, a card of another suit cuts the trick.", "Cut one trick with a Krosh."},
    {"Four at the Table", "One more opponent watches the led suit.", "Finish ahead of two opponents."},
    {"Heavy Pile", "A late Krosh hands over a whole pile. Count the cards.", "Never hold more than twelve cards."},
    {"Spades Lead", "The ace of spades opens; the table follows in spades.", "Win the first trick you lead."},
    {"Full Table", "Five seats, and only two can win.", "Leave the table among the first two."},
    {"Long Suits", "Empty a short suit early and cut at will.", "Play three Krosh cuts in one match."},
    {"The Dorrik's Table", "Every opponent plays to leave you last.", "Do not become the Dorrik."},
    {"Grand Krosh", "The final table: every trick counts.", "Win the match."},
}};

constexpr std::size_t LevelIndex(int level) {
    if (level < 1) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(level - 1);
    return index < kLevelTexts.size() ? index : kLevelTexts.size() - 1;
}

/// Calls `action` on the controller while it exists.
std::function<void()> On(Orvex_GameController& controller, void (Orvex_GameController::*action)()) {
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
    auto show = [icon, face, iconOn, iconOff, flag] {
        const bool on = GameManager::Instance()->*flag;
        if (icon) {
            icon->sprite = on ? iconOn : iconOff;
        }
        if (face) {
            face->sprite = on ? "ui/toggle_on" : "ui/toggle_off";
        }
    };
    show();
    toggle->AddListener([show, flag, apply] {
        GameManager* gm = GameManager::Instance();
        gm->*flag = !(gm->*flag);
        gm->KeepSwitches();
        if (apply != nullptr) {
            apply(gm->*flag);
        }
        show();
    });
}

void ApplySound(bool on) {
    if (!GameManager::Instance()->IsSFXControllerAvailable()) {
        return;
    }
    if (on) {
        Orvex_SoundController::Instance()->TurnOnSound();
    } else {
        Orvex_SoundController::Instance()->TurnOffSound();
    }
}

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

void BuildPlayArea(World& world, GameObject* canvas, const LevelText& text) {
    GameObject* table = ui::Picture(world, canvas, "Table", "table/felt_3", {0, 40}, {1320, 640});
    table->GetComponent<Image>()->raycastTarget = false;
    ui::Label(world, table, "LevelName", text.name, {0, 220}, {1100, 90}, 64, pal::Gold, TextAlign::Center, true);
    constexpr std::array<const char*, 5> kFan = {"cards/10S", "cards/JH", "cards/QC", "cards/KD", "cards/AS"};
    for (std::size_t i = 0; i < kFan.size(); ++i) {
        const float offset = static_cast<float>(i) - 2.0f;
        GameObject* card = ui::Picture(world, table, "Card" + std::to_string(i), kFan[i], {offset * 90.0f, 10.0f},
                                       {150, 206});
        card->localRotation = -offset * 7.0f;
        card->GetComponent<Image>()->raycastTarget = false;
    }
    GameObject* goal = ui::Picture(world, table, "Objective", "ui/panel_light", {0, -220}, {1000, 96},
                                   Color::Hex(0x14213D, 0.9f));
    ui::Picture(world, goal, "Star", "icons/star", {-440, 0}, {60, 60})->GetComponent<Image>()->raycastTarget = false;
    ui::Label(world, goal, "ObjectiveText", text.objective, {30, 0}, {860, 80}, 38, pal::Cream, TextAlign::Left);
}

void BuildGame(World& world) {
    AddServices(world);
    const int level = GameManager::Instance()->CurrentLevel;
    const LevelText& text = kLevelTexts[LevelIndex(level)];

    GameObject* canvas = ui::Canvas(world, "LevelCanvas");
    ui::Picture(world, canvas, "Background", "table/bg_3", {0, 0}, {kCanvasWidth, kCanvasHeight});
    ui::Picture(world, canvas, "Shade", "", {0, 0}, {kCanvasWidth, kCanvasHeight}, Color::Hex(0x0B1020, 0.35f));

    GameObject* controllerObject = world.Create("GameController");
    auto* controller = controllerObject->AddComponent<Orvex_GameController>();
    controller->PreviousScene = Scenes::LevelSelection;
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

    GameObject* bar = ui::Picture(world, canvas, "TopBar", "", {0, 478}, {kCanvasWidth, 124},
                                  Color::Hex(0x0B1428, 0.88f));
    ui::IconButton(world, bar, "PauseButton", "icons/pause", {-874, 0}, 100)
        ->AddListener(On(*controller, &Orvex_GameController::PauseGame));
    ui::Label(world, bar, "Title", "LEVEL " + std::to_string(level), {0, 0}, {900, 90}, 64, pal::Gold,
              TextAlign::Center, true);
    ui::IconButton(world, bar, "SettingsButton", "icons/settings", {874, 0}, 100)
        ->AddListener(On(*controller, &Orvex_GameController::OpenSettings));

    BuildPlayArea(world, canvas, text);

    PanelButton(world, canvas, "PreviousButton", "ui/button_blue", {-560, -445}, "Levels",
                On(*controller, &Orvex_GameController::LoadPreviousLevel));
    PanelButton(world, canvas, "ReplayButton", "ui/button_gold", {0, -445}, "Replay",
                On(*controller, &Orvex_GameController::LoadCurrentLevel));
    PanelButton(world, canvas, "NextButton", "ui/button_green", {560, -445}, "Next Level",
                On(*controller, &Orvex_GameController::LoadNextLevel));

    GameObject* overlay = ui::Canvas(world, "LevelOverlay", 10);

    GameObject* brief = nullptr;
    GameObject* briefPanel = Overlay(world, overlay, "LevelBrief", {1000, 640}, "Level " + std::to_string(level), &brief);
    ui::Label(world, briefPanel, "LevelName", text.name, {0, 150}, {860, 80}, 56, pal::Gold, TextAlign::Center, true);
    Text* briefing = ui::Label(world, briefPanel, "BriefingText", text.brief, {0, 40}, {860, 120}, 38, pal::Cream);
    Text* objective = ui::Label(world, briefPanel, "ObjectiveText", std::string("Goal: ") + text.objective, {0, -60},
                                {860, 70}, 34, pal::Muted);
    PanelButton(world, briefPanel, "StartButton", "ui/button_green", {0, -210}, "Start",
                On(*controller, &Orvex_GameController::HideLevelBrief));

    GameObject* pause = nullptr;
    GameObject* pausePanel = Overlay(world, overlay, "PauseScreen", {640, 720}, "Paused", &pause);
    PanelButton(world, pausePanel, "ResumeButton", "ui/button_green", {0, 140}, "Resume",
                On(*controller, &Orvex_GameController::ResumeGame));
    PanelButton(world, pausePanel, "ReplayButton", "ui/button_gold", {0, -10}, "Replay",
                On(*controller, &Orvex_GameController::LoadCurrentLevel));
    PanelButton(world, pausePanel, "LevelsButton", "ui/button_blue", {0, -160}, "Levels",
                On(*controller, &Orvex_GameController::LoadPreviousLevel));
    pause->SetActive(false);

    GameObject* settings = nullptr;
    GameObject* settingsPanel = Overlay(world, overlay, "SettingsScreen", {820, 620}, "Settings", &settings);
    SwitchRow(world, settingsPanel, "Sound", "Sound", 110, "icons/sound_on", "icons/sound_off", &GameManager::SoundOn,
              &ApplySound);
    SwitchRow(world, settingsPanel, "Vibration", "Vibration", -20, "icons/vibration_on", "icons/vibration_off",
              &GameManager::VibrationOn, nullptr);
    PanelButton(world, settingsPanel, "CloseButton", "ui/button_red", {0, -180}, "Close",
                On(*controller, &Orvex_GameController::CloseSettings));
    settings->SetActive(false);

    controller->Interface.PauseScreen = pause;
    controller->Interface.LevelBrief = brief;
    controller->Interface.SettingsScreen = settings;
    controller->Interface.BriefingText = briefing;
    controller->Interface.ObjectiveText = objective;
}

}  // namespace

void RegisterLevelGamePlay() { World::RegisterScene("GamePlay", BuildGame); }

}  // namespace scenes
