/*
 * Builds the main menu's five sliding panels: table setup, profile, settings, achievements and how
 * to play. Each builder creates its panel offstage, stores it in the Orvex_MainMenu and wires the
 * buttons to menu methods or to the stores of settings. Widgets that show a choice or a state hold
 * a callback instead of a value, reading from GameManager, TableSettings, OpponentLevel or
 * SaveData when asked. The settings switches and the achievements also register a refresh with
 * AddProfileView, so the menu can bring them up to date. The handlers capture the menu by
 * reference, so it must outlive the panels.
 */
#include "menu/orvex_main_menu.hpp"
#include "platform/widgets/number_text.hpp"
#include "profile/save_data.hpp"
#include "scenes/how_to_play.hpp"
#include "scenes/main_menu_parts.hpp"
#include "scenes/main_menu_views.hpp"
#include "scenes/ui_kit.hpp"
#include "state/game_manager.hpp"
#include "state/opponent_level.hpp"
#include "state/table_settings.hpp"

#include <array>
#include <string>

namespace scenes::main_menu {

using namespace platform;
namespace pal = ui::palette;

namespace {

std::string Thousands(int value) { return Grouped(value); }

// Creates a titled panel at its resting place and flags it offstage from the start. The caller
// must store the returned pointer in the menu. Table setup and achievements share the resting
// place {0, -1445}, while the other panels wait to the left or right.
GameObject* SlidingPanel(World& world, GameObject* canvas, std::string name, Vec2 restsAt, Vec2 size,
                         std::string title) {
    GameObject* panel = ui::Panel(world, canvas, std::move(name), restsAt, size, std::move(title));
    panel->offstage = true;
    return panel;
}

void BuildTableSetup(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = SlidingPanel(world, canvas, "PlayOfflineScreen", {0, -1445}, {1500, 960}, "TABLE SETUP");
    menu.PlayofflineScreen = panel;
    CloseButton(world, panel, "ClosePlayOffline", [&menu] { menu.closePlayOfflineScreen(); });

    Caption(world, panel, "SeatsCaption", "PLAYERS AT THE TABLE", {0, 340}, {900, 50}, 36, pal::Gold);
    GameObject* seats = ui::Rect(world, panel, "Seats", {0, 250}, {1000, 130});
    GameObject* mark = Decoration(world, seats, "SeatHighlight", "ui/button_gold", {0, 0}, {290, 130});
    auto* seatView = seats->AddComponent<SelectionView>();
    seatView->highlight = mark;
    // Gameplayers counts from 1 for the three-player table, while items counts from 0. A stored
    // value of 2 gives index 1, the "4 PLAYERS" button.
    seatView->selected = [] { return static_cast<int>(GameManager::Instance()->Gameplayers) - 1; };
    for (int i = 0; i < 3; ++i) {
        Button* seat = ActionButton(world, seats, "Seats" + std::to_string(i + 3), "ui/button_blue",
                                    {static_cast<float>(i - 1) * 320.0f, 0}, {270, 110},
                                    std::to_string(i + 3) + " PLAYERS", 38, [&menu, i] { menu.setPlayers(i); });
        seatView->items.emplace_back(&seat->gameObject());
    }

    Caption(world, panel, "OpponentsCaption", "OPPONENTS", {0, 160}, {900, 50}, 36, pal::Gold);
    GameObject* levels = ui::Rect(world, panel, "Opponents", {0, 80}, {1400, 130});
    GameObject* levelMark = Decoration(world, levels, "OpponentsHighlight", "ui/button_gold", {0, 0}, {290, 120});
    auto* levelView = levels->AddComponent<SelectionView>();
    levelView->highlight = levelMark;
    // The same shift as for the seats: the level's number starts at 1 and the list of buttons at
    // 0.
    levelView->selected = [] { return static_cast<int>(OpponentLevel::Current()) - 1; };
    struct LevelChoice {
        const char* caption;
        const char* how;
    };
    // The order is part of the meaning: the position in this array is what setOpponents receives,
    // and the highlight finds its button by it. Moving an entry would put its caption on another
    // level.
    const std::array<LevelChoice, 3> choices{{{"EASY", "Any card the rules allow"},
                                             {"MEDIUM", "Ducks low, sheds if safe"},
                                             {"HARD", "Thinks every card through"}}};
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i - 1) * 460.0f;
        Button* level = ActionButton(world, levels, std::string("Opponents") + choices[static_cast<std::size_t>(i)].caption,
                                     "ui/button_blue", {x, 0}, {270, 100}, choices[static_cast<std::size_t>(i)].caption,
                                     38, [&menu, i] { menu.setOpponents(i); });
        levelView->items.emplace_back(&level->gameObject());
        // The explanation belongs to the panel, not to the button group. The buttons are centred
        // at 80 and 100 high, so they end at 30; this text is centred at 5 and 36 high, so it
        // starts at 23, just below them.
        Caption(world, panel, std::string("OpponentsHow") + choices[static_cast<std::size_t>(i)].caption,
                choices[static_cast<std::size_t>(i)].how, {x, 5}, {440, 36}, 26, pal::Cream, TextAlign::Center, false);
    }

