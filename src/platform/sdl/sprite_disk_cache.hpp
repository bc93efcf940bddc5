#pragma once

#include "platform/sdl/sdl_handles.hpp"
#include "platform/widgets/ui.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
/// not rasterise the pictures or set the texts it showed last time. An entry is raw ARGB8888
/// pixels behind a small header, named by a hash of the picture file's path, size and
/// modification time and of the pixel size: an edited picture gets a new entry and the stale one
/// ages out. Text entries (white, tinted when drawn) share the folder and the limit; they are
/// named by a hash of the whole TextKey, of the font file's size and modification time and of
/// the font library versions, and as their size is only known once rendered, their header also
/// gives it, within what the key's text can take. The header holds a check word of the key and
/// the size and a CRC-32 (zlib) of the key and the pixels, so an entry renamed, altered or
/// written by something else is not taken for another: it is deleted and made again. The folder
/// is kept under a size limit by removing the least recently used entries, when the cache is
/// opened and before a write that would pass the limit by what the cache knows the folder to
/// hold; temporaries left by killed writes count and are swept.
class SpriteDiskCache final {
public:
    /// A cache in `folder` (created when first written) holding at most `limitBytes`. Opening
    /// it sweeps temporaries of writes that were cut short and trims the folder to the limit
    /// (once per folder and process).
    explicit SpriteDiskCache(std::filesystem::path folder, std::uintmax_t limitBytes = kDefaultLimitBytes);

    /// $XDG_CACHE_HOME/dorrik-krosh/sprites, else ~/.cache/dorrik-krosh/sprites; nothing when
    /// DORRIK_SPRITE_CACHE is "0" or neither variable names an absolute folder.
    [[nodiscard]] static std::optional<std::filesystem::path> DefaultFolder();

    /// The picture `sourcePath` rasterised at `width` x `height` (ARGB8888), or null when there
    /// is no valid entry for the file as it is now.
    [[nodiscard]] SurfacePtr Load(const std::string& sourcePath, int width, int height) const;
    /// As Load, into `pixels` (`width` x `height` ARGB8888 rows `pitch` bytes apart) instead of
    /// a new surface; false (the pixels then undefined) when there is no valid entry.
    [[nodiscard]] bool LoadInto(const std::string& sourcePath, int width, int height, void* pixels, int pitch) const;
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
    /// Bytes before the pixels (eight 32-bit words): magic, width, height, pixel format, the
    /// 64-bit check of the key and the size, the CRC-32 of the key and the pixels, and zero.
    static constexpr std::size_t kHeaderBytes = 32;
    /// The largest width or height of a text entry.
    static constexpr int kMaxTextSide = 8192;
    /// The first header word of a sprite entry ("DKS2" in file order on little-endian machines)
    /// and of a text entry ("DKT2").
    static constexpr std::uint32_t kSpriteMagic = 0x32534B44u;
    static constexpr std::uint32_t kTextMagic = 0x32544B44u;

    /// What an entry's header must hold: its magic, the exact size when known beforehand (else
    /// 0, and the bounds the size must stay within), and the key hash the checks are made from.
    struct Expect {
        std::uint32_t magic = 0;
        int width = 0;
        int height = 0;
        int maxWidth = 0;
        int maxHeight = 0;
        std::uint64_t keyHash = 0;
    };
    /// The entry file's bytes for `surface` (ARGB8888) stored under `keyHash` with `magic`.
    [[nodiscard]] static std::string Encode(const SDL_Surface& surface, std::uint32_t magic, std::uint64_t keyHash);
    /// The pixels of an entry file's bytes (ARGB8888, rows packed), or null when the bytes are
    /// not a whole, intact entry of that key.
    [[nodiscard]] static SurfacePtr Decode(std::string_view bytes, const Expect& expect);
    /// The hash a text entry is named by and checked with; nothing when the font file cannot be read.
    [[nodiscard]] static std::optional<std::uint64_t> TextKeyHash(const TextKey& key);
    /// The largest size a text of `key` can be set at; a stored size beyond it is refused.
    [[nodiscard]] static std::pair<int, int> TextBounds(const TextKey& key) noexcept;

private:
    [[nodiscard]] SurfacePtr Read(const std::filesystem::path& path, const Expect& expect) const;
    /// Reads an entry's pixels where `place` (given its size) says, or nowhere when it gives null;
    /// the place's pixels when the entry is whole and intact, else null (a bad entry removed).
    [[nodiscard]] void* ReadTo(const std::filesystem::path& path, const Expect& expect,
                               const std::function<void*(int width, int height)>& place) const;
    void Write(const std::filesystem::path& path, std::uint32_t magic, std::uint64_t keyHash,
               const SDL_Surface& surface) const;
    [[nodiscard]] std::filesystem::path NameFor(std::uint64_t hash) const;
    /// Removes the oldest entries (and temporaries of writes that were cut short) until
    /// `incoming` more bytes fit under the limit.
    void MakeRoom(std::uintmax_t incoming) const;
    /// Removes temporaries no live write will rename, then trims the folder to the limit.
    void Sweep() const;

    /// The bytes the folder holds as far as this cache knows (its copies share it; stores may
    /// come from several threads).
    struct HeldBytes {
        std::mutex mutex;
        bool known = false;
        std::uintmax_t bytes = 0;
    };

    std::filesystem::path m_folder;
    std::uintmax_t m_limitBytes;
    std::shared_ptr<HeldBytes> m_held;
};

}  // namespace platform::sdl
