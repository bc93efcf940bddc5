#include "platform/sdl/sprite_disk_cache.hpp"

#include "platform/services/file_reader.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <charconv>
#include <memory>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::sdl {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMagic = SpriteDiskCache::kSpriteMagic;
constexpr const char* kExtension = ".rgba";
constexpr const char* kTemporaryExtension = ".tmp";
// Encode and Decode copy the header as an array of this many 32-bit words, so kHeaderBytes has to
// stay a multiple of four.
constexpr std::size_t kHeaderWords = SpriteDiskCache::kHeaderBytes / 4;
/// A temporary this old is left over even when its writer's process id is in use again.
constexpr auto kTemporaryLifetime = std::chrono::minutes(10);

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A 64-bit FNV-1a hash: each byte is XORed in before the multiplication, so the result depends on
// byte order. Entry names on disk come from it, so changing the constants or the steps makes
// existing entries unreachable until they age out.
class Fnv1a {
public:
    void Add(const void* data, std::size_t size) noexcept {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_hash = (m_hash ^ bytes[i]) * 0x100000001B3ull;
        }
    }
    // Hashes the object's own bytes, so the width of T is part of the result. Callers cast to
    // fixed-width types for that reason, and a T with padding would bring indeterminate bytes into
    // the hash.
    template <typename T>
    void AddValue(T value) noexcept {
        Add(&value, sizeof value);
    }
    [[nodiscard]] std::uint64_t Value() const noexcept { return m_hash; }

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ull;
};

// Widens both sides before multiplying so that a large picture does not overflow int. With the
// 32-byte header, 100 x 50 gives 32 + 100 * 50 * 4 = 20032. Both sides must be positive, as a
// negative one would convert to a huge value.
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

// The length goes in first so that neighbouring fields cannot run together: "ab" then "c" and "a"
// then "bc" would otherwise feed the same bytes.
void AddString(Fnv1a& hash, const std::string& s) {
    hash.AddValue(static_cast<std::uint64_t>(s.size()));
    hash.Add(s.data(), s.size());
}

/// The check word of an entry: ties the header's size to the key it was stored under.
std::uint64_t SizeCheck(std::uint64_t keyHash, std::uint32_t width, std::uint32_t height) {
    Fnv1a hash;
    hash.AddValue(keyHash);
    hash.AddValue(width);
    hash.AddValue(height);
    return hash.Value();
}

/// The CRC-32 of an entry's key and pixels, so that pixels of another key, or altered ones, are
/// told from the entry's own.
class PixelCrc {
public:
    // The key hash is fed in before any pixels, so identical pixels stored under two keys are
    // summed from different input.
    explicit PixelCrc(std::uint64_t keyHash) noexcept { Add(&keyHash, sizeof keyHash); }
    void Add(const void* data, std::size_t size) noexcept {
        m_crc = crc32_z(m_crc, static_cast<const Bytef*>(data), size);
    }
    [[nodiscard]] std::uint32_t Value() const noexcept { return static_cast<std::uint32_t>(m_crc); }

private:
    uLong m_crc = crc32_z(0L, Z_NULL, 0);
};

/// Whether `name` is a temporary of an entry write, and the id of the process that wrote it.
std::optional<long> TemporaryWriter(const std::string& name) {
    const std::string marker = std::string(kExtension) + ".";
    const std::size_t at = name.rfind(marker);
    if (!name.ends_with(kTemporaryExtension) || at == std::string::npos) {
        return std::nullopt;
    }
    const char* first = name.data() + at + marker.size();
    const char* last = name.data() + name.size() - std::strlen(kTemporaryExtension);
    long pid = 0;
    const auto [rest, error] = std::from_chars(first, last, pid);
    return error == std::errc() && rest == last && first != last ? std::optional(pid) : std::nullopt;
}

