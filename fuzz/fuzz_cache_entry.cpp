// Feeds arbitrary bytes to the sprite and text cache's entry reader, three ways, chosen by the
// first byte: as an entry file's bytes to decode, as the pixels of an entry that is encoded and
// then altered by one burst of up to four bytes, and as an entry file on disk that is loaded.
// Invariants: a decoded entry is within the size its key allows and encodes back to exactly the
// bytes it came from; an entry altered anywhere, or cut short, is refused; a file that does not
// load is deleted, and one that loads holds exactly the pixels loaded.

#include "fuzz_common.hpp"

#include "platform/sdl/sprite_disk_cache.hpp"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

using platform::sdl::SpriteDiskCache;
using platform::sdl::SurfacePtr;

/// The input, read from the front; past its end every byte is zero.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint64_t Word() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value = value << 8 | Byte();
        }
        return value;
    }
    [[nodiscard]] std::string_view Rest() const {
        return {reinterpret_cast<const char*>(m_data) + std::min(m_at, m_size), m_size - std::min(m_at, m_size)};
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

/// A surface of `width` x `height` filled from `bytes`, repeated.
SurfacePtr Filled(int width, int height, std::string_view bytes) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        fuzz::Fail("cannot make a surface");
    }
    auto* pixels = static_cast<unsigned char*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 4; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width * 4 + x);
            pixels[y * surface->pitch + x] = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[i % bytes.size()]);
        }
    }
    return surface;
}

void DecodeRaw(const SpriteDiskCache::Expect& expect, std::string_view bytes) {
    const SurfacePtr surface = SpriteDiskCache::Decode(bytes, expect);
    if (!surface) {
        return;
    }
    const bool exact = expect.width > 0;
    if (exact ? surface->w != expect.width || surface->h != expect.height
              : surface->w > expect.maxWidth || surface->h > expect.maxHeight) {
        fuzz::Fail("an entry larger than its key allows was accepted");
    }
    if (SpriteDiskCache::Encode(*surface, expect.magic, expect.keyHash) != bytes) {
        fuzz::Fail("an accepted entry does not encode back to its bytes");
    }
}

void DecodeAltered(SpriteDiskCache::Expect expect, Input& in) {
    const int width = in.Byte() % 16 + 1;
    const int height = in.Byte() % 16 + 1;
    if (expect.width > 0) {
        expect.width = expect.maxWidth = width;
        expect.height = expect.maxHeight = height;
    } else {
        expect.maxWidth = width + in.Byte() % 4;
        expect.maxHeight = height + in.Byte() % 4;
    }
    const std::size_t at = static_cast<std::size_t>(in.Byte()) << 8 | in.Byte();
    const std::size_t length = in.Byte() % 4 + 1;
    std::uint8_t burst[4] = {in.Byte(), in.Byte(), in.Byte(), in.Byte()};
    const SurfacePtr surface = Filled(width, height, in.Rest());
    const std::string encoded = SpriteDiskCache::Encode(*surface, expect.magic, expect.keyHash);
    const SurfacePtr decoded = SpriteDiskCache::Decode(encoded, expect);
    if (!decoded || SpriteDiskCache::Encode(*decoded, expect.magic, expect.keyHash) != encoded) {
        fuzz::Fail("an entry does not decode to what was encoded");
    }
    if (SpriteDiskCache::Decode(std::string_view(encoded).substr(0, encoded.size() - 1), expect)) {
        fuzz::Fail("an entry cut short was accepted");
    }
    std::string altered = encoded;
    const std::size_t start = at % altered.size();
    for (std::size_t i = 0; i < length && start + i < altered.size(); ++i) {
        altered[start + i] = static_cast<char>(altered[start + i] ^ burst[i]);
    }
    if (altered != encoded && SpriteDiskCache::Decode(altered, expect)) {
        fuzz::Fail("an altered entry was accepted");
    }
}

void LoadFromDisk(Input& in) {
    static const std::string picture = [] {
        const std::string path = fuzz::DataFolder() + "/picture.svg";
        std::ofstream(path) << "<svg/>";
        return path;
    }();
    const int width = in.Byte() % 16 + 1;
    const int height = in.Byte() % 16 + 1;
    const SpriteDiskCache cache(fuzz::DataFolder() + "/cache", 1u << 20);
    std::error_code ec;
    std::filesystem::create_directories(cache.Folder(), ec);
    const auto path = cache.EntryPath(picture, width, height);
    if (!path) {
        fuzz::Fail("no entry name for an existing picture");
    }
    const std::string_view bytes = in.Rest();
    std::ofstream(*path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const SurfacePtr loaded = cache.Load(picture, width, height);
    if (!loaded) {
        if (std::filesystem::exists(*path)) {
            fuzz::Fail("an entry that did not load was kept");
        }
        return;
    }
    const std::size_t pixelBytes = static_cast<std::size_t>(width * height * 4);
    if (loaded->w != width || loaded->h != height || bytes.size() != SpriteDiskCache::kHeaderBytes + pixelBytes ||
        std::memcmp(loaded->pixels, bytes.data() + SpriteDiskCache::kHeaderBytes, pixelBytes) != 0) {
        fuzz::Fail("a loaded entry differs from its file");
    }
    std::filesystem::remove(*path, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DataFolder();
    Input in(data, size);
    const std::uint8_t mode = in.Byte();
    SpriteDiskCache::Expect expect;
    expect.keyHash = in.Word();
    if ((mode & 1u) == 0) {
        expect.magic = SpriteDiskCache::kSpriteMagic;
        expect.width = expect.maxWidth = in.Byte() % 64 + 1;
        expect.height = expect.maxHeight = in.Byte() % 64 + 1;
    } else {
        expect.magic = SpriteDiskCache::kTextMagic;
        expect.maxWidth = in.Byte() * 4;
        expect.maxHeight = in.Byte() * 4;
    }
    switch (mode >> 1 & 3u) {
        case 0: DecodeAltered(expect, in); break;
        case 1: LoadFromDisk(in); break;
        default: DecodeRaw(expect, in.Rest()); break;
    }
    return 0;
}
