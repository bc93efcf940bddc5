#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace platform::sdl {

/// Owning handles for SDL resources: each frees its resource with the matching SDL call.
struct SdlDeleter {
    void operator()(SDL_Window* p) const noexcept { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const noexcept { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const noexcept { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const noexcept { SDL_FreeSurface(p); }
    void operator()(SDL_Cursor* p) const noexcept { SDL_FreeCursor(p); }
    void operator()(SDL_Haptic* p) const noexcept { SDL_HapticClose(p); }
    void operator()(SDL_RWops* p) const noexcept { SDL_RWclose(p); }
    void operator()(TTF_Font* p) const noexcept { TTF_CloseFont(p); }
    void operator()(Mix_Chunk* p) const noexcept;
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using CursorPtr = std::unique_ptr<SDL_Cursor, SdlDeleter>;
using HapticPtr = std::unique_ptr<SDL_Haptic, SdlDeleter>;
using RwPtr = std::unique_ptr<SDL_RWops, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlDeleter>;

/// A texture handed out by a cache: valid until the cache's next eviction. `uid` is never
/// reused, so it can key derived textures safely even when SDL recycles the pointer.
struct TextureView {
    SDL_Texture* texture = nullptr;
    std::uint64_t uid = 0;
    int width = 0;
    int height = 0;
    /// A rectangle of the texture where every pixel is fully opaque (empty when unknown):
    /// copying it at full alpha needs no blending.
    SDL_Rect opaque{};
};

/// A fresh texture uid, unique across every cache of the process.
[[nodiscard]] inline std::uint64_t NextTextureUid() noexcept {
    static std::uint64_t next = 1;
    return next++;
}

/// A texture a cache keeps, with its uid, size, opaque part and when it was last used.
struct CachedTexture {
    TexturePtr texture;
    std::uint64_t uid = 0;
    int width = 0;
    int height = 0;
    SDL_Rect opaque{};
    double lastUsed = 0.0;

    [[nodiscard]] TextureView View() const noexcept { return {texture.get(), uid, width, height, opaque}; }
};

/// `texture` (already filled) kept as a blended texture of `width` x `height` under a fresh uid,
/// used at `now`.
[[nodiscard]] inline CachedTexture AdoptCachedTexture(TexturePtr texture, int width, int height, double now,
                                                      SDL_Rect opaque = {}) {
    CachedTexture entry;
    entry.texture = std::move(texture);
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    entry.uid = NextTextureUid();
    entry.width = width;
    entry.height = height;
    entry.opaque = opaque;
    entry.lastUsed = now;
    return entry;
}

/// The blended texture of a surface under a fresh uid, used at `now`; no texture (and no uid
/// spent) when SDL cannot make one.
[[nodiscard]] inline CachedTexture MakeCachedTexture(SDL_Renderer* renderer, SDL_Surface& surface, double now,
                                                     SDL_Rect opaque = {}) {
    CachedTexture entry;
    entry.texture.reset(SDL_CreateTextureFromSurface(renderer, &surface));
    if (!entry.texture) {
        return entry;
    }
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    entry.uid = NextTextureUid();
    entry.width = surface.w;
    entry.height = surface.h;
    entry.opaque = opaque;
    entry.lastUsed = now;
    return entry;
}

}  // namespace platform::sdl
