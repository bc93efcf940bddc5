/*
 * Works out how long sounds last from their file headers, caches clips by key, and runs the play
 * state of sources on frame time. A source keeps its state, position and volume even with no
 * device, so code waiting for a sound to end behaves the same in silence. Device handles are made
 * lazily and tied to a generation number that grows at each device change, which is how clips and
 * playing sources notice that they must be loaded or started again.
 */
#include "platform/services/audio.hpp"

#include "platform/services/file_reader.hpp"
#include "platform/services/log.hpp"
#include "platform/services/resources.hpp"
#include "platform/core/world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace platform {
namespace {

AudioDevice* g_device = nullptr;
// Clips and sources also start at generation 0, but setting a device raises this to at least 1, so
// a fresh clip is never taken for one already loaded.
std::uint64_t g_deviceGeneration = 0;  // bumped whenever the device changes
bool g_paused = false;

std::unordered_map<std::string, ClipRef>& Clips() {
    static std::unordered_map<std::string, ClipRef> clips;
    return clips;
}

// Little-endian: the bytes 44 AC 00 00 (hex) give 44100. The casts through unsigned char keep
// bytes above 7F from being sign-extended over the others. The caller must have checked that four
// bytes exist at `at`.
std::uint32_t ReadU32(std::string_view b, std::size_t at) noexcept {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t ReadU16(std::string_view b, std::size_t at) noexcept {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint64_t ReadU64(std::string_view b, std::size_t at) noexcept {
    return static_cast<std::uint64_t>(ReadU32(b, at)) | static_cast<std::uint64_t>(ReadU32(b, at + 4)) << 32;
}

#ifndef DORRIK_SOUND_FILE_TYPE
#define DORRIK_SOUND_FILE_TYPE "wav"
#endif
constexpr const char* kSoundFileType = DORRIK_SOUND_FILE_TYPE;

}  // namespace

float Audio::OggLength(std::string_view b) noexcept {
    // An Ogg page: "OggS", version, flags, granule position (8 bytes, little end) at 6, the
    // segment count at 26 and the segment table after it. The first packet of a Vorbis stream
    // is its identification header: 0x01 "vorbis", version (4), channels (1), rate (4).
    constexpr std::size_t kPageHeader = 27;
    if (b.size() < kPageHeader || b.substr(0, 4) != "OggS") {
        return 0.0f;
    }
    // The packet data starts after the segment table: with one segment at byte 28, which puts the
    // sample rate at byte 40. The 16 bytes required below reach just to the end of that rate.
    const std::size_t firstPacket = kPageHeader + static_cast<unsigned char>(b[26]);
    if (b.size() < firstPacket + 16 || b.substr(firstPacket, 7) != "\x01vorbis") {
        return 0.0f;
    }
    const std::uint32_t rate = ReadU32(b, firstPacket + 12);
    if (rate == 0) {
        return 0.0f;
    }
    // The pages in turn: the last granule position given counts the samples of the stream.
    std::uint64_t samples = 0;
    bool found = false;
    for (std::size_t at = 0; at + kPageHeader <= b.size() && b.substr(at, 4) == "OggS";) {
        const std::size_t segments = static_cast<unsigned char>(b[at + 26]);
        if (at + kPageHeader + segments > b.size()) {
            break;
        }
        std::size_t body = 0;
        // The segment sizes add up to the page's body: 255, 255 and 10 make 520 bytes, so the next
        // page starts 27 + 3 + 520 = 550 bytes after this one.
        for (std::size_t i = 0; i < segments; ++i) {
            body += static_cast<unsigned char>(b[at + kPageHeader + i]);
        }
        const std::size_t end = at + kPageHeader + segments + body;
        if (end > b.size()) {
            break;  // a page cut short: the samples up to the page before it
        }
        // All ones: no packet ends on this page.
        if (const std::uint64_t granule = ReadU64(b, at + 6); granule != ~std::uint64_t{0}) {
            samples = granule;
            found = true;
        }
        at = end;
    }
    // Divided as doubles, since a float cannot hold every sample count above about 16.7 million.
    // 88200 samples at 44100 give 2 seconds.
    return found ? static_cast<float>(static_cast<double>(samples) / rate) : 0.0f;
}

float Audio::WavLength(std::string_view b, std::size_t fileSize) noexcept {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        return 0.0f;
    }
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::uint16_t bits = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const std::uint32_t size = ReadU32(b, at + 4);
        // Offsets count from the chunk's start: 8 bytes of id and size, then a 2-byte format tag,
        // so the channels are at 10. This chunk must come before "data", or the rate is still 0
        // there and the length is 0.
        if (id == "fmt " && at + 8 + 16 <= b.size()) {
            channels = ReadU16(b, at + 10);
            rate = ReadU32(b, at + 12);
            bits = ReadU16(b, at + 22);
        } else if (id == "data") {
            const std::uint32_t frameBytes = static_cast<std::uint32_t>(channels) * bits / 8;
            if (rate == 0 || frameBytes == 0) {
                return 0.0f;
            }
            const std::size_t total = std::max(fileSize, b.size());
            // A header may claim more data than the file holds, so the smaller number counts. In a
            // file of 88244 bytes with this chunk at 36, a claim of 176400 is cut to 88200; at 4
            // bytes a frame and 44100 a second that is 0.5 seconds. The subtraction cannot wrap,
            // as the loop checked that `at + 8` is within the bytes.
            const std::size_t available = std::min<std::size_t>(size, total - at - 8);
            return static_cast<float>(static_cast<double>(available / frameBytes) / rate);
        }
        // Chunks are padded to an even size, and the pad byte is not counted in `size`: a chunk of
        // 5 bytes moves on by 14.
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    return 0.0f;
}

// A clip whose file is missing or unreadable is cached as well, with length 0, so later calls for
// that key neither touch the disk nor log again.
ClipRef Audio::Clip(std::string_view key) {
    auto& clips = Clips();
    if (const auto it = clips.find(std::string(key)); it != clips.end()) {
        return it->second;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->key = std::string(key);
    clip->path = Resources::AssetPath("sounds/" + std::string(key) + "." + kSoundFileType);
    // The samples themselves are decoded by the device at the first play. A WAV file's length
    // is in its first chunks: only they are read (an Ogg stream's is in its last page).
    constexpr std::size_t kHeadBytes = 4096;
    const std::string what = "sound '" + clip->key + "'";
    FileRead read = FileReader::ReadHead(clip->path, FileKind::Sound, kHeadBytes);
    if (read.Ok()) {
        clip->length = read.contents.starts_with("OggS") ? 0.0f : WavLength(read.contents, read.fileSize);
        // A WAV also gets here when other chunks push its "data" chunk beyond the head that was
        // read.
        if (clip->length <= 0.0f && read.fileSize > read.contents.size()) {
            read = FileReader::ReadLogged(clip->path, FileKind::Sound, what);
            clip->length = !read.Ok() ? 0.0f
                           : read.contents.starts_with("OggS") ? OggLength(read.contents)
                                                               : WavLength(read.contents, read.contents.size());
        }
    } else if (read.error != ReadError::Missing) {
        Log::Warning(what + ": cannot read " + clip->path + ": " + read.Describe());
    }
    clips.emplace(clip->key, clip);
    return clip;
}

int Audio::DeviceHandle(const AudioClip& clip) {
    if (g_device == nullptr || clip.length <= 0.0f) {
        return -1;
    }
    // A failed load is remembered like a good one, so a bad file is tried once for each device and
    // not at each play.
    if (clip.deviceGeneration != g_deviceGeneration) {
        clip.deviceId = g_device->LoadClip(clip.path);
        clip.deviceGeneration = g_deviceGeneration;
    }
    return clip.deviceId;
}

void Audio::SetDevice(AudioDevice* device) noexcept {
    g_device = device;
    ++g_deviceGeneration;  // handles of the old device are never used again
}
AudioDevice* Audio::Device() noexcept { return g_device; }

// The flag is kept even without a device, because it also stops the sources' own clocks in
// `Update`.
void Audio::SetPaused(bool paused) {
    g_paused = paused;
    if (g_device != nullptr) {
        g_device->PauseAll(paused);
    }
}
bool Audio::Paused() noexcept { return g_paused; }

// Numbers are never reused, so a device cannot confuse a new source with a destroyed one. The
// counter has no lock: sources must be made on one thread.
int AudioSource::NextSourceId() noexcept {
    static int next = 0;
    return next++;
}

void AudioSource::Play() {
    m_state = State::Playing;
    m_position = 0.0f;
    ++m_plays;
    // Marks this device as told, so that the next `Update` does not start the sound a second time.
    m_deviceGeneration = g_deviceGeneration;
    if (g_device != nullptr) {
        if (const int handle = clip ? Audio::DeviceHandle(*clip) : -1; handle >= 0) {
            g_device->Play(m_sourceId, handle, m_volume, loop);
        } else {
            // Without a playable clip, whatever this source was sounding before must still be
            // silenced.
            g_device->Stop(m_sourceId);
        }
    }
    // Nothing would ever end a sound without a length, so a one-shot stops at once and code
    // waiting on `isPlaying` goes on. A looping source counts as playing until it is paused or
    // stopped.
    if (!clip || clip->length <= 0.0f) {
        m_state = loop ? State::Playing : State::Stopped;
    }
}

void AudioSource::Pause() {
    if (m_state != State::Playing) {
        return;
    }
    m_state = State::Paused;
    if (g_device != nullptr) {
        g_device->Pause(m_sourceId);
    }
}

// Acts only on a paused source; a stopped one stays stopped and needs `Play`.
void AudioSource::UnPause() {
    if (m_state != State::Paused) {
        return;
    }
    m_state = State::Playing;
    if (g_device != nullptr) {
        g_device->Resume(m_sourceId);
    }
}

void AudioSource::Stop() {
    m_state = State::Stopped;
    m_position = 0.0f;
    if (g_device != nullptr) {
        g_device->Stop(m_sourceId);
    }
}

void AudioSource::SetVolume(float volume) {
    // The clamped value is stored even without a device, and is handed over when the sound next
    // starts.
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (g_device != nullptr) {
        g_device->SetVolume(m_sourceId, m_volume);
    }
}

void AudioSource::Update() {
    if (m_state == State::Playing && g_device != nullptr && m_deviceGeneration != g_deviceGeneration) {
        // The sound device opened (or changed) while this source was playing: it starts
        // sounding now, from the top, since the device never heard of it.
        m_deviceGeneration = g_deviceGeneration;
        if (const int handle = clip ? Audio::DeviceHandle(*clip) : -1; handle >= 0) {
            g_device->Play(m_sourceId, handle, m_volume, loop);
            // The new device may not know of a global pause set before it opened, so it is told
            // after the start, which holds this sound too.
            if (g_paused) {
                g_device->PauseAll(true);
            }
        }
    }
    // Comes after the device check, so a source is handed to a new device even while all audio is
    // paused.
    if (m_state != State::Playing || g_paused) {
        return;
    }
    m_position += world().unscaledDeltaTime();
    const float length = clip ? clip->length : 0.0f;
    if (length <= 0.0f) {
        return;
    }
    if (m_position >= length) {
        if (loop) {
            // Keeps the overshoot, so loops do not drift: with a length of 0.5, a position of 1.2
            // becomes 0.2, even when one frame spans several rounds.
            m_position = std::fmod(m_position, length);
        } else {
            m_state = State::Stopped;
            m_position = 0.0f;
        }
    }
}

// Without this a looping sound could play on, with no source left to stop it.
void AudioSource::OnDestroy() {
    if (g_device != nullptr) {
        g_device->Stop(m_sourceId);
    }
}

}  // namespace platform
