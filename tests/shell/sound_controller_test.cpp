/*
 * Exercises the sound controller's three channels, one for looping music and two for effects,
 * through a world that is stepped by hand. Tests call the controller and then read the channel
 * itself: clip key, play count, position and volume. The play count tells a loop that ran on from
 * one that was started again, which the playing flag alone cannot show. The last tests cover the
 * controller's lifetime: it outlives scene loads, stays the only one, and its presence is what
 * GameManager reports as availability.
 */
#include "platform/services/audio.hpp"
#include "platform/headless/harness.hpp"
#include "platform/core/world.hpp"
#include "scenes/services.hpp"
#include "state/game_manager.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

/// A world that opens a scene holding only the services, as every game scene does first.
class SoundFixture : public testsupport::FreshTest {
protected:
    SoundFixture() : FreshTest("shell") {}
    // Both scenes add the services, and B also holds a marker object by which a test can tell that
    // it opened. The closing assertion is fatal, so no test body runs with a null controller.
    void SetUp() override {
        World::RegisterScene("SoundTest_A", [](World& w) { scenes::AddServices(w); });
        World::RegisterScene("SoundTest_B", [](World& w) {
            scenes::AddServices(w);
            w.Create("SceneB");
        });
        world.LoadSceneNow("SoundTest_A");
        harness.Step();
        sound = Orvex_SoundController::Instance();
        ASSERT_NE(sound, nullptr);
    }

    AudioSource& Music() const { return *sound->bgAudioSource; }
    AudioSource& Sfx() const { return *sound->sfxAudioSource; }
    AudioSource& Extra() const { return *sound->ExtraAudioSource; }
    static std::string Key(const AudioSource& source) { return source.clip ? source.clip->key : std::string("<none>"); }

    World world;
    Harness harness{world};
    // Not owned: the controller belongs to its game object in the world. The channel accessors
    // above go through this pointer, so they are usable once SetUp has set it.
    Orvex_SoundController* sound = nullptr;
};

// Leaves out the menu and gameplay music. The raw numbers -1 and 13 stand beside the named cues so
// that values cast into the enum are covered as well.
constexpr SoundType kNonMusicCues[] = {
    SoundType::GameSplash,    SoundType::PlayerTurn,    SoundType::errorSound,         SoundType::LevelComplete,
    SoundType::LevelFailed,   SoundType::ButtonPressed, SoundType::CountDown,          SoundType::carthrowsound,
    SoundType::KroshSound,    SoundType::VirtualItemPurchased, SoundType::CurrencyItemPurchase,
    static_cast<SoundType>(-1), static_cast<SoundType>(13)};

}  // namespace

// Only the music channel loops; an effect ends by itself. Having the services does not start any
// music, and the controller's object is marked to survive scene loads.
TEST_F(SoundFixture, ServicesGiveTheControllerItsChannelsAndClips) {
    EXPECT_TRUE(GameManager::Instance()->IsSFXControllerAvailable());
    EXPECT_TRUE(Music().loop);
    EXPECT_FALSE(Sfx().loop);
    EXPECT_FALSE(Extra().loop);
    EXPECT_FALSE(Music().isPlaying());
    EXPECT_TRUE(sound->gameObject().SurvivesLoads());
    EXPECT_GT(sound->MainMenuClip->length, 0.0f);
    EXPECT_GT(sound->GamePlayClip->length, 0.0f);
}

// After half a second the position is past 0.4. Asking for the running loop again must neither
// count as a second play nor move the position back.
TEST_F(SoundFixture, MenuLoopAskedForAgainPlaysOnFromWhereItWas) {
    sound->PlayMusicLoop(SoundType::MenuMusic);
    harness.RunFor(0.5);
    const float position = Music().time();
    ASSERT_GT(position, 0.4f);
    sound->PlayMusicLoop(SoundType::MenuMusic);
    harness.Step();
    EXPECT_EQ(Music().PlayCount(), 1);
    EXPECT_GT(Music().time(), position);
    EXPECT_EQ(Key(Music()), "menu_loop");
    EXPECT_FLOAT_EQ(Music().volume(), sound->MainMenuVolume);
}

