#include "platform/sdl/world_renderer.hpp"

#include "platform/screen_fade.hpp"
#include "platform/sdl/rich_text.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace platform::sdl {
namespace {

constexpr float kPressedScale = 0.95f;
constexpr float kPressedShade = 0.8f;
constexpr float kShadowAlpha = 0.55f;
constexpr int kOverlayPixelSize = 16;

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color Tint(Color c, float shade, float alpha) {
    return SDL_Color{ToByte(c.r * shade), ToByte(c.g * shade), ToByte(c.b * shade), ToByte(c.a * alpha)};
}

int Round(float v) { return static_cast<int>(std::lround(v)); }

/// A screen offset turned clockwise by `degrees` (screen y points down).
SDL_FPoint Turn(float dx, float dy, double degrees) {
    if (degrees == 0.0) {
        return {dx, dy};
    }
    const double r = degrees * M_PI / 180.0;
    const auto c = static_cast<float>(std::cos(r));
    const auto s = static_cast<float>(std::sin(r));
    return {dx * c - dy * s, dx * s + dy * c};
}

SDL_FPoint Add(SDL_FPoint a, SDL_FPoint b) { return {a.x + b.x, a.y + b.y}; }

/// Screen degrees in (-180, 180], with near-zero snapped to 0 so upright things stay on the fast path.
double NormaliseDegrees(float canvasDegrees) {
    double d = std::fmod(-static_cast<double>(canvasDegrees), 360.0);
    if (d > 180.0) {
        d -= 360.0;
    } else if (d <= -180.0) {
        d += 360.0;
    }
    return std::abs(d) < 0.01 ? 0.0 : d;
}

}  // namespace

namespace {

std::optional<SpriteDiskCache> DiskCacheFor(bool persistent) {
    if (!persistent) {
        return std::nullopt;
    }
    if (auto folder = SpriteDiskCache::DefaultFolder()) {
        return SpriteDiskCache(std::move(*folder));
    }
    return std::nullopt;
}

/// The coarse font sizes used while a text's size changes: about one step per eighth.
int TextBucket(int pixelSize) {
    const int step = std::max(2, pixelSize / 8);
    return (pixelSize + step - 1) / step * step;
}

}  // namespace

WorldRenderer::WorldRenderer(SDL_Renderer* renderer, bool exactSizes, bool persistentSprites)
    : m_renderer(renderer),
      m_sprites(renderer, exactSizes, DiskCacheFor(persistentSprites)),
      m_texts(renderer),
      m_rotations(renderer),
      m_exactSizes(exactSizes) {}

std::size_t WorldRenderer::CachedTextures() const noexcept {
    return m_sprites.TextureCount() + m_texts.TextureCount() + m_rotations.TextureCount();
}

void WorldRenderer::Draw(World& world, int width, int height, double now, const FrameExtras& extras) {
    m_view = CanvasView(width, height, extras.shake);
    m_sprites.BeginFrame(now);
    m_texts.BeginFrame(now);
    m_rotations.BeginFrame(now);
    m_inherited.clear();
    m_textSizes.swap(m_textSizesNext);
    m_textSizesNext.clear();

    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    // Nothing is drawn into the bars, as on a phone screen of another shape.
    const Vec2 topLeft = m_view.ToScreen({-kCanvasWidth * 0.5f, kCanvasHeight * 0.5f});
    const Vec2 bottomRight = m_view.ToScreen({kCanvasWidth * 0.5f, -kCanvasHeight * 0.5f});
    m_canvas = SDL_Rect{Round(topLeft.x), Round(topLeft.y), Round(bottomRight.x) - Round(topLeft.x),
                        Round(bottomRight.y) - Round(topLeft.y)};
    SDL_RenderSetClipRect(m_renderer, &m_canvas);

    m_recording = true;
    m_run.clear();
    world.VisitDrawOrder([this, width, height](GameObject& object) {
        const Inherited inherited = InheritFor(object);
        if (inherited.alpha <= 0.0f) {
            return;
        }
        const Placement at = Place(object, inherited);
        if (m_recording && !LayerCandidate(object, at)) {
            FlushLayer(width, height);
        }
        for (const auto& component : object.Components()) {
            if (!component->Alive() || !component->enabled()) {
                continue;
            }
            if (const auto* image = dynamic_cast<const Image*>(component.get())) {
                DrawImage(*image, at);
            } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
                DrawText(*text, at, object);
            }
        }
    });
    if (m_recording) {
        FlushLayer(width, height);
    }

    SDL_RenderSetClipRect(m_renderer, nullptr);
    DrawFade(world);
    if (!extras.overlay.empty()) {
        DrawOverlay(extras.overlay);
    }
}

