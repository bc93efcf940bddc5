#pragma once

#include "platform/core/object.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// A sound clip, loaded by key from assets/sounds/<key>.wav (.ogg in the browser build, whose
/// sounds are compressed to OGG Vorbis). Its length is read from the file when the clip is made; the sound device loads the samples on the first
/// play, so clips may be made before a device exists (scenes are built before the window).
struct AudioClip {
    std::string key;
    std::string path;
    float length = 0.0f;  ///< seconds; 0 when there is no usable file
    mutable int deviceId = -1;                 ///< the device's handle once loaded
    mutable std::uint64_t deviceGeneration = 0;  ///< which device the handle belongs to
};
using ClipRef = std::shared_ptr<const AudioClip>;

/// What a back end plays sound with. Sources are numbered by the engine.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Loads a sound file (WAV or OGG Vorbis); returns a handle or -1.
    virtual int LoadClip(const std::string& path) = 0;
    virtual void Play(int source, int clip, float volume, bool loop) = 0;
    virtual void Pause(int source) = 0;
    virtual void Resume(int source) = 0;
    virtual void Stop(int source) = 0;
    virtual void SetVolume(int source, float volume) = 0;
    virtual void PauseAll(bool paused) = 0;
};

/// Clip loading and the global pause of all audio.
class Audio final {
public:
    /// The clip for a key (cached); a clip without a file has length 0 and plays nothing.
    [[nodiscard]] static ClipRef Clip(std::string_view key);
    static void SetDevice(AudioDevice* device) noexcept;
    [[nodiscard]] static AudioDevice* Device() noexcept;
    /// Pauses (or resumes) every source at once.
    static void SetPaused(bool paused);
    [[nodiscard]] static bool Paused() noexcept;
    /// Reads the length of a PCM WAV file's data; 0 when it is not one. `fileSize` bounds the
    /// data chunk when only the head of the file is given.
    [[nodiscard]] static float WavLength(std::string_view bytes, std::size_t fileSize = 0) noexcept;
    /// Reads the length of an OGG Vorbis file from its identification header (the sample rate)
    /// and its last page (the position of its last sample); 0 when it is not one.
    [[nodiscard]] static float OggLength(std::string_view bytes) noexcept;
    /// The device's handle for a clip, loading it on first use (-1 without a device or file).
    [[nodiscard]] static int DeviceHandle(const AudioClip& clip);
};

/// A sound source: one clip at a time, with volume, loop, play, pause, resume and stop.
/// Its play position runs on real frame time, like sound does.
class AudioSource final : public Component {
public:
    ClipRef clip;
    bool loop = false;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    [[nodiscard]] bool isPlaying() const noexcept { return m_state == State::Playing; }
    [[nodiscard]] bool isPaused() const noexcept { return m_state == State::Paused; }
    [[nodiscard]] float volume() const noexcept { return m_volume; }
    void SetVolume(float volume);
    /// Seconds into the clip.
    [[nodiscard]] float time() const noexcept { return m_position; }
    [[nodiscard]] int PlayCount() const noexcept { return m_plays; }
    [[nodiscard]] int SourceId() const noexcept { return m_sourceId; }

    void Update() override;
    void OnDestroy() override;

private:
    enum class State { Stopped, Playing, Paused };
    State m_state = State::Stopped;
    float m_volume = 1.0f;
    float m_position = 0.0f;
    int m_plays = 0;
    int m_sourceId = NextSourceId();
    std::uint64_t m_deviceGeneration = 0;  // the device this source last started on
    static int NextSourceId() noexcept;
};

}  // namespace platform
