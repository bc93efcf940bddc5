#pragma once

#include "platform/sdl/sdl_handles.hpp"
#include "support/scratch_folder.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace disk_cache_test {

namespace fs = std::filesystem;
using platform::sdl::SurfacePtr;

/// A fresh folder per test (named after the process and the test, so two runs at once do not
/// meet) holding one source file the cache entries are made from; removed afterwards.
class CacheFolderTest : public ::testing::Test {
protected:
    CacheFolderTest(std::string_view folderPrefix, std::string sourceName, std::string sourceBytes)
        : m_scratch(folderPrefix), m_sourceName(std::move(sourceName)), m_sourceBytes(std::move(sourceBytes)) {}

    void SetUp() override {
        m_source = (m_root / m_sourceName).string();
        std::ofstream(m_source) << m_sourceBytes;
    }

    /// Where the cache under test keeps its entries.
    [[nodiscard]] fs::path Folder() const { return m_root / "cache"; }

    testsupport::ScratchFolder m_scratch;
    const fs::path m_root = m_scratch.path();
    /// The source file's path.
    std::string m_source;

private:
    std::string m_sourceName;
    std::string m_sourceBytes;
};

/// An ARGB8888 surface with a different value in every pixel.
inline SurfacePtr Pattern(int width, int height, std::uint32_t seed) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            row[x] = seed * 2654435761u + static_cast<std::uint32_t>(y * width + x) * 40503u;
        }
    }
    return surface;
}

inline bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h || a.format->format != b.format->format) {
        return false;
    }
    for (int y = 0; y < a.h; ++y) {
        if (std::memcmp(static_cast<const unsigned char*>(a.pixels) + y * a.pitch,
                        static_cast<const unsigned char*>(b.pixels) + y * b.pitch, static_cast<std::size_t>(a.w) * 4u) != 0) {
            return false;
        }
    }
    return true;
}

inline std::vector<char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The ways an entry can be damaged that every entry reader must turn away: cut short (by one
/// byte, then to `headerCut` bytes), empty, one byte too long, a wrong magic, width and height
/// swapped (the same byte count), a wrong pixel format.
inline std::vector<std::vector<char>> DamagedEntries(const std::vector<char>& good, std::size_t headerCut) {
    std::vector<std::vector<char>> damaged;
    damaged.emplace_back(good.begin(), good.end() - 1);
    damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(headerCut));
    damaged.emplace_back();
    damaged.push_back(good);
    damaged.back().push_back('x');
    damaged.push_back(good);
    damaged.back()[0] ^= 0x5A;
    damaged.push_back(good);
    std::swap(damaged.back()[4], damaged.back()[8]);
    damaged.push_back(good);
    damaged.back()[12] ^= 0x01;
    return damaged;
}

}  // namespace disk_cache_test
