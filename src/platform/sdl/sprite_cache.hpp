#pragma once

#include "platform/sdl/raster_workers.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sprite_disk_cache.hpp"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform::sdl {

/// Sprite textures rasterised from assets/<key>.svg (or .png) at the pixel size they are
/// drawn at, so drawing is a plain copy. While a size keeps changing (an animation, a window
/// being resized) a slightly larger size from a coarse grid is used and scaled instead;
/// the exact size is rasterised once it has been asked for on two frames in a row (or at
/// once on the frame a picture is first drawn, at every size it is drawn at on that frame).
/// Textures not used for a few seconds are freed. With a disk cache, rasterisations are read
/// from it when present and written to it when made. Large vector pictures are rasterised in
/// horizontal bands (the same pixels however many threads make them).
///
/// With `inBackground`, pictures are read from the disk cache or rasterised on worker
/// threads: `Get` then gives an empty view for a picture not made yet and notes that the
/// frame is `Waiting`; `FinishWaiting` returns once all of them are made (or a given time has
/// passed), so that a frame asks for all it shows first and waits once for the lot, made in
/// parallel.
class SpriteCache final {
public:
    /// With `exactAlways`, every request gets its exact size (single frames, screenshots).
    SpriteCache(SDL_Renderer* renderer, bool exactAlways, std::optional<SpriteDiskCache> disk = std::nullopt,
                bool inBackground = false);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// Starts a frame at `now` (seconds of wall time); frees what has gone unused.
    void BeginFrame(double now);
    /// Width over height of the picture, or nothing when it is missing.
    [[nodiscard]] std::optional<float> Aspect(const std::string& key);
    /// A texture of the picture stretched to about `width` x `height` pixels; an empty view
    /// when the picture is missing (warned about once per key) or cannot be decoded.
    [[nodiscard]] TextureView Get(const std::string& key, int width, int height);
    [[nodiscard]] std::size_t TextureCount() const noexcept { return m_textures.size(); }

    /// Whether a `Get` since the last `BeginFrame` or `FinishWaiting` found its picture still
    /// being made (only with `inBackground`).
    [[nodiscard]] bool Waiting() const noexcept { return m_waiting; }
    /// Waits until every picture being made is made (helping the workers meanwhile), or at most
    /// `longestSeconds` (then without helping); the next `Get` of each made one takes it. True
    /// when all are made.
    bool FinishWaiting(double longestSeconds = std::numeric_limits<double>::infinity());

    /// Largest edge rasterised; bigger requests are scaled from this size.
    static constexpr int kMaxEdge = 4096;

private:
    struct Job;
    struct Signal;
    struct Source {
        bool missing = false;
        std::string path;      // the picture file
        std::shared_ptr<const std::string> svg;  // file bytes of a vector picture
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
    TextureView Make(const std::string& cacheKey, Source& source, int width, int height);
    /// The texture of a rasterisation; an empty view (the picture then dropped, with a warning
    /// naming `why`) when there is none.
    TextureView Keep(const std::string& cacheKey, Source& source, SDL_Surface* surface, SDL_Rect opaque,
                     const std::string& why);
    /// The texture a job made its picture in, kept under `cacheKey`.
    TextureView Adopt(const std::string& cacheKey, Source& source, const std::shared_ptr<Job>& job);
    /// Starts making a rasterisation on the workers.
    void Start(const std::string& cacheKey, const Source& source, int width, int height);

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
    // Rasterisations being made or made and not yet taken, by cache key.
    bool m_inBackground = false;
    bool m_inPlace = false;  // pictures made in their textures' own memory (a software renderer)
    bool m_waiting = false;
    std::shared_ptr<Signal> m_signal;
    std::unordered_map<std::string, std::shared_ptr<Job>> m_jobs;
    /// Kept textures whose pixels a worker still writes to the disk cache, with their jobs.
    std::vector<std::pair<SDL_Texture*, std::shared_ptr<Job>>> m_storing;
    std::unique_ptr<RasterWorkers> m_workers;  // last: stopped first, while what its tasks use is there
};

/// A vector picture (`svg`, file bytes) rasterised as the SVG loader does when asked for
/// `width` x `height` (either may be 0: fit the other), in `bands` horizontal bands when the
/// picture can be cut so; a picture that cannot is rasterised whole. Null when it does not
/// rasterise.
[[nodiscard]] SurfacePtr RasteriseSvg(const std::string& svg, int width, int height, int bands);
/// The number of bands a picture of `width` x `height` pixels is rasterised in: one for small
/// ones, more for large ones, whatever the machine.
[[nodiscard]] int BandsFor(int width, int height) noexcept;

/// A large rectangle of an ARGB8888 surface where every pixel has full alpha, grown from the
/// centre (the largest such rectangle of a convex picture, near enough); empty when the
/// centre is not opaque.
[[nodiscard]] SDL_Rect OpaqueCore(const SDL_Surface& surface);

/// `source` resized to exactly `width` x `height` with linear filtering (ARGB8888): itself when
/// it already is that, so a picture made at its size is not copied on its way.
[[nodiscard]] SurfacePtr StretchSurface(SurfacePtr source, int width, int height);
/// A copy of `source` resized to exactly `width` x `height` with linear filtering (ARGB8888).
[[nodiscard]] SurfacePtr StretchSurface(SDL_Surface* source, int width, int height);

}  // namespace platform::sdl