WorldRenderer::Inherited WorldRenderer::InheritFor(const GameObject& object) {
    Inherited inherited;
    if (const GameObject* parent = object.Parent()) {
        // Parents are always visited before their children.
        if (const auto it = m_inherited.find(parent); it != m_inherited.end()) {
            inherited = it->second;
        }
    }
    for (const auto& component : object.Components()) {
        if (!component->Alive() || !component->enabled()) {
            continue;
        }
        if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get())) {
            inherited.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        } else if (const auto* button = dynamic_cast<const Button*>(component.get()); button && button->Pressed()) {
            // Shrink about the button's own centre: p -> s*(P + k*(p - P)) + o.
            inherited.offset = inherited.offset + object.Position() * (inherited.scale * (1.0f - kPressedScale));
            inherited.scale *= kPressedScale;
            inherited.shade *= kPressedShade;
        }
    }
    m_inherited[&object] = inherited;
    return inherited;
}

bool WorldRenderer::OffCanvas(SDL_FPoint centre, float halfW, float halfH, double degrees) const {
    if (degrees != 0.0) {
        halfW = halfH = std::hypot(halfW, halfH);
    }
    // A pixel of margin for rounding and soft edges.
    halfW += 1.0f;
    halfH += 1.0f;
    return centre.x + halfW < static_cast<float>(m_canvas.x) ||
           centre.x - halfW > static_cast<float>(m_canvas.x + m_canvas.w) ||
           centre.y + halfH < static_cast<float>(m_canvas.y) || centre.y - halfH > static_cast<float>(m_canvas.y + m_canvas.h);
}

WorldRenderer::Placement WorldRenderer::Place(const GameObject& object, const Inherited& inherited) const {
    const Vec2 scale = object.LossyScale();
    const Vec2 centre = m_view.ToScreen(object.Position() * inherited.scale + inherited.offset);
    const float pixels = inherited.scale * m_view.Scale();
    Placement at;
    at.centre = {centre.x, centre.y};
    at.width = std::abs(object.sizeDelta.x * scale.x) * pixels;
    at.height = std::abs(object.sizeDelta.y * scale.y) * pixels;
    at.degrees = NormaliseDegrees(object.Rotation());
    at.flip = static_cast<SDL_RendererFlip>((scale.x < 0.0f ? SDL_FLIP_HORIZONTAL : 0) |
                                            (scale.y < 0.0f ? SDL_FLIP_VERTICAL : 0));
    at.alpha = inherited.alpha;
    at.shade = inherited.shade;
    at.scale = inherited.scale;
    return at;
}

