/*
 * Turns a world of game objects into a flat list of draw commands and replays that list through
 * the SDL renderer. `Record` walks the objects and fills `m_commands`, a second time when pictures
 * had to be waited for. `ChangedParts` compares that list with `m_shown`, the list rendered last,
 * and `Render` replays it over the whole target or inside one region before making it the new
 * `m_shown`. Changed areas therefore have to be asked for after `Record` and before `Render`.
 * Textures come from the sprite, text and rotation caches, whose frame is started at the top of
 * `Record`.
 */
#include "platform/sdl/world_renderer.hpp"

#include "platform/services/screen_fade.hpp"
#include "platform/sdl/rich_text.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace platform::sdl {
namespace {

// Applied for each pressed button on the way down the tree, so pressed buttons inside one another
// multiply: two give 0.95 * 0.95 = 0.9025 of the size.
constexpr float kPressedScale = 0.95f;
constexpr float kPressedShade = 0.8f;
constexpr float kShadowAlpha = 0.55f;
constexpr int kOverlayPixelSize = 16;

// Clamping comes before the conversion, so colours brighter than 1 saturate at 255 instead of
// wrapping round; 0.5 gives 127.5, which rounds to 128.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color Tint(Color c, float shade, float alpha) {
    return SDL_Color{ToByte(c.r * shade), ToByte(c.g * shade), ToByte(c.b * shade), ToByte(c.a * alpha)};
}

int Round(float v) { return static_cast<int>(std::lround(v)); }

/// A screen offset turned clockwise by `degrees` (screen y points down).
SDL_FPoint Turn(float dx, float dy, double degrees) {
    // The exact comparison is enough because NormaliseDegrees snaps tiny angles to 0; upright
    // offsets then come back without any rounding from the trigonometry.
    if (degrees == 0.0) {
        return {dx, dy};
    }
    // With y pointing down, the usual rotation formula turns clockwise: (1, 0) turned by 90
    // degrees becomes (0, 1), which is below the centre.
    const double r = degrees * M_PI / 180.0;
    const auto c = static_cast<float>(std::cos(r));
    const auto s = static_cast<float>(std::sin(r));
    return {dx * c - dy * s, dx * s + dy * c};
}

SDL_FPoint Add(SDL_FPoint a, SDL_FPoint b) { return {a.x + b.x, a.y + b.y}; }

