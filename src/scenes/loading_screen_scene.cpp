/*
 * Builds the loading scene: a glowing title, a ring of dots, a status line, a progress bar and one
 * random tip. The moving parts are separate components that are only configured here, while
 * Orvex_LoadingScreen receives the fill image of the bar and so has the progress display in its
 * hands.
 */
#include "platform/services/random.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/services.hpp"
#include "scenes/ui_kit.hpp"
#include "shell/loading.hpp"
#include "shell/loadingtext.hpp"
#include "shell/orvex_loading_screen.hpp"
#include "shell/simple_loading.hpp"

#include <array>

namespace scenes {

using namespace platform;

namespace {

constexpr std::array<const char*, 6> kTips = {
    "Tip: follow the led suit while you can; a card of another suit from the second trick on is a Krosh.",
    "Tip: the ace of spades leads the very first trick.",
    "Tip: the first two players to empty their hands win the prize.",
    "Tip: a Krosh sends the whole pile to the holder of the highest card of the led suit.",
    "Tip: the last player holding cards is the Dorrik.",
    "Tip: watch a video after a win to collect twice the prize again.",
};

void BuildLoadingScreen(World& world) {
    AddServices(world);

    GameObject* canvas = ui::Canvas(world, "LoadingCanvas");
    ui::Backdrop(world, canvas, "Background", "table/bg_3");
    ui::Backdrop(world, canvas, "Shade", "", Color::Hex(0x0B1020, 0.55f));

    GameObject* glow = ui::Picture(world, canvas, "Glow", "ui/glow", {0, 150}, {1100, 700}, Color::Hex(0xFCC15A, 0.45f));
    auto* breathe = glow->AddComponent<SimpleLoading>();
    // The limits lie evenly around 1, so the glow's width of 1100 stays between 1034 and 1166.
    breathe->minScale = 0.94f;
    breathe->maxScale = 1.06f;
    breathe->period = 2.0f;
    ui::Picture(world, canvas, "TitleCard", "ui/title_card", {0, 180}, {820, 344});

    // Ring of dots over the table while the cards are shuffled.
    GameObject* ring = ui::Rect(world, canvas, "Indicator", {0, -130}, {140, 140});
    // All the dots are made at the ring's centre; the radius given to Loading below is the only
    // distance set for them.
    for (int i = 0; i < 10; ++i) {
        ui::Picture(world, ring, "Dot" + std::to_string(i), "ui/glow", {0, 0}, {40, 40}, ui::palette::Gold);
    }
    ring->AddComponent<Loading>()->radius = 52.0f;

    Text* status = ui::Label(world, canvas, "Status", "Shuffling the deck", {0, -250}, {900, 60}, 40,
                             ui::palette::Cream, TextAlign::Center, true);
    auto* dots = status->gameObject().AddComponent<loadingtext>();
    // Same words as the label's first text above; change both together, or the line will start
    // with one text and go on with another.
    dots->baseText = "Shuffling the deck";

    GameObject* barBack = ui::Picture(world, canvas, "ProgressBar", "ui/progress_bg", {0, -330}, {1000, 56});
    GameObject* barFill = ui::Picture(world, barBack, "Fill", "ui/progress_fill", {0, 0}, {976, 36});
    auto* fill = barFill->GetComponent<Image>();
    fill->fillMethod = Image::FillMethod::Horizontal;
    // Starts empty, so no full bar flashes up before the first progress value arrives.
    fill->fillAmount = 0.0f;

    // Passing the size relies on Range leaving out its upper bound: six tips give an index from 0
    // to 5. The pick is made once per build, so the tip stays the same while the screen is up.
    const int tip = Random::Range(0, static_cast<int>(kTips.size()));
    ui::Label(world, canvas, "Tip", kTips[static_cast<std::size_t>(tip)], {0, -420}, {1500, 60}, 32,
              ui::palette::Muted);

    GameObject* screenObject = world.Create("LoadingScreen");
    auto* screen = screenObject->AddComponent<Orvex_LoadingScreen>();
    screen->DelayTime = 0.5f;
    screen->LoadingBar = fill;
    screen->EnableAd = true;
}

}  // namespace

void RegisterLoadingScreen() { World::RegisterScene("LoadingScreen", BuildLoadingScreen); }

}  // namespace scenes