// A request for the gameplay loop is ignored while the menu loop is running; the music has to be
// paused or stopped before another loop can take the channel.
TEST_F(SoundFixture, GameplayLoopNeverReplacesARunningMenuLoop) {
    sound->PlayMusicLoop(SoundType::MenuMusic);
    harness.RunFor(0.3);
    sound->PlayMusicLoop(SoundType::GamePlayMusic);
    EXPECT_EQ(Key(Music()), "menu_loop");
    EXPECT_EQ(Music().PlayCount(), 1);
    EXPECT_TRUE(Music().isPlaying());
}

TEST_F(SoundFixture, GameplayLoopStartsOnAStoppedChannelAtItsVolume) {
    // A volume set before the call is used at the start of the loop, so the 0.25 must show up on
    // the channel.
    sound->GamePlayVolume = 0.25f;
    sound->PlayMusicLoop(SoundType::GamePlayMusic);
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_EQ(Key(Music()), "table_loop");
    EXPECT_FLOAT_EQ(Music().volume(), 0.25f);
}

// No cue in the list may leave a trace: the channel stays silent, holds no clip and has counted no
// play, even after all of them in a row.
TEST_F(SoundFixture, NonMusicCueOnAStoppedMusicChannelStartsNothing) {
    for (SoundType cue : kNonMusicCues) {
        sound->PlayMusicLoop(cue);
        EXPECT_FALSE(Music().isPlaying()) << static_cast<int>(cue);
        EXPECT_EQ(Music().PlayCount(), 0) << static_cast<int>(cue);
        EXPECT_EQ(Key(Music()), "<none>") << static_cast<int>(cue);
    }
}

TEST_F(SoundFixture, EffectChannelPlaysTheClipOfEachCue) {
    struct Case {
        SoundType cue;
        const char* clip;
    };
    const Case cases[] = {
        {SoundType::GameSplash, "splash_jingle"},     {SoundType::PlayerTurn, "turn_chime"},
        {SoundType::errorSound, "error_buzz"},        {SoundType::LevelComplete, "win"},
        {SoundType::LevelFailed, "lose"},             {SoundType::ButtonPressed, "button_click"},
        {SoundType::CountDown, "countdown_tick"},     {SoundType::carthrowsound, "card_slap"},
        {SoundType::KroshSound, "krosh_sting"},       {SoundType::VirtualItemPurchased, "coin"},
        {SoundType::CurrencyItemPurchase, "coins_purchase"},
    };
    for (const Case& c : cases) {
        // Taken before the call, so each cue must add exactly one play even though an earlier clip
        // may still be sounding. A new effect replaces the old one on this channel.
        const int plays = Sfx().PlayCount();
        sound->PlaySingleSFX(c.cue);
        EXPECT_EQ(Key(Sfx()), c.clip) << static_cast<int>(c.cue);
        EXPECT_EQ(Sfx().PlayCount(), plays + 1);
        EXPECT_TRUE(Sfx().isPlaying());
    }
    // The effects stayed on their own channel: the second one was never used and no music began.
    EXPECT_EQ(Extra().PlayCount(), 0);
    EXPECT_FALSE(Music().isPlaying());
}

// A cue that has no clip here leaves the previous clip in place and plays it again, so the channel
// is not silent for unknown cues.
TEST_F(SoundFixture, EffectChannelReplaysItsLastCueForCuesWithoutAClip) {
    for (SoundType cue : {SoundType::MenuMusic, SoundType::GamePlayMusic, static_cast<SoundType>(42)}) {
        sound->PlaySingleSFX(SoundType::KroshSound);
        // Moves the position away from zero, so that the check for zero below proves a restart.
        harness.RunFor(0.1);
        const int plays = Sfx().PlayCount();
        sound->PlaySingleSFX(cue);
        EXPECT_EQ(Key(Sfx()), "krosh_sting") << static_cast<int>(cue);
        EXPECT_EQ(Sfx().PlayCount(), plays + 1);
        EXPECT_TRUE(Sfx().isPlaying());
        EXPECT_FLOAT_EQ(Sfx().time(), 0.0f);  // from the start again
    }
    EXPECT_FALSE(Music().isPlaying());
}

