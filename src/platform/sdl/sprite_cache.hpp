#pragma once

#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sprite_disk_cache.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform::sdl {

/// Sprite textures rasterised from assets/<key>.svg (or .png) at the pixel size they are
/// drawn at, so drawing is a plain copy. While a size keeps changing (an animation, a window
/// being resized) a slightly larger size from a coarse grid is used and scaled instead;
/// the exact size is rasterised once it has been asked for on two frames in a row (or at
/// once on the frame a picture is first drawn, at every size it is drawn at on that frame).
/// Textures not used for a few seconds are freed. With a disk cache, rasterisations are read
/// from it when present and written to it when made.
class SpriteCache final {
public:
    /// With `exactAlways`, every request gets its exact size (single frames, screenshots).
    SpriteCache(SDL_Renderer* renderer, bool exactAlways, std::optional<SpriteDiskCache> disk = std::nullopt);

    /// Starts a frame at `now` (seconds of wall time); frees what has gone unused.
    void BeginFrame(double now);
    /// Width over height of the picture, or nothing when it is missing.
    [[nodiscard]] std::optional<float> Aspect(const std::string& key);
    /// A texture of the picture stretched to about `width` x `height` pixels; an empty view
    /// when the picture is missing (warned about once per key) or cannot be decoded.
    [[nodiscard]] TextureView Get(const std::string& key, int width, int height);
    [[nodiscard]] std::size_t TextureCount() const noexcept { return m_textures.size(); }

    /// Largest edge rasterised; bigger requests are scaled from this size.
    static constexpr int kMaxEdge = 4096;

private:
    struct Source {
        bool missing = false;
        std::string path;      // the picture file
        std::string svg;       // file bytes of a vector picture
        SurfacePtr bitmap;     // decoded raster picture (ARGB8888)
        float svgWidth = 0.0f;   // the vector picture's own size from its root element; 0 when unknown
        float svgHeight = 0.0f;
        float aspect = 0.0f;   // 0 until measured
        bool rasterised = false;
        std::uint64_t firstFrame = 0;  // the frame of its first rasterisation
        double lastUsed = 0.0;
    };
    using Entry = CachedTexture;

    Source* LoadSource(const std::string& key);
    SurfacePtr Rasterise(const Source& source, int width, int height) const;
    TextureView Make(const std::string& cacheKey, Source& source, int width, int height);

    SDL_Renderer* m_renderer;
    bool m_exactAlways;
    std::optional<SpriteDiskCache> m_disk;
    /// An existing rasterisation of `key` to scale to `width` x `height`, or null.
    Entry* Nearest(const std::string& key, int width, int height);

    std::unordered_map<std::string, Source> m_sources;
    std::unordered_map<std::string, Entry> m_textures;
    std::unordered_set<std::string> m_askedLastFrame;
    std::unordered_set<std::string> m_askedThisFrame;
    double m_now = 0.0;
    double m_lastSweep = 0.0;
    std::uint64_t m_frame = 0;
};

/// A large rectangle of an ARGB8888 surface where every pixel has full alpha, grown from the
/// centre (the largest such rectangle of a convex picture, near enough); empty when the
/// centre is not opaque.
[[nodiscard]] SDL_Rect OpaqueCore(const SDL_Surface& surface);

/// A copy of `source` resized to exactly `width` x `height` with linear filtering (ARGB8888).
[[nodiscard]] SurfacePtr StretchSurface(SDL_Surface* source, int width, int height);

}  // namespace platform::sdl