/// The screen pixels a `width` x `height` rectangle centred at `centre` and turned by
/// `degrees` may touch, with a margin for rounding, soft edges and filtering.
SDL_Rect TurnedBounds(SDL_FPoint centre, float width, float height, double degrees) {
    // Each half extent adds what both sides contribute along that axis; the absolute values make
    // it hold in every quadrant. A 100 x 20 rectangle at 90 degrees gets halfW = 10 + 3 and halfH
    // = 50 + 3.
    const double r = degrees * M_PI / 180.0;
    const double c = std::abs(std::cos(r));
    const double s = std::abs(std::sin(r));
    const double halfW = (width * c + height * s) * 0.5 + 3.0;
    const double halfH = (width * s + height * c) * 0.5 + 3.0;
    // Low edges are rounded down and high edges up, so rounding can only enlarge the box.
    const auto x0 = static_cast<int>(std::floor(centre.x - halfW));
    const auto y0 = static_cast<int>(std::floor(centre.y - halfH));
    const auto x1 = static_cast<int>(std::ceil(centre.x + halfW));
    const auto y1 = static_cast<int>(std::ceil(centre.y + halfH));
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect Grown(const SDL_Rect& r, int by) { return SDL_Rect{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

/// The smallest rectangle holding both (an empty one holds nothing).
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    // Lets a running union start from a zeroed rectangle without pulling the point (0, 0) into the
    // result.
    if (SDL_RectEmpty(&a)) {
        return b;
    }
    if (SDL_RectEmpty(&b)) {
        return a;
    }
    SDL_Rect u{};
    SDL_UnionRect(&a, &b, &u);
    return u;
}

/// Screen degrees in (-180, 180], with near-zero snapped to 0 so upright things stay on the fast path.
double NormaliseDegrees(float canvasDegrees) {
    // Canvas y points up and screen y down, so the angle changes sign. `fmod` keeps the result
    // within a single turn, so one correction is enough: 270 becomes -270 and then 90, and 180
    // becomes -180 and then 180.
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

// Gives no cache both when persistence is switched off and when no default folder is available;
// the sprite cache is handed the empty optional in either case.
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
    // Rounds up, so a texture made at this size is scaled down and not up: 50 has a step of 6 and
    // gives 54, while 11 has the least step of 2 and gives 12.
    const int step = std::max(2, pixelSize / 8);
    return (pixelSize + step - 1) / step * step;
}

}  // namespace

// `persistentSprites` decides about the picture cache alone; the text cache is built with its
// one-argument constructor, which makes its own choice of disk folder.
WorldRenderer::WorldRenderer(SDL_Renderer* renderer, bool exactSizes, bool persistentSprites)
    : m_renderer(renderer),
      m_sprites(renderer, exactSizes, DiskCacheFor(persistentSprites), true),
      m_texts(renderer),
      m_rotations(renderer),
      m_exactSizes(exactSizes) {}

std::size_t WorldRenderer::CachedTextures() const noexcept {
    return m_sprites.TextureCount() + m_texts.TextureCount() + m_rotations.TextureCount();
}

// The null region makes `Render` paint the whole target, so this path does not depend on what the
// target held before.
void WorldRenderer::Draw(World& world, int width, int height, double now, const FrameExtras& extras) {
    Record(world, width, height, now, extras);
    Render(nullptr);
    FrameShown();
}

void WorldRenderer::Record(World& world, int width, int height, double now, const FrameExtras& extras) {
    m_view = CanvasView(width, height, extras.shake);
    // Zero stands for an unknown point size. It makes the least text size in `DrawText` zero and
    // switches off the smallest-text and overflow notes there.
    m_pixelsPerPoint = world.PointsPerUnit() > 0.0f ? m_view.Scale() / world.PointsPerUnit() : 0.0f;
    // Infinity lets the first text noted win the `std::min`; it stays infinite when no text of the
    // frame is noted.
    m_smallestTextPoints = std::numeric_limits<float>::infinity();
    m_overflowingTexts.clear();
    m_width = width;
    m_height = height;
    m_sprites.BeginFrame(now);
    m_texts.BeginFrame(now);
    m_rotations.BeginFrame(now);
    // Last frame's sizes become the ones `DrawText` looks up. The swap is done here and not in
    // `RecordWorld`, so a second pass over the world still compares with the previous frame and
    // not with the first pass.
    m_textSizes.swap(m_textSizesNext);

    // The canvas covers the target (moved only by a shake).
    const Vec2 half = m_view.CanvasSize() * 0.5f;
    // Canvas y points up, so the top left corner has the positive half height.
    const Vec2 topLeft = m_view.ToScreen({-half.x, half.y});
    const Vec2 bottomRight = m_view.ToScreen({half.x, -half.y});
    // The size is the difference of the rounded corners and not a rounded size of its own, so the
    // right and bottom edges land exactly on their rounded corners.
    m_canvas = SDL_Rect{Round(topLeft.x), Round(topLeft.y), Round(bottomRight.x) - Round(topLeft.x),
                        Round(bottomRight.y) - Round(topLeft.y)};

    RecordWorld(world);
    m_picturesPending = false;
    if (m_sprites.Waiting()) {
        // Pictures not made yet were started on the workers as the frame asked for them: all
        // of them are made at once, in parallel (or as many as the frame may wait for), and
        // the frame is recorded again with them.
        m_sprites.FinishWaiting(extras.pictureWaitSeconds);
        // `RecordWorld` empties the command list first, so this pass replaces the commands of the
        // first one instead of adding to them.
        RecordWorld(world);
        // Still true when the wait ended with some pictures unfinished.
        m_picturesPending = m_sprites.Waiting();
    }
    // The fade and the overlay must come after all world commands: `Render` takes everything up to
    // the first command with `onCanvas` false as the canvas part and the rest as covering the bars
    // too.
    DrawFade(world);
    if (!extras.overlay.empty()) {
        DrawOverlay(extras.overlay);
    }
}

// Rebuilds the command list from the objects in draw order. List order is paint order, so later
// commands cover earlier ones.
void WorldRenderer::RecordWorld(World& world) {
    m_commands.clear();
    m_inherited.clear();
    m_textSizesNext.clear();
    world.VisitDrawOrder([this](GameObject& object) {
        const Inherited inherited = InheritFor(object);
        // `InheritFor` has already stored the zero alpha by now, which is what hides the children
        // as well. Skipping the object before that call would leave them without a parent entry,
        // and they would be drawn at full opacity.
        if (inherited.alpha <= 0.0f) {
            return;
        }
        const Placement at = Place(object, inherited);
        for (const auto& component : object.Components()) {
            if (!component->Alive() || !component->enabled()) {
                continue;
            }
            // Components are recorded in the order the object holds them, so an image listed
            // before a text lies beneath it.
            if (const auto* image = component->As<Image>()) {
                DrawImage(*image, at);
            } else if (const auto* text = component->As<Text>()) {
                DrawText(*text, at, object);
            }
        }
    });
}

// One box around all changed parts, empty when nothing changed. It can cover far more than the
// parts do, for example when two opposite corners change.
SDL_Rect WorldRenderer::Changed() const {
    SDL_Rect changed{};
    for (const SDL_Rect& part : ChangedParts()) {
        changed = Union(changed, part);
    }
    return changed;
}

// Finds the areas of the target that differ from the last rendered list, cropped to the target; an
// empty result means both lists draw the same.
std::vector<SDL_Rect> WorldRenderer::ChangedParts() const {
    const SDL_Rect whole{0, 0, m_width, m_height};
    if (m_shownWidth != m_width || m_shownHeight != m_height) {
        return {whole};
    }
    // Commands compared in order: where both frames have the same number, pair by pair; else
    // everything between the common beginning and the common end.
    std::vector<SDL_Rect> parts;
    const auto add = [&parts, &whole](const SDL_Rect& r) {
        SDL_Rect inside{};
        if (!SDL_RectEmpty(&r) && SDL_IntersectRect(&r, &whole, &inside)) {
            parts.push_back(inside);
        }
    };
    const std::size_t n = m_commands.size();
    const std::size_t m = m_shown.size();
    if (n == m) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!(m_commands[i] == m_shown[i])) {
                // Both boxes are needed: the new one to paint the picture in its place, the old
                // one to uncover what lay behind it.
                add(m_commands[i].bounds);
                add(m_shown[i].bounds);
            }
        }
    } else {
        // With A B C D shown and A B X C D recorded, the head is 2 and the tail 2, so only X is
        // repainted. Comparing by index would have marked everything after B.
        std::size_t head = 0;
        while (head < n && head < m && m_commands[head] == m_shown[head]) {
            ++head;
        }
        std::size_t tail = 0;
        // The limits `n - head` and `m - head` keep a command from counting in both ends. For A A
        // shown and A A A recorded, the head takes 2 and the tail must stay 0, which leaves one
        // added command.
        while (tail < n - head && tail < m - head && m_commands[n - 1 - tail] == m_shown[m - 1 - tail]) {
            ++tail;
        }
        for (std::size_t i = head; i < n - tail; ++i) {
            add(m_commands[i].bounds);
        }
        for (std::size_t i = head; i < m - tail; ++i) {
            add(m_shown[i].bounds);
        }
    }
    // Parts that touch, or nearly, become one; so do all of them when there are many.
    constexpr int kNear = 16;
    constexpr std::size_t kMostParts = 8;
    // Starts over after each merge, because the larger box may now reach a part that was passed
    // before. Each merge removes one part, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < parts.size() && !merged; ++i) {
            // Growing one side of the pair by 16 joins parts with a gap of up to 15 pixels; with a
            // gap of exactly 16 they stay apart.
            const SDL_Rect grown = Grown(parts[i], kNear);
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                if (SDL_HasIntersection(&grown, &parts[j])) {
                    parts[i] = Union(parts[i], parts[j]);
                    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (parts.size() > kMostParts) {
        SDL_Rect all{};
        for (const SDL_Rect& part : parts) {
            all = Union(all, part);
        }
        parts.assign(1, all);
    }
    return parts;
}

