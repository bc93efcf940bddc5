/*
 * Builds the level selection scene: ten tiles in a panel, a gold frame, a line of level
 * information, and the Back and Play buttons. The code here makes the objects and hands them to
 * one Orvex_LevelSelection component, which gets the scenes to go to, the level texts and a
 * callback for the lock state. The tiles carry their own LevelTileLook, and that callback is the
 * link between the controller and the look. The buttons reach the controller through a checked
 * reference, so a click after it has gone does nothing.
 */
#include "levels/level_tile_look.hpp"
#include "levelkit/orvex_level_selection.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/services.hpp"
#include "scenes/ui_kit.hpp"
#include "state/game_manager.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace scenes {

using namespace platform;
namespace pal = ui::palette;

namespace {

// The layout below holds exactly two rows of five. With an eleventh level, i = 10 would give
// column 0 and the lower row again, right on top of level 6, so raising this needs new row
// positions as well.
constexpr int kLevels = 10;
constexpr Vec2 kTileSize{200.0f, 200.0f};
constexpr float kTileGap = 44.0f;

// Entry i describes level i + 1. An extra entry does not compile, but one too few does and leaves
// a null pointer at the end, so keep the list as long as kLevels.
constexpr std::array<const char*, kLevels> kLevelInfo = {
    "Level 1 - First Deal: three seats, easy opponents; learn to follow suit.",
    "Level 2 - Quiet Tricks: three seats, easy opponents; keep your high cards back.",
    "Level 3 - The First Krosh: three seats, easy opponents; cut when a suit runs out.",
    "Level 4 - Four at the Table: four seats, opponents who watch the cards.",
    "Level 5 - Heavy Pile: four seats, watchful opponents; a late Krosh costs a hand.",
    "Level 6 - Spades Lead: four seats, watchful opponents; lead what they still hold.",
    "Level 7 - Sharp Opponents: four seats against the sharpest players.",
    "Level 8 - Long Suits: four seats, the sharpest players; empty a suit early.",
    "Level 9 - Full Table: five seats, the sharpest players, and only two can win.",
    "Level 10 - Grand Krosh: five seats, the sharpest players, every trick counts.",
};

/// A level tile: button picture, its number label (the first text of the button) and a lock.
void LevelTile(World& world, GameObject* parent, Vec2 position, int level) {
    Button* button = ui::MakeButton(world, parent, "Level", levels::LevelTileLook::kOpenSprite, position, kTileSize);
    GameObject* o = &button->gameObject();
    // Made before BestPlace so that it stays the first text of the button. It starts empty, as the
    // number is not written here.
    ui::Label(world, o, "Label", "", {0, 6}, {180, 140}, 96, Color::White(), TextAlign::Center, true);
    GameObject* lock = ui::Picture(world, o, "Lock", "icons/lock", {0, 0}, {96, 96}, pal::Navy);
    // The lock lies over the middle of the tile; without this it would catch the taps meant for
    // the button.
    lock->GetComponent<Image>()->raycastTarget = false;
    lock->GetComponent<Image>()->SetShown(false);
    // A passed level shows its best place under its number.
    Text* best = ui::Label(world, o, "BestPlace", "", {0, -62}, {180, 40}, 30, pal::Gold, TextAlign::Center, true);
    auto* look = o->AddComponent<levels::LevelTileLook>();
    look->best = best;
    look->level = level;
    look->tile = o->GetComponent<Image>();
    look->lockIcon = lock->GetComponent<Image>();
}

/// The gold frame around the chosen tile: four bars on an empty rectangle of the tile's size.
GameObject* Highlight(World& world, GameObject* parent) {
    GameObject* frame = ui::Rect(world, parent, "HighlightState", {0, 0}, kTileSize);
    constexpr float bar = 10.0f;
    // The bars are centred 108 from the middle and are 10 thick, so they cover 103 to 113 and
    // leave 3 units free around the tile, whose edge is at 100. Their length of 2 * 108 + 10 = 226
    // reaches from -113 to 113, which closes the corners.
    constexpr float half = kTileSize.x * 0.5f + 8.0f;
    const std::array<std::pair<Vec2, Vec2>, 4> bars = {{
        {{0, half}, {2 * half + bar, bar}},
        {{0, -half}, {2 * half + bar, bar}},
        {{-half, 0}, {bar, 2 * half + bar}},
        {{half, 0}, {bar, 2 * half + bar}},
    }};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        GameObject* b = ui::Picture(world, frame, "Edge" + std::to_string(i), "", bars[i].first, bars[i].second,
                                    pal::Gold);
        b->GetComponent<Image>()->raycastTarget = false;
    }
    return frame;
}