/// Whether a file of an entry write is still being written by a live process.
bool BeingWritten(long pid, fs::file_time_type modified) {
    // A zero or negative id has to be ruled out before kill, which would address a process group
    // or many processes instead of one. The age test covers an id that the system has since given
    // to an unrelated process.
    if (pid <= 0 || fs::file_time_type::clock::now() - modified > kTemporaryLifetime) {
        return false;
    }
    // Signal 0 delivers nothing and only probes for the process; EPERM means that it exists but
    // belongs to another user. A temporary carrying this process's own id counts as left over.
    return pid != static_cast<long>(::getpid()) && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

/// The hash a sprite entry is named by; nothing when the picture file cannot be read.
std::optional<std::uint64_t> SpriteKeyHash(const std::string& sourcePath, int width, int height) {
    Fnv1a hash;
    // The magic leads the hash, so sprite and text keys start from different bytes although they
    // share one folder. Changing a magic therefore renames the entries as well as changing their
    // headers.
    hash.AddValue(kMagic);
    hash.Add(sourcePath.data(), sourcePath.size());
    if (!AddFileIdentity(hash, sourcePath)) {
        return std::nullopt;
    }
    hash.AddValue(static_cast<std::int32_t>(width));
    hash.AddValue(static_cast<std::int32_t>(height));
    return hash.Value();
}

}  // namespace

SpriteDiskCache::SpriteDiskCache(std::filesystem::path folder, std::uintmax_t limitBytes)
    : m_folder(std::move(folder)), m_limitBytes(limitBytes), m_held(std::make_shared<HeldBytes>()) {
    // The sweep ends in MakeRoom, which locks and fills m_held, so the shared count has to exist
    // before this call.
    Sweep();
}

std::optional<std::filesystem::path> SpriteDiskCache::DefaultFolder() {
    // Only the exact value "0" turns the cache off; an unset variable or another value leaves it
    // on.
    if (const char* flag = std::getenv("DORRIK_SPRITE_CACHE"); flag != nullptr && std::strcmp(flag, "0") == 0) {
        return std::nullopt;
    }
    fs::path base;
    // A relative or empty XDG_CACHE_HOME is passed over in favour of HOME, so the cache folder
    // never depends on the working directory.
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
    // Sixteen hex digits and the terminating null. Zero padding keeps names the same length: a
    // hash of 0xAB becomes 00000000000000ab.rgba.
    std::array<char, 17> name{};
    std::snprintf(name.data(), name.size(), "%016llx", static_cast<unsigned long long>(hash));
    return m_folder / (std::string(name.data()) + kExtension);
}

std::optional<std::filesystem::path> SpriteDiskCache::EntryPath(const std::string& sourcePath, int width,
                                                                int height) const {
    const auto hash = SpriteKeyHash(sourcePath, width, height);
    return hash ? std::optional(NameFor(*hash)) : std::nullopt;
}

// Everything that can alter the rendered pixels has to be hashed here; a setting left out would
// let a text drawn one way be returned for another. The font's size and modification time make an
// updated font file miss the old entries.
std::optional<std::uint64_t> SpriteDiskCache::TextKeyHash(const TextKey& key) {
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

std::optional<std::filesystem::path> SpriteDiskCache::TextEntryPath(const TextKey& key) const {
    const auto hash = TextKeyHash(key);
    return hash ? std::optional(NameFor(*hash)) : std::nullopt;
}

std::pair<int, int> SpriteDiskCache::TextBounds(const TextKey& key) noexcept {
    // Generous for any font: no glyph is wider than two ems, no line taller than two. A wrapped
    // text may break at every character.
    std::int64_t glyphs = 0;
    std::int64_t breaks = 0;
    for (const char c : key.text) {
        // Counts code points by skipping UTF-8 continuation bytes, which have the form 10xxxxxx.
        glyphs += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1 : 0;
        breaks += c == '\n' ? 1 : 0;
    }
    const std::int64_t em = std::max(1, key.pixelSize);
    // The sums are kept in 64 bits and capped at kMaxTextSide before narrowing. "Hi" at size 10
    // gives 2 * 10 * (2 + 1) = 60 wide and 2 * 10 * 1 = 20 high; with wrapping on, lines becomes 0
    // + 1 + 2 = 3 and the height bound 60.
    const std::int64_t lines = breaks + 1 + (key.wrapWidth > 0 ? glyphs : 0);
    const auto bound = [](std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, kMaxTextSide)); };
    return {bound(2 * em * (glyphs + 1)), bound(2 * em * lines)};
}

SurfacePtr SpriteDiskCache::Load(const std::string& sourcePath, int width, int height) const {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const auto hash = SpriteKeyHash(sourcePath, width, height);
    // The size is known beforehand, so the header must match it exactly and the bounds in the last
    // two size fields play no part.
    return hash ? Read(NameFor(*hash), Expect{kMagic, width, height, width, height, *hash}) : nullptr;
}

