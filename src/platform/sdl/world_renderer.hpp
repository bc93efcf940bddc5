#pragma once

#include "platform/sdl/canvas_view.hpp"
#include "platform/sdl/rotation_cache.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sprite_cache.hpp"
#include "platform/sdl/text_cache.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

/// Extras of one drawn frame.
struct FrameExtras {
    Vec2 shake;           ///< pixels the whole view is moved by (the vibration stand-in)
    std::string overlay;  ///< a diagnostics line drawn in the top-left corner, if not empty
    /// The longest the frame waits for pictures still being made; those not made by then are
    /// left out and drawn on a later frame that finds them made. No limit by default (single
    /// frames and screenshots show every picture).
    double pictureWaitSeconds = std::numeric_limits<double>::infinity();
};

/// One recorded drawing operation of a frame. Frames are recorded first and drawn after,
/// so that a frame equal to the last one drawn need not be drawn, and one that differs in a
/// few places is drawn only there.
struct DrawCommand {
    enum class Kind : std::uint8_t {
        Copy,     ///< a texture part onto `dst`, upright
        Rotated,  ///< a texture part `dst.w` x `dst.h` centred at `centre`, turned and mirrored
        Fill,     ///< a solid rectangle `dst`
        FillQuad  ///< a solid `size` rectangle centred at `centre`, turned
    };
    Kind kind = Kind::Copy;
    TextureView texture;
    SDL_Rect source{};
    SDL_Rect dst{};
    SDL_FPoint centre{};
    SDL_FPoint size{};
    double degrees = 0.0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{};       ///< tint of a texture, colour of a fill
    bool cachedTurn = false;  ///< a rotation drawn from its cached rotated copy
    bool onCanvas = true;     ///< clipped to the canvas (the fade and the overlay cover the bars too)
    SDL_Rect bounds{};        ///< every pixel it may touch

    /// Same texture (by uid), parts, placement and colour: the same pixels in the same place.
    [[nodiscard]] bool operator==(const DrawCommand& o) const noexcept {
        return kind == o.kind && texture.uid == o.texture.uid && SDL_RectEquals(&source, &o.source) &&
               SDL_RectEquals(&dst, &o.dst) && centre.x == o.centre.x && centre.y == o.centre.y &&
               size.x == o.size.x && size.y == o.size.y && degrees == o.degrees && flip == o.flip &&
               color.r == o.color.r && color.g == o.color.g && color.b == o.color.b && color.a == o.color.a &&
               cachedTurn == o.cachedTurn && onCanvas == o.onCanvas;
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

    /// Records the frame the world shows now without drawing it; `Changed` then tells what
    /// differs from the frame drawn last, and `Render` draws it.
    void Record(World& world, int width, int height, double now, const FrameExtras& extras = {});
    /// The screen rectangle outside of which the recorded frame has the same pixels as the
    /// frame drawn last (empty when the two are the same); the whole target when nothing was
    /// drawn yet or the target's size changed.
    [[nodiscard]] SDL_Rect Changed() const;
    /// The same as a few apart rectangles (none when the frames are the same), so that changes
    /// far from each other (a timer at one seat, a card at another) are drawn each on its own.
    [[nodiscard]] std::vector<SDL_Rect> ChangedParts() const;
    /// Draws the recorded frame: all of it, or only inside `region` (the rest of the target
    /// keeps the last frame drawn, as the software renderer's window surface does).
    void Render(const SDL_Rect* region = nullptr);

    [[nodiscard]] std::size_t CachedTextures() const noexcept;
    /// Whether the recorded frame left out pictures still being made (see `FrameExtras`):
    /// a later frame shows them, so the window must not sleep until it has.
    [[nodiscard]] bool PicturesPending() const noexcept { return m_picturesPending; }
    /// Labels are drawn at least this many device-independent points high where the screen's
    /// points per canvas unit are known (a smaller font of the layout is set larger).
    static constexpr float kLeastTextPoints = 11.0f;
    /// The share of a font's size that a line's box holds beyond its capitals and digits, which
    /// may stand out of a text's rectangle without the text overflowing it (the game's font:
    /// a line 1.164 em high, capitals 0.729 em).
    static constexpr float kLeadingShare = 0.44f;
    /// The smallest font of the last recorded frame's texts at their full size (not while
    /// they grow or shrink), in device-independent points; +inf without such texts or an
    /// unknown screen.
    [[nodiscard]] float SmallestTextPoints() const noexcept { return m_smallestTextPoints; }
    /// The texts of the last recorded frame (at full size, on a known screen) drawn beyond their
    /// rectangle, as "Parent/Name".
    [[nodiscard]] const std::vector<std::string>& OverflowingTexts() const noexcept { return m_overflowingTexts; }
    /// Waits for the pictures pending, for at most `seconds` (between frames).
    void MakePendingPictures(double seconds) { m_sprites.FinishWaiting(seconds); }
    /// Call once the recorded frame is shown (or found the same as the one shown): keeps the
    /// texts it set in the disk cache.
    void FrameShown() { m_texts.StoreSet(); }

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
        bool stepped = false;  // turned in steps: each turn drawn from a copy that lasts
    };