    Caption(world, panel, "StakeCaption", "CHOOSE YOUR STAKE", {0, -75}, {900, 50}, 36, pal::Gold);
    const float spacing = 350.0f;
    // Half the width of the row between the outer centres, which gives -525, -175, 175 and 525.
    // The factor 1.5 centres four stakes; another number of entries in kStakes needs (count - 1) /
    // 2 here. Cards 320 wide leave gaps of 30.
    const float first = -spacing * 1.5f;
    int index = 0;
    for (const Stake& stake : kStakes) {
        const float x = first + spacing * static_cast<float>(index);
        const int fee = stake.fee;
        const int prize = stake.prize;
        // The button has no label of its own. Its captions and coins are added below as children
        // with positions relative to its centre, so they move along with the card.
        Button* button = ActionButton(world, panel, "Stake" + std::to_string(fee), "ui/panel_light", {x, -250},
                                      {320, 250}, {}, 40, [&menu, fee, prize] {
                                          // The prize goes first, so SetupEntryFee runs with it
                                          // already in place. The 250 card sends 1500 and then
                                          // 250.
                                          menu.SetupPrize(prize);
                                          menu.SetupEntryFee(fee);
                                      });
        GameObject* b = &button->gameObject();
        Caption(world, b, "EntryCaption", "ENTRY", {0, 82}, {260, 34}, 26, pal::Navy, TextAlign::Center, true);
        Decoration(world, b, "EntryCoin", "icons/coin", {-70, 40}, {40, 40});
        Caption(world, b, "Entry", Thousands(fee), {20, 40}, {170, 46}, 38, pal::Ink);
        Caption(world, b, "PrizeCaption", "WIN", {0, -22}, {260, 34}, 26, pal::Navy, TextAlign::Center, true);
        Decoration(world, b, "PrizeCoin", "icons/coin", {-108, -72}, {48, 48});
        Caption(world, b, "Prize", Thousands(prize), {24, -72}, {210, 60}, 44, Color::Hex(0xB86E00));
        ++index;
    }
    Caption(world, panel, "StakeHint", "Pick the players, opponents and a stake; the entry is paid as you sit down.",
            {0, -425}, {1400, 44}, 28, pal::Muted, TextAlign::Center, false);
}

// Makes a box with a caption and returns only the value label, which is the part the menu has to
// rewrite. The label shows "0" until that happens.
Text* StatBox(World& world, GameObject* parent, std::string name, std::string caption, Vec2 position) {
    GameObject* box = ui::Picture(world, parent, name, "", position, {250, 160}, kBoxColour);
    Caption(world, box, "Caption", std::move(caption), {0, 46}, {236, 36}, 26, pal::Muted);
    return Caption(world, box, "Value", "0", {0, -18}, {244, 70}, 36, pal::Gold);
}