bool SpriteDiskCache::LoadInto(const std::string& sourcePath, int width, int height, void* pixels, int pitch) const {
    if (width <= 0 || height <= 0 || pitch != width * 4) {
        return false;
    }
    const auto hash = SpriteKeyHash(sourcePath, width, height);
    return hash && ReadTo(NameFor(*hash), Expect{kMagic, width, height, width, height, *hash},
                          [pixels](int, int) { return pixels; }) != nullptr;
}

void SpriteDiskCache::Store(const std::string& sourcePath, const SDL_Surface& surface) const {
    // The key takes the surface's own size, so the entry is found again only by a Load asking for
    // exactly that width and height.
    if (const auto hash = SpriteKeyHash(sourcePath, surface.w, surface.h)) {
        Write(NameFor(*hash), kMagic, *hash, surface);
    }
}

SurfacePtr SpriteDiskCache::LoadText(const TextKey& key) const {
    const auto hash = TextKeyHash(key);
    if (!hash) {
        return nullptr;
    }
    const auto [maxWidth, maxHeight] = TextBounds(key);
    // Zero for the exact size makes Decode check the stored size against the bounds instead.
    return Read(NameFor(*hash), Expect{kTextMagic, 0, 0, maxWidth, maxHeight, *hash});
}

void SpriteDiskCache::StoreText(const TextKey& key, const SDL_Surface& surface) const {
    const auto [maxWidth, maxHeight] = TextBounds(key);
    // LoadText would refuse a size beyond these bounds and Read would delete the file, so writing
    // it would be wasted work.
    if (surface.w > maxWidth || surface.h > maxHeight) {
        return;
    }
    if (const auto hash = TextKeyHash(key)) {
        Write(NameFor(*hash), kTextMagic, *hash, surface);
    }
}

namespace {

using Header = std::array<std::uint32_t, kHeaderWords>;

/// The header of the entry of `surface` (ARGB8888) under `keyHash` with `magic`, its CRC taken
/// over the rows as the entry holds them (packed).
Header EntryHeader(const SDL_Surface& surface, std::uint32_t magic, std::uint64_t keyHash) {
    const auto width = static_cast<std::uint32_t>(surface.w);
    const auto height = static_cast<std::uint32_t>(surface.h);
    const auto rowBytes = static_cast<std::size_t>(surface.w) * 4u;
    const auto* pixels = static_cast<const unsigned char*>(surface.pixels);
    PixelCrc crc(keyHash);
    if (static_cast<std::size_t>(surface.pitch) == rowBytes) {
        crc.Add(pixels, rowBytes * height);
    } else {
        for (int y = 0; y < surface.h; ++y) {
            crc.Add(pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch, rowBytes);
        }
    }
    const std::uint64_t check = SizeCheck(keyHash, width, height);
    return {magic,  width, height, SDL_PIXELFORMAT_ARGB8888, static_cast<std::uint32_t>(check),
            static_cast<std::uint32_t>(check >> 32), crc.Value(), 0u};
}

/// The size an entry's header gives, when it is a header of an entry `expect` accepts (the CRC
/// is checked with the pixels).
std::optional<std::pair<int, int>> HeaderSize(std::string_view bytes, const SpriteDiskCache::Expect& expect) {
    Header header{};
    if (bytes.size() < SpriteDiskCache::kHeaderBytes) {
        return std::nullopt;
    }
    std::memcpy(header.data(), bytes.data(), SpriteDiskCache::kHeaderBytes);
    if (header[0] != expect.magic || header[3] != SDL_PIXELFORMAT_ARGB8888 || header[7] != 0) {
        return std::nullopt;
    }
    const auto fits = [](std::uint32_t stored, int exact, int most) {
        return exact > 0 ? stored == static_cast<std::uint32_t>(exact)
                         : stored > 0 && stored <= static_cast<std::uint32_t>(std::clamp(most, 0, SpriteDiskCache::kMaxTextSide));
    };
    if (!fits(header[1], expect.width, expect.maxWidth) || !fits(header[2], expect.height, expect.maxHeight)) {
        return std::nullopt;
    }
    if ((static_cast<std::uint64_t>(header[4]) | (static_cast<std::uint64_t>(header[5]) << 32)) !=
        SizeCheck(expect.keyHash, header[1], header[2])) {
        return std::nullopt;
    }
    return std::pair{static_cast<int>(header[1]), static_cast<int>(header[2])};
}

/// Whether the packed pixels of an entry match the CRC its header gives.
bool PixelsIntact(std::string_view head, const void* pixels, std::size_t bytes, std::uint64_t keyHash) {
    std::uint32_t stored = 0;
    std::memcpy(&stored, head.data() + 6 * 4, sizeof stored);
    PixelCrc crc(keyHash);
    crc.Add(pixels, bytes);
    return crc.Value() == stored;
}

/// A new ARGB8888 surface whose rows are packed, so that an entry's pixels go straight into it.
SurfacePtr PackedSurface(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (surface && surface->pitch != width * 4) {
        surface.reset();
    }
    return surface;
}

}  // namespace

