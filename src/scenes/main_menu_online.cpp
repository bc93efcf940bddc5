/*
 * Builds the two dialogs of online play, one for choosing a table and one for waiting at it, and
 * ties both to a single OnlineSearch component. BuildOnline creates that component first, because
 * the two builders store their roots, labels and input fields in it and their buttons call back
 * into it. The handlers hold the menu by reference and the search by plain pointer, so both must
 * outlive the buttons. The highlights keep no choice of their own: they ask for the current seats
 * and stake through callbacks.
 */
#include "menu/orvex_main_menu.hpp"
#include "netplay/online_search.hpp"
#include "netplay/online_session.hpp"
#include "scenes/main_menu_parts.hpp"
#include "scenes/main_menu_views.hpp"
#include "scenes/ui_kit.hpp"
#include "state/game_manager.hpp"

#include <string>

namespace scenes::main_menu {

using namespace platform;
namespace pal = ui::palette;

namespace {

void BuildChoice(World& world, GameObject* canvas, Orvex_MainMenu& menu, netplay::OnlineSearch& search) {
    GameObject* panel = Dialog(world, canvas, "OnlineScreen", {1400, 900}, "PLAY ONLINE", 0.0f);
    // Dialog returns the inner panel, while the search needs the root above it, which also carries
    // the dimming layer.
    search.ChoiceScreen = panel->Parent();
    netplay::OnlineSearch* s = &search;
    CloseButton(world, panel, "CloseOnline", [&menu, s] {
        menu.ButtonPressed();
        s->CloseChoice();
    });

    Caption(world, panel, "SeatsCaption", "PLAYERS AT THE TABLE", {0, 330}, {900, 46}, 34, pal::Gold);
    GameObject* seats = ui::Rect(world, panel, "OnlineSeats", {0, 250}, {1000, 110});
    GameObject* mark = Decoration(world, seats, "SeatHighlight", "ui/button_gold", {0, 0}, {270, 110});
    auto* seatView = seats->AddComponent<SelectionView>();
    seatView->highlight = mark;
    // Turns a seat count into a position in items: 3 players give 0 and 5 give 2. The buttons must
    // therefore be appended in rising order.
    seatView->selected = [] { return netplay::OnlineSearch::ChosenSeats() - 3; };
    for (int i = 0; i < 3; ++i) {
        // The label shows i + 3 but setPlayers gets the bare index, so "4 PLAYERS" sends 1.
        Button* seat = ActionButton(world, seats, "OnlineSeats" + std::to_string(i + 3), "ui/button_blue",
                                    {static_cast<float>(i - 1) * 300.0f, 0}, {250, 92},
                                    std::to_string(i + 3) + " PLAYERS", 34, [&menu, i] { menu.setPlayers(i); });
        seatView->items.emplace_back(&seat->gameObject());
    }

    Caption(world, panel, "StakeCaption", "STAKE", {0, 170}, {900, 40}, 34, pal::Gold);
    GameObject* stakes = ui::Rect(world, panel, "OnlineStakes", {0, 95}, {1300, 110});
    GameObject* stakeMark = Decoration(world, stakes, "StakeHighlight", "ui/button_gold", {0, 0}, {270, 100});
    auto* stakeView = stakes->AddComponent<SelectionView>();
    stakeView->highlight = stakeMark;
    // Looks the current fee up in kStakes and returns its position, so a stake of 1000 gives 2.
    // The result is -1 when no entry has that fee.
    stakeView->selected = [s] {
        int index = 0;
        for (const Stake& stake : kStakes) {
            if (stake.fee == s->stake) {
                return index;
            }
            ++index;
        }
        return -1;
    };
    int index = 0;
    for (const Stake& stake : kStakes) {
        // The handler captures its own copy of the fee, since the loop variable is out of scope by
        // the time of a click. The buttons stand at -450, -150, 150 and 450, which is centred for
        // exactly four stakes.
        const int fee = stake.fee;
        Button* b = ActionButton(world, stakes, "OnlineStake" + std::to_string(fee), "ui/button_blue",
                                 {-450.0f + 300.0f * static_cast<float>(index), 0}, {250, 84},
                                 std::to_string(fee), 34, [&menu, s, fee] {
                                     menu.ButtonPressed();
                                     s->SetStake(fee);
                                 });
        stakeView->items.emplace_back(&b->gameObject());
        ++index;
    }

    // The rows below stand at least 140 units apart: on a small phone every control grows to a
    // finger's size around its centre, and closer rows would share their touch areas.
    ActionButton(world, panel, "QuickMatchButton", "ui/button_green", {-330, -50}, {560, 110}, "QUICK MATCH", 44,
                 [&menu, s] {
                     menu.ButtonPressed();
                     s->QuickMatch();
                 });
    ActionButton(world, panel, "CreateTableButton", "ui/button_blue", {330, -50}, {560, 110}, "NEW PRIVATE TABLE", 40,
                 [&menu, s] {
                     menu.ButtonPressed();
                     s->CreateTable();
                 });
    InputField* code = ui::MakeInput(world, panel, "CodeInput", {-170, -190}, {520, 100}, "Friend's code", 6);
    // The submitted text is ignored because JoinTable takes no argument; submitting the field and
    // pressing JOIN end in the same call.
    code->onSubmit.emplace_back([s](const std::string&) { s->JoinTable(); });
    search.CodeInput = code;
    ActionButton(world, panel, "JoinTableButton", "ui/button_gold", {290, -190}, {340, 100}, "JOIN", 44, [&menu, s] {
        menu.ButtonPressed();
        s->JoinTable();
    });
    // The Server setting: where the game looks for online tables (empty: this machine's server).
    Caption(world, panel, "ServerCaption", "SERVER", {-560, -330}, {200, 40}, 28, pal::Gold);
    InputField* server = ui::MakeInput(world, panel, "ServerInput", {-110, -330}, {640, 80}, "ws://127.0.0.1:7345", 200);
    server->SetTextWithoutNotify(netplay::OnlineSession::ServerSetting());
    server->onSubmit.emplace_back([s](const std::string& text) { s->SetServer(text); });
    search.ServerInput = server;
    ActionButton(world, panel, "SaveServerButton", "ui/button_blue", {390, -330}, {260, 80}, "SAVE", 36, [&menu, s] {
        menu.ButtonPressed();
        // ServerInput is tested first, so a missing field sends an empty string instead of being
        // read through null.
        s->SetServer(s->ServerInput ? s->ServerInput->text() : std::string());
    });
    search.ChoiceNote = Caption(world, panel, "OnlineNote", "", {0, -410}, {1300, 60}, 26, pal::Cream,
                                TextAlign::Center, false);
}

void BuildSearch(World& world, GameObject* canvas, Orvex_MainMenu& menu, netplay::OnlineSearch& search) {
    GameObject* panel = Dialog(world, canvas, "SearchScreen", {1400, 860}, "ONLINE TABLE", 0.0f);
    search.SearchScreen = panel->Parent();
    netplay::OnlineSearch* s = &search;
    search.Title = Caption(world, panel, "SearchTitle", "FINDING A TABLE", {0, 300}, {1200, 60}, 44, pal::Gold);
    search.CodeText = Caption(world, panel, "TableCode", "", {0, 215}, {1200, 80}, 64, Color::White());
    search.TimeText = Caption(world, panel, "TimeSpent", "Waiting 0:00", {0, 140}, {800, 46}, 32, pal::Cream);
    // SeatIcons and SeatNames are indexed by i and need room for kMostSeats entries. Places are
    // 260 apart starting at -520, which puts index 2 in the middle, so the row is centred for five
    // seats.
    for (int i = 0; i < netplay::OnlineSearch::kMostSeats; ++i) {
        const float x = -520.0f + 260.0f * static_cast<float>(i);
        GameObject* icon = Decoration(world, panel, "Seat" + std::to_string(i), "ui/round_button", {x, 10}, {150, 150});
        // Seat 0 gets the user icon and the others avatar_1, avatar_2 and so on, so a picture has
        // to exist for each further index.
        Decoration(world, icon, "Avatar", i == 0 ? "icons/user" : "avatars/avatar_" + std::to_string(i), {0, 0},
                   {120, 120});
        search.SeatIcons[static_cast<std::size_t>(i)] = icon;
        search.SeatNames[static_cast<std::size_t>(i)] =
            ui::OneLine(Caption(world, panel, "SeatName" + std::to_string(i), "...", {x, -100}, {250, 44}, 28,
                                pal::Cream),
                        0.5f);
    }
    search.StatusText = Caption(world, panel, "SearchStatus", "", {0, -200}, {1300, 100}, 28, pal::Cream,
                                TextAlign::Center, false);
    Button* start = ActionButton(world, panel, "StartNowButton", "ui/button_green", {-230, -330}, {400, 100},
                                 "START", 44, [&menu, s] {
                                     menu.ButtonPressed();
                                     s->StartNow();
                                 });
    search.StartButton = &start->gameObject();
    ActionButton(world, panel, "CancelSearchButton", "ui/button_red", {230, -330}, {400, 100}, "BACK", 44,
                 [&menu, s] {
                     menu.ButtonPressed();
                     s->Cancel();
                 });
}

}  // namespace

void BuildOnline(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* controller = world.Create("OnlineController");
    // The component sits on an object of its own rather than inside a dialog, since both dialog
    // roots start inactive.
    auto* search = controller->AddComponent<netplay::OnlineSearch>();
    BuildChoice(world, canvas, menu, *search);
    BuildSearch(world, canvas, menu, *search);
}

}  // namespace scenes::main_menu
