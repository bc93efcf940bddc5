/*
 * Holds the SDL side of opening a window, opening the sound device, showing an error box and
 * writing pictures. A PNG is first encoded into memory through a custom SDL stream and only then
 * handed to OutputFile, so encoding errors surface before the output file is touched. RenderToPng
 * draws the world into a surface with a software renderer and ends in the same WritePng.
 */
#include "platform/sdl/sdl_backend.hpp"

#include "platform/sdl/mixer_audio_device.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sdl_libraries.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "platform/sdl/world_renderer.hpp"

#include "platform/services/output_file.hpp"

#include <SDL_image.h>

#include <cstring>
#include <string>

namespace platform::sdl {
namespace {

/// A picture encoded in memory, and where the encoder writes next.
struct Encoded {
    std::string bytes;
    // May lie past the end of `bytes` after a seek; the next write fills the gap with zeros.
    std::size_t position = 0;
};

// Relies on `data1` pointing to a live Encoded, which WritePng sets before the stream is used.
Encoded& Of(SDL_RWops* rw) { return *static_cast<Encoded*>(rw->hidden.unknown.data1); }

/// SDL stream callbacks over an Encoded.
Sint64 MemorySize(SDL_RWops* rw) { return static_cast<Sint64>(Of(rw).bytes.size()); }

// Moves the position and returns it, counted from the start: with 100 bytes, -4 from the end gives
// 96. A target past the end is accepted without growing the buffer.
Sint64 MemorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Encoded& out = Of(rw);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(out.position)
                                                : static_cast<Sint64>(out.bytes.size());
    const Sint64 target = base + offset;
    if (target < 0) {
        // SDL_SetError returns -1, which is also how a seek reports failure.
        return SDL_SetError("seek before the start");
    }
    out.position = static_cast<std::size_t>(target);
    return target;
}

// The stream is for writing only, so a read delivers no objects.
size_t MemoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Overwrites in place and grows the buffer only as needed: 4 bytes written at position 8 of 10
// make it 12 long. The result counts objects, not bytes.
size_t MemoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    Encoded& out = Of(rw);
    const std::size_t length = size * count;
    if (out.bytes.size() < out.position + length) {
        out.bytes.resize(out.position + length);
    }
    std::memcpy(out.bytes.data() + out.position, data, length);
    out.position += length;
    return count;
}

int MemoryClose(SDL_RWops* rw) {
    // Frees only the stream; the bytes belong to the Encoded and are still needed after closing.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

// `error` is written without a null test, so callers must pass a real string.
bool WritePng(SDL_Surface* surface, const std::string& path, std::string* error) {
    Encoded encoded;
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) {
        *error = std::string("cannot encode the picture: ") + SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = MemorySize;
    rw->seek = MemorySeek;
    rw->read = MemoryRead;
    rw->write = MemoryWrite;
    rw->close = MemoryClose;
    rw->hidden.unknown.data1 = &encoded;
    // The 0 leaves the stream open, so closing it is left to the next line, on success and failure
    // alike.
    const int status = IMG_SavePNG_RW(surface, rw, 0);
    SDL_RWclose(rw);
    if (status != 0 || encoded.bytes.empty()) {
        *error = std::string("cannot encode the picture: ") + IMG_GetError();
        return false;
    }
    std::string cause;
    if (!OutputFile::WriteWhole(path, encoded.bytes, &cause)) {
        *error = "cannot write " + cause;
        return false;
    }
    return true;
}

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
    return SdlWindow::Create(config, error);
}

bool RenderToPng(World& world, const std::string& path, int width, int height, std::string* error) {
    // Here `error` may be null; the reason is then dropped.
    auto fail = [error](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    if (width <= 0 || height <= 0) {
        return fail("the picture needs a positive size");
    }
    // Declared first so that it is released last, after the renderer and the surface.
    auto libraries = SdlLibraries::Acquire(error);
    if (!libraries) {
        return false;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return fail(std::string("cannot create the picture: ") + SDL_GetError());
    }
    // Draws into the surface's pixels, so it is declared after the surface and destroyed before
    // it.
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        return fail(std::string("cannot create the software renderer: ") + SDL_GetError());
    }
    // The world is laid out for the picture's shape, as on a screen of that size.
    world.SetCanvasSize(CanvasFor(static_cast<float>(width), static_cast<float>(height)));
    {
        WorldRenderer drawer(renderer.get(), true);
        drawer.Draw(world, width, height, static_cast<double>(SDL_GetTicks64()) / 1000.0);
        // SDL queues drawing commands; without the flush the surface could be encoded before they
        // have run.
        SDL_RenderFlush(renderer.get());
    }
    std::string why;
    // `fail` runs only when WritePng returned false, and passes its reason on.
    return WritePng(surface.get(), path, &why) || fail(why);
}

void ShowErrorWindow(const std::string& message) {
    // Null when the variable is unset, in which case the box is tried.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0)) {
        return;
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Dorrik Krosh", message.c_str(), nullptr);
}

std::unique_ptr<AudioDevice> OpenAudio(std::string* error) { return MixerAudioDevice::Open(error); }

}  // namespace platform::sdl