void WorldRenderer::DrawImage(const Image& image, const Placement& at) {
    const SDL_Color tint = Tint(image.color, at.shade, at.alpha);
    if (tint.a == 0) {
        return;
    }
    float fx = 1.0f;
    float fy = 1.0f;
    if (image.fillMethod == Image::FillMethod::Horizontal) {
        fx = std::clamp(image.fillAmount, 0.0f, 1.0f);
    } else if (image.fillMethod == Image::FillMethod::Vertical) {
        fy = std::clamp(image.fillAmount, 0.0f, 1.0f);
    }
    if (fx <= 0.0f || fy <= 0.0f) {
        return;
    }
    // Off-canvas pictures (panels waiting beside the screen to slide in) are neither
    // rasterised nor drawn; the filled part always lies inside the rectangle.
    if (OffCanvas(at.centre, at.width * 0.5f, at.height * 0.5f, at.degrees)) {
        return;
    }
    const bool mirrorX = (at.flip & SDL_FLIP_HORIZONTAL) != 0;
    const bool mirrorY = (at.flip & SDL_FLIP_VERTICAL) != 0;
    if (image.sprite.empty()) {
        const float w = at.width * fx;
        const float h = at.height * fy;
        // The filled part starts at the left and at the bottom of the rectangle.
        const SDL_FPoint shift = Turn((mirrorX ? 1.0f : -1.0f) * (at.width - w) * 0.5f,
                                      (mirrorY ? -1.0f : 1.0f) * (at.height - h) * 0.5f, at.degrees);
        DrawSolid(at, w, h, Add(at.centre, shift), tint);
        return;
    }
    float width = at.width;
    float height = at.height;
    if (image.preserveAspect) {
        const auto aspect = m_sprites.Aspect(image.sprite);
        if (!aspect) {
            return;
        }
        if (width > height * *aspect) {
            width = height * *aspect;
        } else {
            height = width / *aspect;
        }
    }
    const int wi = Round(width);
    const int hi = Round(height);
    if (wi <= 0 || hi <= 0) {
        return;
    }
    const TextureView texture = m_sprites.Get(image.sprite, wi, hi);
    if (texture.texture == nullptr) {
        return;
    }
    const int partW = fx < 1.0f ? Round(static_cast<float>(wi) * fx) : wi;
    const int partH = fy < 1.0f ? Round(static_cast<float>(hi) * fy) : hi;
    if (partW <= 0 || partH <= 0) {
        return;
    }
    const int srcW = fx < 1.0f ? std::max(1, Round(static_cast<float>(texture.width) * fx)) : texture.width;
    const int srcH = fy < 1.0f ? std::max(1, Round(static_cast<float>(texture.height) * fy)) : texture.height;
    const SDL_Rect source{0, texture.height - srcH, srcW, srcH};
    const SDL_FPoint shift = Turn((mirrorX ? 1.0f : -1.0f) * static_cast<float>(wi - partW) * 0.5f,
                                  (mirrorY ? -1.0f : 1.0f) * static_cast<float>(hi - partH) * 0.5f, at.degrees);
    Blit(texture, source, static_cast<float>(partW), static_cast<float>(partH), Add(at.centre, shift), at, tint);
}

void WorldRenderer::DrawSolid(const Placement& at, float width, float height, SDL_FPoint centre, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    if (at.degrees == 0.0) {
        const SDL_Rect rect{Round(centre.x - width * 0.5f), Round(centre.y - height * 0.5f), Round(width),
                            Round(height)};
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(m_renderer, &rect);
        return;
    }
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    const SDL_FPoint corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    SDL_Vertex vertices[4]{};
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = Add(centre, Turn(corners[i].x, corners[i].y, at.degrees));
        vertices[i].color = c;
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, nullptr, vertices, 4, kIndices, 6);
}

