#include "platform/services/audio.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/file_reader.hpp"
#include "platform/services/log.hpp"
#include "platform/services/resources.hpp"
#include "platform/core/world.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace platform;

namespace {

/// Records what the engine asks of a sound device.
class RecordingDevice final : public AudioDevice {
public:
    std::vector<std::string> loads;
    std::vector<int> plays;
    int LoadClip(const std::string& path) override {
        loads.push_back(path);
        return static_cast<int>(loads.size()) + 100;
    }
    void Play(int, int clip, float, bool) override { plays.push_back(clip); }
    void Pause(int) override {}
    void Resume(int) override {}
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    void PauseAll(bool) override {}
};

TEST(Audio, ClipsMadeBeforeTheDeviceOpensStillPlayOnIt) {
    // Scenes are built before the window opens its sound device.
    World world;
    Harness h(world);
    auto* source = world.Create("music")->AddComponent<AudioSource>();
    source->clip = Audio::Clip("menu_loop");
    ASSERT_GT(source->clip->length, 5.0f);

    RecordingDevice device;
    Audio::SetDevice(&device);
    source->Play();
    source->Stop();
    source->Play();
    EXPECT_EQ(device.loads.size(), 1u) << "the samples are loaded once, on the first play";
    EXPECT_EQ(device.plays, (std::vector<int>{101, 101}));

    RecordingDevice next;  // a new device loads the clip again for itself
    Audio::SetDevice(&next);
    source->Play();
    EXPECT_EQ(next.loads.size(), 1u);
    Audio::SetDevice(nullptr);
}

TEST(Audio, ALoopStartedBeforeTheDeviceOpensSoundsOnceItOpens) {
    // The window opens its sound device after the first frame; the menu music is already on.
    World world;
    Harness h(world);
    auto* music = world.Create("music")->AddComponent<AudioSource>();
    music->clip = Audio::Clip("menu_loop");
    music->loop = true;
    h.Step();
    music->Play();
    RecordingDevice device;
    Audio::SetDevice(&device);
    h.Step();
    EXPECT_EQ(device.plays.size(), 1u);
    h.Step(3);
    EXPECT_EQ(device.plays.size(), 1u) << "started once, not every frame";
    Audio::SetDevice(nullptr);
}

TEST(Audio, LengthComesFromTheHeaderAndIsBoundedByTheFile) {
    // A 1-second mono 16-bit clip at 8 kHz whose data chunk claims more than the file holds.
    std::string wav = "RIFF____WAVEfmt ";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        wav.push_back(static_cast<char>(v & 0xFF));
        wav.push_back(static_cast<char>(v >> 8));
    };
    u32(16); u16(1); u16(1); u32(8000); u32(16000); u16(2); u16(16);
    wav += "data";
    u32(0x7FFFFFFF);
    const std::size_t header = wav.size();
    EXPECT_FLOAT_EQ(Audio::WavLength(wav, header + 16000), 1.0f);
    EXPECT_FLOAT_EQ(Audio::WavLength(wav, header + 8000), 0.5f);
    EXPECT_EQ(Audio::WavLength("not a wav"), 0.0f);
    EXPECT_EQ(Audio::Clip("no_such_clip")->length, 0.0f);
}

// A clip's length comes from the first chunks of its file alone: the same as from the whole file.
TEST(Audio, ClipLengthFromTheFileHeaderIsTheWholeFilesLength) {
    for (const auto& entry : std::filesystem::directory_iterator(Resources::AssetPath("sounds"))) {
        if (entry.path().extension() != ".wav") {
            continue;
        }
        const FileRead whole = FileReader::Read(entry.path().string(), FileKind::Sound);
        ASSERT_TRUE(whole.Ok());
        const float length = Audio::WavLength(whole.contents, whole.contents.size());
        EXPECT_GT(length, 0.0f) << entry.path();
        EXPECT_FLOAT_EQ(Audio::Clip(entry.path().stem().string())->length, length) << entry.path();
    }
}

TEST(Audio, OggLengthIsTheLastWholePagesSamplesOverTheRate) {
    // Pages of one segment each: the identification header at 22050 Hz, a page on which no
    // packet ends (granule all ones), then one ending at 44100 samples (2 s).
    auto page = [](std::uint64_t granule, const std::string& body) {
        std::string p = "OggS";
        p.push_back('\0');
        p.push_back('\0');
        for (int i = 0; i < 8; ++i) p.push_back(static_cast<char>((granule >> (8 * i)) & 0xFF));
        p.append(12, '\0');  // serial, sequence, checksum (not read)
        p.push_back('\1');
        p.push_back(static_cast<char>(body.size()));
        return p + body;
    };
    std::string id = "\x01vorbis";
    id.append(4, '\0');
    id.push_back('\1');
    id += std::string("\x22\x56\0\0", 4);  // 22050
    id.append(8, '\0');
    const std::string ogg = page(0, id) + page(~std::uint64_t{0}, "audio") + page(44100, "the end");
    EXPECT_FLOAT_EQ(Audio::OggLength(ogg), 2.0f);
    EXPECT_FLOAT_EQ(Audio::OggLength(ogg.substr(0, ogg.size() - 2)), 0.0f) << "the last page cut short";
    EXPECT_EQ(Audio::OggLength(page(0, "\x01vorbi")), 0.0f);
    EXPECT_EQ(Audio::OggLength("OggS but nothing more"), 0.0f);
    EXPECT_EQ(Audio::OggLength(std::string(64, '\0')), 0.0f);
}

// A FIFO in place of a sound blocked the game in open; a folder threw. Either is a silent clip
// and one warning.
TEST(Audio, SoundThatIsNoRegularFileIsSilentWithOneWarning) {
    const testsupport::ScratchFolder scratch("sound");
    const std::filesystem::path& dir = scratch.path();
    ASSERT_EQ(::mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.wav");
    const auto sounds = std::filesystem::weakly_canonical(Resources::AssetPath("sounds"));
    for (const char* name : {"fifo", "folder"}) {
        const std::string key = (std::filesystem::relative(dir, sounds) / name).generic_string();
        LogCapture log;
        EXPECT_EQ(Audio::Clip(key)->length, 0.0f) << name;
        EXPECT_EQ(log.Lines().size(), 1u) << name;
    }
}

}  // namespace