// With no earlier clip there is nothing to replay. ButtonPressed has a clip on the first effect
// channel but not on the second, so it counts as unknown there.
TEST_F(SoundFixture, ReplayOnAnEffectChannelThatNeverHeldAClipSoundsNothing) {
    sound->PlaySingleSFX(SoundType::MenuMusic);
    sound->ExtraSingleSFX(SoundType::ButtonPressed);
    EXPECT_FALSE(Sfx().isPlaying());
    EXPECT_FALSE(Extra().isPlaying());
    EXPECT_EQ(Key(Sfx()), "<none>");
    EXPECT_EQ(Key(Extra()), "<none>");
}

TEST_F(SoundFixture, SecondEffectChannelKnowsOnlyTheGameFlowCues) {
    struct Case {
        SoundType cue;
        const char* clip;
    };
    // The order matters: KroshSound comes last, so its clip is what the second channel holds when
    // the unknown cues below replay it.
    const Case own[] = {{SoundType::PlayerTurn, "turn_chime"},
                        {SoundType::LevelComplete, "win"},
                        {SoundType::LevelFailed, "lose"},
                        {SoundType::KroshSound, "krosh_sting"}};
    for (const Case& c : own) {
        sound->ExtraSingleSFX(c.cue);
        EXPECT_EQ(Key(Extra()), c.clip) << static_cast<int>(c.cue);
        EXPECT_TRUE(Extra().isPlaying());
    }
    const SoundType others[] = {SoundType::GameSplash,    SoundType::errorSound,  SoundType::MenuMusic,
                                SoundType::GamePlayMusic, SoundType::ButtonPressed, SoundType::CountDown,
                                SoundType::carthrowsound, SoundType::VirtualItemPurchased,
                                SoundType::CurrencyItemPurchase, static_cast<SoundType>(99)};
    for (SoundType cue : others) {
        // A replay counts as a play, so each unknown cue still adds one although the clip stays
        // the same.
        const int plays = Extra().PlayCount();
        sound->ExtraSingleSFX(cue);
        EXPECT_EQ(Key(Extra()), "krosh_sting") << static_cast<int>(cue);
        EXPECT_EQ(Extra().PlayCount(), plays + 1);
    }
    EXPECT_EQ(Sfx().PlayCount(), 0);
}

// The two effects start without a step between them, and each channel keeps its own clip. On a
// single channel the second would have replaced the first.
TEST_F(SoundFixture, EffectChannelsDoNotCutEachOtherOff) {
    sound->ExtraSingleSFX(SoundType::KroshSound);
    sound->PlaySingleSFX(SoundType::carthrowsound);
    EXPECT_TRUE(Extra().isPlaying());
    EXPECT_EQ(Key(Extra()), "krosh_sting");
    EXPECT_EQ(Key(Sfx()), "card_slap");
}

TEST_F(SoundFixture, TurnOnSoundUsesFixedVolumesWhateverTheLoopVolumes) {
    sound->MainMenuVolume = 0.9f;
    sound->GamePlayVolume = 0.1f;
    sound->PlayMusicLoop(SoundType::MenuMusic);
    sound->TurnOffSound();
    EXPECT_FLOAT_EQ(Music().volume(), 0.0f);
    EXPECT_FLOAT_EQ(Sfx().volume(), 0.0f);
    EXPECT_FLOAT_EQ(Extra().volume(), 0.0f);
    EXPECT_TRUE(Music().isPlaying());  // silenced, not stopped
    sound->TurnOnSound();
    EXPECT_FLOAT_EQ(Music().volume(), 0.4f);
    EXPECT_FLOAT_EQ(Sfx().volume(), 1.0f);
    EXPECT_FLOAT_EQ(Extra().volume(), 1.0f);
}

// A paused channel does not count as playing, so PlayMusicLoop starts it afresh: second play,
// position zero. The start also sets the volume to 0.6, which undoes the zero left by TurnOffSound
// and is not the fixed 0.4 of TurnOnSound.
TEST_F(SoundFixture, PausedLoopRestartsFromTheBeginningAtItsConfiguredVolume) {
    sound->MainMenuVolume = 0.6f;
    sound->PlayMusicLoop(SoundType::MenuMusic);
    harness.RunFor(0.5);
    sound->TurnOffSound();
    sound->PauseMusicLoop();
    EXPECT_TRUE(Music().isPaused());
    sound->PlayMusicLoop(SoundType::MenuMusic);
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_EQ(Music().PlayCount(), 2);
    EXPECT_FLOAT_EQ(Music().time(), 0.0f);
    EXPECT_FLOAT_EQ(Music().volume(), 0.6f);
}

