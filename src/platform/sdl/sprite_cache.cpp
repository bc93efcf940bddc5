#include "platform/sdl/sprite_cache.hpp"

#include "platform/services/file_reader.hpp"
#include "platform/services/log.hpp"
#include "platform/widgets/number_text.hpp"
#include "platform/services/resources.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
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

/// What the loader is asked for to rasterise a picture of its own size `svgW` x `svgH` at
/// `width` x `height`. It keeps the picture's aspect and fits it inside the size asked for:
/// when the aspects differ, ask for the size that covers it (the other edge is squeezed after).
std::pair<int, int> AskFor(float svgW, float svgH, int width, int height) {
    const float scale = std::min(static_cast<float>(width) / svgW, static_cast<float>(height) / svgH);
    const auto fitW = static_cast<int>(std::ceil(svgW * scale));
    const auto fitH = static_cast<int>(std::ceil(svgH * scale));
    if (std::abs(fitW - width) <= 1 && std::abs(fitH - height) <= 1) {
        return {width, height};
    }
    return fitW < width ? std::pair{width, 0} : std::pair{0, height};
}

/// Bands are at least this many rows, and a picture gets one band per this many pixels.
constexpr int kMinBandRows = 32;
constexpr int kBandPixels = 96 * 1024;
constexpr int kMaxBands = 8;

/// How a vector picture is cut into horizontal bands: each band is the same file with the root
/// element's size and view box narrowed to the band's rows, rasterised on its own.
struct BandPlan {
    std::string head;  // the file up to the root element's end, its size and view box taken out
    std::string tail;  // from the end of the root element on
    float svgW = 0.0f;
    float svgH = 0.0f;
    float viewX = 0.0f;
    float viewY = 0.0f;
    float viewW = 0.0f;
    float viewH = 0.0f;
    float scale = 1.0f;
    int width = 0;  // the whole picture's pixels, as the loader would make them
    int height = 0;
    int bands = 1;

    [[nodiscard]] int FirstRow(int band) const noexcept { return height * band / bands; }
};

/// `tag` with the attribute ` name="..."` taken out; false when it is there in another form.
bool EraseAttribute(std::string& tag, std::string_view name) {
    const std::string needle = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(needle);
    if (at == std::string::npos) {
        return tag.find(" " + std::string(name) + "=") == std::string::npos;
    }
    const std::size_t end = tag.find('"', at + needle.size());
    if (end == std::string::npos) {
        return false;
    }
    tag.erase(at, end + 1 - at);
    return true;
}

