#include "shell/sound/orvex_sound_controller.hpp"

#include "platform/core/world.hpp"
#include "state/game_manager.hpp"

namespace {

/// The clip a cue puts on the effect channel, or null for a cue without one (the channel
/// then replays whatever it last held).
const platform::ClipRef* SfxClip(const Orvex_SoundController& c, SoundType type) noexcept {
    switch (type) {
        case SoundType::GameSplash: return &c.GameSplash;
        case SoundType::PlayerTurn: return &c.PlayerTurn;
        case SoundType::errorSound: return &c.errorSound;
        case SoundType::LevelComplete: return &c.LevelComplete;
        case SoundType::LevelFailed: return &c.LevelFailed;
        case SoundType::ButtonPressed: return &c.ButtonPress;
        case SoundType::CountDown: return &c.CountDown;
        case SoundType::carthrowsound: return &c.cardThrowSound;
        case SoundType::KroshSound: return &c.KroshSound;
        case SoundType::VirtualItemPurchased: return &c.VirtualItemPurchase;
        case SoundType::CurrencyItemPurchase: return &c.CurrencyItemPurchase;
        case SoundType::MenuMusic:
        case SoundType::GamePlayMusic: break;
    }
    return nullptr;
}

/// The second effect channel carries only the game-flow cues.
const platform::ClipRef* ExtraClip(const Orvex_SoundController& c, SoundType type) noexcept {
    switch (type) {
        case SoundType::PlayerTurn: return &c.PlayerTurn;
        case SoundType::LevelComplete: return &c.LevelComplete;
        case SoundType::LevelFailed: return &c.LevelFailed;
        case SoundType::KroshSound: return &c.KroshSound;
        default: break;
    }
    return nullptr;
}

void PlayOn(platform::AudioSource* source, const platform::ClipRef* clip) {
    if (source == nullptr) {
        return;  // an unassigned channel stays silent
    }
    if (clip != nullptr) {
        source->clip = *clip;
    }
    source->Play();
}

}  // namespace

// Declared with the game-wide state, answered here beside the controller it asks about, so
// the state needs nothing of the shell.
bool GameManager::IsSFXControllerAvailable() const {
    const Orvex_SoundController* controller = Orvex_SoundController::Instance();
    return controller != nullptr && controller->gameObject().Alive();
}

void Orvex_SoundController::Awake() {
    Orvex_SoundController* live = s_instance.get();
    if (live != nullptr && live != this && live->gameObject().Alive()) {
        // A later copy: the first controller keeps playing undisturbed.
        world().DestroyImmediate(&gameObject());
        return;
    }
    s_instance = this;
    world().DontDestroyOnLoad(&gameObject());
    // A sound switch turned off before the last restart keeps the game quiet from its first cue.
    GameManager* gm = GameManager::Instance();
    gm->RestoreSwitches();
    if (!gm->SoundOn) {
        TurnOffSound();
    }
}

void Orvex_SoundController::PlayMusicLoop(SoundType soundtype) {
    platform::AudioSource* music = bgAudioSource.get();
    if (music == nullptr || music->isPlaying()) {
        return;  // a running loop is never restarted or replaced
    }
    if (soundtype == SoundType::GamePlayMusic) {
        music->Stop();
        music->clip = GamePlayClip;
        music->SetVolume(GamePlayVolume);
    } else if (soundtype == SoundType::MenuMusic) {
        music->Stop();
        music->clip = MainMenuClip;
        music->SetVolume(MainMenuVolume);
    } else {
        return;
    }
    music->Play();
}

void Orvex_SoundController::PauseMusicLoop() {
    if (auto* music = bgAudioSource.get()) {
        music->Pause();
    }
}

void Orvex_SoundController::UnpauseMusicLoop() {
    if (auto* music = bgAudioSource.get()) {
        music->UnPause();
    }
}

void Orvex_SoundController::StopMusicLoop() {
    if (auto* music = bgAudioSource.get()) {
        music->Stop();
    }
}

void Orvex_SoundController::PlaySingleSFX(SoundType audioType) { PlayOn(sfxAudioSource.get(), SfxClip(*this, audioType)); }

void Orvex_SoundController::ExtraSingleSFX(SoundType audioType) {
    PlayOn(ExtraAudioSource.get(), ExtraClip(*this, audioType));
}

void Orvex_SoundController::TurnOffSound() {
    for (auto* source : {bgAudioSource.get(), sfxAudioSource.get(), ExtraAudioSource.get()}) {
        if (source != nullptr) {
            source->SetVolume(0.0f);
        }
    }
}

void Orvex_SoundController::TurnOnSound() {
    if (auto* music = bgAudioSource.get()) {
        music->SetVolume(0.4f);
    }
    for (auto* source : {sfxAudioSource.get(), ExtraAudioSource.get()}) {
        if (source != nullptr) {
            source->SetVolume(1.0f);
        }
    }
}
