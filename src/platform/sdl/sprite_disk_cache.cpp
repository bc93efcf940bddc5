#include "platform/sdl/sprite_disk_cache.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::sdl {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMagic = 0x31534B44u;  // "DKS1" in file order on little-endian machines
constexpr std::uint32_t kTextMagic = 0x31544B44u;  // "DKT1"
constexpr const char* kExtension = ".rgba";

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

class Fnv1a {
public:
    void Add(const void* data, std::size_t size) noexcept {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_hash = (m_hash ^ bytes[i]) * 0x100000001B3ull;
        }
    }
    template <typename T>
    void AddValue(T value) noexcept {
        Add(&value, sizeof value);
    }
    [[nodiscard]] std::uint64_t Value() const noexcept { return m_hash; }

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ull;
};

std::uintmax_t EntryBytes(std::size_t headerBytes, int width, int height) {
    return headerBytes + static_cast<std::uintmax_t>(width) * static_cast<std::uintmax_t>(height) * 4u;
}

/// The size and modification time of a file, hashed; false when the file cannot be read.
bool AddFileIdentity(Fnv1a& hash, const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        return false;
    }
    const fs::file_time_type modified = fs::last_write_time(path, ec);
    if (ec) {
        return false;
    }
    hash.AddValue(static_cast<std::uint64_t>(size));
    hash.AddValue(static_cast<std::int64_t>(modified.time_since_epoch().count()));
    return true;
}

void AddString(Fnv1a& hash, const std::string& s) {
    hash.AddValue(static_cast<std::uint64_t>(s.size()));
    hash.Add(s.data(), s.size());
}

/// The check word of a text entry: ties the header's size to the key it was stored under.
std::uint64_t TextCheck(std::uint64_t keyHash, std::uint32_t width, std::uint32_t height) {
    Fnv1a hash;
    hash.AddValue(keyHash);
    hash.AddValue(width);
    hash.AddValue(height);
    return hash.Value();
}

/// The hash a text entry is named by; nothing when the font file cannot be read.
std::optional<std::uint64_t> TextKeyHash(const TextKey& key) {
    Fnv1a hash;
    hash.AddValue(kTextMagic);
    AddString(hash, key.text);
    hash.AddValue(static_cast<std::int32_t>(key.pixelSize));
    hash.AddValue(static_cast<std::uint8_t>(key.bold ? 1 : 0));
    hash.AddValue(static_cast<std::int32_t>(key.wrapWidth));
    hash.AddValue(static_cast<std::int32_t>(key.align));
    AddString(hash, key.fontPath);
    if (!AddFileIdentity(hash, key.fontPath)) {
        return std::nullopt;
    }
    // Another font library may set the same text differently.
    const SDL_version* ttf = TTF_Linked_Version();
    hash.AddValue(ttf->major);
    hash.AddValue(ttf->minor);
    hash.AddValue(ttf->patch);
    int freeTypeMajor = 0;
    int freeTypeMinor = 0;
    int freeTypePatch = 0;
    TTF_GetFreeTypeVersion(&freeTypeMajor, &freeTypeMinor, &freeTypePatch);
    hash.AddValue(freeTypeMajor);
    hash.AddValue(freeTypeMinor);
    hash.AddValue(freeTypePatch);
    return hash.Value();
}

}  // namespace

SpriteDiskCache::SpriteDiskCache(std::filesystem::path folder, std::uintmax_t limitBytes)
    : m_folder(std::move(folder)), m_limitBytes(limitBytes) {}

std::optional<std::filesystem::path> SpriteDiskCache::DefaultFolder() {
    if (const char* flag = std::getenv("DORRIK_SPRITE_CACHE"); flag != nullptr && std::strcmp(flag, "0") == 0) {
        return std::nullopt;
    }
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute()) {
        base = fs::path(home) / ".cache";
    } else {
        return std::nullopt;
    }
    return base / "dorrik-krosh" / "sprites";
}

std::filesystem::path SpriteDiskCache::NameFor(std::uint64_t hash) const {
    std::array<char, 17> name{};
    std::snprintf(name.data(), name.size(), "%016llx", static_cast<unsigned long long>(hash));
    return m_folder / (std::string(name.data()) + kExtension);
}

std::optional<std::filesystem::path> SpriteDiskCache::EntryPath(const std::string& sourcePath, int width,
                                                                int height) const {
    Fnv1a hash;
    hash.AddValue(kMagic);
    hash.Add(sourcePath.data(), sourcePath.size());
    if (!AddFileIdentity(hash, sourcePath)) {
        return std::nullopt;
    }
    hash.AddValue(static_cast<std::int32_t>(width));
    hash.AddValue(static_cast<std::int32_t>(height));
    return NameFor(hash.Value());
}

std::optional<std::filesystem::path> SpriteDiskCache::TextEntryPath(const TextKey& key) const {
    const auto hash = TextKeyHash(key);
    return hash ? std::optional(NameFor(*hash)) : std::nullopt;
}

SurfacePtr SpriteDiskCache::Load(const std::string& sourcePath, int width, int height) const {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const auto path = EntryPath(sourcePath, width, height);
    return path ? Read(*path, Expect{kMagic, width, height, std::nullopt}) : nullptr;
}

void SpriteDiskCache::Store(const std::string& sourcePath, const SDL_Surface& surface) const {
    if (const auto path = EntryPath(sourcePath, surface.w, surface.h)) {
        Write(*path, kMagic, std::nullopt, surface);
    }
}

SurfacePtr SpriteDiskCache::LoadText(const TextKey& key) const {
    const auto hash = TextKeyHash(key);
    return hash ? Read(NameFor(*hash), Expect{kTextMagic, 0, 0, *hash}) : nullptr;
}

