/*
 * Draws turned or mirrored textures, either straight from the source or from a pre-rotated copy
 * kept in a map under a string key. Each frame runs BeginFrame first, then Plan for a rotation,
 * then Draw with the answer Plan gave. Plan decides by comparing the key with the existing copies
 * and with the keys noted on the frame before. Draw builds a copy when one is wanted and missing,
 * and draws directly if that fails.
 */
#include "platform/sdl/rotation_cache.hpp"

#include <cmath>

namespace platform::sdl {
namespace {

constexpr double kEvictAfterSeconds = 3.0;
// A spinning picture's turns come back once a turn of the ring, and whenever a seat plays again.
constexpr double kEvictSteppedAfterSeconds = 60.0;
// Sweeps are spaced out, so an idle copy can outlive its limit by about a second.
constexpr double kSweepEverySeconds = 1.0;

// The key holds what shapes the copy's pixels. Tint is left out because it is applied when the
// copy is drawn, so one copy serves all tints.
std::string CacheKey(const TextureView& texture, const SDL_Rect& s, int width, int height, double degrees,
                     SDL_RendererFlip flip) {
    // Angles that round to the same hundredth share a copy: 12.341 and 12.344 degrees both give
    // 1234.
    const auto hundredths = static_cast<long long>(std::llround(degrees * 100.0));
    return std::to_string(texture.uid) + ':' + std::to_string(s.x) + ',' + std::to_string(s.y) + ',' +
           std::to_string(s.w) + ',' + std::to_string(s.h) + ':' + std::to_string(width) + 'x' +
           std::to_string(height) + ':' + std::to_string(hundredths) + ':' + std::to_string(static_cast<int>(flip));
}

}  // namespace

// SDL keeps the modulation on the texture until it is set again, so it must be set before each
// copy that relies on it.
void ApplyTint(SDL_Texture* texture, SDL_Color tint) {
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
}

RotationCache::RotationCache(SDL_Renderer* renderer) : m_renderer(renderer) {}

void RotationCache::BeginFrame(double now) {
    m_now = now;
    // The swap must come before the clear: this frame's set becomes last frame's, and the older
    // keys are then thrown away.
    m_drawnLastFrame.swap(m_drawnThisFrame);
    m_drawnThisFrame.clear();
    if (now - m_lastSweep < kSweepEverySeconds) {
        return;
    }
    m_lastSweep = now;
    // Erasing an entry destroys its texture. After 10 idle seconds a plain copy goes, while a
    // stepped one stays.
    std::erase_if(m_textures, [now](const auto& kv) {
        return now - kv.second.lastUsed > (kv.second.stepped ? kEvictSteppedAfterSeconds : kEvictAfterSeconds);
    });
}

// Renders the turned picture, untinted, into a new target texture and stores it under `key`.
// Returns nullptr when SDL refuses the texture or the target; the stepped mark then stays for a
// later try.
const RotationCache::Entry* RotationCache::Build(const std::string& key, const TextureView& texture,
                                                 const SDL_Rect& source, int width, int height, double degrees,
                                                 SDL_RendererFlip flip) {
    const double r = degrees * M_PI / 180.0;
    const double c = std::abs(std::cos(r));
    const double s = std::abs(std::sin(r));
    // A picture that spins in steps is round: turned, it stays inside its own square.
    const bool round = m_stepped.contains(key);
    // The box bounds the turned rectangle, plus a pixel on each side for soft edges. For 100 x 50
    // at 30 degrees: 86.6 + 25 gives 112 + 2 = 114 wide, and 50 + 43.3 gives 94 + 2 = 96 high.
    const int boxW = round ? width + 2 : static_cast<int>(std::ceil(width * c + height * s)) + 2;
    const int boxH = round ? height + 2 : static_cast<int>(std::ceil(width * s + height * c)) + 2;
    TexturePtr target(SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, boxW, boxH));
    if (!target) {
        return nullptr;
    }
    // Kept so that drawing goes on where it was once the copy is made.
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (SDL_SetRenderTarget(m_renderer, target.get()) != 0) {
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    // Copied without blending so the rotated pixels keep their own alpha; blending onto the
    // cleared texture would darken the soft edges.
    ApplyTint(texture.texture, SDL_Color{255, 255, 255, 255});
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_NONE);
    // Centred in the box, because the turn is about the middle of this rectangle: 100 x 50 in 114
    // x 96 starts at (7, 23).
    const SDL_FRect dst{static_cast<float>(boxW - width) * 0.5f, static_cast<float>(boxH - height) * 0.5f,
                        static_cast<float>(width), static_cast<float>(height)};
    SDL_RenderCopyExF(m_renderer, texture.texture, &source, &dst, degrees, nullptr, flip);
    // The source texture is shared with other drawing, so it goes back to blending.
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(m_renderer, previous);
    SDL_SetTextureBlendMode(target.get(), SDL_BLENDMODE_BLEND);
    Entry entry;
    entry.texture = std::move(target);
    entry.width = boxW;
    entry.height = boxH;
    entry.lastUsed = m_now;
    // Reads and uses up the mark in one step; `round` above needed it still in place.
    entry.stepped = m_stepped.erase(key) > 0;
    auto [it, inserted] = m_textures.insert_or_assign(key, std::move(entry));
    (void)inserted;
    return &it->second;
}

