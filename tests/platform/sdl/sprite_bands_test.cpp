#include "platform/services/log.hpp"
#include "platform/services/resources.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sdl_libraries.hpp"
#include "platform/sdl/sprite_cache.hpp"
#include "platform/sdl/sprite_disk_cache.hpp"
#include "support/case_names.hpp"
#include "support/scratch_folder.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using namespace platform;
using platform::sdl::SurfacePtr;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Pixels of two ARGB8888 surfaces of one size that differ by more than `tolerance` in a channel,
/// and the largest difference.
struct Difference {
    int pixels = 0;
    int largest = 0;
};

Difference Compare(const SDL_Surface& a, const SDL_Surface& b, int tolerance) {
    Difference d;
    for (int y = 0; y < a.h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(a.pixels) + y * a.pitch);
        const auto* rb = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(b.pixels) + y * b.pitch);
        for (int x = 0; x < a.w; ++x) {
            // Fully transparent pixels show nothing, whatever colour they carry.
            if ((ra[x] >> 24) == 0 && (rb[x] >> 24) == 0) {
                continue;
            }
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                worst = std::max(worst, std::abs(static_cast<int>((ra[x] >> shift) & 0xFF) -
                                                 static_cast<int>((rb[x] >> shift) & 0xFF)));
            }
            d.largest = std::max(d.largest, worst);
            d.pixels += worst > tolerance ? 1 : 0;
        }
    }
    return d;
}

std::uint32_t PixelAt(const SDL_Surface& s, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch)[x];
}

/// The largest channel difference of two pixels; 0 when both are fully transparent (and so
/// show nothing, whatever colour they carry).
int PixelDistance(std::uint32_t p, std::uint32_t q) {
    if ((p >> 24) == 0 && (q >> 24) == 0) {
        return 0;
    }
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
    }
    return worst;
}

/// How far two pictures of one size are apart: the mean largest channel difference over the
/// pixels, and the share of pixels more than a quarter of the range apart.
struct Apart {
    double mean = 0.0;
    double farShare = 0.0;
};

Apart Distance(const SDL_Surface& a, const SDL_Surface& b) {
    long total = 0;
    long far = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            const int d = PixelDistance(PixelAt(a, x, y), PixelAt(b, x, y));
            total += d;
            far += d > 64 ? 1 : 0;
        }
    }
    const auto pixels = static_cast<double>(a.w) * a.h;
    return {static_cast<double>(total) / pixels, static_cast<double>(far) / pixels};
}

SurfacePtr Argb(SurfacePtr s) {
    return s ? SurfacePtr(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0)) : nullptr;
}