void BuildLevelSelection(World& world) {
    AddServices(world);

    GameObject* canvas = ui::Canvas(world, "LevelSelectionCanvas");
    ui::Backdrop(world, canvas, "Background", "table/bg_0");
    ui::Backdrop(world, canvas, "Shade", "", Color::Hex(0x0B1020, 0.45f));

    GameObject* bar = ui::Picture(world, canvas, "TopBar", "", {0, 478}, {kCanvasWidth, 124},
                                  Color::Hex(0x0B1428, 0.88f));
    ui::Stretch(ui::Pin(bar, {0, 1}), {1, 0});
    ui::Label(world, bar, "Title", "SELECT LEVEL", {0, 0}, {900, 90}, 64, pal::Gold, TextAlign::Center, true);

    GameObject* board = ui::Panel(world, canvas, "Board", {0, 70}, {1440, 640}, "Levels");
    GameObject* levels = ui::Rect(world, board, "LevelsPanel", {0, -20}, {1300, 480});
    const float step = kTileSize.x + kTileGap;
    for (int i = 0; i < kLevels; ++i) {
        const int column = i % 5;
        const int row = i / 5;
        // Column 2 is the middle one, so the five columns stand at -488, -244, 0, 244 and 488.
        // Level 7 has i = 6, hence column 1 and row 1, and lands at (-244, -130).
        const Vec2 position{(static_cast<float>(column) - 2.0f) * step, row == 0 ? 120.0f : -130.0f};
        LevelTile(world, levels, position, i + 1);
    }
    // The frame shares its parent with the tiles, so a tile's position fits it unchanged. It is
    // made after them to lie on top.
    GameObject* highlight = Highlight(world, levels);

    GameObject* info = ui::Picture(world, canvas, "InfoPanel", "ui/panel_light", {0, -325}, {1440, 110},
                                   Color::Hex(0x14213D, 0.92f));
    ui::Picture(world, info, "InfoIcon", "icons/info", {-660, 0}, {64, 64})->GetComponent<Image>()->raycastTarget = false;
    Text* infoText = ui::Label(world, info, "InfoText", "", {40, 0}, {1280, 90}, 36, pal::Cream, TextAlign::Left);

    GameObject* controllerObject = world.Create("LevelSelection");
    auto* selection = controllerObject->AddComponent<Orvex_LevelSelection>();
    selection->PreviousScene = Scenes::MainMenu;
    // The loading screen always opens a card table, so the play scene is opened directly.
    selection->NextScene = Scenes::GamePlay;
    selection->EnableLoadingScreen = false;
    selection->EnableLevelInfo = true;
    selection->EnableDynamicLabels = true;
    selection->LevelsPanel = levels;
    selection->HighlightState = highlight;
    selection->InfoPanel = info;
    selection->InfoText = infoText;
    selection->LevelInfo.assign(kLevelInfo.begin(), kLevelInfo.end());
    // Works from the button it is given and captures nothing; a button without a LevelTileLook is
    // passed over.
    selection->OnLockShown = [](Button& button, bool locked) {
        if (auto* look = button.gameObject().GetComponent<levels::LevelTileLook>()) {
            look->ShowLocked(locked);
        }
    };

    Ref<Orvex_LevelSelection> s = selection;
    Button* back = ui::Pin(
        ui::MakeButton(world, canvas, "BackButton", "ui/button_red", {-620, -455}, {360, 110}, "Back"), {-1, -1});
    back->AddListener([s] {
        if (s) {
            s->BackButton();
        }
    });
    Button* next = ui::Pin(
        ui::MakeButton(world, canvas, "NextButton", "ui/button_green", {620, -455}, {360, 110}, "Play"), {1, -1});
    next->AddListener([s] {
        if (s) {
            s->NextButton();
        }
    });
    // The note covers the level's information while it shows.
    ui::MakeToast(world, {0, -325}, {1440, 110});
}

}  // namespace

// The builder is local to its file, so this call is how the rest of the program gets at it. It has
// to run before the scene is asked for by name.
void RegisterLevelSelection() { World::RegisterScene("LevelSelection", BuildLevelSelection); }

}  // namespace scenes
