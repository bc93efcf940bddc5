#include "platform/sdl/sprite_cache.hpp"

#include "platform/file_reader.hpp"
#include "platform/log.hpp"
#include "platform/number_text.hpp"
#include "platform/resources.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace platform::sdl {
namespace {

constexpr double kEvictAfterSeconds = 3.0;
constexpr double kSweepEverySeconds = 1.0;

/// The coarse size grid used while sizes change: about one step per eighth of the size.
int Bucket(int size) {
    const int step = 16 * std::max(1, size / 128);
    return std::min(SpriteCache::kMaxEdge, (size + step - 1) / step * step);
}

std::string CacheKey(const std::string& key, int width, int height) {
    return key + '@' + std::to_string(width) + 'x' + std::to_string(height);
}

/// A plain number (optionally in "px") of an attribute of the root <svg> element, or 0.
float SvgAttribute(std::string_view tag, std::string_view name) {
    const std::string needle = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(needle);
    if (at == std::string_view::npos) {
        return 0.0f;
    }
    const std::size_t start = at + needle.size();
    const std::size_t end = tag.find('"', start);
    if (end == std::string_view::npos) {
        return 0.0f;
    }
    std::string_view value = tag.substr(start, end - start);
    if (value.ends_with("px")) {
        value.remove_suffix(2);
    }
    float number = 0.0f;
    return ParseNumber(value, &number) && number > 0.0f ? number : 0.0f;
}

/// The picture's own size as the SVG loader takes it (the root's width and height), so that
/// its aspect is known without rasterising; {0, 0} when the root gives none in pixels.
std::pair<float, float> SvgSize(const std::string& bytes) {
    const std::size_t open = bytes.find("<svg");
    const std::size_t close = open == std::string::npos ? std::string::npos : bytes.find('>', open);
    if (close == std::string::npos) {
        return {0.0f, 0.0f};
    }
    const std::string_view tag(bytes.data() + open, close - open);
    const float w = SvgAttribute(tag, "width");
    const float h = SvgAttribute(tag, "height");
    return w > 0.0f && h > 0.0f ? std::pair{w, h} : std::pair{0.0f, 0.0f};
}

SurfacePtr LoadSvg(const std::string& bytes, int width, int height) {
    RwPtr rw(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    if (!rw) {
        return nullptr;
    }
    return SurfacePtr(IMG_LoadSizedSVG_RW(rw.get(), width, height));
}

}  // namespace

SDL_Rect OpaqueCore(const SDL_Surface& surface) {
    if (surface.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&surface) || surface.w <= 0 ||
        surface.h <= 0) {
        return {};
    }
    auto opaque = [&surface](int x, int y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        return (row[x] >> 24) == 0xFF;
    };
    // Per row, the run of opaque pixels through the centre column.
    const int cx = surface.w / 2;
    std::vector<int> left(static_cast<std::size_t>(surface.h), 0);
    std::vector<int> right(static_cast<std::size_t>(surface.h), 0);
    for (int y = 0; y < surface.h; ++y) {
        if (!opaque(cx, y)) {
            continue;
        }
        int l = cx;
        while (l > 0 && opaque(l - 1, y)) {
            --l;
        }
        int r = cx + 1;
        while (r < surface.w && opaque(r, y)) {
            ++r;
        }
        left[static_cast<std::size_t>(y)] = l;
        right[static_cast<std::size_t>(y)] = r;
    }
    // Grow a band of rows around the centre row, one row at a time on the side that keeps it
    // wider, and keep the band of largest area.
    SDL_Rect best{};
    int top = surface.h / 2;
    int bottom = top + 1;
    int l = left[static_cast<std::size_t>(top)];
    int r = right[static_cast<std::size_t>(top)];
    while (r > l) {
        if ((r - l) * (bottom - top) > best.w * best.h) {
            best = SDL_Rect{l, top, r - l, bottom - top};
        }
        const bool canUp = top > 0;
        const bool canDown = bottom < surface.h;
        if (!canUp && !canDown) {
            break;
        }
        const auto widthWith = [&](int y) {
            return std::min(r, right[static_cast<std::size_t>(y)]) - std::max(l, left[static_cast<std::size_t>(y)]);
        };
        const bool up = canUp && (!canDown || widthWith(top - 1) >= widthWith(bottom));
        const int y = up ? --top : bottom++;
        l = std::max(l, left[static_cast<std::size_t>(y)]);
        r = std::min(r, right[static_cast<std::size_t>(y)]);
    }
    return best;
}