void SpriteDiskCache::StoreText(const TextKey& key, const SDL_Surface& surface) const {
    if (surface.w > kMaxTextSide || surface.h > kMaxTextSide) {
        return;
    }
    if (const auto hash = TextKeyHash(key)) {
        Write(NameFor(*hash), kTextMagic, *hash, surface);
    }
}

SurfacePtr SpriteDiskCache::Read(const std::filesystem::path& path, const Expect& expect) const {
    const std::size_t headerBytes = expect.keyHash ? kTextHeaderBytes : kHeaderBytes;
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return nullptr;
    }
    std::uint32_t header[6]{};
    if (std::fread(header, headerBytes, 1, file.get()) != 1 || header[0] != expect.magic ||
        header[3] != SDL_PIXELFORMAT_ARGB8888) {
        return nullptr;
    }
    const std::uint32_t side = expect.keyHash ? static_cast<std::uint32_t>(kMaxTextSide) : 0u;
    if (expect.width > 0 ? header[1] != static_cast<std::uint32_t>(expect.width) : header[1] == 0 || header[1] > side) {
        return nullptr;
    }
    if (expect.height > 0 ? header[2] != static_cast<std::uint32_t>(expect.height) : header[2] == 0 || header[2] > side) {
        return nullptr;
    }
    if (expect.keyHash && (static_cast<std::uint64_t>(header[4]) | (static_cast<std::uint64_t>(header[5]) << 32)) !=
                              TextCheck(*expect.keyHash, header[1], header[2])) {
        return nullptr;
    }
    const int width = static_cast<int>(header[1]);
    const int height = static_cast<int>(header[2]);
    std::error_code ec;
    const std::uintmax_t bytes = EntryBytes(headerBytes, width, height);
    if (bytes > m_limitBytes || fs::file_size(path, ec) != bytes || ec) {
        return nullptr;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        return nullptr;
    }
    const auto rowBytes = static_cast<std::size_t>(width) * 4u;
    auto* pixels = static_cast<unsigned char*>(surface->pixels);
    if (static_cast<std::size_t>(surface->pitch) == rowBytes) {
        if (std::fread(pixels, rowBytes * static_cast<std::size_t>(height), 1, file.get()) != 1) {
            return nullptr;
        }
    } else {
        for (int y = 0; y < height; ++y) {
            if (std::fread(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch, rowBytes, 1, file.get()) != 1) {
                return nullptr;
            }
        }
    }
    // Loading counts as a use: the least recently used entries are the ones removed for room.
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    return surface;
}

void SpriteDiskCache::Write(const std::filesystem::path& path, std::uint32_t magic,
                            std::optional<std::uint64_t> keyHash, const SDL_Surface& surface) const {
    if (surface.format == nullptr || surface.format->format != SDL_PIXELFORMAT_ARGB8888 || surface.w <= 0 ||
        surface.h <= 0 || SDL_MUSTLOCK(&surface)) {
        return;
    }
    const std::size_t headerBytes = keyHash ? kTextHeaderBytes : kHeaderBytes;
    const std::uintmax_t bytes = EntryBytes(headerBytes, surface.w, surface.h);
    if (bytes > m_limitBytes) {
        return;
    }
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    if (ec) {
        return;
    }
    MakeRoom(bytes);
    const auto width = static_cast<std::uint32_t>(surface.w);
    const auto height = static_cast<std::uint32_t>(surface.h);
    const std::uint64_t check = keyHash ? TextCheck(*keyHash, width, height) : 0u;
    const std::uint32_t header[6] = {magic, width, height, SDL_PIXELFORMAT_ARGB8888,
                                     static_cast<std::uint32_t>(check), static_cast<std::uint32_t>(check >> 32)};
    // Written whole under a name no reader looks for, then renamed into place: a reader sees
    // the old entry, no entry or the whole new one, even when two launches store at once.
    const fs::path temporary = path.string() + "." + std::to_string(::getpid()) + ".tmp";
    bool written = false;
    {
        FilePtr file(std::fopen(temporary.c_str(), "wb"));
        if (file) {
            written = std::fwrite(header, headerBytes, 1, file.get()) == 1;
            const auto rowBytes = static_cast<std::size_t>(surface.w) * 4u;
            const auto* pixels = static_cast<const unsigned char*>(surface.pixels);
            for (int y = 0; written && y < surface.h; ++y) {
                written = std::fwrite(pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch, rowBytes, 1, file.get()) == 1;
            }
            written = std::fclose(file.release()) == 0 && written;
        }
    }
    if (!written) {
        fs::remove(temporary, ec);
        return;
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
    }
}

void SpriteDiskCache::MakeRoom(std::uintmax_t incoming) const {
    struct Held {
        fs::path path;
        fs::file_time_type modified;
        std::uintmax_t size = 0;
    };
    std::vector<Held> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (it->path().extension() != kExtension || !it->is_regular_file(entryError)) {
            continue;
        }
        Held held{it->path(), it->last_write_time(entryError), it->file_size(entryError)};
        if (entryError) {
            continue;
        }
        total += held.size;
        entries.push_back(std::move(held));
    }
    if (total + incoming <= m_limitBytes) {
        return;
    }
    std::sort(entries.begin(), entries.end(), [](const Held& a, const Held& b) { return a.modified < b.modified; });
    for (const Held& held : entries) {
        if (total + incoming <= m_limitBytes) {
            break;
        }
        if (fs::remove(held.path, ec)) {
            total -= held.size;
        }
    }
}

}  // namespace platform::sdl
