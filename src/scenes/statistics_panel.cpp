/*
 * Builds the statistics dialog of the main menu and fills it with the player's numbers.
 * BuildStatistics lays out headings, tally rows and boxes once, each number starting as "0", and
 * keeps references to those labels in a StatisticsLabels. A copy of that struct goes into the
 * OnShown action, where Fill reads Statistics::Live() and writes the current values into the
 * labels. Rows and boxes therefore hold no data of their own. The order of the five cells is
 * shared by Show, kColumns and kHeadings and must stay the same in all three.
 */
#include "menu/orvex_main_menu.hpp"
#include "profile/statistics.hpp"
#include "scenes/main_menu_parts.hpp"
#include "scenes/main_menu_views.hpp"
#include "scenes/ui_kit.hpp"

#include <array>
#include <cmath>
#include <string>

namespace scenes::main_menu {

using namespace platform;
namespace pal = ui::palette;

namespace {

/// The labels of one line of tallies: matches, first, second, `Dorrik`, win rate.
using TallyLabels = std::array<Ref<Text>, 5>;

// Writes one tally into its five cells. The order of `values` must follow kHeadings, since a cell
// is matched to its number by index alone. A label that no longer exists is skipped and the others
// are still written.
void Show(const TallyLabels& labels, const Statistics::Tally& t) {
    const std::array<std::string, 5> values{std::to_string(t.matches), std::to_string(t.first),
                                            std::to_string(t.second), std::to_string(t.dorrik), t.WinRateText()};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (Text* label = labels[i].get()) {
            label->text = values[i];
        }
    }
}

// The x of each cell, used by the headings and by the rows, so that both stay in line when a
// column moves.
constexpr std::array<float, 5> kColumns{-130.0f, 60.0f, 230.0f, 400.0f, 580.0f};
constexpr std::array<const char*, 5> kHeadings{"MATCHES", "1ST", "2ND", "DORRIK", "WIN RATE"};

// Builds a row's caption and its five cells at height `y`. Each cell hangs directly from the
// panel, so `name` is put before the heading to tell rows apart: "Seats4" gives "Seats4DORRIK".
TallyLabels TallyRow(World& world, GameObject* panel, const std::string& name, const std::string& caption, float y,
                     Color colour) {
    Caption(world, panel, name + "Caption", caption, {-470, y}, {400, 46}, 32, pal::Muted, TextAlign::Left);
    TallyLabels labels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i] = Caption(world, panel, name + kHeadings[i], "0", {kColumns[i], y}, {180, 46}, 34, colour);
    }
    return labels;
}

// Returns the value label for Fill to write to. The child names "Caption" and "Value" recur in
// every box, which works because each pair has its own box as parent.
Text* Box(World& world, GameObject* panel, std::string name, std::string caption, Vec2 position) {
    // The caption has room for two lines: on a small screen a long one wraps.
    GameObject* box = ui::Picture(world, panel, name, "", position, {250, 170}, kBoxColour);
    Caption(world, box, "Caption", std::move(caption), {0, 45}, {240, 70}, 24, pal::Muted);
    return Caption(world, box, "Value", "0", {0, -35}, {240, 60}, 40, pal::Gold);
}

/// Every number of the panel, filled from the live statistics each time it opens.
struct StatisticsLabels {
    TallyLabels all;
    std::array<TallyLabels, 3> seats;
    std::array<TallyLabels, 3> levels;
    Ref<Text> currentRun;
    Ref<Text> bestRun;
    Ref<Text> coinsWon;
    Ref<Text> coinsLost;
    Ref<Text> survivalBest;
};

// Both the keys looked up in byLevel and the endings of the row names. The order must match
// kLevelCaptions in BuildStatistics, or a row would show another level's numbers.
constexpr std::array<const char*, 3> kLevelKeys{"easy", "medium", "hard"};

void Fill(const StatisticsLabels& labels) {
    const Statistics& s = Statistics::Live();
    Show(labels.all, s.all);
    for (std::size_t i = 0; i < labels.seats.size(); ++i) {
        // Index 0 is the table of three, so the keys looked up are 3, 4 and 5. BuildStatistics
        // captions its rows with the same offset.
        const auto it = s.bySeats.find(static_cast<int>(i) + 3);
        // With no entry for this number of seats, a default Tally is shown instead. The temporary
        // lives until Show returns, so passing it by reference is fine.
        Show(labels.seats[i], it != s.bySeats.end() ? it->second : Statistics::Tally{});
    }
    for (std::size_t i = 0; i < labels.levels.size(); ++i) {
        const auto it = s.byLevel.find(kLevelKeys[i]);
        Show(labels.levels[i], it != s.byLevel.end() ? it->second : Statistics::Tally{});
    }
    const auto set = [](const Ref<Text>& label, std::string text) {
        if (Text* t = label.get()) {
            t->text = std::move(text);
        }
    };
    set(labels.currentRun, std::to_string(s.currentRun));
    set(labels.bestRun, std::to_string(s.bestRun));
    set(labels.coinsWon, std::to_string(s.coinsWon));
    set(labels.coinsLost, std::to_string(s.coinsLost));
    set(labels.survivalBest, std::to_string(s.SurvivalBest()));
}

}  // namespace

