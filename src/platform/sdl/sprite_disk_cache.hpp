#pragma once

#include "platform/sdl/sdl_handles.hpp"
#include "platform/ui.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::sdl {

/// What a rendered text depends on: the text, how it is set, and the font file it is set in.
struct TextKey {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    int wrapWidth = 0;
    TextAlign align = TextAlign::Center;
    std::string fontPath;
};

/// Rasterised sprites and rendered texts kept on disk between launches, so that a start does
/// not rasterise the pictures or set the texts it showed last time. An entry is raw ARGB8888 pixels behind a small header, named
/// by a hash of the picture file's path, size and modification time and of the pixel size: an
/// edited picture gets a new entry and the stale one ages out. Entries are checked on load; a
/// damaged, truncated or foreign file is treated as absent. The folder is kept under a size
/// limit by removing the least recently used entries. Text entries (white, tinted when drawn)
/// share the folder and the limit; they are named by a hash of the whole TextKey, of the font
/// file's size and modification time and of the font library versions, and as their size is
/// only known once rendered, their header also gives it.
class SpriteDiskCache final {
public:
    /// A cache in `folder` (created when first written) holding at most `limitBytes`.
    explicit SpriteDiskCache(std::filesystem::path folder, std::uintmax_t limitBytes = kDefaultLimitBytes);

    /// $XDG_CACHE_HOME/dorrik-krosh/sprites, else ~/.cache/dorrik-krosh/sprites; nothing when
    /// DORRIK_SPRITE_CACHE is "0" or neither variable names an absolute folder.
    [[nodiscard]] static std::optional<std::filesystem::path> DefaultFolder();

    /// The picture `sourcePath` rasterised at `width` x `height` (ARGB8888), or null when there
    /// is no valid entry for the file as it is now.
    [[nodiscard]] SurfacePtr Load(const std::string& sourcePath, int width, int height) const;
    /// Keeps `surface` (ARGB8888) as the rasterisation of `sourcePath` at its size. Failures are
    /// silent: the cache only saves time.
    void Store(const std::string& sourcePath, const SDL_Surface& surface) const;

    /// The entry file for a picture at a pixel size; nothing when the picture file cannot be read.
    [[nodiscard]] std::optional<std::filesystem::path> EntryPath(const std::string& sourcePath, int width,
                                                                 int height) const;
    /// The text of `key` as rendered last time (ARGB8888), or null when there is no valid entry
    /// for it with the font file as it is now.
    [[nodiscard]] SurfacePtr LoadText(const TextKey& key) const;
    /// Keeps `surface` (ARGB8888, at most kMaxTextSide on a side) as the rendering of `key`.
    /// Failures are silent.
    void StoreText(const TextKey& key, const SDL_Surface& surface) const;
    /// The entry file for a text; nothing when the font file cannot be read.
    [[nodiscard]] std::optional<std::filesystem::path> TextEntryPath(const TextKey& key) const;

    [[nodiscard]] const std::filesystem::path& Folder() const noexcept { return m_folder; }

    static constexpr std::uintmax_t kDefaultLimitBytes = 48u * 1024u * 1024u;
    /// Bytes before the pixels: magic, width, height, pixel format (four 32-bit words).
    static constexpr std::size_t kHeaderBytes = 16;
    /// Bytes before the pixels of a text entry: the sprite header and a 64-bit check of the
    /// key and the size, so that a foreign or altered header is not taken for the entry.
    static constexpr std::size_t kTextHeaderBytes = 24;
    /// The largest width or height of a text entry.
    static constexpr int kMaxTextSide = 8192;

private:
    /// What an entry's header must hold: its magic, the size when known beforehand (else 0),
    /// and for text entries the key hash the check is made from.
    struct Expect {
        std::uint32_t magic = 0;
        int width = 0;
        int height = 0;
        std::optional<std::uint64_t> keyHash;
    };
    [[nodiscard]] SurfacePtr Read(const std::filesystem::path& path, const Expect& expect) const;
    void Write(const std::filesystem::path& path, std::uint32_t magic, std::optional<std::uint64_t> keyHash,
               const SDL_Surface& surface) const;
    [[nodiscard]] std::filesystem::path NameFor(std::uint64_t hash) const;
    /// Removes the oldest entries until `incoming` more bytes fit under the limit.
    void MakeRoom(std::uintmax_t incoming) const;

    std::filesystem::path m_folder;
    std::uintmax_t m_limitBytes;
};

}  // namespace platform::sdl
