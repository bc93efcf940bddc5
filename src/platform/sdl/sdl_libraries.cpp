/*
 * Starts SDL and its font and image add-ons for the first holder, shares them with later ones, and
 * shuts down in reverse order.
 */
#include "platform/sdl/sdl_libraries.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace platform::sdl {

std::shared_ptr<SdlLibraries> SdlLibraries::Acquire(std::string* error) {
    // Weak, so this static keeps nothing running: once the last holder goes, lock() fails and the
    // next call starts afresh.
    static std::weak_ptr<SdlLibraries> shared;
    if (auto live = shared.lock()) {
        return live;
    }
    // Read when textures are created: smooth scaling and rotation against jagged edges.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Zero starts no subsystem; the window starts video and haptics itself.
    if (SDL_Init(0) != 0) {
        if (error != nullptr) {
            *error = std::string("SDL_Init failed: ") + SDL_GetError();
        }
        return nullptr;
    }
    std::shared_ptr<SdlLibraries> libs(new SdlLibraries());
    // An add-on that fails does not fail the call; its flag stays false and the destructor skips
    // its quit.
    libs->m_ttf = TTF_Init() == 0;
    libs->m_img = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    shared = libs;
    return libs;
}

SdlLibraries::~SdlLibraries() {
    if (m_img) {
        IMG_Quit();
    }
    if (m_ttf) {
        TTF_Quit();
    }
    SDL_Quit();
}

}  // namespace platform::sdl
