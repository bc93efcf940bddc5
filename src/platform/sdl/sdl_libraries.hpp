#pragma once

#include <memory>
#include <string>

namespace platform::sdl {

/// Process-wide start-up of SDL, SDL_ttf and SDL_image, shared by the window, the PNG
/// renderer and the sound device. The libraries shut down when the last holder lets go.
class SdlLibraries final {
public:
    /// The shared libraries, started if needed; nullptr and a reason when SDL cannot start.
    [[nodiscard]] static std::shared_ptr<SdlLibraries> Acquire(std::string* error);

    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;
    ~SdlLibraries();

private:
    SdlLibraries() = default;
    bool m_ttf = false;
    bool m_img = false;
};

}  // namespace platform::sdl
