#pragma once

#include "platform/sdl/sdl_handles.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::sdl {

/// Rasterised sprites kept on disk between launches, so that a start does not rasterise the
/// pictures it showed last time. An entry is raw ARGB8888 pixels behind a small header, named
/// by a hash of the picture file's path, size and modification time and of the pixel size: an
/// edited picture gets a new entry and the stale one ages out. Entries are checked on load; a
/// damaged, truncated or foreign file is treated as absent. The folder is kept under a size
/// limit by removing the least recently used entries.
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
    [[nodiscard]] const std::filesystem::path& Folder() const noexcept { return m_folder; }

    static constexpr std::uintmax_t kDefaultLimitBytes = 48u * 1024u * 1024u;
    /// Bytes before the pixels: magic, width, height, pixel format (four 32-bit words).
    static constexpr std::size_t kHeaderBytes = 16;

private:
    /// Removes the oldest entries until `incoming` more bytes fit under the limit.
    void MakeRoom(std::uintmax_t incoming) const;

    std::filesystem::path m_folder;
    std::uintmax_t m_limitBytes;
};

}  // namespace platform::sdl