/// Whether every length of the picture is in user units: a percentage outside a gradient (whose
/// percentages are of the shape it fills) would be of the view box, which a band changes.
bool LengthsInUserUnits(std::string_view bytes, std::size_t from) {
    for (std::size_t open = bytes.find('<', from); open != std::string_view::npos; open = bytes.find('<', open + 1)) {
        const std::size_t close = bytes.find('>', open);
        if (close == std::string_view::npos) {
            return false;
        }
        const std::string_view tag = bytes.substr(open, close - open);
        if (tag.starts_with("<style")) {
            return false;
        }
        const bool gradient = tag.starts_with("<radialGradient") || tag.starts_with("<linearGradient") ||
                              tag.starts_with("<stop");
        if (!gradient && tag.find('%') != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

/// The plan to rasterise `svg` as the loader does when asked for `width` x `height`, in up to
/// `bands` bands; nothing when the picture cannot be cut (or need not be).
std::optional<BandPlan> PlanBands(const std::string& svg, int width, int height, int bands) {
    if (bands <= 1) {
        return std::nullopt;
    }
    const auto [svgW, svgH] = SvgSize(svg);
    const std::size_t open = svg.find("<svg");
    const std::size_t close = open == std::string::npos ? std::string::npos : svg.find('>', open);
    if (svgW <= 0.0f || close == std::string::npos || svg[close - 1] == '/') {
        return std::nullopt;
    }
    std::string tag = svg.substr(open, close - open);
    if (tag.find("preserveAspectRatio") != std::string::npos || !LengthsInUserUnits(svg, close)) {
        return std::nullopt;
    }
    BandPlan plan;
    plan.svgW = svgW;
    plan.svgH = svgH;
    plan.viewW = svgW;
    plan.viewH = svgH;
    if (const std::size_t at = tag.find(" viewBox=\""); at != std::string::npos) {
        const std::size_t start = at + 10;
        const std::size_t end = tag.find('"', start);
        std::string box = tag.substr(start, end == std::string::npos ? 0 : end - start);
        std::replace(box.begin(), box.end(), ',', ' ');
        float v[4] = {};
        int count = 0;
        for (std::size_t i = 0; i < box.size() && count <= 4;) {
            while (i < box.size() && box[i] == ' ') {
                ++i;
            }
            const std::size_t j = std::min(box.find(' ', i), box.size());
            if (j > i) {
                if (count == 4 || !ParseNumber(std::string_view(box).substr(i, j - i), &v[count])) {
                    return std::nullopt;
                }
                ++count;
            }
            i = j;
        }
        // The view box must have the picture's own aspect, so that no alignment shifts it.
        if (count != 4 || v[2] <= 0.0f || v[3] <= 0.0f || std::abs(v[2] / v[3] - svgW / svgH) > 1e-4f * svgW / svgH) {
            return std::nullopt;
        }
        plan.viewX = v[0];
        plan.viewY = v[1];
        plan.viewW = v[2];
        plan.viewH = v[3];
    }
    if (!EraseAttribute(tag, "width") || !EraseAttribute(tag, "height") || !EraseAttribute(tag, "viewBox")) {
        return std::nullopt;
    }
    // The loader's own arithmetic for the scale and the size.
    if (width > 0 && height > 0) {
        plan.scale = std::min(static_cast<float>(width) / svgW, static_cast<float>(height) / svgH);
    } else if (width > 0) {
        plan.scale = static_cast<float>(width) / svgW;
    } else if (height > 0) {
        plan.scale = static_cast<float>(height) / svgH;
    }
    plan.width = static_cast<int>(std::ceil(svgW * plan.scale));
    plan.height = static_cast<int>(std::ceil(svgH * plan.scale));
    plan.bands = std::min(bands, plan.height / kMinBandRows);
    if (plan.bands <= 1 || plan.width <= 0) {
        return std::nullopt;
    }
    plan.head = svg.substr(0, open) + tag;
    plan.tail = svg.substr(close);
    return plan;
}

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

/// Rasterises one band of a plan into its rows of `picture` (ARGB8888, the plan's size).
bool DrawBand(const BandPlan& plan, int band, SDL_Surface& picture) {
    const int y0 = plan.FirstRow(band);
    const int rows = plan.FirstRow(band + 1) - y0;
    const float unitsH = static_cast<float>(rows) / plan.scale;
    const float perUnit = plan.viewH / plan.svgH;
    const std::string svg = plan.head + " width=\"" + Number(plan.svgW) + "\" height=\"" + Number(unitsH) +
                            "\" viewBox=\"" + Number(plan.viewX) + " " +
                            Number(plan.viewY + static_cast<float>(y0) / plan.scale * perUnit) + " " +
                            Number(plan.viewW) + " " + Number(unitsH * perUnit) + "\"" + plan.tail;
    const SurfacePtr raw = LoadSvg(svg, plan.width, rows);
    if (!raw) {
        return false;
    }
    // Converted straight into the picture's rows: no copy of the band of its own.
    const int copyRows = std::min(rows, raw->h);
    const int copyWidth = std::min(plan.width, raw->w);
    return SDL_ConvertPixels(copyWidth, copyRows, raw->format->format, raw->pixels, raw->pitch,
                             SDL_PIXELFORMAT_ARGB8888,
                             static_cast<Uint8*>(picture.pixels) + static_cast<std::ptrdiff_t>(y0) * picture.pitch,
                             picture.pitch) == 0;
}

SurfacePtr NewPicture(const BandPlan& plan) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, plan.width, plan.height, 32, SDL_PIXELFORMAT_ARGB8888));
}

