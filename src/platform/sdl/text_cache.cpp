/*
 * Turns strings into SDL textures and fits single lines to a width, keeping both results in memory
 * while frames keep asking for them. A texture request tries the map first, then the disk cache if
 * there is one, and only then renders with SDL_ttf. Newly rendered surfaces queue up until
 * StoreSet writes them, which belongs after the frame is shown. BeginFrame supplies the time that
 * stamps both maps and drops idle entries. Rendering and measuring share the two fonts and change
 * their size, so each sets the size it needs first.
 */
#include "platform/sdl/text_cache.hpp"

#include "platform/services/file_reader.hpp"
#include "platform/services/log.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

namespace platform::sdl {
namespace {

// Idle entries go at the first sweep past this age, so with steady frames they last about 3 to 4
// seconds.
constexpr double kEvictAfterSeconds = 3.0;
constexpr double kSweepEverySeconds = 1.0;
constexpr const char* kFontPaths[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr SDL_Color kWhite{255, 255, 255, 255};

int WrapAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Left: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Center: break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

// Building the cache sweeps its folder, so that file work is done here and not at the first text.
std::optional<SpriteDiskCache> DefaultDisk() {
    if (auto folder = SpriteDiskCache::DefaultFolder()) {
        return SpriteDiskCache(std::move(*folder));
    }
    return std::nullopt;
}

/// `text` cut to at most `limit` bytes, before a UTF-8 continuation byte never inside one.
std::string_view Bounded(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    // text[end] is the first byte dropped; while it is a continuation byte the cut moves back to
    // the character's start. "aé" is 61 C3 A9: with limit 2, end steps from A9 to C3 and "a"
    // remains.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : TextCache(renderer, DefaultDisk()) {}

TextCache::TextCache(SDL_Renderer* renderer, std::optional<SpriteDiskCache> disk)
    : m_renderer(renderer), m_disk(std::move(disk)) {}

void TextCache::BeginFrame(double now) {
    // Set before the early return, so that uses are stamped with the current time in frames that
    // do not sweep.
    m_now = now;
    if (now - m_lastSweep < kSweepEverySeconds) {
        return;
    }
    m_lastSweep = now;
    // Views returned by Get hold a plain pointer to an entry's texture, so callers must ask again
    // each frame and not keep them.
    std::erase_if(m_textures, [now](const auto& kv) { return now - kv.second.lastUsed > kEvictAfterSeconds; });
    std::erase_if(m_fits, [now](const auto& kv) { return now - kv.second.lastUsed > kEvictAfterSeconds; });
}

TTF_Font* TextCache::Font(bool bold) {
    const int i = bold ? 1 : 0;
    // A failed open is remembered: it is tried and logged once, and later calls return null at
    // once.
    if (!m_fonts[i] && !m_fontFailed[i]) {
        // Opened from its file, which the font engine reads as it needs: the whole file is
        // never held in memory. Only a regular file under the cap is opened.
        std::error_code ec;
        const std::filesystem::path path = kFontPaths[i];
        std::string why;
        if (!std::filesystem::is_regular_file(path, ec)) {
            why = "it is missing or not a regular file";
        } else if (std::filesystem::file_size(path, ec) > FileReader::MaxBytes(FileKind::Font) || ec) {
            why = "it is larger than a font may be";
        } else {
            // The 24 is only a starting size; callers set their own before using the font.
            m_fonts[i].reset(TTF_OpenFont(kFontPaths[i], 24));
            why = m_fonts[i] ? "" : TTF_GetError();
        }
        if (!m_fonts[i]) {
            m_fontFailed[i] = true;
            Log::Warning(std::string("cannot open the font ") + kFontPaths[i] + ": " + why + "; text is not drawn");
        }
    }
    return m_fonts[i].get();
}

SurfacePtr TextCache::Render(TTF_Font* font, const std::string& text, int wrapWidth, TextAlign align) const {
    int lineWidth = 0;
    int lineHeight = 0;
    const bool multiLine = text.find('\n') != std::string::npos;
    // Measures at the font's current size, so the caller must have set it. Newlines do not split
    // this measurement: lines of 120 and 130 count as about 250 and turn wrapping on at 200,
    // though neither line then needs a break.
    const bool tooWide = wrapWidth > 0 && TTF_SizeUTF8(font, text.c_str(), &lineWidth, &lineHeight) == 0 &&
                         lineWidth > wrapWidth;
    if (!multiLine && !tooWide) {
        return SurfacePtr(TTF_RenderUTF8_Blended(font, text.c_str(), kWhite));
    }
    TTF_SetFontWrappedAlign(font, WrapAlign(align));
    // A wrap width of 0 makes SDL_ttf break at newlines only.
    const auto wrap = static_cast<Uint32>(tooWide ? wrapWidth : 0);
    return SurfacePtr(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), kWhite, wrap));
}

SurfacePtr TextCache::Surface(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlign align,
                              std::optional<TextKey>* toStore) {
    // The key names the font file the text would be set in, so a loaded entry is what setting
    // it now would give.
    std::optional<TextKey> key;
    if (m_disk) {
        key = TextKey{text, pixelSize, bold, wrapWidth, align, kFontPaths[bold ? 1 : 0]};
        // A disk hit returns before Font is called, so no font is opened for it.
        if (SurfacePtr loaded = m_disk->LoadText(*key)) {
            return loaded;
        }
    }
    TTF_Font* font = Font(bold);
    if (font == nullptr || TTF_SetFontSize(font, pixelSize) != 0) {
        return nullptr;
    }
    SurfacePtr surface = Render(font, text, wrapWidth, align);
    // The key is empty without a disk cache, so toStore is filled only for a new rendering that
    // can be stored.
    if (surface) {
        *toStore = std::move(key);
    }
    return surface;
}

int TextCache::LineWidth(TTF_Font* font, const std::string& text, int pixelSize) const {
    int width = 0;
    int height = 0;
    if (TTF_SetFontSize(font, pixelSize) != 0 || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
        // Fit takes this 0 as fitting, so text that cannot be measured comes back uncut.
        return 0;
    }
    return width;
}

TextCache::FittedLine TextCache::Fit(TTF_Font* font, const std::string& text, int pixelSize, int minPixelSize,
                                     int maxWidth) const {
    const int full = LineWidth(font, text, pixelSize);
    if (full <= maxWidth) {
        return {text, pixelSize};
    }
    // Widths grow about in proportion to the size; hinting makes it not quite so, hence the
    // steps down from the estimate.
    int size = std::max(minPixelSize, pixelSize * maxWidth / full);
    // With size 20, width 300 and room for 200, the estimate is 20 * 200 / 300 = 13; if 13 still
    // measures 203, 12 is tried, down to the minimum.
    while (size > minPixelSize && LineWidth(font, text, size) > maxWidth) {
        --size;
    }
    if (LineWidth(font, text, size) <= maxWidth) {
        return {text, size};
    }
    // The longest start of the text that fits with the ellipsis after it.
    static constexpr const char* kEllipsis = "\xE2\x80\xA6";
    std::size_t fits = 0;
    std::size_t tooLong = Utf8Length(text);
    // Halves the range between a length taken to fit and one known to be too long. If 6 of 10
    // characters fit, it goes 0-10, 5-10, 5-7, 6-7 and keeps 6. Length 0 is never measured, so the
    // ellipsis alone may be the result.
    while (tooLong - fits > 1) {
        const std::size_t mid = (fits + tooLong) / 2;
        if (LineWidth(font, Utf8Truncate(text, mid) + kEllipsis, size) <= maxWidth) {
            fits = mid;
        } else {
            tooLong = mid;
        }
    }
    std::string cut = Utf8Truncate(text, fits);
    while (!cut.empty() && cut.back() == ' ') {
        cut.pop_back();
    }
    return {cut + kEllipsis, size};
}

TextCache::FittedLine TextCache::FitLine(const std::string& whole, int pixelSize, int minPixelSize, bool bold,
                                         int maxWidth) {
    const std::string text(Bounded(whole, kMaxTextBytes));
    if (text.empty() || pixelSize <= 0 || maxWidth <= 0) {
        return {text, pixelSize};
    }
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    // pixelSize is at least 1 here, which std::clamp needs for its bounds to be in order.
    minPixelSize = std::clamp(minPixelSize, 1, pixelSize);
    std::string key = text;
    // Keeps text and numbers apart: without it "A1" at size 2 and "A" at size 12 would begin
    // alike.
    key += '\x1f';
    key += std::to_string(pixelSize) + "-" + std::to_string(minPixelSize) + (bold ? "b" : "r") + std::to_string(maxWidth);
    if (auto it = m_fits.find(key); it != m_fits.end()) {
        it->second.lastUsed = m_now;
        return it->second.line;
    }
    TTF_Font* font = Font(bold);
    if (font == nullptr) {
        return {text, pixelSize};
    }
    FittedLine line = Fit(font, text, pixelSize, minPixelSize, maxWidth);
    m_fits.emplace(std::move(key), FitEntry{line, m_now});
    return line;
}


TextureView TextCache::Get(const std::string& whole, int pixelSize, bool bold, int wrapWidth, TextAlign align) {
    if (whole.empty() || pixelSize <= 0) {
        return {};
    }
    const std::string text(Bounded(whole, kMaxTextBytes));
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    std::string key = text;
    key += '\x1f';
    key += std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + "a" +
           std::to_string(static_cast<int>(align));
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        it->second.lastUsed = m_now;
        return {it->second.texture.get(), it->second.uid, it->second.width, it->second.height};
    }
    std::optional<TextKey> toStore;
    SurfacePtr surface = Surface(text, pixelSize, bold, wrapWidth, align, &toStore);
    // Failures are not kept in the map, so the next request tries again.
    if (!surface) {
        return {};
    }
    Entry entry = MakeCachedTexture(m_renderer, *surface, m_now);
    if (!entry.texture) {
        return {};
    }
    // Writing it costs a file: it waits until the frame is shown.
    if (toStore) {
        m_unstored.emplace_back(std::move(*toStore), std::move(surface));
    }
    // Taken before the entry is moved into the map.
    const TextureView view = entry.View();
    m_textures.emplace(std::move(key), std::move(entry));
    return view;
}

void TextCache::StoreSet() {
    for (const auto& [key, surface] : m_unstored) {
        // m_disk needs no check: the queue gets an item only when Surface made a key, which
        // requires a disk cache.
        m_disk->StoreText(key, *surface);
    }
    m_unstored.clear();
}

}  // namespace platform::sdl