    /// Records the images and texts of the world in drawing order.
    void RecordWorld(World& world);
    Inherited InheritFor(const GameObject& object);
    [[nodiscard]] Placement Place(const GameObject& object, const Inherited& inherited) const;
    /// Whether a rectangle of half extents `halfW` x `halfH` centred at `centre` and turned by
    /// `degrees` lies wholly outside the canvas (so drawing it would show nothing).
    [[nodiscard]] bool OffCanvas(SDL_FPoint centre, float halfW, float halfH, double degrees) const;
    void DrawImage(const Image& image, const Placement& at);
    void DrawSolid(const Placement& at, float widthFraction, float heightFraction, SDL_FPoint shift, SDL_Color c);
    void DrawText(const Text& text, const Placement& at, const GameObject& object);
    /// Notes `object`'s text, drawn `width` x `height` pixels, if it stands out of its rectangle.
    void NoteOverflow(const GameObject& object, float width, float height, const Placement& at, int pixelSize);
    /// Records a texture part at a screen rectangle: a plain copy when upright, else rotated.
    void Blit(const TextureView& texture, const SDL_Rect& source, float width, float height, SDL_FPoint centre,
              const Placement& at, SDL_Color tint);
    /// Copies a texture part unscaled or scaled to `dst`; with full alpha its opaque core unblended.
    void CopyUpright(const TextureView& texture, const SDL_Rect& source, const SDL_Rect& dst, bool fullAlpha);
    void Execute(const DrawCommand& command);
    void Replay(std::span<const DrawCommand> commands, const SDL_Rect* region);
    void DrawFade(World& world);
    void DrawOverlay(const std::string& line);

    SDL_Renderer* m_renderer;
    // The frame recorded last, and the frame drawn last. (No copy of the whole window is kept:
    // a frame redraws only the parts that changed, where drawing the backdrop's part again
    // costs about what copying it from such a copy would, and the copy costs a screenful of
    // memory.)
    std::vector<DrawCommand> m_commands;
    std::vector<DrawCommand> m_shown;
    int m_width = 0;
    int m_height = 0;
    int m_shownWidth = 0;
    int m_shownHeight = 0;
    bool m_picturesPending = false;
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
    float m_pixelsPerPoint = 0.0f;  // of the frame being recorded; 0: the screen is unknown
    float m_smallestTextPoints = std::numeric_limits<float>::infinity();
    std::vector<std::string> m_overflowingTexts;
    CanvasView m_view;
    SDL_Rect m_canvas{};  // the canvas on screen, in pixels
    std::unordered_map<const GameObject*, Inherited> m_inherited;
};

}  // namespace platform::sdl