/// A vector picture at `width` x `height`: of its own size `svgW` x `svgH` when known (one
/// rasterisation), else fitted first and then covering.
SurfacePtr RasteriseVector(const std::string& svg, float svgW, float svgH, int width, int height) {
    if (svgW > 0.0f) {
        const auto [askW, askH] = AskFor(svgW, svgH, width, height);
        // Bands pay where they run side by side. Without threads (the browser build) each band
        // would only parse and flatten the whole picture again; there no disk cache keeps
        // pictures either, whose pixels must not depend on how they were made.
        const int bands = RasterWorkers::DefaultThreads() > 0 ? BandsFor(width, height) : 1;
        return StretchSurface(RasteriseSvg(svg, askW, askH, bands), width, height);
    }
    SurfacePtr fit = LoadSvg(svg, width, height);
    if (!fit) {
        return nullptr;
    }
    if (std::abs(fit->w - width) <= 1 && std::abs(fit->h - height) <= 1) {
        return StretchSurface(std::move(fit), width, height);
    }
    const bool tooNarrow = fit->w < width;
    SurfacePtr cover = LoadSvg(svg, tooNarrow ? width : 0, tooNarrow ? 0 : height);
    return StretchSurface(cover ? std::move(cover) : std::move(fit), width, height);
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

namespace {

/// A new surface of `width` x `height` with `source` (ARGB8888) stretched into it.
SurfacePtr Stretched(SDL_Surface* source, int width, int height) {
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out || SDL_SoftStretchLinear(source, nullptr, out.get(), nullptr) != 0) {
        return nullptr;
    }
    return out;
}

}  // namespace