void BuildProfile(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = SlidingPanel(world, canvas, "ProfileDataScreen", {-1997, 0}, {1300, 820}, "PROFILE");
    menu.ProfileDataScreen = panel;
    CloseButton(world, panel, "CloseProfile", [&menu] { menu.closeProfileScren(); });

    // Glow, ring and avatar share one centre and shrink from 420 to 300 to 250. They must be
    // created in this order, since later pictures are drawn over earlier ones and the glow would
    // otherwise cover the avatar.
    Decoration(world, panel, "AvatarGlow", "ui/glow", {-370, 100}, {420, 420}, Color::Hex(0xFCC15A, 0.5f));
    Decoration(world, panel, "AvatarRing", "ui/round_button", {-370, 100}, {300, 300});
    menu.profilePic = Decoration(world, panel, "Avatar", "avatars/avatar_0", {-370, 100}, {250, 250})->GetComponent<Image>();
    ActionButton(world, panel, "ChangeAvatarButton", "ui/button_blue", {-370, -170}, {320, 96}, "AVATAR", 38,
                 [&menu] {
                     // The avatar screen is opened first and then given the saved ProfileImageId,
                     // so that opening it starts from the picture in use and not from another one.
                     menu.OpenAvatarChangeScreen();
                     menu.ChangeProfilePicture(SaveData::Instance()->ProfileImageId);
                 });

    menu.OnScreenUserName =
        ui::OneLine(Caption(world, panel, "Name", "Guest", {90, 250}, {520, 64}, 50, pal::Cream, TextAlign::Left), 0.5f);
    ActionButton(world, panel, "ChangeNameButton", "ui/button_blue", {440, 250}, {170, 80}, "EDIT", 34,
                 [&menu] { menu.OpenChangeNamePanel(); });

    Caption(world, panel, "LevelCaption", "LEVEL", {-90, 150}, {140, 40}, 30, pal::Muted, TextAlign::Left);
    menu.ProfileuserLevel = Caption(world, panel, "Level", "1", {0, 150}, {80, 50}, 44, pal::Gold, TextAlign::Left);
    menu.OnScreenUserRank = ui::MakeSlider(world, panel, "Progress", {300, 150}, {380, 28});

    Decoration(world, panel, "CoinIcon", "icons/coin", {-120, 60}, {60, 60});
    menu.ProfileuserCoins = Caption(world, panel, "Coins", "0", {60, 60}, {300, 60}, 48, pal::Gold, TextAlign::Left);

    menu.ProfileuserTotalgamePlayed = StatBox(world, panel, "PlayedBox", "MATCHES", {-60, -150});
    menu.ProfileuserTotalgameWon = StatBox(world, panel, "WonBox", "WON", {200, -150});
    // Despite its name, this field holds the label under the "WIN RATE" caption, so the text
    // written to it must be a rate and not a number of losses.
    menu.ProfileuserTotalgameLose = StatBox(world, panel, "WinRateBox", "WIN RATE", {460, -150});
    // What the boxes count, above them: under them the panel has room for no second line. Two
    // lines of it fit also at a small screen's least text size.
    Caption(world, panel, "ProgressHint",
            "Matches played to the end earn experience: more for a better place, harder opponents.",
            {210, -22}, {800, 76}, 24, pal::Muted, TextAlign::Center, false);
}

