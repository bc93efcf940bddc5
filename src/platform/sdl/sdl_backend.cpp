#include "platform/sdl/sdl_backend.hpp"

#include "platform/sdl/mixer_audio_device.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sdl_libraries.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "platform/sdl/world_renderer.hpp"

#include <SDL_image.h>

namespace platform::sdl {

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
    return SdlWindow::Create(config, error);
}

bool RenderToPng(World& world, const std::string& path, int width, int height, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    if (width <= 0 || height <= 0) {
        return fail("the picture needs a positive size");
    }
    auto libraries = SdlLibraries::Acquire(error);
    if (!libraries) {
        return false;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return fail(std::string("cannot create the picture: ") + SDL_GetError());
    }
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        return fail(std::string("cannot create the software renderer: ") + SDL_GetError());
    }
    {
        WorldRenderer drawer(renderer.get(), true);
        drawer.Draw(world, width, height, static_cast<double>(SDL_GetTicks64()) / 1000.0);
        SDL_RenderFlush(renderer.get());
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        return fail("cannot write " + path + ": " + IMG_GetError());
    }
    return true;
}

std::unique_ptr<AudioDevice> OpenAudio(std::string* error) { return MixerAudioDevice::Open(error); }

}  // namespace platform::sdl