SurfacePtr StretchSurface(SurfacePtr source, int width, int height) {
    if (source && source->format->format != SDL_PIXELFORMAT_ARGB8888) {
        source.reset(SDL_ConvertSurfaceFormat(source.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    }
    if (!source || (source->w == width && source->h == height)) {
        return source;
    }
    return Stretched(source.get(), width, height);
}

SurfacePtr StretchSurface(SDL_Surface* source, int width, int height) {
    if (source->format->format == SDL_PIXELFORMAT_ARGB8888 && (source->w != width || source->h != height)) {
        return Stretched(source, width, height);
    }
    return StretchSurface(SurfacePtr(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0)), width, height);
}

SurfacePtr RasteriseSvg(const std::string& svg, int width, int height, int bands) {
    const std::optional<BandPlan> plan = PlanBands(svg, width, height, bands);
    if (!plan) {
        return LoadSvg(svg, width, height);
    }
    SurfacePtr picture = NewPicture(*plan);
    for (int band = 0; picture && band < plan->bands; ++band) {
        if (!DrawBand(*plan, band, *picture)) {
            return nullptr;
        }
    }
    return picture;
}

int BandsFor(int width, int height) noexcept {
    const long pixels = static_cast<long>(std::max(width, 0)) * std::max(height, 0);
    return static_cast<int>(std::clamp(pixels / kBandPixels, 1L, static_cast<long>(kMaxBands)));
}

/// Tells the frame waiting for pictures that one is made.
struct SpriteCache::Signal {
    std::mutex mutex;
    std::condition_variable made;
};

/// One rasterisation made on the workers: read from the disk cache, else rasterised (in bands
/// when large) and then kept on disk. `done` is set, under the signal's lock, once `surface`
/// and `error` are final; only then does the frame's thread read them. With `target`, the
/// pixels are made straight in the locked memory of the texture they will be drawn from (a
/// software renderer's), so the picture is never held twice; `texture` is only touched on the
/// frame's thread, and `stored` tells when the worker no longer reads those pixels.
struct SpriteCache::Job {
    // What to make.
    std::string path;
    std::shared_ptr<const std::string> svg;
    float svgW = 0.0f;
    float svgH = 0.0f;
    int width = 0;
    int height = 0;
    const SpriteDiskCache* disk = nullptr;
    std::shared_ptr<Signal> signal;
    RasterWorkers* workers = nullptr;
    TexturePtr texture;  // locked while the job runs; null: the pixels get a surface of their own
    SurfacePtr target;   // the texture's locked pixels
    // While it is made.
    std::optional<BandPlan> plan;
    SurfacePtr picture;
    std::atomic<int> bandsLeft{0};
    std::atomic<bool> bandFailed{false};
    // What was made.
    std::atomic<bool> done{false};
    std::atomic<bool> stored{false};
    std::shared_ptr<SDL_Surface> surface;
    SDL_Rect opaque{};
    std::string error;
    double lastAsked = 0.0;

    static void Run(const std::shared_ptr<Job>& job) {
        if (job->disk != nullptr) {
            if (job->target) {
                if (job->disk->LoadInto(job->path, job->width, job->height, job->target->pixels, job->target->pitch)) {
                    job->PublishTarget(true, false);
                    return;
                }
            } else if (SurfacePtr cached = job->disk->Load(job->path, job->width, job->height)) {
                job->Publish(std::move(cached), false);
                return;
            }
        }
        if (job->svgW > 0.0f) {
            const auto [askW, askH] = AskFor(job->svgW, job->svgH, job->width, job->height);
            job->plan = PlanBands(*job->svg, askW, askH, BandsFor(job->width, job->height));
            if (job->plan && job->target && job->plan->width == job->width && job->plan->height == job->height) {
                // The bands draw their rows straight into the texture.
                job->picture.reset(SDL_CreateRGBSurfaceWithFormatFrom(job->target->pixels, job->width, job->height, 32,
                                                                      job->target->pitch, SDL_PIXELFORMAT_ARGB8888));
            } else if (job->plan) {
                job->picture = NewPicture(*job->plan);
            }
        }
        if (!job->picture) {
            SurfacePtr made = RasteriseVector(*job->svg, job->svgW, job->svgH, job->width, job->height);
            if (job->target) {
                job->PublishTarget(CopyInto(made.get(), *job->target), true);
            } else {
                job->Publish(std::move(made), true);
            }
            return;
        }
        // Each band on a worker of its own; the last one to finish finishes the picture.
        job->bandsLeft = job->plan->bands;
        for (int band = 1; band < job->plan->bands; ++band) {
            job->workers->Post([job, band] { job->RunBand(band); });
        }
        job->RunBand(0);
    }

    /// Copies `made` (null: nothing made) into `into` of the same size; false when it cannot.
    static bool CopyInto(const SDL_Surface* made, SDL_Surface& into) {
        if (made == nullptr || made->w != into.w || made->h != into.h ||
            made->format->format != SDL_PIXELFORMAT_ARGB8888) {
            return false;
        }
        const auto rowBytes = static_cast<std::size_t>(into.w) * 4u;
        for (int y = 0; y < into.h; ++y) {
            std::memcpy(static_cast<Uint8*>(into.pixels) + static_cast<std::ptrdiff_t>(y) * into.pitch,
                        static_cast<const Uint8*>(made->pixels) + static_cast<std::ptrdiff_t>(y) * made->pitch, rowBytes);
        }
        return true;
    }

    void RunBand(int band) {
        if (!DrawBand(*plan, band, *picture)) {
            bandFailed = true;
        }
        if (--bandsLeft > 0) {
            return;
        }
        if (target) {
            // Drawn in place, or at the size the bands could make and stretched into place.
            bool made = !bandFailed;
            if (made && picture->pixels != target->pixels) {
                made = SDL_SoftStretchLinear(picture.get(), nullptr, target.get(), nullptr) == 0;
            }
            picture.reset();
            PublishTarget(made, true);
            return;
        }
        // The bands' picture becomes the result when it has the size asked for.
        SurfacePtr whole = bandFailed ? nullptr : StretchSurface(std::move(picture), width, height);
        picture.reset();
        Publish(std::move(whole), true);
    }

    void PublishTarget(bool made, bool store) {
        if (!made) {
            target.reset();
            Publish(nullptr, false);
            return;
        }
        Publish(std::move(target), store);
    }

    void Publish(SurfacePtr made, bool store) {
        std::shared_ptr<SDL_Surface> kept(made.release(), SdlDeleter{});
        const bool storing = store && kept && disk != nullptr;
        if (!storing) {
            stored = true;  // before `done`: nothing of the job reads the pixels after it
        }
        SDL_Rect core{};
        std::string why;
        if (kept) {
            core = OpaqueCore(*kept);
        } else {
            why = SDL_GetError();
        }
        {
            const std::lock_guard lock(signal->mutex);
            surface = kept;
            opaque = core;
            error = std::move(why);
            done = true;
        }
        signal->made.notify_all();
        if (storing) {
            disk->Store(path, *kept);
            stored = true;
        }
    }
};

SpriteCache::SpriteCache(SDL_Renderer* renderer, bool exactAlways, std::optional<SpriteDiskCache> disk,
                         bool inBackground)
    : m_renderer(renderer),
      m_exactAlways(exactAlways),
      m_disk(std::move(disk)),
      m_inBackground(inBackground && RasterWorkers::DefaultThreads() > 0),
      m_signal(std::make_shared<Signal>()) {
    // A software renderer's texture is plain memory: pictures are made straight in it.
    SDL_RendererInfo info{};
    m_inPlace = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SpriteCache::~SpriteCache() {
    // Every task ends first; a texture is destroyed on this thread only.
    m_workers.reset();
    for (auto& [key, job] : m_jobs) {
        job->texture.reset();
    }
}

void SpriteCache::BeginFrame(double now) {
    m_now = now;
    ++m_frame;
    m_waiting = false;
    m_askedLastFrame.swap(m_askedThisFrame);
    m_askedThisFrame.clear();
    if (now - m_lastSweep < kSweepEverySeconds) {
        return;
    }
    m_lastSweep = now;
    // A texture whose pixels a worker still writes to the disk cache waits for it.
    std::erase_if(m_storing, [](const auto& entry) { return entry.second->stored.load(); });
    const auto storing = [this](const Entry& entry) {
        return std::any_of(m_storing.begin(), m_storing.end(),
                           [&entry](const auto& s) { return s.first == entry.texture.get(); });
    };
    std::erase_if(m_textures, [now, &storing](const auto& kv) {
        return now - kv.second.lastUsed > kEvictAfterSeconds && !storing(kv.second);
    });
    // Missing keys stay, so each is warned about only once.
    std::erase_if(m_sources, [now](const auto& kv) {
        return !kv.second.missing && now - kv.second.lastUsed > kEvictAfterSeconds;
    });
    // Rasterisations made for a picture no longer asked for.
    std::erase_if(m_jobs, [now](const auto& kv) {
        Job& job = *kv.second;
        if (!job.stored || now - job.lastAsked <= kEvictAfterSeconds) {
            return false;
        }
        if (job.texture) {
            SDL_UnlockTexture(job.texture.get());
            job.texture.reset();
        }
        return true;
    });
}

bool SpriteCache::FinishWaiting(double longestSeconds) {
    m_waiting = false;
    if (!m_workers) {
        return true;
    }
    const auto allMade = [this] {
        return std::all_of(m_jobs.begin(), m_jobs.end(), [](const auto& kv) { return kv.second->done.load(); });
    };
    if (!std::isfinite(longestSeconds)) {
        // Help with what is queued, then wait for what the workers are still making.
        while (!allMade() && m_workers->RunQueued()) {
        }
        std::unique_lock lock(m_signal->mutex);
        m_signal->made.wait(lock, allMade);
        return true;
    }
    // A task taken to help would run to its end, however long: a wait limited in time only
    // waits (the workers are as many as the cores, up to two).
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until =
        Clock::now() +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(longestSeconds, 0.0)));
    std::unique_lock lock(m_signal->mutex);
    return m_signal->made.wait_until(lock, until, allMade);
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
        source.svg = std::make_shared<const std::string>(std::move(svg.contents));
        std::tie(source.svgWidth, source.svgHeight) = SvgSize(*source.svg);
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
        } else if (SurfacePtr probe = LoadSvg(*source->svg, 0, 0)) {
            source->aspect = static_cast<float>(probe->w) / static_cast<float>(std::max(probe->h, 1));
        } else {
            source->aspect = 1.0f;
        }
    }
    return source->aspect;
}

