/*
 * Fills one table of SDL_mixer function pointers on first use and hands the same table to every
 * caller. The browser build takes the addresses of linked functions, while other builds load the
 * shared library and look up each name. Get returns the table only when it is complete, so callers
 * need not test single pointers.
 */
#include "platform/sdl/mixer_library.hpp"

#include "platform/sdl/sdl_handles.hpp"

#include <SDL.h>

namespace platform::sdl {
namespace {

template <class F>
bool Bind(void* library, const char* name, F*& slot) {
    // The slot's own type supplies the cast, so each pointer must be declared with the exact
    // signature of the function named.
    slot = reinterpret_cast<F*>(SDL_LoadFunction(library, name));
    return slot != nullptr;
}

struct Loaded {
    // The browser build fills this by position, so its list must follow the order in which
    // MixerLibrary declares the pointers.
    MixerLibrary table;
    std::string error;
    bool ok = false;

    Loaded() {
#ifdef __EMSCRIPTEN__
        // A page loads no libraries at run time: the browser build links SDL_mixer in.
        table = MixerLibrary{&Mix_OpenAudio, &Mix_CloseAudio, &Mix_AllocateChannels, &Mix_LoadWAV_RW,
                             &Mix_FreeChunk, &Mix_PlayChannelTimed, &Mix_HaltChannel, &Mix_Volume,
                             &Mix_Pause, &Mix_Resume, &Mix_Playing};
        ok = true;
#else
        void* library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
        if (library == nullptr) {
            error = std::string("cannot load SDL_mixer: ") + SDL_GetError();
            return;
        }
        MixerLibrary& t = table;
        // The chain stops at the first missing name, so SDL's error text still describes that one.
        ok = Bind(library, "Mix_OpenAudio", t.OpenAudio) && Bind(library, "Mix_CloseAudio", t.CloseAudio) &&
             Bind(library, "Mix_AllocateChannels", t.AllocateChannels) &&
             Bind(library, "Mix_LoadWAV_RW", t.LoadWAV_RW) && Bind(library, "Mix_FreeChunk", t.FreeChunk) &&
             Bind(library, "Mix_PlayChannelTimed", t.PlayChannelTimed) &&
             Bind(library, "Mix_HaltChannel", t.HaltChannel) && Bind(library, "Mix_Volume", t.Volume) &&
             Bind(library, "Mix_Pause", t.Pause) && Bind(library, "Mix_Resume", t.Resume) &&
             Bind(library, "Mix_Playing", t.Playing);
        if (!ok) {
            error = std::string("SDL_mixer lacks a function: ") + SDL_GetError();
        }
#endif
    }
};

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string* error) {
    // Built once, on the first call, and a failure is kept too: later calls return null with the
    // same reason without trying again.
    static const Loaded loaded;
    if (!loaded.ok) {
        if (error != nullptr) {
            *error = loaded.error;
        }
        return nullptr;
    }
    return &loaded.table;
}

void SdlDeleter::operator()(Mix_Chunk* p) const noexcept {
    if (const MixerLibrary* mix = MixerLibrary::Get(); mix != nullptr && p != nullptr) {
        mix->FreeChunk(p);  // a chunk only exists once the library was loaded
    }
}

}  // namespace platform::sdl