/// One row of the settings: an icon (swapped with the state when `iconOff` is given), a caption
/// and a toggle that reads `read` and runs `toggle`. The switch and its icon change with the
/// toggle and when the profile (with the settings) is shown anew.
void Switch(World& world, GameObject* panel, Orvex_MainMenu& menu, std::string name, std::string caption, float y,
            std::string iconOn, std::string iconOff, std::function<bool()> read, std::function<void()> toggle,
            Vec2 iconSize = {76, 76}) {
    GameObject* icon = Decoration(world, panel, name + "Icon", iconOn, {-360, y}, iconSize);
    // Stays empty for a row whose icon does not change; refresh below relies on that to skip it.
    Ref<SwitchView> iconView;
    if (!iconOff.empty()) {
        auto* v = icon->AddComponent<SwitchView>();
        v->image = icon->GetComponent<Image>();
        // A copy is needed here because the switch's own view takes read by move further down.
        // Moving it at this point would leave the switch without a callback.
        v->read = read;
        v->onSprite = iconOn;
        v->offSprite = std::move(iconOff);
        iconView = v;
    }
    Caption(world, panel, name + "Caption", std::move(caption), {-60, y}, {480, 56}, 36, pal::Cream, TextAlign::Left);
    Button* button = ui::MakeButton(world, panel, name + "Switch", "ui/toggle_on", {330, y}, {144, 72}, {}, 40);
    auto* view = button->gameObject().AddComponent<SwitchView>();
    view->image = button->gameObject().GetComponent<Image>();
    view->read = std::move(read);
    view->onSprite = "ui/toggle_on";
    view->offSprite = "ui/toggle_off";
    // Both views are held through Ref and checked on each run. The check covers a row without a
    // changing icon, where iconView is empty, and a view that its Ref can no longer supply. The
    // lambda is copied into the button's listener and into the menu's list, so it must not depend
    // on locals of this function.
    const auto refresh = [iconView, self = Ref<SwitchView>(view)] {
        for (SwitchView* v : {self.get(), iconView.get()}) {
            if (v != nullptr) {
                v->Refresh();
            }
        }
    };
    // The state is changed before the views are refreshed. They read it anew through their
    // callbacks, so the other order would leave the old picture on screen after each tap.
    button->AddListener([toggle = std::move(toggle), refresh] {
        toggle();
        refresh();
    });
    menu.AddProfileView(refresh);
    // The whole row, its icon and label too, is the switch's to touch.
    ui::Picture(world, &button->gameObject(), "Row", "", {-330, 0}, {800, 68}, Color::Clear());
}

/// A settings row kept in the preference store: the toggle flips the stored choice.
void StoredSwitch(World& world, GameObject* panel, Orvex_MainMenu& menu, std::string name, std::string caption,
                  float y, std::string icon, bool (*read)(), void (*write)(bool), Vec2 iconSize = {76, 76}) {
    // The empty iconOff means that the row's icon stays the same in both states. Here read and
    // write are plain function pointers, so the handler captures them by value, and each tap
    // stores the opposite of what read returns at that moment.
    Switch(world, panel, menu, std::move(name), std::move(caption), y, std::move(icon), {}, read, [&menu, read, write] {
        menu.ButtonPressed();
        write(!read());
    }, iconSize);
}

