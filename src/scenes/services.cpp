/*
 * Creates the objects that every scene needs besides its own content: sound, the keyboard's focus
 * ring and the ad services. AddServices makes them in the scene being built, and each helper
 * creates its objects, adds the components and then fills in their fields.
 */
#include "scenes/services.hpp"

#include "platform/services/audio.hpp"
#include "platform/widgets/focus_ring.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "scenes/ui_kit.hpp"

#include <array>
#include "scenes/ad_services.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

namespace scenes {

using namespace platform;

namespace {

// Music, effects and extra sounds get a source each, so that one can play without cutting off
// another. Only the music source is set to loop. The pointers are kept from AddComponent, because
// three components of one type on one object cannot be told apart by type later.
void AddSoundController(World& world) {
    GameObject* object = world.Create("SoundController");
    auto* music = object->AddComponent<AudioSource>();
    music->loop = true;
    auto* sfx = object->AddComponent<AudioSource>();
    auto* extra = object->AddComponent<AudioSource>();

    auto* sound = object->AddComponent<Orvex_SoundController>();
    sound->bgAudioSource = music;
    sound->sfxAudioSource = sfx;
    sound->ExtraAudioSource = extra;
    sound->GamePlayClip = Audio::Clip("table_loop");
    sound->MainMenuClip = Audio::Clip("menu_loop");
    sound->GameSplash = Audio::Clip("splash_jingle");
    sound->LevelComplete = Audio::Clip("win");
    sound->LevelFailed = Audio::Clip("lose");
    sound->PlayerTurn = Audio::Clip("turn_chime");
    sound->errorSound = Audio::Clip("error_buzz");
    sound->ButtonPress = Audio::Clip("button_click");
    sound->CountDown = Audio::Clip("countdown_tick");
    sound->cardThrowSound = Audio::Clip("card_slap");
    sound->KroshSound = Audio::Clip("krosh_sting");
    sound->CurrencyItemPurchase = Audio::Clip("coins_purchase");
    sound->VirtualItemPurchase = Audio::Clip("coin");
    // The loops sit under the effects: the menu loop a little louder than the table's,
    // which plays under constant card cues.
    sound->MainMenuVolume = 0.45f;
    sound->GamePlayVolume = 0.35f;
}

void AddFocusRing(World& world) {
    GameObject* canvas = ui::Canvas(world, "FocusCanvas", 95);
    GameObject* ring = ui::Rect(world, canvas, "FocusRing", {0, 0}, {10, 10});
    auto* view = canvas->AddComponent<FocusRing>();
    view->root = ring;
    view->canvas = canvas;
    // Over a full-screen ad too, while the keyboard is on one of its buttons.
    GameObject* overAds = ui::Canvas(world, "FocusCanvasOverAds", World::kModalSortingOrder + 1);
    overAds->SetActive(false);
    view->overModal = overAds;
    // The length of `sides` decides how many bars are made, and they are named from "Side1" on.
    for (std::size_t i = 0; i < view->sides.size(); ++i) {
        GameObject* bar = ui::Picture(world, ring, "Side" + std::to_string(i + 1), "", {0, 0}, {8, 8},
                                      Color::Hex(0x4FC3F7));
        // The bars surround a focused control and must not take the presses meant for it or its
        // neighbours.
        bar->GetComponent<Image>()->raycastTarget = false;
        view->sides[i] = bar;
    }
    ring->SetActive(false);
}

}  // namespace

void AddServices(World& world) {
    AddSoundController(world);
    AddFocusRing(world);

    AddAdServices(world);
}

}  // namespace scenes
