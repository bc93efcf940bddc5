#pragma once

#include <SDL_mixer.h>

#include <string>

namespace platform::sdl {

/// SDL_mixer, loaded when the sound device first opens rather than when the program starts:
/// the mixer brings a long chain of codec libraries whose loading would delay the first frame.
/// Once loaded it stays loaded for the rest of the process.
struct MixerLibrary {
    int (*OpenAudio)(int, Uint16, int, int) = nullptr;
    void (*CloseAudio)() = nullptr;
    int (*AllocateChannels)(int) = nullptr;
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops*, int) = nullptr;
    void (*FreeChunk)(Mix_Chunk*) = nullptr;
    int (*PlayChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
    int (*HaltChannel)(int) = nullptr;
    int (*Volume)(int, int) = nullptr;
    void (*Pause)(int) = nullptr;
    void (*Resume)(int) = nullptr;
    int (*Playing)(int) = nullptr;

    /// The loaded library, or null (with the reason in `error`) when it cannot be loaded.
    static const MixerLibrary* Get(std::string* error = nullptr);
};

}  // namespace platform::sdl
