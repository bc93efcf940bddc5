/*
 * Drives the mixer audio device by source id and reads the result back from SDL_mixer itself:
 * ChannelOf turns an id into a channel, and the Mix_ calls report that channel's volume, playing
 * and paused state. One reference to the SDL libraries spans the suite, while each test opens its
 * own device and loads a clip into it. A failed assertion in SetUp skips the test body, so tests
 * use both unchecked.
 */
#include "platform/services/audio.hpp"
#include "platform/services/file_reader.hpp"
#include "platform/services/resources.hpp"
#include "platform/sdl/mixer_audio_device.hpp"
#include "platform/sdl/sdl_libraries.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

namespace {

using namespace platform;

/// The mixer on SDL's dummy sound driver.
class SdlAudioTest : public ::testing::Test {
protected:
    // SDL stays up for the whole suite: SDL_mixer stores the tick of a pause as its paused
    // flag, so a pause in the very first millisecond after SDL starts is lost.
    static void SetUpTestSuite() {
        s_libraries = new auto(sdl::SdlLibraries::Acquire(nullptr));
        while (SDL_GetTicks() == 0) {
        }
    }
    static void TearDownTestSuite() {
        delete s_libraries;
        s_libraries = nullptr;
    }
    // A raw pointer, so the reference is dropped in TearDownTestSuite and not during static
    // destruction after main.
    static std::shared_ptr<sdl::SdlLibraries>* s_libraries;

    void SetUp() override {
        std::string error;
        device = sdl::MixerAudioDevice::Open(&error);
        ASSERT_NE(device, nullptr) << error;
        clip = device->LoadClip(Resources::AssetPath("sounds/coin.wav"));
        ASSERT_GE(clip, 0);
    }
    std::unique_ptr<sdl::MixerAudioDevice> device;
    int clip = -1;
};
std::shared_ptr<sdl::SdlLibraries>* SdlAudioTest::s_libraries = nullptr;

TEST_F(SdlAudioTest, MissingFileGivesNoClip) { EXPECT_EQ(device->LoadClip("/nonexistent/sound.wav"), -1); }

// The game's sounds are 16-bit mono: the mixer keeps their samples as they are, not converted
// to a larger rate or to stereo.
TEST_F(SdlAudioTest, ClipsAreHeldAtTheirOwnRate) {
    const std::size_t before = device->HeldBytes();
    for (const char* name : {"table_loop", "card_deal", "win"}) {
        const std::string path = Resources::AssetPath(std::string("sounds/") + name + ".wav");
        const float seconds = Audio::WavLength(FileReader::Read(path, FileKind::Sound).contents);
        ASSERT_GT(seconds, 0.0f) << name;
        // Taken just before the load, so the difference is this clip alone.
        const std::size_t held = device->HeldBytes();
        ASSERT_GE(device->LoadClip(path), 0) << name;
        // Two bytes make one 16-bit mono sample: one second at 22050 Hz is 44100 bytes, and
        // conversion to 44100 Hz stereo would hold four times that.
        const auto samples = static_cast<double>(device->HeldBytes() - held) / 2.0;
        EXPECT_NEAR(samples / 22050.0, seconds, 0.01) << name;
    }
    EXPECT_GT(device->HeldBytes(), before);
}

TEST_F(SdlAudioTest, SourcesPlayOnTheirOwnChannels) {
    device->Play(1000, clip, 0.5f, true);
    device->Play(1001, clip, 1.0f, true);
    const int a = device->ChannelOf(1000);
    const int b = device->ChannelOf(1001);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    // A volume of -1 only queries. MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 0.25 below gives 32.
    EXPECT_EQ(Mix_Volume(a, -1), MIX_MAX_VOLUME / 2);
    device->SetVolume(1001, 0.25f);
    EXPECT_EQ(Mix_Volume(b, -1), MIX_MAX_VOLUME / 4);
    device->Stop(1000);
    EXPECT_EQ(Mix_Playing(a), 0);
    EXPECT_EQ(Mix_Playing(b), 1);
}

TEST_F(SdlAudioTest, ReusedChannelIsNotStoppedByItsFormerSource) {
    device->Play(2000, clip, 1.0f, true);
    const int channel = device->ChannelOf(2000);
    device->Stop(2000);
    device->Play(2001, clip, 1.0f, true);
    // The rest proves something only if the new source got the same channel, hence an assertion
    // that ends the test.
    ASSERT_EQ(device->ChannelOf(2001), channel);
    EXPECT_EQ(device->ChannelOf(2000), -1);
    device->Stop(2000);
    device->Pause(2000);
    // Mix_Playing also counts paused channels, so it shows only that Stop did nothing; the stray
    // Pause needs the Mix_Paused check.
    EXPECT_EQ(Mix_Playing(channel), 1);
    EXPECT_EQ(Mix_Paused(channel), 0);
}

TEST_F(SdlAudioTest, ResumingAllKeepsSourcesPausedOnTheirOwn) {
    device->Play(3000, clip, 1.0f, true);
    device->Play(3001, clip, 1.0f, true);
    // Paused singly before the global pause, so PauseAll(false) must tell the two kinds apart.
    device->Pause(3000);
    device->PauseAll(true);
    EXPECT_EQ(Mix_Paused(device->ChannelOf(3001)), 1);
    device->Play(3002, clip, 1.0f, true);
    EXPECT_EQ(Mix_Paused(device->ChannelOf(3002)), 1) << "a sound started while all are paused waits too";
    device->PauseAll(false);
    EXPECT_EQ(Mix_Paused(device->ChannelOf(3000)), 1);
    EXPECT_EQ(Mix_Paused(device->ChannelOf(3001)), 0);
    EXPECT_EQ(Mix_Paused(device->ChannelOf(3002)), 0);
    device->Resume(3000);
    EXPECT_EQ(Mix_Paused(device->ChannelOf(3000)), 0);
}

TEST_F(SdlAudioTest, ChannelsGrowWhenAllAreBusy) {
    for (int source = 4000; source < 4040; ++source) {
        device->Play(source, clip, 1.0f, true);
    }
    // An argument of -1 returns the channel count without changing it.
    EXPECT_GE(Mix_AllocateChannels(-1), 40);
    // For -1 this counts the playing channels: 40 means no earlier sound was cut off for a later
    // one.
    EXPECT_EQ(Mix_Playing(-1), 40);
}

}  // namespace