// Paints the recorded list over the whole target when `region` is null, else only inside `region`.
// The partial form relies on the target still holding the previous frame everywhere else.
void WorldRenderer::Render(const SDL_Rect* region) {
    SDL_Rect clipped{};
    // A region lying wholly in the bars has no canvas part; the rectangle is reset so that the
    // emptiness test below decides clearly.
    if (region != nullptr && !SDL_IntersectRect(region, &m_canvas, &clipped)) {
        clipped = SDL_Rect{};
    }
    SDL_RenderSetClipRect(m_renderer, region);
    // Without blending the black replaces the old pixels outright, so nothing of the previous
    // frame shows through the pictures drawn next.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    if (region == nullptr) {
        SDL_RenderClear(m_renderer);
    } else {
        SDL_RenderFillRect(m_renderer, region);  // clearing ignores the clip
    }
    // The pictures of the canvas, then what covers the bars too.
    const std::span<const DrawCommand> all(m_commands);
    std::size_t end = 0;
    while (end < all.size() && all[end].onCanvas) {
        ++end;
    }
    if (region == nullptr || !SDL_RectEmpty(&clipped)) {
        const SDL_Rect* part = region == nullptr ? nullptr : &clipped;
        // Clipping to the canvas keeps pictures that reach past its edge out of the bars;
        // `clipped` has already been cut to the canvas.
        SDL_RenderSetClipRect(m_renderer, part == nullptr ? &m_canvas : part);
        Replay(all.first(end), part);
    }
    SDL_RenderSetClipRect(m_renderer, region);
    Replay(all.subspan(end), region);
    // The clip belongs to the renderer and would otherwise limit whatever is drawn with it next.
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // The whole list counts as shown even after a partial render. When several parts are to be
    // painted, fetch them all before the first call and render each of them; a part left out would
    // not be reported again.
    m_shown = m_commands;
    m_shownWidth = m_width;
    m_shownHeight = m_height;
}

