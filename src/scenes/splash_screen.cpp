#include "platform/ui.hpp"
#include "platform/world.hpp"
#include "scenes/scene_list.hpp"

namespace scenes {

using namespace platform;

namespace {

void BuildSplashScreen(World& world) {
    GameObject* canvas = world.Create("Canvas");
    canvas->sizeDelta = {kCanvasWidth, kCanvasHeight};
    auto* bg = canvas->AddComponent<Image>();
    bg->sprite = "table/bg_0";
    GameObject* title = world.Create("TitleCard", canvas);
    title->sizeDelta = {1200, 500};
    title->AddComponent<Image>()->sprite = "ui/title_card";
}

}  // namespace

void RegisterSplashScreen() { World::RegisterScene("SplashScreen", BuildSplashScreen); }

}  // namespace scenes