void WorldRenderer::DrawText(const Text& text, const Placement& at, const GameObject& object) {
    const SDL_Color tint = Tint(text.color, at.shade, at.alpha);
    if (tint.a == 0) {
        return;
    }
    const std::string plain = StripRichText(text.text);
    const int pixelSize = Round(text.fontSize * std::abs(object.LossyScale().y) * at.scale * m_view.Scale());
    if (plain.empty() || pixelSize < 1) {
        return;
    }
    const int wrap = std::max(0, Round(at.width));
    {
        // Texts may overflow their rectangle: bound them generously by their length in
        // glyphs (no DejaVu glyph is wider than 1.1 em) and by their lines (wrapped or not).
        const float px = static_cast<float>(pixelSize);
        const float lineWidth = static_cast<float>(plain.size()) * px * 1.1f;
        const auto breaks = static_cast<float>(std::count(plain.begin(), plain.end(), '\n'));
        const float lines = 1.0f + breaks + (wrap > 0 ? std::ceil(lineWidth / static_cast<float>(wrap)) : 0.0f);
        const float shadow = px * 0.1f + 1.0f;
        if (OffCanvas(at.centre, std::max(at.width, lineWidth) * 0.5f + shadow,
                      std::max(at.height, lines * px * 1.5f) * 0.5f + shadow, at.degrees)) {
            return;
        }
    }
    // A size that differs from the last frame's is changing: draw from the coarse size at or
    // above it, scaled down, with the wrap width scaled alike so the lines break the same.
    // While it shrinks, the texture of the last frame serves as long as it is at most twice
    // the size, so a label settling into place is rendered a couple of times, not every frame.
    int renderSize = pixelSize;
    if (!m_exactSizes) {
        if (const auto last = m_textSizes.find(text.InstanceId()); last != m_textSizes.end() && last->second.asked != pixelSize) {
            const int previous = last->second.rendered;
            renderSize = previous >= pixelSize && previous <= 2 * pixelSize ? previous : TextBucket(pixelSize);
        }
        m_textSizesNext[text.InstanceId()] = TextSize{pixelSize, renderSize};
    }
    const float shrink = static_cast<float>(pixelSize) / static_cast<float>(renderSize);
    const int renderWrap = renderSize == pixelSize ? wrap : Round(static_cast<float>(wrap) / shrink);
    const TextureView texture = m_texts.Get(plain, renderSize, text.bold, renderWrap, text.alignment);
    if (texture.texture == nullptr) {
        return;
    }
    const auto tw = static_cast<float>(texture.width) * shrink;
    const auto th = static_cast<float>(texture.height) * shrink;
    float dx = 0.0f;
    if (text.alignment == TextAlign::Left) {
        dx = -(at.width - tw) * 0.5f;
    } else if (text.alignment == TextAlign::Right) {
        dx = (at.width - tw) * 0.5f;
    }
    if ((at.flip & SDL_FLIP_HORIZONTAL) != 0) {
        dx = -dx;
    }
    const SDL_FPoint centre = Add(at.centre, Turn(dx, 0.0f, at.degrees));
    const SDL_Rect source{0, 0, texture.width, texture.height};
    if (text.shadow) {
        const auto d = static_cast<float>(std::max(1, Round(static_cast<float>(pixelSize) * 0.06f)));
        const SDL_Color dark{0, 0, 0, ToByte(static_cast<float>(tint.a) / 255.0f * kShadowAlpha)};
        Blit(texture, source, tw, th, Add(centre, {d, d}), at, dark);
    }
    Blit(texture, source, tw, th, centre, at, tint);
}

void WorldRenderer::Blit(const TextureView& texture, const SDL_Rect& source, float width, float height,
                         SDL_FPoint centre, const Placement& at, SDL_Color tint) {
    if (at.degrees == 0.0 && at.flip == SDL_FLIP_NONE) {
        const SDL_Rect dst{Round(centre.x - width * 0.5f), Round(centre.y - height * 0.5f), Round(width),
                           Round(height)};
        if (m_recording) {
            m_run.push_back(LayerCopy{texture, source, dst, tint, tint.a == 255});
            return;
        }
        ApplyTint(texture.texture, tint);
        CopyUpright(texture, source, dst, tint.a == 255);
        return;
    }
    m_rotations.Draw(texture, source, Round(width), Round(height), centre, at.degrees, at.flip, tint);
}

void WorldRenderer::CopyUpright(const TextureView& texture, const SDL_Rect& source, const SDL_Rect& dst, bool fullAlpha) {
    SDL_Rect core{};
    const bool unscaled = source.w == dst.w && source.h == dst.h;
    if (!fullAlpha || !unscaled || !SDL_IntersectRect(&texture.opaque, &source, &core) || core.w * core.h < 4096) {
        SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(m_renderer, texture.texture, &source, &dst);
        return;
    }
    // The software renderer copies rows straight where it need not blend, several times faster
    // than blending: the opaque core goes unblended, the rim around it blended (up to four strips).
    const int dx = dst.x - source.x;
    const int dy = dst.y - source.y;
    const auto copy = [&](const SDL_Rect& part, SDL_BlendMode mode) {
        if (part.w <= 0 || part.h <= 0) {
            return;
        }
        const SDL_Rect to{part.x + dx, part.y + dy, part.w, part.h};
        SDL_SetTextureBlendMode(texture.texture, mode);
        SDL_RenderCopy(m_renderer, texture.texture, &part, &to);
    };
    copy(core, SDL_BLENDMODE_NONE);
    const int sourceBottom = source.y + source.h;
    const int coreBottom = core.y + core.h;
    copy(SDL_Rect{source.x, source.y, source.w, core.y - source.y}, SDL_BLENDMODE_BLEND);
    copy(SDL_Rect{source.x, coreBottom, source.w, sourceBottom - coreBottom}, SDL_BLENDMODE_BLEND);
    copy(SDL_Rect{source.x, core.y, core.x - source.x, core.h}, SDL_BLENDMODE_BLEND);
    copy(SDL_Rect{core.x + core.w, core.y, source.x + source.w - (core.x + core.w), core.h}, SDL_BLENDMODE_BLEND);
}