TextureView SpriteCache::Make(const std::string& cacheKey, Source& source, int width, int height) {
    if (!source.rasterised) {
        source.rasterised = true;
        source.firstFrame = m_frame;
    }
    // Raster pictures are scaled here: their decoded pixels are shared by every size.
    if (!m_inBackground || source.bitmap) {
        SurfacePtr surface = m_disk ? m_disk->Load(source.path, width, height) : nullptr;
        if (!surface) {
            surface = source.bitmap ? StretchSurface(source.bitmap.get(), width, height)
                                    : RasteriseVector(*source.svg, source.svgWidth, source.svgHeight, width, height);
            if (surface && m_disk) {
                m_disk->Store(source.path, *surface);
            }
        }
        const SDL_Rect opaque = surface ? OpaqueCore(*surface) : SDL_Rect{};
        return Keep(cacheKey, source, surface.get(), opaque, surface ? "" : SDL_GetError());
    }
    const auto it = m_jobs.find(cacheKey);
    if (it == m_jobs.end()) {
        Start(cacheKey, source, width, height);
        m_waiting = true;
        return {};
    }
    const std::shared_ptr<Job> job = it->second;
    job->lastAsked = m_now;
    if (!job->done) {
        m_waiting = true;
        return {};
    }
    m_jobs.erase(it);
    if (job->texture) {
        return Adopt(cacheKey, source, job);
    }
    // The worker may still be writing the pixels to disk: both only read them.
    return Keep(cacheKey, source, job->surface.get(), job->opaque, job->error);
}