void BuildGameSettings(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = SlidingPanel(world, canvas, "GameSettingScreen", {1645, 0}, {1000, 940}, "SETTINGS");
    menu.GameSettingScreen = panel;
    Button* close = CloseButton(world, panel, "CloseGameSettings", [&menu] { menu.closeGameSettings(); });

    constexpr float kRow = 70.0f;
    // Height of the first row; each later call lowers y by kRow before using it. The tenth row
    // lands at 350 - 9 * 70 = -280, and the reset button begins at -318. An eleventh row would
    // fall at -350, on top of that button.
    float y = 350.0f;
    Switch(world, panel, menu, "Sound", "Sound", y, "icons/sound_on", "icons/sound_off",
           [] { return GameManager::Instance()->SoundOn; }, [&menu] { menu.SoundOnOff(); });
    Switch(world, panel, menu, "Vibration", "Vibration", y -= kRow, "icons/vibration_on", "icons/vibration_off",
           [] { return GameManager::Instance()->VibrationOn; }, [&menu] { menu.VibrationOnOff(); });
    // This row cannot use StoredSwitch, because the setting is a Speed value and not a bool. Its
    // two callbacks translate: Fast counts as on, anything else as off, and switching off stores
    // Normal.
    Switch(world, panel, menu, "FastTable", "Fast table (2x speed)", y -= kRow, "icons/play", {},
           [] { return TableSettings::TableSpeed() == TableSettings::Speed::Fast; },
           [&menu] {
               menu.ButtonPressed();
               const bool fast = TableSettings::TableSpeed() == TableSettings::Speed::Fast;
               TableSettings::SetTableSpeed(fast ? TableSettings::Speed::Normal : TableSettings::Speed::Fast);
           });
    StoredSwitch(world, panel, menu, "Tips", "First-match tips", y -= kRow, "icons/info", &TableSettings::TipsOn,
                 &TableSettings::SetTipsOn, {68, 68});
    StoredSwitch(world, panel, menu, "Hint", "Hint button", y -= kRow, "icons/star", &TableSettings::HintOn,
                 &TableSettings::SetHintOn, {68, 68});
    StoredSwitch(world, panel, menu, "FourColourDeck", "Four-colour deck", y -= kRow, "cards/four/AD",
                 &TableSettings::FourColourDeck, &TableSettings::SetFourColourDeck, {44, 62});
    StoredSwitch(world, panel, menu, "LiftPlayable", "Lift playable cards", y -= kRow, "icons/lift_cards",
                 &TableSettings::LiftPlayable, &TableSettings::SetLiftPlayable, {64, 64});
    StoredSwitch(world, panel, menu, "LargeCards", "Larger cards", y -= kRow, "cards/four/KC",
                 &TableSettings::LargeCards, &TableSettings::SetLargeCards, {46, 64});
    StoredSwitch(world, panel, menu, "TapToLift", "Tap to lift, again to play", y -= kRow, "icons/lift_cards",
                 &TableSettings::TapToLift, &TableSettings::SetTapToLift, {64, 64});
    StoredSwitch(world, panel, menu, "PlayOnlyCard", "Play my only card", y -= kRow, "icons/play",
                 &TableSettings::PlayOnlyCard, &TableSettings::SetPlayOnlyCard, {64, 64});

    // Resetting loses the profile for good, so it takes a second tap.
    Button* reset = ui::MakeButton(world, panel, "ResetButton", "ui/button_red", {0, -358}, {520, 80},
                                   "RESET PROGRESS", 38);
    // Relies on MakeButton giving its text child the name "Label". The listener needs that text
    // because it changes the wording between taps.
    Text* resetLabel = reset->gameObject().FindChild("Label")->GetComponent<Text>();
    const Ref<Text> label(resetLabel);
    reset->AddListener([&menu, label] {
        Text* t = label.get();
        if (t == nullptr) {
            return;
        }
        // The caption itself remembers whether the first tap has been made. The text compared here
        // and the text assigned below must stay identical; if only one is reworded, the comparison
        // never matches and the reset is never reached.
        if (t->text != "TAP AGAIN TO RESET") {
            menu.ButtonPressed();
            t->text = "TAP AGAIN TO RESET";
            return;
        }
        // The caption goes back first, so the next reset again takes two taps. SetupProfileData
        // has to follow ResetGame, or the profile would be set up from the values before the
        // reset.
        t->text = "RESET PROGRESS";
        menu.ResetGame();
        menu.SetupProfileData();
        menu.CheckRewardedVideo();
    });
    Caption(world, panel, "ResetHint", "Coins, name, avatar and statistics start over.", {0, -418}, {800, 32}, 24,
            pal::Muted, TextAlign::Center, false);

    auto* columns = panel->AddComponent<SettingsColumns>();
    columns->panel = panel;
    columns->closeButton = &close->gameObject();
    // Passes on the same pitch that placed the rows above, so both stay in step when kRow changes.
    columns->rowPitch = kRow;
    // These names must match the ones given to Switch and StoredSwitch, because the parts are
    // found by name: "Tips" leads to "TipsIcon", "TipsCaption" and "TipsSwitch". A new row has to
    // be added here too, or SettingsColumns is not told of it.
    for (const char* row : {"Sound", "Vibration", "FastTable", "Tips", "Hint", "FourColourDeck", "LiftPlayable",
                            "LargeCards", "TapToLift", "PlayOnlyCard"}) {
        const std::string name(row);
        columns->AddRow({panel->FindChild(name + "Icon"), panel->FindChild(name + "Caption"),
                         panel->FindChild(name + "Switch")});
    }
}