// Works out the alpha, shade, scale and offset that apply to an object, starting from its parent's
// and adding its own groups and pressed buttons. An object whose parent has no entry starts from
// the defaults.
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
        if (const auto* group = component->As<CanvasGroup>()) {
            // Nested groups multiply: 0.5 inside 0.5 leaves 0.25.
            inherited.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        } else if (const auto* button = component->As<Button>(); button && button->Pressed()) {
            // Shrink about the button's own centre: p -> s*(P + k*(p - P)) + o.
            inherited.offset = inherited.offset + object.Position() * (inherited.scale * (1.0f - kPressedScale));
            // The offset has to be worked out before this line, since it uses the scale from
            // before the press. For a button at x = 100 with scale 1 and offset 0, the offset
            // becomes 5: the centre stays at 95 + 5 = 100, and a point at 120 moves to 114 + 5 =
            // 119.
            inherited.scale *= kPressedScale;
            inherited.shade *= kPressedShade;
        }
    }
    // Keyed by address, which is sound only within one pass; `RecordWorld` empties the map before
    // the next.
    m_inherited[&object] = inherited;
    return inherited;
}

// Errs towards drawing: it answers true only when the enlarged box lies entirely beyond one edge
// of the canvas.
bool WorldRenderer::OffCanvas(SDL_FPoint centre, float halfW, float halfH, double degrees) const {
    if (degrees != 0.0) {
        // A turned box is replaced by the square around its half diagonal, which holds it at any
        // angle: halves of 30 and 40 become 50 and 50.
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
    // The shrinking of pressed buttons is applied in canvas units, before the view's own scale and
    // shake.
    const Vec2 centre = m_view.ToScreen(object.Position() * inherited.scale + inherited.offset);
    const float pixels = inherited.scale * m_view.Scale();
    Placement at;
    at.centre = {centre.x, centre.y};
    const Vec2 size = object.Size();
    // A negative scale mirrors instead of giving a negative size; its sign goes into `flip` below.
    at.width = std::abs(size.x * scale.x) * pixels;
    at.height = std::abs(size.y * scale.y) * pixels;
    at.degrees = NormaliseDegrees(object.Rotation());
    at.flip = static_cast<SDL_RendererFlip>((scale.x < 0.0f ? SDL_FLIP_HORIZONTAL : 0) |
                                            (scale.y < 0.0f ? SDL_FLIP_VERTICAL : 0));
    at.alpha = inherited.alpha;
    at.shade = inherited.shade;
    at.scale = inherited.scale;
    return at;
}

// Records one image: a plain rectangle when it names no sprite, else a cached texture, in both
// cases cut to the filled share.
void WorldRenderer::DrawImage(const Image& image, const Placement& at) {
    const SDL_Color tint = Tint(image.color, at.shade, at.alpha);
    if (tint.a == 0) {
        return;
    }
    // The shares of width and height that are shown. Only the axis of the fill method is reduced;
    // the other stays at 1.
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
        // At a width of 200 and a fill of 0.25, w is 50 and the shift is -75, so the part spans
        // -100 to -50 from the centre and its left edge stays put. Mirroring swaps the side.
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
        // The aspect is width over height, and the larger fitting size is taken: in a 200 x 100
        // box, an aspect of 1 gives 100 x 100 and an aspect of 4 gives 200 x 50.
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
    // Asks for the full size, not the filled part, so a moving progress bar keeps requesting the
    // same picture at every fill amount.
    const TextureView texture = m_sprites.Get(image.sprite, wi, hi);
    if (texture.texture == nullptr) {
        return;
    }
    const int partW = fx < 1.0f ? Round(static_cast<float>(wi) * fx) : wi;
    const int partH = fy < 1.0f ? Round(static_cast<float>(hi) * fy) : hi;
    if (partW <= 0 || partH <= 0) {
        return;
    }
    // The source is measured in the texture's own pixels, which need not match the drawn size; at
    // least one pixel keeps the source from being empty.
    const int srcW = fx < 1.0f ? std::max(1, Round(static_cast<float>(texture.width) * fx)) : texture.width;
    const int srcH = fy < 1.0f ? std::max(1, Round(static_cast<float>(texture.height) * fy)) : texture.height;
    // Vertical fill shows the lower end of the picture: for a texture 100 high and a fill of 0.3,
    // the source starts at row 70 and is 30 high.
    const SDL_Rect source{0, texture.height - srcH, srcW, srcH};
    Placement turned = at;
    if (image.turnStep > 0.0f && at.degrees != 0.0) {
        const double step = static_cast<double>(image.turnStep);
        // Snaps to the nearest multiple of the step: 47 degrees at a step of 15 becomes 45. The
        // `fmod` turns a full 360 into 0, which takes the upright path in `Blit`.
        turned.degrees = std::fmod(std::round(at.degrees / step) * step, 360.0);
        turned.stepped = true;
    }
    // Uses the snapped angle and not the object's own, so that the filled part stays in line with
    // the picture as it is really turned.
    const SDL_FPoint shift = Turn((mirrorX ? 1.0f : -1.0f) * static_cast<float>(wi - partW) * 0.5f,
                                  (mirrorY ? -1.0f : 1.0f) * static_cast<float>(hi - partH) * 0.5f, turned.degrees);
    Blit(texture, source, static_cast<float>(partW), static_cast<float>(partH), Add(at.centre, shift), turned, tint);
}

// Takes only the angle from `at`; size and centre are passed separately because a partly filled
// rectangle has its own.
void WorldRenderer::DrawSolid(const Placement& at, float width, float height, SDL_FPoint centre, SDL_Color c) {
    DrawCommand command;
    command.color = c;
    if (at.degrees == 0.0) {
        command.kind = DrawCommand::Kind::Fill;
        command.dst = SDL_Rect{Round(centre.x - width * 0.5f), Round(centre.y - height * 0.5f), Round(width), Round(height)};
        command.bounds = command.dst;
    } else {
        command.kind = DrawCommand::Kind::FillQuad;
        command.centre = centre;
        command.size = {width, height};
        command.degrees = at.degrees;
        command.bounds = TurnedBounds(centre, width, height, at.degrees);
    }
    m_commands.push_back(command);
}

// Records one text, with its shadow first, after settling three sizes: the one asked for, the one
// that fits a single line, and the one the texture is made at.
void WorldRenderer::DrawText(const Text& text, const Placement& at, const GameObject& object) {
    const SDL_Color tint = Tint(text.color, at.shade, at.alpha);
    if (tint.a == 0) {
        return;
    }
    std::string plain = StripRichText(text.text);
    const float grown = std::abs(object.LossyScale().y) * at.scale;  // below 1 while it pops in
    // The least size shrinks along with the object; a fixed floor would keep the text large while
    // the object around it is still popping in.
    const float leastPixels = kLeastTextPoints * m_pixelsPerPoint * grown;
    int pixelSize = Round(std::max(text.fontSize * grown * m_view.Scale(), leastPixels));
    if (plain.empty() || pixelSize < 1) {
        return;
    }
    int wrap = std::max(0, Round(at.width));
    {
        // Texts may overflow their rectangle: bound them generously by their length in
        // glyphs (no DejaVu glyph is wider than 1.1 em) and by their lines (wrapped or not).
        const float px = static_cast<float>(pixelSize);
        // `size()` counts bytes, so characters of several bytes are counted more than once, which
        // only makes the bound larger.
        const float lineWidth = static_cast<float>(plain.size()) * px * 1.1f;
        const auto breaks = static_cast<float>(std::count(plain.begin(), plain.end(), '\n'));
        // Ten bytes at 20 pixels give a line width of 220; with a wrap width of 100 that is 1 + 3
        // = 4 lines, more than are needed.
        const float lines = 1.0f + breaks + (wrap > 0 ? std::ceil(lineWidth / static_cast<float>(wrap)) : 0.0f);
        const float shadow = px * 0.1f + 1.0f;
        if (OffCanvas(at.centre, std::max(at.width, lineWidth) * 0.5f + shadow,
                      std::max(at.height, lines * px * 1.5f) * 0.5f + shadow, at.degrees)) {
            return;
        }
    }
    if (text.oneLine) {
        // The whole line, shadow included, stays inside the rectangle.
        const int shadowRoom = text.shadow ? std::max(1, Round(static_cast<float>(pixelSize) * 0.06f)) : 0;
        const int minSize =
            std::max({1, Round(static_cast<float>(pixelSize) * text.minFontScale), Round(leastPixels)});
        // The shadow's room is taken from the size before fitting. Fitting does not enlarge the
        // text, so the shadow drawn later is no wider than this room.
        TextCache::FittedLine line = m_texts.FitLine(plain, pixelSize, minSize, text.bold, wrap - shadowRoom);
        plain = std::move(line.text);
        pixelSize = line.pixelSize;
        wrap = 0;
    }
    // A size that differs from the last frame's is changing: draw from the coarse size at or
    // above it, scaled down, with the wrap width scaled alike so the lines break the same.
    // While it shrinks, the texture of the last frame serves as long as it is at most twice
    // the size, so a label settling into place is rendered a couple of times, not every frame.
    int renderSize = pixelSize;
    if (!m_exactSizes) {
        // A text without an entry from the last frame, or with the same asked size as then, is
        // rendered at exactly that size. A text that stops changing is thus sharp one frame later.
        if (const auto last = m_textSizes.find(text.InstanceId()); last != m_textSizes.end() && last->second.asked != pixelSize) {
            const int previous = last->second.rendered;
            // Going from 40 down to 30 reuses the 40 texture, since 40 lies between 30 and 60.
            // Going from 40 up to 50 cannot, and takes the coarse size 54.
            renderSize = previous >= pixelSize && previous <= 2 * pixelSize ? previous : TextBucket(pixelSize);
        }
        m_textSizesNext[text.InstanceId()] = TextSize{pixelSize, renderSize};
    }
    // Drawing 30 from a texture made at 40 gives 0.75, so a wrap width of 150 becomes 200 in the
    // texture and the lines break alike.
    const float shrink = static_cast<float>(pixelSize) / static_cast<float>(renderSize);
    const int renderWrap = renderSize == pixelSize ? wrap : Round(static_cast<float>(wrap) / shrink);
    const TextureView texture = m_texts.Get(plain, renderSize, text.bold, renderWrap, text.alignment);
    if (texture.texture == nullptr) {
        return;
    }
    // Only texts at their full size are noted; those still popping in or shrunk by a press would
    // give misleadingly small sizes.
    if (m_pixelsPerPoint > 0.0f && std::abs(grown - 1.0f) < 0.01f) {
        m_smallestTextPoints = std::min(m_smallestTextPoints, static_cast<float>(pixelSize) / m_pixelsPerPoint);
    }
    const auto tw = static_cast<float>(texture.width) * shrink;
    const auto th = static_cast<float>(texture.height) * shrink;
    if (m_pixelsPerPoint > 0.0f && std::abs(grown - 1.0f) < 0.01f) {
        NoteOverflow(object, tw, th, at, pixelSize);
    }
    // A text is centred in its rectangle unless aligned: 80 pixels wide at the left of 200 gives
    // -60, which puts its left edge at -100. Vertically it stays centred.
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
        // The offset is added after turning, so the shadow falls to the lower right on the screen
        // at any angle of the text. It is 6 percent of the size, at least one pixel: 40 gives 2.
        const auto d = static_cast<float>(std::max(1, Round(static_cast<float>(pixelSize) * 0.06f)));
        const SDL_Color dark{0, 0, 0, ToByte(static_cast<float>(tint.a) / 255.0f * kShadowAlpha)};
        Blit(texture, source, tw, th, Add(centre, {d, d}), at, dark);
    }
    Blit(texture, source, tw, th, centre, at, tint);
}