void SpriteCache::Start(const std::string& cacheKey, const Source& source, int width, int height) {
    if (!m_workers) {
        m_workers = std::make_unique<RasterWorkers>(RasterWorkers::DefaultThreads());
    }
    auto job = std::make_shared<Job>();
    job->path = source.path;
    job->svg = source.svg;
    job->svgW = source.svgWidth;
    job->svgH = source.svgHeight;
    job->width = width;
    job->height = height;
    job->disk = m_disk ? &*m_disk : nullptr;
    job->signal = m_signal;
    job->workers = m_workers.get();
    job->lastAsked = m_now;
    if (m_inPlace) {
        TexturePtr texture(SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height));
        void* pixels = nullptr;
        int pitch = 0;
        if (texture && SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) == 0) {
            job->target.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
            if (job->target) {
                job->texture = std::move(texture);
            } else {
                SDL_UnlockTexture(texture.get());
            }
        }
    }
    m_jobs.emplace(cacheKey, job);
    m_workers->Post([job] { Job::Run(job); });
}

TextureView SpriteCache::Adopt(const std::string& cacheKey, Source& source, const std::shared_ptr<Job>& job) {
    SDL_UnlockTexture(job->texture.get());
    if (!job->surface) {
        job->texture.reset();
        return Keep(cacheKey, source, nullptr, {}, job->error);
    }
    if (!job->stored) {
        m_storing.emplace_back(job->texture.get(), job);
    }
    Entry entry = AdoptCachedTexture(std::move(job->texture), job->width, job->height, m_now, job->opaque);
    const TextureView view = entry.View();
    m_textures.insert_or_assign(cacheKey, std::move(entry));
    return view;
}

TextureView SpriteCache::Keep(const std::string& cacheKey, Source& source, SDL_Surface* surface, SDL_Rect opaque,
                              const std::string& why) {
    if (!surface) {
        // A picture that does not rasterise at one size does not at another: it is dropped like
        // a missing one, so the warning is given once, not on every frame that draws it.
        Log::Warning("sprite '" + cacheKey + "': cannot rasterise " + source.path + ": " + why);
        source.missing = true;
        return {};
    }
    Entry entry = MakeCachedTexture(m_renderer, *surface, m_now, opaque);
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
