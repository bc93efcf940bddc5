#pragma once

#include "platform/sdl/canvas_view.hpp"
#include "platform/sdl/rotation_cache.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sprite_cache.hpp"
#include "platform/sdl/text_cache.hpp"
#include "platform/ui.hpp"
#include "platform/world.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

/// Extras of one drawn frame.
struct FrameExtras {
    Vec2 shake;           ///< pixels the whole view is moved by (the vibration stand-in)
    std::string overlay;  ///< a diagnostics line drawn in the top-left corner, if not empty
};

/// One recorded copy of a texture part onto the screen.
struct LayerCopy {
    TextureView texture;
    SDL_Rect source{};
    SDL_Rect dst{};
    SDL_Color tint{};
    bool fullAlpha = false;

    /// Same texture (by uid), parts and tint: the copy puts the same pixels in the same place.
    [[nodiscard]] bool operator==(const LayerCopy& o) const noexcept {
        return texture.uid == o.texture.uid && SDL_RectEquals(&source, &o.source) && SDL_RectEquals(&dst, &o.dst) &&
               tint.r == o.tint.r && tint.g == o.tint.g && tint.b == o.tint.b && tint.a == o.tint.a &&
               fullAlpha == o.fullAlpha;
    }
};

/// Draws a world's images and texts in drawing order, letterboxed onto the canvas, then the
/// screen fade. Shared by the window and the PNG renderer; owns the texture caches of one
/// SDL renderer and must not outlive it.
class WorldRenderer final {
public:
    /// With `exactSizes`, sprites are always rasterised at their drawn size (single frames).
    /// With `persistentSprites`, rasterised sprites are kept on disk between launches (in
    /// SpriteDiskCache::DefaultFolder(), unless that is turned off).
    WorldRenderer(SDL_Renderer* renderer, bool exactSizes, bool persistentSprites = false);

    /// Draws one frame onto the renderer's current target of `width` x `height` pixels at
    /// `now` seconds of wall time (for cache eviction). Does not present.
    void Draw(World& world, int width, int height, double now, const FrameExtras& extras = {});

    [[nodiscard]] std::size_t CachedTextures() const noexcept;

private:
    /// What an object inherits from its parents: the alpha of canvas groups, the darkening
    /// and shrinking of pressed buttons (a similarity transform of canvas points).
    struct Inherited {
        float alpha = 1.0f;
        float shade = 1.0f;
        float scale = 1.0f;
        Vec2 offset;
    };
    /// An object's rectangle on screen.
    struct Placement {
        SDL_FPoint centre{};
        float width = 0.0f;
        float height = 0.0f;
        double degrees = 0.0;  // clockwise on screen
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        float alpha = 1.0f;
        float shade = 1.0f;
        float scale = 1.0f;  // pressed-button shrink, for font sizes
    };

    Inherited InheritFor(const GameObject& object);
    [[nodiscard]] Placement Place(const GameObject& object, const Inherited& inherited) const;
    /// Whether a rectangle of half extents `halfW` x `halfH` centred at `centre` and turned by
    /// `degrees` lies wholly outside the canvas (so drawing it would show nothing).
    [[nodiscard]] bool OffCanvas(SDL_FPoint centre, float halfW, float halfH, double degrees) const;
    void DrawImage(const Image& image, const Placement& at);
    void DrawSolid(const Placement& at, float widthFraction, float heightFraction, SDL_FPoint shift, SDL_Color c);
    void DrawText(const Text& text, const Placement& at, const GameObject& object);
    /// Draws a texture part at a screen rectangle: a plain copy when upright, else rotated.
    void Blit(const TextureView& texture, const SDL_Rect& source, float width, float height, SDL_FPoint centre,
              const Placement& at, SDL_Color tint);
    /// Copies a texture part unscaled or scaled to `dst`; with full alpha its opaque core unblended.
    void CopyUpright(const TextureView& texture, const SDL_Rect& source, const SDL_Rect& dst, bool fullAlpha);
    /// Whether everything `object` draws is upright pictures, so that it may join the static layer.
    [[nodiscard]] bool LayerCandidate(const GameObject& object, const Placement& at) const;
    /// Ends the leading run of pictures: draws it from the cached layer when it is the same
    /// as on the last frame, else draws it directly (and, seen twice, caches it).
    void FlushLayer(int width, int height);
    void Replay(const std::vector<LayerCopy>& copies);
    void DrawFade(World& world);
    void DrawOverlay(const std::string& line);

    SDL_Renderer* m_renderer;
    // The leading run of upright pictures of a frame (a backdrop, a table top) is recorded
    // rather than drawn; when it matches the last frame's run it is drawn as one copy of a
    // screen-sized texture holding it, rebuilt whenever the run or the output size changes.
    bool m_recording = false;
    std::vector<LayerCopy> m_run;
    std::vector<LayerCopy> m_lastRun;
    std::vector<LayerCopy> m_layerRun;
    TexturePtr m_layer;
    int m_layerWidth = 0;
    int m_layerHeight = 0;
    SpriteCache m_sprites;
    TextCache m_texts;
    // Font sizes texts were drawn at on the last frame, and this frame: a text whose size is
    // changing (a label in a popping panel) is drawn from a coarse size, scaled, so the font
    // is not rasterised again on every frame of the animation.
    struct TextSize {
        int asked = 0;     // the font size the layout asked for
        int rendered = 0;  // the font size the texture was rendered at
    };
    std::unordered_map<ObjectId, TextSize> m_textSizes;
    std::unordered_map<ObjectId, TextSize> m_textSizesNext;
    RotationCache m_rotations;
    bool m_exactSizes = false;
    CanvasView m_view;
    SDL_Rect m_canvas{};  // the letterboxed canvas on screen, in pixels
    std::unordered_map<const GameObject*, Inherited> m_inherited;
};

}  // namespace platform::sdl
