#pragma once

#include "platform/services/audio.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sdl_libraries.hpp"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

/// Sound through SDL_mixer. Every engine source plays on a mixer channel of its own; a
/// channel whose source has gone quiet is handed to the next source that needs one, and the
/// channel count grows when all are busy, so long sessions keep a small mixer.
class MixerAudioDevice final : public AudioDevice {
public:
    /// Opens the sound device; nullptr and a reason when there is none.
    static std::unique_ptr<MixerAudioDevice> Open(std::string* error);
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    int LoadClip(const std::string& path) override;
    void Play(int source, int clip, float volume, bool loop) override;
    void Pause(int source) override;
    void Resume(int source) override;
    void Stop(int source) override;
    void SetVolume(int source, float volume) override;
    void PauseAll(bool paused) override;

    /// The bytes of samples the loaded clips hold.
    [[nodiscard]] std::size_t HeldBytes() const;
    /// The mixer channel a source plays on, or -1 when it has none.
    [[nodiscard]] int ChannelOf(int source) const;

private:
    explicit MixerAudioDevice(std::shared_ptr<SdlLibraries> libraries);
    int AcquireChannel(int source);

    std::shared_ptr<SdlLibraries> m_libraries;
    std::vector<ChunkPtr> m_chunks;
    std::unordered_map<std::string, int> m_clipByPath;
    std::unordered_map<int, int> m_channelOfSource;
    std::vector<int> m_sourceOfChannel;  // -1: free
    std::vector<bool> m_sourcePaused;    // paused by its own source, per channel
    bool m_allPaused = false;
};

}  // namespace platform::sdl