std::string SpriteDiskCache::Encode(const SDL_Surface& surface, std::uint32_t magic, std::uint64_t keyHash) {
    const auto rowBytes = static_cast<std::size_t>(surface.w) * 4u;
    std::string bytes(static_cast<std::size_t>(EntryBytes(kHeaderBytes, surface.w, surface.h)), '\0');
    const auto* pixels = static_cast<const unsigned char*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y) {
        std::memcpy(bytes.data() + kHeaderBytes + static_cast<std::size_t>(y) * rowBytes,
                    pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch, rowBytes);
    }
    const Header header = EntryHeader(surface, magic, keyHash);
    std::memcpy(bytes.data(), header.data(), kHeaderBytes);
    return bytes;
}

SurfacePtr SpriteDiskCache::Decode(std::string_view bytes, const Expect& expect) {
    const auto size = HeaderSize(bytes, expect);
    if (!size || bytes.size() != EntryBytes(kHeaderBytes, size->first, size->second)) {
        return nullptr;
    }
    const std::string_view pixels = bytes.substr(kHeaderBytes);
    if (!PixelsIntact(bytes, pixels.data(), pixels.size(), expect.keyHash)) {
        return nullptr;
    }
    SurfacePtr surface = PackedSurface(size->first, size->second);
    if (surface) {
        std::memcpy(surface->pixels, pixels.data(), pixels.size());
    }
    return surface;
}

SurfacePtr SpriteDiskCache::Read(const std::filesystem::path& path, const Expect& expect) const {
    SurfacePtr surface;
    const void* read = ReadTo(path, expect, [&surface](int width, int height) -> void* {
        surface = PackedSurface(width, height);
        return surface ? surface->pixels : nullptr;
    });
    return read != nullptr ? std::move(surface) : nullptr;
}

void* SpriteDiskCache::ReadTo(const std::filesystem::path& path, const Expect& expect,
                              const std::function<void*(int width, int height)>& place) const {
    // The header first; the pixels then go straight where they are kept, so the entry is never
    // held twice.
    void* pixels = nullptr;
    bool refused = false;
    const FileRead read = FileReader::ReadSplit(
        path.string(), static_cast<std::size_t>(m_limitBytes), kHeaderBytes,
        [&](std::string_view head, std::size_t fileSize) -> void* {
            const auto size = HeaderSize(head, expect);
            if (!size || fileSize != EntryBytes(kHeaderBytes, size->first, size->second)) {
                refused = true;
                return nullptr;
            }
            pixels = place(size->first, size->second);
            return pixels;
        });
    std::error_code ec;
    if (!read.Ok()) {
        // A file too large to be an entry is dropped; anything but a regular file is left for
        // the next write's rename to replace, or ignored.
        if (read.error == ReadError::TooLarge) {
            fs::remove(path, ec);
        }
        return nullptr;
    }
    const bool whole = read.restRead && pixels != nullptr;
    if (!whole || !PixelsIntact(read.contents, pixels, read.fileSize - kHeaderBytes, expect.keyHash)) {
        // Damaged, foreign or another key's: dropped, so the caller's new one takes its place.
        // (A place that could not be given says nothing of the entry.)
        if (whole || refused || (!read.restRead && read.fileSize <= kHeaderBytes)) {
            fs::remove(path, ec);
        }
        return nullptr;
    }
    // Loading counts as a use: the least recently used entries are the ones removed for room.
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    return pixels;
}

