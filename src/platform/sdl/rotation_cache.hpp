#pragma once

#include "platform/sdl/sdl_handles.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform::sdl {

/// Draws rotated or mirrored textures. Rotating is slow in the software renderer, so a
/// rotation that is drawn again on the next frame (a card lying in a fanned hand or on a
/// pile) is rendered once into a texture of its own and then only copied. Rotations that
/// change every frame are drawn directly. Textures not used for a few seconds are freed.
class RotationCache final {
public:
    explicit RotationCache(SDL_Renderer* renderer);

    /// Starts a frame at `now` (seconds of wall time).
    void BeginFrame(double now);
    /// Notes that a frame shows this rotation; true when it is to be drawn from its rotated
    /// copy (the frame before showed it too, or the copy exists).
    /// A `stepped` rotation (one of the few turns of a picture that spins) is copied at once
    /// and its copy kept for as long as the picture goes on showing now and then.
    bool Plan(const TextureView& texture, const SDL_Rect& source, int width, int height, double degrees,
              SDL_RendererFlip flip, bool stepped = false);
    /// Draws the `source` part of `texture` as a `width` x `height` pixel rectangle centred
    /// at `centre`, turned clockwise by `degrees` on screen and mirrored by `flip`, tinted:
    /// from its rotated copy when `cached` (made now if it is missing), else directly.
    void Draw(const TextureView& texture, const SDL_Rect& source, int width, int height, SDL_FPoint centre,
              double degrees, SDL_RendererFlip flip, SDL_Color tint, bool cached);
    [[nodiscard]] std::size_t TextureCount() const noexcept { return m_textures.size(); }

private:
    struct Entry {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        double lastUsed = 0.0;
        bool stepped = false;
    };
    const Entry* Build(const std::string& key, const TextureView& texture, const SDL_Rect& source, int width,
                       int height, double degrees, SDL_RendererFlip flip);

    SDL_Renderer* m_renderer;
    std::unordered_map<std::string, Entry> m_textures;
    std::unordered_set<std::string> m_drawnLastFrame;
    std::unordered_set<std::string> m_drawnThisFrame;
    std::unordered_set<std::string> m_stepped;  // keys planned as stepped turns, not yet copied
    double m_now = 0.0;
    double m_lastSweep = 0.0;
};

/// Sets a texture's colour and alpha modulation.
void ApplyTint(SDL_Texture* texture, SDL_Color tint);

}  // namespace platform::sdl
