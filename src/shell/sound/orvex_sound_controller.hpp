#pragma once

#include "platform/services/audio.hpp"
#include "platform/core/object.hpp"

/// The sound cues of the game.
enum class SoundType : int {
    GameSplash = 0,
    PlayerTurn = 1,
    errorSound = 2,
    MenuMusic = 3,
    GamePlayMusic = 4,
    LevelComplete = 5,
    LevelFailed = 6,
    ButtonPressed = 7,
    CountDown = 8,
    carthrowsound = 9,
    KroshSound = 10,
    VirtualItemPurchased = 11,
    CurrencyItemPurchase = 12,
};

/// The one place that makes sound: a music channel and two effect channels, the clip of
/// every cue and the two music loops. Lives on an object that survives scene loads; a later
/// copy removes itself at once. Callers ask `GameManager::IsSFXControllerAvailable` first.
class Orvex_SoundController final : public platform::Component {
public:
    /// The live controller, or null.
    [[nodiscard]] static Orvex_SoundController* Instance() noexcept { return s_instance.get(); }

    void Awake() override;

    void PlayMusicLoop(SoundType soundtype);
    void PauseMusicLoop();
    void UnpauseMusicLoop();
    void StopMusicLoop();
    void PlaySingleSFX(SoundType audioType);
    void ExtraSingleSFX(SoundType audioType);
    void TurnOffSound();
    void TurnOnSound();

    // Scene data (set by the scene builder).
    platform::Ref<platform::AudioSource> bgAudioSource;
    platform::Ref<platform::AudioSource> sfxAudioSource;
    platform::Ref<platform::AudioSource> ExtraAudioSource;
    platform::ClipRef GamePlayClip;
    platform::ClipRef MainMenuClip;
    platform::ClipRef GameSplash;
    platform::ClipRef LevelComplete;
    platform::ClipRef LevelFailed;
    platform::ClipRef PlayerTurn;
    platform::ClipRef errorSound;
    platform::ClipRef ButtonPress;
    platform::ClipRef CountDown;
    platform::ClipRef cardThrowSound;
    platform::ClipRef KroshSound;
    platform::ClipRef CurrencyItemPurchase;
    platform::ClipRef VirtualItemPurchase;
    float MainMenuVolume = 0.4f;
    float GamePlayVolume = 0.4f;

private:
    static inline platform::Ref<Orvex_SoundController> s_instance;
};