void SpriteDiskCache::Write(const std::filesystem::path& path, std::uint32_t magic, std::uint64_t keyHash,
                            const SDL_Surface& surface) const {
    if (surface.format == nullptr || surface.format->format != SDL_PIXELFORMAT_ARGB8888 || surface.w <= 0 ||
        surface.h <= 0 || SDL_MUSTLOCK(&surface)) {
        return;
    }
    const std::uintmax_t bytes = EntryBytes(kHeaderBytes, surface.w, surface.h);
    if (bytes > m_limitBytes) {
        return;
    }
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    if (ec) {
        return;
    }
    MakeRoom(bytes);
    const Header header = EntryHeader(surface, magic, keyHash);
    const auto rowBytes = static_cast<std::size_t>(surface.w) * 4u;
    const auto* pixels = static_cast<const unsigned char*>(surface.pixels);
    // Written whole under a name no reader looks for, then renamed into place: a reader sees
    // the old entry, no entry or the whole new one, even when two launches store at once.
    const fs::path temporary = path.string() + "." + std::to_string(::getpid()) + kTemporaryExtension;
    bool written = false;
    {
        FilePtr file(std::fopen(temporary.c_str(), "wb"));
        if (file) {
            // The rows straight from the surface: the entry is never copied whole.
            written = std::fwrite(header.data(), kHeaderBytes, 1, file.get()) == 1;
            if (static_cast<std::size_t>(surface.pitch) == rowBytes) {
                written = written && std::fwrite(pixels, rowBytes * static_cast<std::size_t>(surface.h), 1, file.get()) == 1;
            } else {
                for (int y = 0; written && y < surface.h; ++y) {
                    written = std::fwrite(pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch, rowBytes, 1, file.get()) == 1;
                }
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

void SpriteDiskCache::Sweep() const {
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Trouble with one file goes into its own error code, so it does not end the walk, which
        // stops on ec. A folder that does not exist yet sets ec at once and the loop is skipped.
        std::error_code entryError;
        const auto writer = TemporaryWriter(it->path().filename().string());
        if (!writer || !it->is_regular_file(entryError)) {
            continue;
        }
        const fs::file_time_type modified = it->last_write_time(entryError);
        // A temporary whose time cannot be read is treated as left over.
        if (entryError || !BeingWritten(*writer, modified)) {
            fs::remove(it->path(), entryError);
        }
    }
    // With nothing incoming this trims an overfull folder and, on the first call, sets the count
    // that later writes start from.
    MakeRoom(0);
}

void SpriteDiskCache::MakeRoom(std::uintmax_t incoming) const {
    // The folder is read again only when what it is known to hold, and what was written since,
    // would pass the limit: a write no longer costs a walk through every entry. Entries other
    // launches write meanwhile are counted at that walk.
    const std::lock_guard lock(m_held->mutex);
    // With a limit of 100 and 70 held, a write of 20 is booked as 90 without touching the disk.
    // Another 20 would make 110, so the folder is walked. The lock covers the walk too, so two
    // threads cannot claim the same room.
    if (m_held->known && m_held->bytes + incoming <= m_limitBytes) {
        m_held->bytes += incoming;
        return;
    }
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
        // Temporaries take up space as well, so they are counted and may be evicted like entries.
        // Files with other names are neither counted nor removed.
        const bool ours = it->path().extension() == kExtension || TemporaryWriter(it->path().filename().string());
        if (!ours || !it->is_regular_file(entryError)) {
            continue;
        }
        Held held{it->path(), it->last_write_time(entryError), it->file_size(entryError)};
        if (entryError) {
            continue;
        }
        total += held.size;
        entries.push_back(std::move(held));
    }
    m_held->known = true;
    m_held->bytes = total + incoming;
    if (total + incoming <= m_limitBytes) {
        return;
    }
    // Oldest first; since Read renews the time of each entry it loads, this is the order of last
    // use.
    std::sort(entries.begin(), entries.end(), [](const Held& a, const Held& b) { return a.modified < b.modified; });
    for (const Held& held : entries) {
        if (total + incoming <= m_limitBytes) {
            break;
        }
        // The size is subtracted only if the file was really removed. One that cannot be deleted
        // stays in the total and the loop goes on to the next, so the folder may still be over the
        // limit at the end.
        if (fs::remove(held.path, ec)) {
            total -= held.size;
        }
    }
    m_held->bytes = total + incoming;
}

}  // namespace platform::sdl
