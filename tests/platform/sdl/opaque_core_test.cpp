/*
 * Paints small ARGB surfaces and checks the rectangle of fully opaque pixels that OpaqueCore finds
 * in them. The tests pair two demands, that no pixel inside is see-through and that the rectangle
 * is large enough, since either alone could be met by a useless answer.
 */
#include "platform/sdl/sprite_cache.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using platform::sdl::OpaqueCore;
using platform::sdl::SurfacePtr;

SurfacePtr Blank(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, 0x00000000u);
    return s;
}

Uint32& Pixel(SDL_Surface& s, int x, int y) {
    // The pitch counts bytes, so the row is found before the cast to 32-bit pixels.
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + y * s.pitch)[x];
}

// True for an empty rectangle as well, so callers also check the size.
bool AllOpaque(SDL_Surface& s, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            if ((Pixel(s, x, y) >> 24) != 0xFF) {
                return false;
            }
        }
    }
    return true;
}

TEST(OpaqueCore, CoversAWhollyOpaquePicture) {
    SurfacePtr s = Blank(64, 40);
    SDL_FillRect(s.get(), nullptr, 0xFF336699u);
    const SDL_Rect core = OpaqueCore(*s);
    EXPECT_EQ(core.x, 0);
    EXPECT_EQ(core.y, 0);
    EXPECT_EQ(core.w, 64);
    EXPECT_EQ(core.h, 40);
}

TEST(OpaqueCore, LeavesOutASoftBottomEdge) {
    SurfacePtr s = Blank(80, 60);
    SDL_FillRect(s.get(), nullptr, 0xFF336699u);
    // Rows 56 to 59 get alpha 0x80, which leaves a core of 80 by 56.
    const SDL_Rect soft{0, 56, 80, 4};
    SDL_FillRect(s.get(), &soft, 0x80336699u);
    const SDL_Rect core = OpaqueCore(*s);
    EXPECT_TRUE(AllOpaque(*s, core));
    EXPECT_EQ(core.w, 80);
    EXPECT_EQ(core.h, 56);
}

TEST(OpaqueCore, StaysInsideAnOvalAndCoversMostOfIt) {
    SurfacePtr s = Blank(200, 100);
    int ovalPixels = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Takes the pixel's centre, scaled so that the oval's edge lies at distance 1.
            const double nx = (x + 0.5 - 100.0) / 100.0;
            const double ny = (y + 0.5 - 50.0) / 50.0;
            if (nx * nx + ny * ny <= 1.0) {
                Pixel(*s, x, y) = 0xFF20A040u;
                ++ovalPixels;
            }
        }
    }
    const SDL_Rect core = OpaqueCore(*s);
    EXPECT_TRUE(AllOpaque(*s, core));
    // The largest rectangle in an ellipse holds 2/pi (64%) of it.
    EXPECT_GT(core.w * core.h, ovalPixels * 55 / 100);
}

TEST(OpaqueCore, IsEmptyWhenTheCentreIsSeeThrough) {
    SurfacePtr s = Blank(50, 50);
    SDL_FillRect(s.get(), nullptr, 0xFFFFFFFFu);
    // The hole covers 20 to 29 both ways, around the centre. A 50 by 20 opaque strip remains above
    // it, yet the result must be empty.
    const SDL_Rect hole{20, 20, 10, 10};
    SDL_FillRect(s.get(), &hole, 0x00000000u);
    const SDL_Rect core = OpaqueCore(*s);
    EXPECT_EQ(core.w * core.h, 0);
}

}  // namespace
