/*
 * Builds the opening scene: a backdrop, a glowing title card, a ring of dots and an
 * Orvex_SplashScreen that is given a wait of 2.5 seconds and the main menu as the next scene. The
 * movement comes from small components on the pictures, which are set up here and then run by
 * themselves.
 */
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/services.hpp"
#include "scenes/ui_kit.hpp"
#include "shell/loading.hpp"
#include "shell/orvex_splash_screen.hpp"
#include "shell/simple_loading.hpp"

namespace scenes {

using namespace platform;

namespace {

void BuildSplashScreen(World& world) {
    AddServices(world);

    GameObject* canvas = ui::Canvas(world, "SplashCanvas");
    ui::Backdrop(world, canvas, "Background", "table/bg_0");
    ui::Backdrop(world, canvas, "Shade", "", Color::Hex(0x0B1020, 0.45f));

    // A warm glow that breathes behind the title card.
    GameObject* glow = ui::Picture(world, canvas, "Glow", "ui/glow", {0, 60}, {1500, 900}, Color::Hex(0xFCC15A, 0.7f));
    auto* breathe = glow->AddComponent<SimpleLoading>();
    breathe->minScale = 0.92f;
    breathe->maxScale = 1.08f;
    breathe->period = 2.5f;

    GameObject* title = ui::Picture(world, canvas, "TitleCard", "ui/title_card", {0, 70}, {1100, 460});
    // Uses the same period as the glow, so both swell at one pace, but by 1.5 percent instead of
    // 8, which keeps the title calm.
    auto* drift = title->AddComponent<SimpleLoading>();
    drift->minScale = 0.985f;
    drift->maxScale = 1.015f;
    drift->period = 2.5f;

    ui::Label(world, canvas, "Suits", "\u2660  \u2665  \u2663  \u2666", {0, -230}, {600, 80}, 54,
              ui::palette::Gold, TextAlign::Center, true);

    // Ring of dots while the menu gets ready.
    GameObject* ring = ui::Rect(world, canvas, "Waiting", {0, -360}, {120, 120});
    // The dots all start in the middle of the ring; the Loading component added after them
    // arranges them. At a radius of 40, dots of 34 reach 57 units out, just inside the 120-unit
    // box.
    for (int i = 0; i < 8; ++i) {
        ui::Picture(world, ring, "Dot" + std::to_string(i), "ui/glow", {0, 0}, {34, 34}, ui::palette::Cream);
    }
    ring->AddComponent<Loading>()->radius = 40.0f;

    ui::Label(world, canvas, "Studio", "Quillmoor Studios", {0, -490}, {800, 50}, 28, ui::palette::Muted);

    GameObject* splash = world.Create("Splash");
    auto* screen = splash->AddComponent<Orvex_SplashScreen>();
    // As long as one period of the glow, so the wait covers one full breath.
    screen->waitDuration = 2.5f;
    screen->NextScene = Scenes::MainMenu;
}

}  // namespace

void RegisterSplashScreen() { World::RegisterScene("SplashScreen", BuildSplashScreen); }

}  // namespace scenes
