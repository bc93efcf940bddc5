/*
 * Plays sounds by mapping engine sources onto mixer channels. Open loads the libraries, starts SDL
 * audio and opens the device before an object exists; LoadClip then turns paths into ids that
 * index the decoded chunks, and Play takes such an id. Two tables mirror each other, source to
 * channel and channel to source, and only AcquireChannel hands a channel to a source. The pause
 * flag per channel is kept apart from the one for the whole device, so a general resume can leave
 * single sources paused.
 */
#include "platform/sdl/mixer_audio_device.hpp"

#include "platform/services/file_reader.hpp"
#include "platform/services/log.hpp"
#include "platform/sdl/mixer_library.hpp"

#include <algorithm>
#include <cmath>

namespace platform::sdl {
namespace {

constexpr int kInitialChannels = 16;
#ifndef __EMSCRIPTEN__
/// Every sound of the game is made at this rate, in mono (assets/sounds/SOUNDS.md): the mixer
/// is asked for the same, so it holds each sound as it is instead of four times as large at
/// 44.1 kHz stereo. The system's sound server converts what the mixer gives.
constexpr int kSoundRate = 22050;
constexpr int kSoundChannels = 1;
constexpr int kSoundChunk = 512;  // samples: about 23 ms at that rate
#endif
constexpr int kChannelGrowth = 8;

/// The mixer's functions; the device exists only once they were loaded.
const MixerLibrary& Mix() { return *MixerLibrary::Get(); }

// Maps 0..1 to the mixer's 0..128: 0.5 gives 64, and 1.5 is clamped and gives 128.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(std::string* error) {
    auto fail = [error](const std::string& why) -> std::unique_ptr<MixerAudioDevice> {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    };
    auto libraries = SdlLibraries::Acquire(error);
    if (!libraries) {
        return nullptr;
    }
    const MixerLibrary* mix = MixerLibrary::Get(error);
    if (mix == nullptr) {
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(std::string("no audio: ") + SDL_GetError());
    }
#ifdef __EMSCRIPTEN__
    // A page's sound runs at its audio context's rate whatever is asked: as before.
    const bool open =
        mix->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0 || mix->OpenAudio(22050, AUDIO_S16SYS, 2, 1024) == 0;
#else
    const bool open = mix->OpenAudio(kSoundRate, AUDIO_S16SYS, kSoundChannels, kSoundChunk) == 0 ||
                      mix->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
#endif
    if (!open) {
        // The reason is read before the subsystem shuts down, which may replace SDL's last error.
        const std::string why = std::string("cannot open the sound device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice(std::move(libraries)));
    return device;
}

MixerAudioDevice::MixerAudioDevice(std::shared_ptr<SdlLibraries> libraries) : m_libraries(std::move(libraries)) {
    // The tables take the count the mixer reports, not the one asked for, so each index is a real
    // channel.
    const int channels = Mix().AllocateChannels(kInitialChannels);
    m_sourceOfChannel.assign(static_cast<std::size_t>(channels), -1);
    m_sourcePaused.assign(static_cast<std::size_t>(channels), false);
}

MixerAudioDevice::~MixerAudioDevice() {
    Mix().HaltChannel(-1);  // no chunk may be freed while it plays
    // Chunks are freed before the mixer closes. m_libraries is released only after this body, so
    // SDL is still held for the calls here.
    m_chunks.clear();
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudioDevice::LoadClip(const std::string& path) {
    // A path loaded before gets its old id. Failures are not remembered, so the next call tries
    // again.
    if (const auto it = m_clipByPath.find(path); it != m_clipByPath.end()) {
        return it->second;
    }
    const FileRead read = FileReader::ReadLogged(path, FileKind::Sound, "sound");
    if (!read.Ok()) {
        return -1;
    }
    // The mixer decodes the samples into a buffer of its own: the bytes are not kept.
    ChunkPtr chunk(Mix().LoadWAV_RW(SDL_RWFromConstMem(read.contents.data(), static_cast<int>(read.contents.size())), 1));
    if (!chunk) {
        Log::Warning("cannot load the sound " + path + ": " + SDL_GetError());
        return -1;
    }
    // Ids are positions in m_chunks, which only grows until the destructor, so an id stays valid.
    const int id = static_cast<int>(m_chunks.size());
    m_chunks.push_back(std::move(chunk));
    m_clipByPath.emplace(path, id);
    return id;
}

std::size_t MixerAudioDevice::HeldBytes() const {
    std::size_t bytes = 0;
    for (const ChunkPtr& chunk : m_chunks) {
        bytes += chunk->alen;
    }
    return bytes;
}

int MixerAudioDevice::ChannelOf(int source) const {
    const auto it = m_channelOfSource.find(source);
    return it != m_channelOfSource.end() ? it->second : -1;
}

// Returns the source's own channel, else the first reusable one, else a newly allocated one; -1 if
// the mixer gives no more.
int MixerAudioDevice::AcquireChannel(int source) {
    if (const int own = ChannelOf(source); own >= 0) {
        return own;
    }
    int channel = -1;
    for (std::size_t i = 0; i < m_sourceOfChannel.size() && channel < 0; ++i) {
        const int ch = static_cast<int>(i);
        // Playing is 0 for a finished channel, but a paused flag still reserves it for its source.
        if (m_sourceOfChannel[i] < 0 || (Mix().Playing(ch) == 0 && !m_sourcePaused[i])) {
            channel = ch;
        }
    }
    if (channel < 0) {
        // With 16 channels all busy, channel is 16 and 24 are asked for; the source gets 16, and
        // 17 to 23 stay free.
        channel = static_cast<int>(m_sourceOfChannel.size());
        const int count = Mix().AllocateChannels(channel + kChannelGrowth);
        m_sourceOfChannel.resize(static_cast<std::size_t>(count), -1);
        m_sourcePaused.resize(static_cast<std::size_t>(count), false);
        if (channel >= count) {
            return -1;
        }
    }
    const auto index = static_cast<std::size_t>(channel);
    if (m_sourceOfChannel[index] >= 0) {
        // The former owner loses its entry, or its later Stop or SetVolume would act on the new
        // source's sound.
        m_channelOfSource.erase(m_sourceOfChannel[index]);
    }
    m_sourceOfChannel[index] = source;
    m_sourcePaused[index] = false;
    m_channelOfSource[source] = channel;
    return channel;
}

void MixerAudioDevice::Play(int source, int clip, float volume, bool loop) {
    // An unknown clip, such as the -1 of a failed LoadClip, silences the source instead of leaving
    // its old sound on.
    if (clip < 0 || clip >= static_cast<int>(m_chunks.size())) {
        Stop(source);
        return;
    }
    const int channel = AcquireChannel(source);
    if (channel < 0) {
        return;
    }
    Mix().HaltChannel(channel);
    m_sourcePaused[static_cast<std::size_t>(channel)] = false;
    // Set before the start, so no samples play at the volume of the channel's former use.
    Mix().Volume(channel, MixVolume(volume));
    // A loop count of -1 repeats without end and 0 plays once; the last -1 sets no time limit.
    if (Mix().PlayChannelTimed(channel, m_chunks[static_cast<std::size_t>(clip)].get(), loop ? -1 : 0, -1) < 0) {
        Log::Warning(std::string("cannot play a sound: ") + SDL_GetError());
        return;
    }
    // Starting a channel clears its paused state in the mixer, so the pause must follow the play.
    if (m_allPaused) {
        Mix().Pause(channel);  // starts with the rest of the game's sound
    }
}

void MixerAudioDevice::Pause(int source) {
    if (const int channel = ChannelOf(source); channel >= 0) {
        m_sourcePaused[static_cast<std::size_t>(channel)] = true;
        Mix().Pause(channel);
    }
}

void MixerAudioDevice::Resume(int source) {
    if (const int channel = ChannelOf(source); channel >= 0) {
        m_sourcePaused[static_cast<std::size_t>(channel)] = false;
        // While everything is paused only the flag is cleared; PauseAll(false) then resumes the
        // source with the rest.
        if (!m_allPaused) {
            Mix().Resume(channel);
        }
    }
}

void MixerAudioDevice::Stop(int source) {
    if (const int channel = ChannelOf(source); channel >= 0) {
        // The channel stays assigned to the source, idle, until AcquireChannel hands it on.
        m_sourcePaused[static_cast<std::size_t>(channel)] = false;
        Mix().HaltChannel(channel);
    }
}

void MixerAudioDevice::SetVolume(int source, float volume) {
    if (const int channel = ChannelOf(source); channel >= 0) {
        Mix().Volume(channel, MixVolume(volume));
    }
}

void MixerAudioDevice::PauseAll(bool paused) {
    m_allPaused = paused;
    if (paused) {
        Mix().Pause(-1);
        return;
    }
    Mix().Resume(-1);
    // Sources that were paused on their own stay paused.
    for (std::size_t i = 0; i < m_sourcePaused.size(); ++i) {
        if (m_sourcePaused[i]) {
            Mix().Pause(static_cast<int>(i));
        }
    }
}

}  // namespace platform::sdl