bool RotationCache::Plan(const TextureView& texture, const SDL_Rect& source, int width, int height, double degrees,
                         SDL_RendererFlip flip, bool stepped) {
    if (texture.texture == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    std::string key = CacheKey(texture, source, width, height, degrees, flip);
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        it->second.lastUsed = m_now;
        m_drawnThisFrame.insert(std::move(key));
        return true;
    }
    // Tested before the quarter turns below, so a step that lands on 90 degrees gets a copy too.
    if (stepped) {
        m_stepped.insert(key);
        m_drawnThisFrame.insert(std::move(key));
        return true;
    }
    // A quarter turn (a card upside down) moves pixels without resampling them: drawn as it
    // is, it costs about a copy, so it is not worth a texture of its own.
    if (std::fmod(degrees, 90.0) == 0.0) {
        return false;
    }
    // A steady rotation is drawn directly on its first frame, gets its copy on the second, and is
    // found in `m_textures` from then on. An angle that changes each frame makes a new key each
    // time and stays direct.
    const bool cached = m_drawnLastFrame.contains(key);
    m_drawnThisFrame.insert(std::move(key));
    return cached;
}

void RotationCache::Draw(const TextureView& texture, const SDL_Rect& source, int width, int height,
                         SDL_FPoint centre, double degrees, SDL_RendererFlip flip, SDL_Color tint, bool cached) {
    if (texture.texture == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const Entry* entry = nullptr;
    if (cached) {
        const std::string key = CacheKey(texture, source, width, height, degrees, flip);
        if (auto it = m_textures.find(key); it != m_textures.end()) {
            // Renewed here as well as in Plan, so the sweep counts from the last drawing.
            it->second.lastUsed = m_now;
            entry = &it->second;
        } else {
            entry = Build(key, texture, source, width, height, degrees, flip);
        }
    }
    if (entry != nullptr) {
        // Rounded to whole pixels and drawn at the copy's own size, so the copy is not resampled.
        const SDL_Rect dst{static_cast<int>(std::lround(centre.x - static_cast<float>(entry->width) * 0.5f)),
                           static_cast<int>(std::lround(centre.y - static_cast<float>(entry->height) * 0.5f)),
                           entry->width, entry->height};
        ApplyTint(entry->texture.get(), tint);
        SDL_RenderCopy(m_renderer, entry->texture.get(), nullptr, &dst);
        return;
    }
    // The direct path keeps fractions of a pixel in the position.
    const SDL_FRect dst{centre.x - static_cast<float>(width) * 0.5f, centre.y - static_cast<float>(height) * 0.5f,
                        static_cast<float>(width), static_cast<float>(height)};
    ApplyTint(texture.texture, tint);
    // Even an opaque picture leaves transparent corners once turned.
    SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(m_renderer, texture.texture, &source, &dst, degrees, nullptr, flip);
}

}  // namespace platform::sdl