struct BandCase {
    const char* name;
    std::string svg;
    int width;
    int height;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

/// Straight edges at fractions of a pixel inside bands and across their borders.
const char* kStraight =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" viewBox=\"0 0 400 300\">"
    "<rect x=\"10.25\" y=\"37.3\" width=\"200.5\" height=\"150.45\" fill=\"#ff0000\"/>"
    "<rect x=\"150\" y=\"0.6\" width=\"100\" height=\"298.7\" fill=\"#0000ff\" fill-opacity=\"0.5\"/>"
    "<path d=\"M0,20 L400,280 M0,290 L400,10\" stroke=\"#00ff00\" stroke-width=\"1.3\"/></svg>";

/// Shapes crossing every band border: a slanted polygon, a stroked circle with a gradient, thin
/// lines, in a view box that does not start at the origin.
const char* kShapes =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"400\" viewBox=\"-100 50 300 200\">"
    "<defs><radialGradient id=\"g\" cx=\"50%\" cy=\"40%\" r=\"60%\"><stop offset=\"0%\" stop-color=\"#ffee88\"/>"
    "<stop offset=\"100%\" stop-color=\"#2040a0\" stop-opacity=\"0.3\"/></radialGradient></defs>"
    "<rect x=\"-100\" y=\"50\" width=\"300\" height=\"200\" fill=\"#103020\"/>"
    "<polygon points=\"-90,60 190,75 120,240 -60,230\" fill=\"#c04040\" fill-opacity=\"0.7\"/>"
    "<circle cx=\"50\" cy=\"150\" r=\"85\" fill=\"url(#g)\" stroke=\"#ffffff\" stroke-width=\"3\"/>"
    "<path d=\"M-100,52 L200,248 M-100,248 L200,52\" stroke=\"#00ff00\" stroke-width=\"0.7\"/></svg>";

std::vector<BandCase> BandCases() {
    const std::string backdrop = ReadText(Resources::AssetPath("table/bg_0") + ".svg");
    return {
        {"straight edges", kStraight, 800, 600},
        {"straight edges at a width alone", kStraight, 1000, 0},
        {"the table backdrop at the window size", backdrop, 1280, 720},
        {"the table backdrop at a phone size", backdrop, 2340, 1080},
        {"shapes in an offset view box", kShapes, 900, 600},
        {"shapes at a width alone", kShapes, 777, 0},
        {"shapes at a height alone", kShapes, 0, 333},
    };
}

class SvgBands : public ::testing::TestWithParam<BandCase> {
protected:
    std::shared_ptr<sdl::SdlLibraries> m_libraries{sdl::SdlLibraries::Acquire(nullptr)};
};

TEST_P(SvgBands, BandsGiveThePixelsOfTheWholePicture) {
    const BandCase& c = GetParam();
    ASSERT_FALSE(c.svg.empty());
    const SurfacePtr whole = Argb(sdl::RasteriseSvg(c.svg, c.width, c.height, 1));
    const SurfacePtr banded = Argb(sdl::RasteriseSvg(c.svg, c.width, c.height, 8));
    ASSERT_TRUE(whole && banded);
    ASSERT_EQ(banded->w, whole->w);
    ASSERT_EQ(banded->h, whole->h);
    // Coverage, curve segments and gradient steps are worked out from coordinates the bands
    // move (and edges are stepped down from where each band starts), so an edge may lie a
    // fraction of a pixel elsewhere: a level or so on average, a thin line's soft edge more. A
    // band drawn in the wrong place, at another scale or not at all is far off on all its edges.
    const Apart apart = Distance(*whole, *banded);
    EXPECT_LT(apart.mean, 2.0);
    EXPECT_LT(apart.farShare, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SvgBands, ::testing::ValuesIn(BandCases()), casenames::ByName{});

TEST(SvgBandsPlan, PicturesThatCannotBeCutAreRasterisedWhole) {
    const auto libraries = sdl::SdlLibraries::Acquire(nullptr);
    // A percentage of the view box, another alignment, a root in another form: each drawn whole.
    for (const std::string& svg : {
             std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\" viewBox=\"0 0 400 400\">"
                         "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"50%\" fill=\"#ff0000\"/></svg>"),
             std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\" viewBox=\"0 0 200 100\" "
                         "preserveAspectRatio=\"xMinYMin meet\"><rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" "
                         "fill=\"#00ff00\"/></svg>"),
             std::string("<svg xmlns='http://www.w3.org/2000/svg' width='400' height='400'>"
                         "<circle cx='200' cy='200' r='150' fill='#0000ff'/></svg>"),
         }) {
        const SurfacePtr whole = Argb(sdl::RasteriseSvg(svg, 400, 400, 1));
        const SurfacePtr banded = Argb(sdl::RasteriseSvg(svg, 400, 400, 8));
        ASSERT_TRUE(whole && banded) << svg;
        ASSERT_EQ(banded->w, whole->w) << svg;
        ASSERT_EQ(banded->h, whole->h) << svg;
        EXPECT_EQ(Compare(*whole, *banded, 0).largest, 0) << svg;
    }
}

TEST(SvgBandsPlan, BandsDependOnThePictureAlone) {
    EXPECT_EQ(sdl::BandsFor(64, 89), 1);
    EXPECT_EQ(sdl::BandsFor(0, 720), 1);
    EXPECT_GT(sdl::BandsFor(1280, 720), 1);
    EXPECT_LE(sdl::BandsFor(4096, 4096), 8);
}

/// Pictures for the cache on the workers, in a folder of the test's own.
class BackgroundSprites : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(m_dir / "shapes.svg") << kShapes;
        std::ofstream(m_dir / "damaged.svg") << "<?xml version=\"1.0\"?>\n<sv";
        m_target.reset(SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_ARGB8888));
        m_renderer.reset(SDL_CreateSoftwareRenderer(m_target.get()));
        ASSERT_NE(m_renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override { m_renderer.reset(); }
    [[nodiscard]] std::string Key(const std::string& name) const {
        const auto assets = fs::weakly_canonical(Resources::AssetPath(""));
        return fs::relative(m_dir / name, assets).generic_string();
    }
    /// The texture's pixels, read back through the renderer.
    SurfacePtr Pixels(const sdl::TextureView& view) {
        SDL_SetRenderDrawColor(m_renderer.get(), 0, 0, 0, 0);
        SDL_RenderClear(m_renderer.get());
        SDL_SetTextureBlendMode(view.texture, SDL_BLENDMODE_NONE);
        const SDL_Rect at{0, 0, view.width, view.height};
        SDL_RenderCopy(m_renderer.get(), view.texture, nullptr, &at);
        SDL_RenderFlush(m_renderer.get());
        SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_BlitSurface(m_target.get(), &at, out.get(), nullptr);
        return out;
    }

    std::shared_ptr<sdl::SdlLibraries> m_libraries{sdl::SdlLibraries::Acquire(nullptr)};
    testsupport::ScratchFolder m_scratch{"bands"};
    const fs::path m_dir = m_scratch.path();
    SurfacePtr m_target;
    sdl::RendererPtr m_renderer;
};