// Pausing is enough to free the channel. Compare the running menu loop, which the same request
// leaves untouched.
TEST_F(SoundFixture, PausedMenuLoopCanGiveWayToTheGameplayLoop) {
    sound->PlayMusicLoop(SoundType::MenuMusic);
    sound->PauseMusicLoop();
    sound->PlayMusicLoop(SoundType::GamePlayMusic);
    EXPECT_EQ(Key(Music()), "table_loop");
    EXPECT_FLOAT_EQ(Music().volume(), sound->GamePlayVolume);
}

// Half a second passes while paused and the position must not move. Unpausing goes on from there
// without a new play, whereas PlayMusicLoop on a paused channel would begin again at zero.
TEST_F(SoundFixture, UnpauseResumesWherePaused) {
    sound->PlayMusicLoop(SoundType::MenuMusic);
    harness.RunFor(0.5);
    sound->PauseMusicLoop();
    const float at = Music().time();
    harness.RunFor(0.5);
    EXPECT_FLOAT_EQ(Music().time(), at);
    sound->UnpauseMusicLoop();
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_EQ(Music().PlayCount(), 1);
    harness.Step();
    EXPECT_GT(Music().time(), at);
}

// Stopped is a state of its own: neither playing nor paused.
TEST_F(SoundFixture, StopMusicLoopStopsTheChannel) {
    sound->PlayMusicLoop(SoundType::MenuMusic);
    sound->StopMusicLoop();
    EXPECT_FALSE(Music().isPlaying());
    EXPECT_FALSE(Music().isPaused());
}

TEST_F(SoundFixture, SecondControllerVanishesAtOnceAndTheFirstPlaysOn) {
    sound->PlayMusicLoop(SoundType::MenuMusic);
    harness.RunFor(0.5);
    const float position = Music().time();
    // Scene B adds the services again while the first controller is still alive. The counts are
    // taken before any step, so the newcomer and its channels must be gone by the time the load
    // returns.
    world.LoadSceneNow("SoundTest_B");
    ASSERT_NE(world.Find("SceneB"), nullptr);
    EXPECT_EQ(world.FindObjectsOfType<Orvex_SoundController>(true).size(), 1u);
    // Three sources are one controller's music and two effect channels; six would mean that the
    // second set was left behind.
    EXPECT_EQ(world.FindObjectsOfType<AudioSource>(true).size(), 3u);
    EXPECT_EQ(Orvex_SoundController::Instance(), sound);
    EXPECT_TRUE(Music().isPlaying());
    EXPECT_EQ(Music().PlayCount(), 1);
    harness.Step();
    EXPECT_GT(Music().time(), position);
}

// Two loads in a row, each bringing services of its own, must leave the same controller in charge
// and still reported as available.
TEST_F(SoundFixture, ControllerSurvivesSceneLoads) {
    world.LoadSceneNow("SoundTest_B");
    world.LoadSceneNow("SoundTest_A");
    EXPECT_EQ(Orvex_SoundController::Instance(), sound);
    EXPECT_TRUE(GameManager::Instance()->IsSFXControllerAvailable());
}

using SoundAvailability = testsupport::FreshTest;

// Uses a bare world without scenes or services, so no controller exists at first. Availability
// follows the component without a frame being run: it is there as soon as the component is added,
// and both the flag and the instance pointer are cleared as soon as its object is destroyed.
TEST_F(SoundAvailability, NoControllerMeansNotAvailable) {
    World world;
    EXPECT_FALSE(GameManager::Instance()->IsSFXControllerAvailable());
    GameObject* holder = world.Create("Holder");
    holder->AddComponent<Orvex_SoundController>();
    EXPECT_TRUE(GameManager::Instance()->IsSFXControllerAvailable());
    world.DestroyImmediate(holder);
    EXPECT_FALSE(GameManager::Instance()->IsSFXControllerAvailable());
    EXPECT_EQ(Orvex_SoundController::Instance(), nullptr);
}