bool WorldRenderer::LayerCandidate(const GameObject& object, const Placement& at) const {
    bool upright = at.degrees == 0.0 && at.flip == SDL_FLIP_NONE;
    for (const auto& component : object.Components()) {
        if (!component->Alive() || !component->enabled()) {
            continue;
        }
        if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            upright = upright && !image->sprite.empty();
        } else if (dynamic_cast<const Text*>(component.get()) != nullptr) {
            return false;
        }
    }
    return upright;
}

void WorldRenderer::Replay(const std::vector<LayerCopy>& copies) {
    for (const LayerCopy& copy : copies) {
        ApplyTint(copy.texture.texture, copy.tint);
        CopyUpright(copy.texture, copy.source, copy.dst, copy.fullAlpha);
    }
}

void WorldRenderer::FlushLayer(int width, int height) {
    m_recording = false;
    const bool steady = !m_run.empty() && m_run == m_lastRun;
    if (steady && (!m_layer || m_layerRun != m_run || m_layerWidth != width || m_layerHeight != height)) {
        // Built from the same black start and clip as the screen, so its pixels are the ones
        // drawing the run directly would give.
        if (!m_layer || m_layerWidth != width || m_layerHeight != height) {
            m_layer.reset(SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
            m_layerWidth = width;
            m_layerHeight = height;
        }
        m_layerRun.clear();
        if (m_layer && SDL_SetRenderTarget(m_renderer, m_layer.get()) == 0) {
            SDL_RenderSetClipRect(m_renderer, nullptr);
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
            SDL_RenderClear(m_renderer);
            SDL_RenderSetClipRect(m_renderer, &m_canvas);
            Replay(m_run);
            SDL_SetRenderTarget(m_renderer, nullptr);
            SDL_RenderSetClipRect(m_renderer, &m_canvas);
            m_layerRun = m_run;
        } else {
            m_layer.reset();
        }
    }
    if (steady && m_layer && m_layerRun == m_run) {
        SDL_SetTextureBlendMode(m_layer.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(m_renderer, m_layer.get(), &m_canvas, &m_canvas);
    } else {
        Replay(m_run);
    }
    m_lastRun.swap(m_run);
    m_run.clear();
}

void WorldRenderer::DrawFade(World& world) {
    const ScreenFade& fade = world.fade();
    const float alpha = std::clamp(fade.CoverAlpha(), 0.0f, 1.0f);
    if (alpha <= 0.0f) {
        return;
    }
    const SDL_Color c = Tint(fade.CoverColor(), 1.0f, alpha);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(m_renderer, nullptr);
}

void WorldRenderer::DrawOverlay(const std::string& line) {
    const TextureView texture = m_texts.Get(line, kOverlayPixelSize, false, 0, TextAlign::Left);
    if (texture.texture == nullptr) {
        return;
    }
    const SDL_Rect box{4, 4, texture.width + 8, texture.height + 4};
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 160);
    SDL_RenderFillRect(m_renderer, &box);
    const SDL_Rect dst{8, 6, texture.width, texture.height};
    ApplyTint(texture.texture, SDL_Color{255, 255, 120, 255});
    SDL_RenderCopy(m_renderer, texture.texture, nullptr, &dst);
}

}  // namespace platform::sdl