void BuildAchievements(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = SlidingPanel(world, canvas, "AchiementsScreen", {0, -1445}, {1160, 820}, "ACHIEVEMENTS");
    menu.AchiementsScreen = panel;
    CloseButton(world, panel, "CloseAchievements", [&menu] { menu.CloseAchiementsScreen(); });

    auto* view = panel->AddComponent<AchievementsView>();
    // The callback holds a Ref and tests it, so running it after the view is gone does nothing.
    menu.AddProfileView([self = Ref<AchievementsView>(view)] {
        if (AchievementsView* v = self.get()) {
            v->Refresh();
        }
    });
    // Describes one achievement before its widgets exist. The progress member is a plain function
    // pointer, so the lambdas in the table below must not capture anything.
    struct Row {
        const char* title;
        const char* medal;
        int goal;
        int (*progress)();
    };
    // Rows may share a counter and differ only in the goal: GamePlayed serves the goals 1 and 25,
    // and gameWon the goals 1 and 10. With 12 matches played, the first is reached and the other
    // stands at 12 of 25.
    const std::array<Row, 5> rows{{
        {"Sit at your first table", "ui/rank_2", 1, [] { return SaveData::Instance()->GamePlayed; }},
        {"Win your first match", "ui/rank_1", 1, [] { return SaveData::Instance()->gameWon; }},
        {"Play 25 matches", "ui/rank_2", 25, [] { return SaveData::Instance()->GamePlayed; }},
        {"Win 10 matches", "ui/rank_1", 10, [] { return SaveData::Instance()->gameWon; }},
        {"Hold 10,000 coins", "icons/coin", 10000, [] { return SaveData::Instance()->UserCoins; }},
    }};
    // Centre of the first row. Steps of 122 with boxes 104 high leave gaps of 18, and the fifth
    // row ends up at 236 - 4 * 122 = -252.
    float y = 236;
    int n = 0;
    for (const Row& row : rows) {
        GameObject* line = ui::Picture(world, panel, "Achievement" + std::to_string(n++), "", {0, y}, {1000, 104},
                                       kBoxColour);
        // Joins the goal and its counter with the medal and label that display them. The label
        // starts as "0" and is handed to the view together with the counter.
        Achievement a;
        a.title = row.title;
        a.goal = row.goal;
        a.progress = row.progress;
        a.medal = Decoration(world, line, "Medal", row.medal, {-440, 0}, {84, 84})->GetComponent<Image>();
        Caption(world, line, "Title", row.title, {-130, 0}, {520, 56}, 38, pal::Cream, TextAlign::Left);
        // Room for "10,000 / 10,000" at the rows' size.
        a.progressLabel = ui::OneLine(
            Caption(world, line, "Progress", "0", {300, 0}, {340, 56}, 38, pal::Gold, TextAlign::Right));
        // The entry is moved into the view and must not be used after this line.
        view->rows.push_back(std::move(a));
        y -= 122;
    }
}

void BuildInfo(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = SlidingPanel(world, canvas, "InfoScreen", {-2118, 0}, {1400, 860}, "HOW TO PLAY");
    menu.InfoScreen = panel;
    CloseButton(world, panel, "CloseInfo", [&menu] { menu.closeInfoScreen(); });
    BuildHowToPlayPages(world, panel, nullptr);
}

}  // namespace

// Runs the builders in drawing order, so a panel built later lies over the earlier ones where they
// meet. The menu's panel pointers for these five screens are set only once this has run.
void BuildSlidingPanels(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    BuildTableSetup(world, canvas, menu);
    BuildProfile(world, canvas, menu);
    BuildGameSettings(world, canvas, menu);
    BuildAchievements(world, canvas, menu);
    BuildInfo(world, canvas, menu);
}

}  // namespace scenes::main_menu
