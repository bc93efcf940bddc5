#pragma once

#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sprite_disk_cache.hpp"
#include "platform/widgets/ui.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::sdl {

/// Text rendered with DejaVu Sans into white textures (tinted when drawn, so one texture
/// serves every colour and the shadow), cached by text, pixel size, weight, wrap width and
/// alignment. Lines wider than the wrap width are wrapped; '\n' always breaks a line.
/// Textures not used for a few seconds are freed. Rendered texts are also kept on disk between
/// launches, so a start does not set again the texts it showed last time; they are written
/// there by `StoreSet`, after the frame that set them is shown.
class TextCache final {
public:
    /// Keeps texts on disk in SpriteDiskCache::DefaultFolder(), unless that is turned off.
    explicit TextCache(SDL_Renderer* renderer);
    /// Keeps texts on disk in `disk`, or nowhere.
    TextCache(SDL_Renderer* renderer, std::optional<SpriteDiskCache> disk);

    /// Starts a frame at `now` (seconds of wall time); frees what has gone unused.
    void BeginFrame(double now);
    /// The text (already free of markup) at `pixelSize`; lines wrap at `wrapWidth` pixels
    /// (0: only at '\n'). A text longer than kMaxTextBytes is cut there. An empty view for empty text or when no font could be opened.
    [[nodiscard]] TextureView Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlign align);
    [[nodiscard]] std::size_t TextureCount() const noexcept { return m_textures.size(); }
    /// Writes the texts set since the last call to the disk cache.
    void StoreSet();

    /// A line as it is drawn to fit a width: its text and pixel size.
    struct FittedLine {
        std::string text;
        int pixelSize = 0;
    };
    /// `text` (one line) set to at most `maxWidth` pixels: at `pixelSize` when it fits there,
    /// else at the largest size down to `minPixelSize` that fits, else at `minPixelSize` cut
    /// short with an ellipsis. Unchanged when no font could be opened.
    [[nodiscard]] FittedLine FitLine(const std::string& text, int pixelSize, int minPixelSize, bool bold,
                                     int maxWidth);

    static constexpr int kMaxPixelSize = 512;
    /// The most bytes of a text that are set (the rest is left out, cut between characters):
    /// every text of the game is far shorter, and setting and wrapping grow with the length.
    static constexpr std::size_t kMaxTextBytes = 4096;

private:
    using Entry = CachedTexture;
    TTF_Font* Font(bool bold);
    /// The width in pixels of `text` on one line at `pixelSize`; 0 when it cannot be measured.
    int LineWidth(TTF_Font* font, const std::string& text, int pixelSize) const;
    FittedLine Fit(TTF_Font* font, const std::string& text, int pixelSize, int minPixelSize, int maxWidth) const;
    SurfacePtr Render(TTF_Font* font, const std::string& text, int wrapWidth, TextAlign align) const;
    /// The text from the disk cache, else set with the font (with its disk key in `*toStore`).
    SurfacePtr Surface(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlign align,
                       std::optional<TextKey>* toStore);

    SDL_Renderer* m_renderer;
    std::optional<SpriteDiskCache> m_disk;
    FontPtr m_fonts[2];
    bool m_fontFailed[2] = {false, false};
    std::unordered_map<std::string, Entry> m_textures;
    struct FitEntry {
        FittedLine line;
        double lastUsed = 0.0;
    };
    std::unordered_map<std::string, FitEntry> m_fits;
    /// Texts set and not yet written to the disk cache.
    std::vector<std::pair<TextKey, SurfacePtr>> m_unstored;
    double m_now = 0.0;
    double m_lastSweep = 0.0;
};

}  // namespace platform::sdl
