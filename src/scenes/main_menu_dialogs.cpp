/*
 * Builds the dialogs of the main menu and wires them to Orvex_MainMenu. Each builder makes a
 * panel, stores the panel's parent in a field of the menu or of a helper component, and adds
 * buttons that call back into the menu. The decisions stay in the menu; the builders fix only the
 * layout, the texts and the order of calls in a click. Most callbacks hold the menu by reference,
 * so it must live as long as the buttons, while the match question goes through a checked
 * reference to its own component.
 */
#include "menu/match_offer.hpp"
#include "menu/orvex_main_menu.hpp"
#include "profile/save_data.hpp"
#include "scenes/main_menu_parts.hpp"
#include "scenes/main_menu_views.hpp"
#include "scenes/ui_kit.hpp"

#include <string>

namespace scenes::main_menu {

using namespace platform;
namespace pal = ui::palette;

namespace {

// Dialog returns the inner panel, but what has to be shown and hidden is its parent, so that
// whatever Dialog puts around the panel goes with it.
GameObject* RootOf(GameObject* panel) { return panel->Parent(); }

/// A row of the coin store: icon, offer text and its button.
void Offer(World& world, GameObject* panel, std::string name, float y, std::string icon, std::string text,
           std::string buttonSprite, std::string buttonLabel, std::function<void()> action) {
    // The name is used again for the button below, so it is passed on as a copy here, while the
    // strings needed once are moved. "VideoOffer" gives a row of that name with a
    // "VideoOfferButton" in it.
    GameObject* row = ui::Picture(world, panel, name, "", {0, y}, {940, 130}, kBoxColour);
    Decoration(world, row, "Icon", std::move(icon), {-400, 0}, {90, 90});
    Caption(world, row, "Text", std::move(text), {-80, 0}, {520, 100}, 34, pal::Cream, TextAlign::Left, false);
    ActionButton(world, row, name + "Button", std::move(buttonSprite), {320, 0}, {260, 96}, std::move(buttonLabel), 36,
                 std::move(action));
}

// The three rows are 145 apart and 130 high, which leaves 15 units between them; a fourth row
// would need a taller panel. Watching a video leaves the store open, while the other two offers
// close it first.
void BuildCoinStore(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = Dialog(world, canvas, "CoinStoreScreen", {1100, 780}, "COIN STORE", 0.5f);
    menu.CoinStoreScreen = RootOf(panel);
    CloseButton(world, panel, "CloseCoinStore", [&menu] { menu.closeCoinStoreScreen(); });
    Caption(world, panel, "Intro", "Run low? Here is how to fill your purse for free.", {0, 230}, {900, 44}, 32,
            pal::Muted, TextAlign::Center, false);
    Offer(world, panel, "VideoOffer", 100, "icons/video", "Watch a short video for free coins", "ui/button_gold",
          "WATCH", [&menu] { menu.ShowRewardedVideoForCoins(); });
    Offer(world, panel, "SpinOffer", -45, "icons/gift", "Spin the prize wheel once per visit", "ui/button_green",
          "SPIN", [&menu] {
              // The store closes before the wheel opens, so the two screens do not lie over each
              // other.
              menu.closeCoinStoreScreen();
              menu.OpenFreeSpiner();
          });
    Offer(world, panel, "HiLoOffer", -190, "icons/play", "Guess five cards right and win five times your stake",
          "ui/button_blue", "PLAY", [&menu] {
              menu.closeCoinStoreScreen();
              menu.OpenMiniGameScreen();
          });
}

void BuildAvatarChooser(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = Dialog(world, canvas, "AvatarChangeScreen", {1100, 800}, "CHOOSE AVATAR", 0.4f);
    menu.AvatarChangeScreen = RootOf(panel);
    // Closing without SAVE keeps the avatar the profile has, as the back key does.
    CloseButton(world, panel, "CloseAvatar", [&menu] { menu.CancelAvatarChange(); });
    GameObject* grid = ui::Rect(world, panel, "Avatars", {0, 40}, {1000, 500});
    // Made before the avatars so that the glow lies behind them. At 280 against their 200 it shows
    // 40 units on each side.
    GameObject* mark = Decoration(world, grid, "AvatarHighlight", "ui/glow", {0, 0}, {280, 280}, Color::Hex(0xFFD54A));
    auto* view = grid->AddComponent<SelectionView>();
    view->highlight = mark;
    // A function and not a copied number: each call reads the menu's current profileid, so the
    // glow can follow a choice that is not saved yet.
    view->selected = [&menu] { return menu.profileid; };
    for (int i = 0; i < kAvatarCount; ++i) {
        // Four columns at -375, -125, 125 and 375. Avatar 5 is in column 1 of the lower row, at
        // (-125, -125). There is room for eight; from i = 8 on, avatars would cover those of the
        // second row. ProfilePics needs at least kAvatarCount entries, since it is indexed without
        // a check.
        const float x = -375.0f + 250.0f * static_cast<float>(i % 4);
        const float y = i < 4 ? 115.0f : -125.0f;
        Button* b = ActionButton(world, grid, "Avatar" + std::to_string(i), menu.ProfilePics[static_cast<std::size_t>(i)],
                                 {x, y}, {200, 200}, {}, 40, [&menu, i] { menu.ChangeProfilePicture(i); });
        // Added in the order of i, the same number that ChangeProfilePicture gets, so an item's
        // place in the list is its avatar's id.
        view->items.emplace_back(&b->gameObject());
    }
    ActionButton(world, panel, "SaveAvatarButton", "ui/button_green", {0, -300}, {380, 104}, "SAVE", 44,
                 [&menu] { menu.SaveProfilePicID(); });
}

void BuildNamePanel(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = Dialog(world, canvas, "ChangeNamePanel", {1000, 600}, "YOUR NAME", 0.5f);
    menu.ChangeNamePanel = RootOf(panel);
    CloseButton(world, panel, "CloseName", [&menu] { menu.CancelNameChange(); });
    // Enter in the field and the SAVE button end in the same call. The submitted string is dropped
    // here because the menu's method takes no argument.
    ui::MakeInput(world, panel, "NameInput", {0, 60}, {720, 110}, "Type your name", Orvex_MainMenu::kNameLimit)
        ->onSubmit.emplace_back([&menu](const std::string&) { menu.SaveChangeNamePanelandClose(); });
    // Plain text that does not follow Orvex_MainMenu::kNameLimit, so a new limit needs a new hint
    // too.
    Caption(world, panel, "NameHint", "Up to 20 characters", {0, -40}, {720, 40}, 28, pal::Muted, TextAlign::Center,
            false);
    ActionButton(world, panel, "SaveNameButton", "ui/button_green", {0, -170}, {380, 104}, "SAVE", 44,
                 [&menu] { menu.SaveChangeNamePanelandClose(); });
}

// There is no close button in the corner; both buttons below close the panel, and one of them goes
// on to the video.
void BuildNoCoins(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = Dialog(world, canvas, "ErrorPanelForNoCoins", {1000, 600}, "NOT ENOUGH COINS", 0.4f);
    menu.ErrorPanelForNoCoins = RootOf(panel);
    Decoration(world, panel, "CoinIcon", "icons/coin", {0, 130}, {110, 110});
    Caption(world, panel, "Message", "Your coins do not cover the entry of this table. Grab some free coins and come back!",
            {0, -10}, {820, 110}, 34, pal::Cream, TextAlign::Center, false);
    ActionButton(world, panel, "NoCoinsFreeButton", "ui/button_gold", {-200, -180}, {340, 100}, "FREE COINS", 36,
                 [&menu] {
                     // The panel is closed first, so it is no longer in the way when the video has
                     // ended.
                     menu.CloseErrorPanel();
                     menu.ShowRewardedVideoForCoins();
                 });
    ActionButton(world, panel, "NoCoinsOkButton", "ui/button_blue", {200, -180}, {340, 100}, "OK", 40,
                 [&menu] { menu.CloseErrorPanel(); });
}

void BuildRateUs(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = Dialog(world, canvas, "RateUsMenu", {1000, 600}, "RATE US", 0.5f);
    menu.RateUsMenu = RootOf(panel);
    // The label is kept by the menu, which can then change the message after the dialog is built.
    menu.RateUsMessage = Caption(world, panel, "Message", "Enjoying Dorrik Krosh? Tell us with five stars!", {0, 120},
                                 {900, 60}, 34, pal::Cream, TextAlign::Center, false);
    // Each star chooses a rating of so many stars (a tap, or Tab and Enter on the keyboard).
    for (int i = 0; i < 5; ++i) {
        // The stars stand 120 apart around the middle, from -240 to 240. The third has i = 2, sits
        // at x = 0 and gives a rating of 3.
        Button* star = ActionButton(world, panel, "Star" + std::to_string(i), "icons/star",
                                    {-240.0f + 120.0f * static_cast<float>(i), 10}, {96, 96}, {}, 40,
                                    [&menu, i] { menu.ChooseRating(i + 1); });
        // Filled from left to right, so RateStars[i] is the star for rating i + 1. The list is
        // only added to, never emptied here, so this builder should run once per menu.
        menu.RateStars.push_back(star->gameObject().GetComponent<Image>());
    }
    ActionButton(world, panel, "RateNowButton", "ui/button_green", {-200, -170}, {340, 100}, "RATE NOW", 38,
                 [&menu] { menu.RateItNow(); });
    ActionButton(world, panel, "RateLaterButton", "ui/button_grey", {200, -170}, {340, 100}, "LATER", 38,
                 [&menu] { menu.RateUsLater(); });
}

// The entries that open another dialog close this one first, so the new one does not share the
// screen with it. MORE GAMES makes a single call and leaves this menu open.
void BuildMoreMenu(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = Dialog(world, canvas, "SettingsScreen", {900, 760}, "MORE", 0.0f);
    menu.SettingsScreen = RootOf(panel);
    CloseButton(world, panel, "CloseSettings", [&menu] { menu.CloseSettingsScreen(); });
    ActionButton(world, panel, "RateButton", "ui/button_gold", {0, 170}, {520, 100}, "RATE US", 40, [&menu] {
        menu.CloseSettingsScreen();
        menu.RateGame();
    });
    ActionButton(world, panel, "MoreGamesButton", "ui/button_blue", {0, 40}, {520, 100}, "MORE GAMES", 40,
                 [&menu] { menu.OpenMoreGames(); });
    ActionButton(world, panel, "PrivacyButton", "ui/button_blue", {0, -90}, {520, 100}, "PRIVACY", 40, [&menu] {
        menu.CloseSettingsScreen();
        menu.PrivacyDialogue();
    });
    ActionButton(world, panel, "ExitButton", "ui/button_red", {0, -220}, {520, 100}, "EXIT GAME", 40, [&menu] {
        menu.CloseSettingsScreen();
        menu.OpenExitScreen();
    });
}

void BuildExit(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = Dialog(world, canvas, "ExitScreen", {900, 540}, "LEAVING?", 0.0f);
    menu.ExitScreen = RootOf(panel);
    Caption(world, panel, "Message", "Do you really want to leave the game?", {0, 60}, {760, 60}, 38, pal::Cream,
            TextAlign::Center, false);
    ActionButton(world, panel, "ExitYesButton", "ui/button_red", {-190, -130}, {320, 100}, "YES", 42,
                 [&menu] { menu.ExitGame(); });
    ActionButton(world, panel, "ExitNoButton", "ui/button_green", {190, -130}, {320, 100}, "NO", 42,
                 [&menu] { menu.CloseExitScreen(); });
}

}  // namespace

/// The question after an interrupted match, over everything else of the menu.
void BuildMatchOffer(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = Dialog(world, canvas, "MatchOfferScreen", {1100, 600}, "MATCH IN PROGRESS", 0.0f);
    GameObject* root = RootOf(panel);
    // The component sits on the canvas and not inside the dialog, so hiding the root does not
    // switch it off as well.
    auto* offer = canvas->AddComponent<MatchOffer>();
    offer->menu = &menu;
    offer->root = root;
    // Starts without text; the component gets the label so that it can fill in the wording for the
    // match in question.
    offer->message = Caption(world, panel, "MatchOfferText", {}, {0, 60}, {960, 200}, 38, pal::Cream,
                             TextAlign::Center, false);
    const Ref<MatchOffer> ref(offer);
    ActionButton(world, panel, "GiveUpButton", "ui/button_red", {-245, -170}, {440, 110}, "Give up", 38, [ref] {
        if (MatchOffer* o = ref.get()) {
            o->GiveUp();
        }
    });
    ActionButton(world, panel, "ContinueMatchButton", "ui/button_green", {245, -170}, {440, 110}, "Continue match", 38,
                 [ref] {
                     if (MatchOffer* o = ref.get()) {
                         o->ContinueMatch();
                     }
                 });
    // Adds the question to the menu's back handling with one function that tells whether it is
    // open and one that closes it. Going back calls Close, so it picks neither Give up nor
    // Continue match. Once the component has gone, the first function answers false and the second
    // does nothing.
    menu.AddBackPanel(
        *root,
        [ref] {
            const MatchOffer* o = ref.get();
            return o != nullptr && o->IsOpen();
        },
        [ref] {
            if (MatchOffer* o = ref.get()) {
                o->Close();
            }
        });
}

// Later children of the canvas lie over earlier ones, so the match question has to stay last to
// cover the other dialogs. The builders also fill the menu's screen fields, so this must run
// before the menu opens any of these screens.
void BuildDialogs(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    BuildCoinStore(world, canvas, menu);
    BuildAvatarChooser(world, canvas, menu);
    BuildNamePanel(world, canvas, menu);
    BuildNoCoins(world, canvas, menu);
    BuildRateUs(world, canvas, menu);
    BuildMoreMenu(world, canvas, menu);
    BuildExit(world, canvas, menu);
    BuildMatchOffer(world, canvas, menu);
}

}  // namespace scenes::main_menu