// Wires the dialog as well as drawing it. The handlers keep `menu` by reference, so it must
// outlive them, while the dialog's root is held through a Ref and checked at each use.
void BuildStatistics(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* panel = Dialog(world, canvas, "StatisticsScreen", {1500, 920}, "STATISTICS", 0.0f);
    // Dialog returns the inner panel. Opening and closing work on its parent, so that whatever
    // else hangs there is shown and hidden with it.
    GameObject* root = panel->Parent();
    const Ref<GameObject> rootRef(root);
    const auto close = [&menu, rootRef] {
        menu.ButtonPressed();
        if (GameObject* r = rootRef.get()) {
            r->SetActive(false);
        }
    };
    CloseButton(world, panel, "CloseStatistics", close);
    // The back action runs the same `close` as the button. The first function tells the menu
    // whether this dialog is showing at the moment.
    menu.AddBackPanel(*root, [rootRef] { return rootRef && rootRef->ActiveInHierarchy(); }, close);

    StatisticsLabels labels;
    for (std::size_t i = 0; i < kHeadings.size(); ++i) {
        Caption(world, panel, std::string("Heading") + kHeadings[i], kHeadings[i], {kColumns[i], 310}, {220, 40}, 26,
                pal::Gold);
    }
    labels.all = TallyRow(world, panel, "All", "ALL MATCHES", 255, pal::Cream);
    float y = 185;
    for (std::size_t i = 0; i < labels.seats.size(); ++i, y -= 56) {
        const std::string seats = std::to_string(i + 3);
        labels.seats[i] = TallyRow(world, panel, "Seats" + seats, seats + " PLAYERS", y, pal::Cream);
    }
    constexpr std::array<const char*, 3> kLevelCaptions{"EASY OPPONENTS", "MEDIUM OPPONENTS", "HARD OPPONENTS"};
    // After the loop y is 185 - 3 * 56 = 17. The extra 14 sets the opponent rows apart as a group,
    // at 3, -53 and -109.
    y -= 14;
    for (std::size_t i = 0; i < labels.levels.size(); ++i, y -= 56) {
        labels.levels[i] = TallyRow(world, panel, std::string("Opponents") + kLevelKeys[i], kLevelCaptions[i], y,
                                    pal::Cream);
    }
    // The five boxes are 250 wide and stand 280 apart, which leaves gaps of 30 between them.
    constexpr float kBoxY = -280.0f;
    labels.currentRun = Box(world, panel, "CurrentRun", "RUN NOW", {-560, kBoxY});
    labels.bestRun = Box(world, panel, "BestRun", "BEST RUN", {-280, kBoxY});
    labels.coinsWon = Box(world, panel, "CoinsWon", "COINS WON", {0, kBoxY});
    labels.coinsLost = Box(world, panel, "CoinsLost", "COINS LOST", {280, kBoxY});
    labels.survivalBest = Box(world, panel, "SurvivalBest", "SURVIVAL BEST", {560, kBoxY});
    Caption(world, panel, "RunHint", "Matches count once played to the end. A run counts the matches in a row without being the Dorrik.", {0, -390},
            {1300, 80}, 26, pal::Muted, TextAlign::Center, false);

    // The opening button goes on the profile screen. If the menu has no such screen, the dialog is
    // still built but gets no button here.
    if (GameObject* profile = menu.ProfileDataScreen.get()) {
        ActionButton(world, profile, "StatisticsButton", "ui/button_gold", {200, -280}, {400, 90}, "STATISTICS", 36,
                     [&menu, rootRef] {
                         menu.ButtonPressed();
                         if (GameObject* r = rootRef.get()) {
                             r->SetActive(true);
                         }
                     });
    }

    auto* shown = root->AddComponent<OnShown>();
    // The labels are captured by value because the local struct is gone once this function
    // returns, while the action runs later.
    shown->action = [labels] { Fill(labels); };
}

}  // namespace scenes::main_menu