SurfacePtr StretchSurface(SDL_Surface* source, int width, int height) {
    SurfacePtr converted(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) {
        return nullptr;
    }
    if (converted->w == width && converted->h == height) {
        return converted;
    }
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out || SDL_SoftStretchLinear(converted.get(), nullptr, out.get(), nullptr) != 0) {
        return nullptr;
    }
    return out;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, bool exactAlways, std::optional<SpriteDiskCache> disk)
    : m_renderer(renderer), m_exactAlways(exactAlways), m_disk(std::move(disk)) {}

void SpriteCache::BeginFrame(double now) {
    m_now = now;
    ++m_frame;
    m_askedLastFrame.swap(m_askedThisFrame);
    m_askedThisFrame.clear();
    if (now - m_lastSweep < kSweepEverySeconds) {
        return;
    }
    m_lastSweep = now;
    std::erase_if(m_textures, [now](const auto& kv) { return now - kv.second.lastUsed > kEvictAfterSeconds; });
    // Missing keys stay, so each is warned about only once.
    std::erase_if(m_sources, [now](const auto& kv) {
        return !kv.second.missing && now - kv.second.lastUsed > kEvictAfterSeconds;
    });
}

SpriteCache::Source* SpriteCache::LoadSource(const std::string& key) {
    if (auto it = m_sources.find(key); it != m_sources.end()) {
        it->second.lastUsed = m_now;
        return it->second.missing ? nullptr : &it->second;
    }
    Source source;
    source.lastUsed = m_now;
    const std::string base = Resources::AssetPath(key);
    const std::string what = "sprite '" + key + "'";
    // A picture that is there but cannot be read is as good as missing, and said so once.
    if (FileRead svg = FileReader::ReadLogged(base + ".svg", FileKind::Picture, what); svg.Ok()) {
        source.path = base + ".svg";
        source.svg = std::move(svg.contents);
        std::tie(source.svgWidth, source.svgHeight) = SvgSize(source.svg);
    } else if (svg.error != ReadError::Missing) {
        source.missing = true;
    } else if (const FileRead png = FileReader::ReadLogged(base + ".png", FileKind::Picture, what); png.Ok()) {
        source.path = base + ".png";
        RwPtr rw(SDL_RWFromConstMem(png.contents.data(), static_cast<int>(png.contents.size())));
        SurfacePtr raw(rw ? IMG_Load_RW(rw.get(), 0) : nullptr);
        if (raw) {
            source.bitmap.reset(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        }
        if (!source.bitmap) {
            Log::Warning(what + ": cannot decode " + base + ".png: " + SDL_GetError());
            source.missing = true;
        }
    } else if (png.error != ReadError::Missing) {
        source.missing = true;
    } else {
        Log::Warning(what + ": no file " + base + ".svg or .png");
        source.missing = true;
    }
    auto [it, inserted] = m_sources.emplace(key, std::move(source));
    (void)inserted;
    return it->second.missing ? nullptr : &it->second;
}

std::optional<float> SpriteCache::Aspect(const std::string& key) {
    Source* source = LoadSource(key);
    if (source == nullptr) {
        return std::nullopt;
    }
    if (source->aspect <= 0.0f) {
        if (source->bitmap) {
            source->aspect = static_cast<float>(source->bitmap->w) / static_cast<float>(std::max(source->bitmap->h, 1));
        } else if (source->svgWidth > 0.0f) {
            source->aspect = source->svgWidth / source->svgHeight;
        } else if (SurfacePtr probe = LoadSvg(source->svg, 0, 0)) {
            source->aspect = static_cast<float>(probe->w) / static_cast<float>(std::max(probe->h, 1));
        } else {
            source->aspect = 1.0f;
        }
    }
    return source->aspect;
}

SurfacePtr SpriteCache::Rasterise(const Source& source, int width, int height) const {
    if (source.bitmap) {
        return StretchSurface(source.bitmap.get(), width, height);
    }
    // The loader keeps the picture's aspect and fits it inside the size asked for. When the
    // aspect differs, rasterise so that it covers the size and squeeze the other edge.
    if (source.svgWidth > 0.0f) {
        // The fitted size is known from the picture's own size (the loader's arithmetic), so
        // only one rasterisation is needed.
        const float scale = std::min(static_cast<float>(width) / source.svgWidth,
                                     static_cast<float>(height) / source.svgHeight);
        const auto fitW = static_cast<int>(std::ceil(source.svgWidth * scale));
        const auto fitH = static_cast<int>(std::ceil(source.svgHeight * scale));
        const bool fits = std::abs(fitW - width) <= 1 && std::abs(fitH - height) <= 1;
        const bool tooNarrow = fitW < width;
        SurfacePtr picture = fits ? LoadSvg(source.svg, width, height)
                                  : LoadSvg(source.svg, tooNarrow ? width : 0, tooNarrow ? 0 : height);
        return picture ? StretchSurface(picture.get(), width, height) : nullptr;
    }
    SurfacePtr fit = LoadSvg(source.svg, width, height);
    if (!fit) {
        return nullptr;
    }
    if (std::abs(fit->w - width) <= 1 && std::abs(fit->h - height) <= 1) {
        return StretchSurface(fit.get(), width, height);
    }
    const bool tooNarrow = fit->w < width;
    SurfacePtr cover = LoadSvg(source.svg, tooNarrow ? width : 0, tooNarrow ? 0 : height);
    return StretchSurface(cover ? cover.get() : fit.get(), width, height);
}

TextureView SpriteCache::Make(const std::string& cacheKey, Source& source, int width, int height) {
    if (!source.rasterised) {
        source.rasterised = true;
        source.firstFrame = m_frame;
    }
    SurfacePtr surface = m_disk ? m_disk->Load(source.path, width, height) : nullptr;
    if (!surface) {
        surface = Rasterise(source, width, height);
        if (surface && m_disk) {
            m_disk->Store(source.path, *surface);
        }
    }
    if (!surface) {
        // A picture that does not rasterise at one size does not at another: it is dropped like
        // a missing one, so the warning is given once, not on every frame that draws it.
        Log::Warning("sprite '" + cacheKey + "': cannot rasterise " + source.path + ": " + SDL_GetError());
        source.missing = true;
        return {};
    }
    Entry entry = MakeCachedTexture(m_renderer, *surface, m_now, OpaqueCore(*surface));
    if (!entry.texture) {
        return {};
    }
    const TextureView view = entry.View();
    m_textures.insert_or_assign(cacheKey, std::move(entry));
    return view;
}

TextureView SpriteCache::Get(const std::string& key, int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    Source* source = LoadSource(key);
    if (source == nullptr) {
        return {};
    }
    width = std::min(width, kMaxEdge);
    height = std::min(height, kMaxEdge);
    const std::string exactKey = CacheKey(key, width, height);
    m_askedThisFrame.insert(exactKey);
    if (auto it = m_textures.find(exactKey); it != m_textures.end()) {
        it->second.lastUsed = m_now;
        return {it->second.texture.get(), it->second.uid, it->second.width, it->second.height, it->second.opaque};
    }
    // A scene's first frame draws one picture at several sizes (panels, buttons): each is
    // rasterised exactly at once instead of at a grid size now and again exactly next frame.
    const bool firstShown = !source->rasterised || source->firstFrame == m_frame;
    if (m_exactAlways || firstShown || m_askedLastFrame.contains(exactKey)) {
        return Make(exactKey, *source, width, height);
    }
    const int bw = Bucket(width);
    const int bh = Bucket(height);
    const std::string bucketKey = CacheKey(key, bw, bh);
    if (auto it = m_textures.find(bucketKey); it != m_textures.end()) {
        it->second.lastUsed = m_now;
        return {it->second.texture.get(), it->second.uid, it->second.width, it->second.height, it->second.opaque};
    }
    // While the size keeps changing (a panel popping in), a rasterisation this picture already
    // has is scaled instead: the smallest one at least as large, else the largest one if it is
    // at least half the size. So an animation rasterises a few times, not on every grid step.
    if (Entry* near = Nearest(key, width, height)) {
        near->lastUsed = m_now;
        return {near->texture.get(), near->uid, near->width, near->height, near->opaque};
    }
    return Make(bucketKey, *source, bw, bh);
}

SpriteCache::Entry* SpriteCache::Nearest(const std::string& key, int width, int height) {
    const std::string prefix = key + '@';
    Entry* larger = nullptr;
    Entry* largest = nullptr;
    for (auto& [name, entry] : m_textures) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.find('@', prefix.size()) != std::string::npos) {
            continue;
        }
        if (entry.width >= width && entry.height >= height &&
            (larger == nullptr || entry.width * entry.height < larger->width * larger->height)) {
            larger = &entry;
        }
        if (largest == nullptr || entry.width * entry.height > largest->width * largest->height) {
            largest = &entry;
        }
    }
    if (larger != nullptr) {
        return larger;
    }
    if (largest != nullptr && largest->width * 2 >= width && largest->height * 2 >= height) {
        return largest;
    }
    return nullptr;
}

}  // namespace platform::sdl
