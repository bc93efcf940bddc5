/*
 * Builds the main menu scene out of code. RegisterMainMenu hands BuildMainMenu to the engine,
 * which runs it to set up the services, one Orvex_MainMenu controller and a single canvas, in that
 * order, because the builders that follow need both the controller and the canvas. The builders
 * share state through the controller: they store the widgets it has to reach in its fields and
 * give the buttons listeners that call back into it. The helpers outside the unnamed namespace
 * wrap the UI kit, so that captions, pictures, buttons and dialogs are made in one way.
 */
#include "menu/orvex_main_menu.hpp"
#include "netplay/online_search.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "scenes/main_menu_parts.hpp"
#include "scenes/main_menu_views.hpp"
#include "scenes/privacy_dialog.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/services.hpp"
#include "scenes/ui_kit.hpp"
#include "state/game_manager.hpp"

#include <array>
#include <functional>
#include <string>

namespace scenes {

using namespace platform;
namespace pal = ui::palette;

namespace main_menu {

namespace {

constexpr Color kBarColour = Color::Hex(0x0B1428, 0.88f);
constexpr Color kChipColour = Color::Hex(0x0B1428, 0.72f);

/// The table row of the main screen: three tiles of one size (the two table kinds and the
/// daily deal), centred on the screen under the banner and QUICK PLAY.
constexpr Vec2 kTileSize{500, 320};
// The step is the tile width plus a gap of 40. With tiles at -540, 0 and 540, each 500 wide, the
// row runs from -790 to 790.
constexpr float kTileStep = 540.0f;

/// One tile of the table row at `x`: a felt with cards on it, a title and a line under it (returned).
Text* Tile(World& world, GameObject* parent, std::string name, float x, std::string felt,
           std::array<const char*, 3> cards, std::string title, std::string subtitle, std::function<void()> action) {
    // The whole tile is one button and everything after this is laid on top as its children, so
    // positions below are measured from the tile's centre.
    Button* tile = ActionButton(world, parent, std::move(name), "ui/panel", {x, -20}, kTileSize, {}, 40, std::move(action));
    GameObject* o = &tile->gameObject();
    // The felt covers y from -48 to 124 and leaves the lower part of the tile to the two lines of
    // text. The cards are 96 wide but 60 apart, so neighbours overlap by 36, and the middle one is
    // raised by 8 for a fanned look.
    Decoration(world, o, "Felt", std::move(felt), {0, 38}, {440, 172});
    Decoration(world, o, "CardA", cards[0], {-60, 38}, {96, 134});
    Decoration(world, o, "CardB", cards[1], {0, 46}, {96, 134});
    Decoration(world, o, "CardC", cards[2], {60, 38}, {96, 134});
    Caption(world, o, "Title", std::move(title), {0, -90}, {460, 56}, 44, pal::Gold);
    // Inside the tile's gold frame and its corner studs, set smaller where a line is long.
    return ui::OneLine(Caption(world, o, "Subtitle", std::move(subtitle), {0, -132}, {kTileSize.x - 84.0f, 36}, 26, pal::Muted,
                               TextAlign::Center, false),
                       0.6f);
}

/// One of the two big table-kind tiles of the main screen.
void TableTile(World& world, GameObject* parent, std::string name, float x, std::string felt, std::string title,
               std::string subtitle, Orvex_MainMenu& menu, int kind) {
    // The lambda keeps `kind` by value but the menu by reference, so the controller has to live as
    // long as the tile. The subtitle that Tile returns is dropped, since the text of these tiles
    // is not kept for later changes.
    Tile(world, parent, std::move(name), x, std::move(felt), {"cards/AS", "cards/KH", "cards/QD"}, std::move(title),
         std::move(subtitle), [&menu, kind] { menu.OpenPlayOfflinegameScreen(kind); });
}

// Fills the bar and stores in the controller the picture, texts and slider that show the player's
// profile. The values given here, such as "Guest" and "LV 1", are what the bar shows until
// something writes through those fields.
void BuildTopBar(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* bar = ui::Picture(world, canvas, "TopBar", "", {0, 478}, {kCanvasWidth, 124}, kBarColour);
    ui::Stretch(ui::Pin(bar, {0, 1}), {1, 0});

    // Pinned to the left like the name, level and progress, so that the group keeps its spacing
    // when the screen is wider than the layout.
    Button* avatar = ui::Pin(ActionButton(world, bar, "ProfileButton", "ui/round_button", {-874, 0}, {112, 112}, {},
                                          40, [&menu] { menu.OpenProfileScreen(); }),
                             {-1, 0});
    // The controller keeps the Image and not its object, so another avatar can be shown by
    // changing the picture alone. The button around it stays the same.
    menu.ProfilePicMainMenu = Decoration(world, &avatar->gameObject(), "Avatar", "avatars/avatar_0", {0, 2}, {92, 92})
                                  ->GetComponent<Image>();
    // Each wrapper returns the text it was given, so the innermost Caption is what ends up in the
    // field. OneLine is there for long names, which would otherwise not fit the 380 units.
    menu.OnScreenUserNameInMainMenu = ui::Pin(ui::OneLine(Caption(world, bar, "PlayerName", "Guest", {-612, 24},
                                                                  {380, 48}, 38, pal::Cream, TextAlign::Left),
                                                          0.5f),
                                              {-1, 0});
    menu.MainScreenUserLevel =
        ui::Pin(Caption(world, bar, "LevelBadge", "LV 1", {-746, -26}, {112, 34}, 26, pal::Gold, TextAlign::Left), {-1, 0});
    Slider* progress = ui::Pin(ui::MakeSlider(world, bar, "ProgressMain", {-560, -26}, {260, 22}), {-1, 0});
    menu.OnScreenUserRankOnMainMenu = progress;

    GameObject* chip = ui::Picture(world, bar, "CoinChip", "", {-40, 0}, {380, 84}, kChipColour);
    Decoration(world, chip, "CoinIcon", "icons/coin", {-150, 0}, {64, 64});
    menu.MainScreenUserCoins = Caption(world, chip, "Coins", "0", {0, 2}, {220, 60}, 44, pal::Gold);
    // Opens the same screen as the STORE button of the bottom bar; a change to one entry point
    // usually belongs in the other too.
    ActionButton(world, chip, "CoinStoreButton", "ui/round_button", {152, 0}, {68, 68}, "+", 44,
                 [&menu] { menu.OpenCoinStoreScreen(); });

    // Kept to the right edge, the row spreads out on a wider screen: a finger's room for each.
    ui::Pin(ui::IconButton(world, bar, "InfoButton", "icons/info", {520, 0}, 100), {0.7f, 0})
        ->AddListener([&menu] { menu.OpeninfoScreen(); });
    // The factors rise by 0.1 from one icon to the next, which is what widens the gaps. With one
    // shared factor the four icons would move together and stay 120 units apart.
    ui::Pin(ui::IconButton(world, bar, "AchievementsButton", "icons/trophy", {640, 0}, 100), {0.8f, 0})
        ->AddListener([&menu] { menu.OpenAchiementsScreen(); });
    ui::Pin(ui::IconButton(world, bar, "GameSettingsButton", "icons/settings", {760, 0}, 100), {0.9f, 0})
        ->AddListener([&menu] { menu.OpenGameSettings(); });
    ui::Pin(ui::IconButton(world, bar, "MoreButton", "icons/more", {880, 0}, 100), {1, 0})
        ->AddListener([&menu] { menu.OpenSettingsScreen(); });
}

// Builds the row along the lower edge: a wide button in each corner and five round ones between
// them. The corner buttons are pinned to their own corners and the round ones to the middle, so
// extra width goes between the groups.
void BuildBottomBar(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    // Free coins: the amount label is the button's first text, which the menu rewrites.
    Button* free = ui::Pin(ActionButton(world, canvas, "FreeCoinButton", "ui/button_gold", {-730, -408}, {330, 116},
                                        {}, 40, [&menu] { menu.ShowRewardedVideoForCoins(); }),
                           {-1, -1});
    GameObject* f = &free->gameObject();
    Caption(world, f, "Amount", "2500", {10, 4}, {170, 60}, 48, Color::White());
    Decoration(world, f, "VideoIcon", "icons/video", {-112, 2}, {70, 70});
    Decoration(world, f, "CoinIcon", "icons/coin", {116, 2}, {54, 54});
    // The caption is a child of the canvas and not of the button, so it needs the same pin as the
    // button. With a different one the two would drift apart on a wider screen.
    ui::Pin(Caption(world, canvas, "FreeCoinCaption", "FREE COINS", {-730, -497}, {330, 40}, 28), {-1, -1});
    // The object is stored, not the Button, so the controller can reach the button together with
    // the texts and icons inside it.
    menu.FreeCoinButton = f;

    BottomButton(world, canvas, "HiLoButton", "icons/play", -420, "HI-LO", [&menu] { menu.OpenMiniGameScreen(); });
    BottomButton(world, canvas, "SpinButton", "icons/gift", -230, "FREE SPIN", [&menu] { menu.OpenFreeSpiner(); });
    // The search is looked up when the button is pressed and not captured here, because this bar
    // is built before BuildOnline runs. If none is found, the press ends after ButtonPressed.
    BottomButton(world, canvas, "OnlineButton", "icons/user", 0, "ONLINE", [&world, &menu] {
        menu.ButtonPressed();
        if (auto* search = world.FindObjectOfType<netplay::OnlineSearch>()) {
            search->OpenChoice();
        }
    });
    BottomButton(world, canvas, "LevelsButton", "icons/star", 230, "LEVELS", [&menu] { menu.PlayLevelsMode(); });
    BottomButton(world, canvas, "SurvivalButton", "icons/restart", 420, "SURVIVAL",
                 [&menu] { menu.PlaySurvivalMode(); });

    Button* store = ui::Pin(ActionButton(world, canvas, "StoreButton", "ui/button_blue", {730, -408}, {330, 116}, {},
                                         40, [&menu] { menu.OpenCoinStoreScreen(); }),
                            {1, -1});
    Decoration(world, &store->gameObject(), "StoreIcon", "icons/store", {-100, 2}, {70, 70});
    Caption(world, &store->gameObject(), "Label", "STORE", {36, 4}, {180, 56}, 44, Color::White());
    ui::Pin(Caption(world, canvas, "StoreCaption", "COIN STORE", {730, -497}, {330, 40}, 28), {1, -1});
}

}  // namespace

// Makes one round button of the bottom row with its caption below. Both use fixed heights and the
// same pin, so callers choose only `x` and the row stays level.
Button* BottomButton(World& world, GameObject* parent, std::string name, std::string icon, float x,
                     std::string caption, std::function<void()> action) {
    // `name` is copied here, not moved, because the caption's name is made from it two lines on:
    // "SpinButton" gives "SpinButtonCaption".
    Button* button = ui::Pin(ui::IconButton(world, parent, name, std::move(icon), {x, -408}, 124), {0, -1});
    button->AddListener(std::move(action));
    ui::Pin(Caption(world, parent, name + "Caption", std::move(caption), {x, -497}, {220, 40}, 28), {0, -1});
    return button;
}

Text* Caption(World& world, GameObject* parent, std::string name, std::string text, Vec2 position, Vec2 size,
              float fontSize, Color colour, TextAlign align, bool bold) {
    return ui::Label(world, parent, std::move(name), std::move(text), position, size, fontSize, colour, align, bold);
}

// A picture that lets presses through. Most uses lie on top of a button, where a picture that took
// the press itself would leave dead spots on it.
GameObject* Decoration(World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position,
                       Vec2 size, Color colour) {
    GameObject* o = ui::Picture(world, parent, std::move(name), std::move(sprite), position, size, colour);
    o->GetComponent<Image>()->raycastTarget = false;
    return o;
}

Button* ActionButton(World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position, Vec2 size,
                     std::string label, float fontSize, std::function<void()> action) {
    Button* button = ui::MakeButton(world, parent, std::move(name), std::move(sprite), position, size, std::move(label),
                                    fontSize);
    button->AddListener(std::move(action));
    return button;
}

// Puts the button's centre 50 units in from the panel's right and top edges. A panel of 1180 by
// 760 gives (540, 330), and with a size of 96 the button ends 2 units inside the border. The size
// is read once, so code that resizes the panel later must move the button as well, as
// SettingsColumns does.
Button* CloseButton(World& world, GameObject* panel, std::string name, std::function<void()> action) {
    const Vec2 corner{panel->sizeDelta.x * 0.5f - 50.0f, panel->sizeDelta.y * 0.5f - 50.0f};
    Button* button = ui::IconButton(world, panel, std::move(name), "icons/close", corner, 96);
    button->AddListener(std::move(action));
    return button;
}

// Builds a full-screen root that holds the dimming layer and the panel, and returns the panel so
// that callers can add content to it. Showing or hiding the dialog has to be done on the panel's
// parent, the root: switching only the panel would leave the screen dimmed.
GameObject* Dialog(World& world, GameObject* canvas, std::string name, Vec2 size, std::string title,
                   float closeSeconds) {
    GameObject* root = ui::Rect(world, canvas, name, {0, 0}, {kCanvasWidth, kCanvasHeight});
    ui::Dim(world, root, 0.65f);
    GameObject* panel = ui::Panel(world, root, name + "Panel", {0, -20}, size, std::move(title));
    // With zero or less there is no animator and so no "close" trigger; such a dialog has to be
    // hidden directly.
    if (closeSeconds > 0.0f) {
        auto* group = root->AddComponent<CanvasGroup>();
        auto* animator = root->AddComponent<Animator>();
        auto* pop = root->AddComponent<DialogPop>();
        pop->body = panel;
        pop->group = group;
        pop->Bind(*animator, closeSeconds);
    }
    // Hidden as the last step, with all parts in place, so that the pop plays when the dialog is
    // next shown.
    root->SetActive(false);
    return panel;
}

// Creates the screen from back to front: the backdrop and its shade first, then the bar, the
// banner and the buttons. Moving a call changes what covers what.
void BuildMainScreen(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    ui::Backdrop(world, canvas, "Background", "table/bg_0");
    ui::Backdrop(world, canvas, "Shade", "", Color::Hex(0x0B1020, 0.35f));
    BuildTopBar(world, canvas, menu);

    Decoration(world, canvas, "Glow", "ui/glow", {0, 250}, {1200, 420}, Color::Hex(0xFCC15A, 0.35f));
    GameObject* banner = Decoration(world, canvas, "Banner", "ui/banner_krosh", {0, 250}, {860, 250});
    // A child of the banner, so the title is placed from the banner's centre and moves with it.
    Caption(world, banner, "Title", "DORRIK KROSH", {0, 22}, {700, 90}, 72, Color::White());

    // The last argument is the table kind passed on to OpenPlayOfflinegameScreen: 0 for classic
    // and 1 for royal.
    TableTile(world, canvas, "ClassicTableButton", -kTileStep, "table/felt_0", "CLASSIC TABLE", "3 to 5 players", menu,
              0);
    TableTile(world, canvas, "RoyalTableButton", 0, "table/felt_3", "ROYAL TABLE", "3 to 5 players", menu, 1);
    // The daily deal: the same cards for everyone today, at a Hard table for no entry.
    menu.DailyDealLine = Tile(world, canvas, "DailyDealButton", kTileStep, "table/felt_2",
                              {"cards/AS", "cards/10H", "cards/7C"}, "DAILY DEAL", "4 players, Hard, no entry",
                              [&menu] { menu.PlayDailyDeal(); });

    // Spans y from -202 to -322, which leaves 22 units below the tiles, ending at -180, and 24
    // above the round buttons, starting at -346.
    ActionButton(world, canvas, "QuickPlayButton", "ui/button_green", {0, -262}, {520, 120}, "QUICK PLAY", 54,
                 [&menu] { menu.QuickPlayGame(); });

    BuildBottomBar(world, canvas, menu);
}

}  // namespace main_menu

namespace {

void BuildMainMenu(World& world) {
    AddServices(world);

    GameObject* controller = world.Create("MainMenuController");
    auto* menu = controller->AddComponent<Orvex_MainMenu>();
    // Survival goes straight to its first table; levels are chosen on the level selection.
    menu->SurvivalModeScene = Scenes::GamePlay;
    // The position in the list equals the number in the file name, so index 3 is
    // "avatars/avatar_3". Keep the order when adding pictures, or an index would mean another
    // avatar.
    for (int i = 0; i < main_menu::kAvatarCount; ++i) {
        menu->ProfilePics.push_back("avatars/avatar_" + std::to_string(i));
    }

    GameObject* canvas = ui::Canvas(world, "MenuCanvas");
    main_menu::BuildMainScreen(world, canvas, *menu);

    // Made after the main screen and before the panels and dialogs, so that it dims the first and
    // not the others. It starts hidden, and the controller gets the object to switch it.
    GameObject* fade = ui::Dim(world, canvas, 0.65f, "FadeScreen");
    fade->SetActive(false);
    menu->fadeScreen = fade;

    main_menu::BuildSlidingPanels(world, canvas, *menu);
    main_menu::BuildSpinWheel(world, canvas, *menu);
    main_menu::BuildHiLo(world, canvas, *menu);
    main_menu::BuildDialogs(world, canvas, *menu);
    main_menu::BuildStatistics(world, canvas, *menu);
    main_menu::BuildOnline(world, canvas, *menu);
    // Built after the other screens on this canvas, so the consent dialog lies above them.
    menu->GDPRScreen = BuildPrivacyDialog(world, canvas);
    // Notes show at the top of the screen, clear of the buttons of every panel and dialog below.
    ui::MakeToast(world, {0, 360});
}

}  // namespace

// Only registers the builder under its name; nothing is created until the engine builds the scene.
void RegisterMainMenu() { World::RegisterScene("MainMenu", BuildMainMenu); }

}  // namespace scenes