// On a software renderer the workers make each picture straight in its texture's memory, and
// the disk cache's entry is read straight into it: the pixels are those made on the frame's own
// thread, at the picture's own aspect (in bands), squeezed to another, and small (one band).
TEST_F(BackgroundSprites, PictureIsMadeOnTheWorkersAndTakenOnceMade) {
    const sdl::SpriteDiskCache disk(m_dir / "cache");
    const std::string key = Key("shapes");
    for (const auto& [width, height] : {std::pair{900, 600}, std::pair{900, 500}, std::pair{60, 40}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        sdl::SpriteCache here(m_renderer.get(), false);
        here.BeginFrame(0.0);
        const sdl::TextureView direct = here.Get(key, width, height);
        ASSERT_NE(direct.texture, nullptr);
        const SurfacePtr expected = Pixels(direct);
        // Without a disk cache, then made and stored, then read from the store.
        for (const bool withDisk : {false, true, true}) {
            sdl::SpriteCache background(m_renderer.get(), false, withDisk ? std::optional(disk) : std::nullopt, true);
            background.BeginFrame(0.0);
            const sdl::TextureView first = background.Get(key, width, height);
            if (first.texture == nullptr) {
                EXPECT_TRUE(background.Waiting()) << "a picture being made keeps the frame waiting";
                background.FinishWaiting();
                EXPECT_FALSE(background.Waiting());
            }
            const sdl::TextureView made = background.Get(key, width, height);
            ASSERT_NE(made.texture, nullptr);
            EXPECT_FALSE(background.Waiting());
            EXPECT_EQ(made.width, direct.width);
            EXPECT_EQ(made.height, direct.height);
            EXPECT_TRUE(SDL_RectEquals(&made.opaque, &direct.opaque));
            EXPECT_EQ(Compare(*Pixels(made), *expected, 0).pixels, 0) << "the workers make the same pixels";
        }
        const auto entry = disk.EntryPath(Resources::AssetPath(key) + ".svg", width, height);
        ASSERT_TRUE(entry.has_value());
        EXPECT_TRUE(fs::exists(*entry));
    }
}

// A picture made and taken goes once nothing draws it; one made and never taken goes in time
// (its texture with it) and is made again when asked for again.
TEST_F(BackgroundSprites, PicturesLeftOrEvictedAreFreedSafely) {
    sdl::SpriteCache background(m_renderer.get(), false, std::nullopt, true);
    double now = 0.0;
    background.BeginFrame(now);
    const std::string key = Key("shapes");
    EXPECT_EQ(background.Get(key, 1000, 700).texture, nullptr);
    EXPECT_EQ(background.Get(key, 300, 200).texture, nullptr);
    background.FinishWaiting();
    ASSERT_NE(background.Get(key, 1000, 700).texture, nullptr);
    const std::size_t kept = background.TextureCount();
    for (int frame = 0; frame < 10; ++frame) {
        now += 1.0;
        background.BeginFrame(now);
    }
    EXPECT_LT(background.TextureCount(), kept) << "unused textures are freed";
    // The one never taken is made again when asked for again.
    now += 1.0;
    background.BeginFrame(now);
    const sdl::TextureView again = background.Get(key, 300, 200);
    if (again.texture == nullptr) {
        background.FinishWaiting();
    }
    EXPECT_NE(background.Get(key, 300, 200).texture, nullptr);
}

TEST_F(BackgroundSprites, PictureThatDoesNotRasteriseWarnsOnce) {
    LogCapture log;
    sdl::SpriteCache background(m_renderer.get(), false, std::nullopt, true);
    for (int frame = 0; frame < 30; ++frame) {
        background.BeginFrame(frame / 60.0);
        EXPECT_EQ(background.Get(Key("damaged"), 40 + frame % 5, 20).texture, nullptr);
        if (background.Waiting()) {
            background.FinishWaiting();
            EXPECT_EQ(background.Get(Key("damaged"), 40 + frame % 5, 20).texture, nullptr);
        }
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("damaged"), std::string::npos) << log.Lines()[0].text;
}

}  // namespace
