#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sdl_libraries.hpp"
#include "platform/sdl/text_cache.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using platform::TextAlign;
using platform::sdl::TextCache;

// A text of any length is set in bounded time and size: a name edited into the save file
// reaches the renderer as it is.
TEST(TextCacheTest, ATextBeyondTheLimitIsCutBeforeItIsSet) {
    auto libraries = platform::sdl::SdlLibraries::Acquire(nullptr);
    ASSERT_NE(libraries, nullptr);
    platform::sdl::SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    platform::sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(canvas.get()));
    ASSERT_NE(renderer, nullptr);
    TextCache texts(renderer.get(), std::nullopt);

    std::string huge;
    while (huge.size() < 16 * TextCache::kMaxTextBytes) {
        huge += "\xE2\x99\xA0 word ";  // a three-byte character, so a cut can fall inside one
    }
    const std::string limit = huge.substr(0, TextCache::kMaxTextBytes - TextCache::kMaxTextBytes % 9);
    const auto whole = texts.Get(huge, 24, false, 400, TextAlign::Left);
    const auto cut = texts.Get(limit, 24, false, 400, TextAlign::Left);
    ASSERT_NE(whole.texture, nullptr) << "a long text is drawn, not dropped";
    ASSERT_NE(cut.texture, nullptr);
    EXPECT_EQ(whole.width, cut.width);
    EXPECT_LE(whole.height, cut.height + 40) << "what is set is the first kMaxTextBytes bytes";
    EXPECT_GE(whole.height, cut.height);
}

}  // namespace