void WorldRenderer::NoteOverflow(const GameObject& object, float width, float height, const Placement& at,
                                 int pixelSize) {
    // A line's box holds the font's leading above and below the letters: that much of it may
    // stand out of a rectangle sized to the letters.
    const float leading = static_cast<float>(pixelSize) * kLeadingShare;
    // A rectangle without width or height sets no limit, so its text is not noted. The extra pixel
    // of width allows for rounding.
    if (at.width <= 0.0f || at.height <= 0.0f || (width <= at.width + 1.0f && height <= at.height + leading)) {
        return;
    }
    const GameObject* parent = object.Parent();
    m_overflowingTexts.push_back((parent != nullptr ? parent->name + "/" : std::string()) + object.name);
}

// Records a textured draw, as a straight copy when it is neither turned nor mirrored and as a
// rotated one otherwise.
void WorldRenderer::Blit(const TextureView& texture, const SDL_Rect& source, float width, float height,
                         SDL_FPoint centre, const Placement& at, SDL_Color tint) {
    DrawCommand command;
    command.texture = texture;
    command.source = source;
    command.color = tint;
    if (at.degrees == 0.0 && at.flip == SDL_FLIP_NONE) {
        command.kind = DrawCommand::Kind::Copy;
        command.dst = SDL_Rect{Round(centre.x - width * 0.5f), Round(centre.y - height * 0.5f), Round(width), Round(height)};
        // `Replay` skips commands by these bounds, so they must hold every pixel the command may
        // touch; bounds too small would leave stale pixels in a partial render.
        command.bounds = Grown(command.dst, 1);
    } else {
        command.kind = DrawCommand::Kind::Rotated;
        // Carries only the size here; the position of a rotated picture is in `centre`.
        command.dst = SDL_Rect{0, 0, Round(width), Round(height)};
        command.centre = centre;
        command.degrees = at.degrees;
        command.flip = at.flip;
        command.cachedTurn =
            m_rotations.Plan(texture, source, command.dst.w, command.dst.h, at.degrees, at.flip, at.stepped);
        command.bounds = TurnedBounds(centre, width, height, at.degrees);
    }
    m_commands.push_back(command);
}

void WorldRenderer::CopyUpright(const TextureView& texture, const SDL_Rect& source, const SDL_Rect& dst, bool fullAlpha) {
    SDL_Rect core{};
    const bool unscaled = source.w == dst.w && source.h == dst.h;
    // The unblended path needs all of this: full alpha, since copying without blending ignores it;
    // equal sizes, since the core is mapped pixel by pixel; and a visible opaque core of at least
    // 4096 pixels, such as 64 x 64, to repay the extra calls.
    if (!fullAlpha || !unscaled || !SDL_IntersectRect(&texture.opaque, &source, &core) || core.w * core.h < 4096) {
        // The blend mode stays with the texture, and an earlier call may have left it at none, so
        // it is set again before each copy.
        SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(m_renderer, texture.texture, &source, &dst);
        return;
    }
    // The software renderer copies rows straight where it need not blend, several times faster
    // than blending: the opaque core goes unblended, the rim around it blended (up to four strips).
    const int dx = dst.x - source.x;
    const int dy = dst.y - source.y;
    const auto copy = [&](const SDL_Rect& part, SDL_BlendMode mode) {
        // A core that reaches an edge of the source leaves no strip on that side.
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
    // The top and bottom strips take the full width and the side strips only the core's height, so
    // no pixel is blended twice. For a 100 x 100 source with an 80 x 80 core in the middle, the
    // strips are 100 x 10 twice and 10 x 80 twice.
    copy(SDL_Rect{source.x, source.y, source.w, core.y - source.y}, SDL_BLENDMODE_BLEND);
    copy(SDL_Rect{source.x, coreBottom, source.w, sourceBottom - coreBottom}, SDL_BLENDMODE_BLEND);
    copy(SDL_Rect{source.x, core.y, core.x - source.x, core.h}, SDL_BLENDMODE_BLEND);
    copy(SDL_Rect{core.x + core.w, core.y, source.x + source.w - (core.x + core.w), core.h}, SDL_BLENDMODE_BLEND);
}

void WorldRenderer::Execute(const DrawCommand& command) {
    switch (command.kind) {
        case DrawCommand::Kind::Copy:
            // The tint is set for each command because several share one texture: a text and its
            // shadow differ only in colour and place.
            ApplyTint(command.texture.texture, command.color);
            CopyUpright(command.texture, command.source, command.dst, command.color.a == 255);
            break;
        case DrawCommand::Kind::Rotated:
            m_rotations.Draw(command.texture, command.source, command.dst.w, command.dst.h, command.centre,
                             command.degrees, command.flip, command.color, command.cachedTurn);
            break;
        case DrawCommand::Kind::Fill:
            // `Render` leaves blending off after painting the background, so it has to be switched
            // on for see-through fills.
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(m_renderer, command.color.r, command.color.g, command.color.b, command.color.a);
            SDL_RenderFillRect(m_renderer, &command.dst);
            break;
        case DrawCommand::Kind::FillQuad: {
            const float hw = command.size.x * 0.5f;
            const float hh = command.size.y * 0.5f;
            const SDL_FPoint corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
            SDL_Vertex vertices[4]{};
            for (int i = 0; i < 4; ++i) {
                vertices[i].position = Add(command.centre, Turn(corners[i].x, corners[i].y, command.degrees));
                vertices[i].color = command.color;
            }
            // Two triangles that share the diagonal from the first corner to the third cover the
            // quad.
            static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(m_renderer, nullptr, vertices, 4, kIndices, 6);
            break;
        }
    }
}

void WorldRenderer::Replay(std::span<const DrawCommand> commands, const SDL_Rect* region) {
    for (const DrawCommand& command : commands) {
        // Skipping is only a saving; a command that merely overlaps the region is run whole and
        // trimmed by the clip `Render` has set.
        if (region == nullptr || SDL_HasIntersection(&command.bounds, region)) {
            Execute(command);
        }
    }
}

void WorldRenderer::DrawFade(World& world) {
    const ScreenFade& fade = world.fade();
    const float alpha = std::clamp(fade.CoverAlpha(), 0.0f, 1.0f);
    if (alpha <= 0.0f) {
        return;
    }
    DrawCommand command;
    command.kind = DrawCommand::Kind::Fill;
    // The fade's alpha multiplies the alpha of its colour, so a half-transparent cover colour
    // never becomes fully opaque.
    command.color = Tint(fade.CoverColor(), 1.0f, alpha);
    command.dst = SDL_Rect{0, 0, m_width, m_height};
    command.bounds = command.dst;
    // Puts the cover behind the split in `Render`, so it is not clipped to the canvas and darkens
    // the bars as well.
    command.onCanvas = false;
    m_commands.push_back(command);
}

void WorldRenderer::DrawOverlay(const std::string& line) {
    const TextureView texture = m_texts.Get(line, kOverlayPixelSize, false, 0, TextAlign::Left);
    if (texture.texture == nullptr) {
        return;
    }
    DrawCommand box;
    box.kind = DrawCommand::Kind::Fill;
    box.color = SDL_Color{0, 0, 0, 160};
    // The text starts at (8, 6), so the box leaves 4 pixels at its sides and 2 above and below. It
    // is pushed first in order to lie beneath the text.
    box.dst = SDL_Rect{4, 4, texture.width + 8, texture.height + 4};
    box.bounds = box.dst;
    box.onCanvas = false;
    m_commands.push_back(box);
    DrawCommand text;
    text.texture = texture;
    text.source = SDL_Rect{0, 0, texture.width, texture.height};
    text.dst = SDL_Rect{8, 6, texture.width, texture.height};
    text.color = SDL_Color{255, 255, 120, 255};
    text.bounds = text.dst;
    text.onCanvas = false;
    m_commands.push_back(text);
}

}  // namespace platform::sdl
