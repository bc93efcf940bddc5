/*
 * Draws small worlds through the SDL renderer and checks the pixels that come out. The usual path
 * is to fill a World with Box, Label or Sprite, let Render write it to a PNG and load that back,
 * then sample it with At or AtCanvas and compare through ExpectNear; the text tests measure the
 * extent of bright pixels instead. Where the picture alone cannot tell enough, as with texture
 * counts, overflow names or repeated failures, a test drives WorldRenderer or SpriteCache directly
 * on a software renderer. Canvas coordinates have their origin at the centre with y upwards, while
 * picture rows count downwards from the top. Backdrops are added first, because later objects are
 * drawn over them.
 */
#include "platform/services/log.hpp"
#include "platform/services/resources.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/sdl/sdl_libraries.hpp"
#include "platform/sdl/sprite_cache.hpp"
#include "platform/sdl/world_renderer.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "support/scratch_folder.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace platform;

// Lets Picture release its surface on every way out of a test, including the early return that a
// failed ASSERT makes.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Channels are plain ints, so ExpectNear can take differences without the wrap-around of unsigned
// bytes. Alpha is not kept.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

/// The folder of this process's rendered frames and test pictures, removed when it ends.
const std::filesystem::path& TempDir() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid for every caller.
    static const testsupport::ScratchFolder folder("sdl-render");
    return folder.path();
}

/// Renders the world into a PNG and reads it back as ARGB8888.
Picture Render(World& world, int width, int height) {
    // Every call overwrites the same frame.png. That works because the file is read back before
    // the call returns, so a test may hold several pictures at once.
    static const auto dir = TempDir();
    const std::string path = (dir / "frame.png").string();
    std::string error;
    // EXPECT rather than ASSERT, because the fatal form needs a function returning void. After a
    // failure the code carries on and may return null, so callers check the picture before they
    // sample it.
    EXPECT_TRUE(sdl::RenderToPng(world, path, width, height, &error)) << error;
    Picture loaded(IMG_Load(path.c_str()));
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded) {
        return nullptr;
    }
    // At reads each pixel as one 32-bit ARGB value, so whatever layout the PNG loaded with is
    // converted here. The result is a new surface; the loaded one is freed on return.
    return Picture(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// Needs an ARGB8888 picture and a point inside it, as nothing is range-checked. The pitch counts
// bytes and may include padding, so the row is found with a byte pointer before the cast to 32-bit
// pixels. A pixel of 0xFF282828 comes back as {40, 40, 40}.
Rgb At(const Picture& picture, int x, int y) {
    const auto* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
    const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

/// A canvas point on a 960x540 picture (half scale, no bars).
Rgb AtCanvas(const Picture& picture, Vec2 canvas) {
    // Shifts the origin to the top left corner, flips y and halves: canvas (-600, 300) becomes
    // pixel (180, 120). The right and bottom canvas edges map to 960 and 540, one past the last
    // pixel, so points must lie inside them.
    return At(picture, static_cast<int>((canvas.x + 960.0f) * 0.5f), static_cast<int>((540.0f - canvas.y) * 0.5f));
}

// Each channel is compared by itself, so a failure shows which one is off. The default tolerance
// of 6 leaves room for rounding in blending and scaling yet keeps the grey backdrop, at 40, apart
// from black.
void ExpectNear(Rgb actual, Rgb expected, const std::string& where, int tolerance = 6) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

// The position is relative to the parent when one is given. The object is returned so that a test
// can go on to set its anchor, fill, order or visibility before the world is rendered.
GameObject* Box(World& world, Vec2 at, Vec2 size, Color color, GameObject* parent = nullptr) {
    GameObject* o = world.Create("Box", parent);
    o->anchoredPosition = at;
    o->sizeDelta = size;
    o->AddComponent<Image>()->color = color;
    return o;
}

/// A full-canvas backdrop of a colour.
void Backdrop(World& world, Color color) { Box(world, {0, 0}, {kCanvasWidth, kCanvasHeight}, color); }

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
// The same colour as the 0x282828 backdrops, since 0x28 is 40. Finding it at a point means that
// nothing was drawn over the backdrop there.
constexpr Rgb kGrey{40, 40, 40};

// The canvas takes the picture's shape: widened at 1080 high, or heightened at 1920 wide.
TEST(SdlRender, FillsPicturesOfEveryShapeWithNoBars) {
    World world;
    // The stretch is what makes this box follow the canvas. On a square picture the canvas is
    // 1920x1920, and a box left at 1080 high would not reach the top and bottom rows sampled
    // below.
    Box(world, {0, 0}, {kCanvasWidth, kCanvasHeight}, Color::Hex(0xFF0000))->stretch = {1, 1};
    // Pinned to the top left corner, 60 units in from each edge of the 1920x1080 layout.
    Box(world, {-900, 480}, {40, 40}, Color::Hex(0x0000FF))->anchor = {-1, 1};
    Box(world, {0, 0}, {40, 40}, Color::Hex(0x282828));  // at the centre whatever the shape
    struct Shape {
        int width;
        int height;
        // The smaller of width / 1920 and height / 1080. For 1000x300 these are 0.52 and 0.28, so
        // the height decides and the canvas is 3600x1080.
        float scale;  // pixels per canvas unit
    };
    for (const Shape shape : {Shape{1000, 1000, 1000.0f / 1920.0f}, Shape{1000, 300, 300.0f / 1080.0f},
                              Shape{960, 540, 0.5f}}) {
        const std::string where = std::to_string(shape.width) + "x" + std::to_string(shape.height);
        const Picture picture = Render(world, shape.width, shape.height);
        ASSERT_NE(picture, nullptr);
        // One or two pixels in from the edges: the middle of the top, bottom and right sides, and
        // the bottom left corner. A bar on any side would show as something other than red.
        for (const auto& [x, y] : {std::pair{shape.width / 2, 1}, std::pair{shape.width / 2, shape.height - 2},
                                   std::pair{shape.width - 2, shape.height / 2}, std::pair{1, shape.height - 2}}) {
            ExpectNear(At(picture, x, y), kRed, where + " at " + std::to_string(x) + "," + std::to_string(y));
        }
        ExpectNear(At(picture, shape.width / 2, shape.height / 2), kGrey, where + " centre");
        // The centre of the pinned box lies 60 units from both edges in every shape: pixel 31 at
        // 1000x1000, 16 at 1000x300 and 30 at 960x540. The box covers 40 to 80 units, so rounding
        // down stays inside it.
        const auto corner = static_cast<int>(60.0f * shape.scale);
        ExpectNear(At(picture, corner, corner), kBlue, where + " pinned corner");
    }
}

TEST(SdlRender, DrawsSolidRectanglesWhereTheTreePlacesThem) {
    World world;
    Backdrop(world, Color::Hex(0x282828));
    GameObject* faded = world.Create("Faded");
    faded->anchoredPosition = {-600, 300};
    // The alpha sits on the parent while the white box is its child, so the group has to reach
    // down the tree. White at half alpha over 40 gives 255 * 0.5 + 40 * 0.5 = 147.5, checked as
    // 148.
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Box(world, {0, 0}, {100, 100}, Color::White(), faded);

    Image* wide = Box(world, {0, 300}, {400, 100}, Color::Hex(0xFF0000))->GetComponent<Image>();
    // The box spans x from -200 to 200, and a quarter filled from the left ends at -100. The
    // samples at -180 and -50 lie on either side of that edge.
    wide->fillMethod = Image::FillMethod::Horizontal;
    wide->fillAmount = 0.25f;
    Image* tall = Box(world, {600, 300}, {100, 400}, Color::Hex(0x0000FF))->GetComponent<Image>();
    // Vertical filling starts at the bottom. The box spans y from 100 to 500, so half of it ends
    // at 300, between the samples at 150 and 450.
    tall->fillMethod = Image::FillMethod::Vertical;
    tall->fillAmount = 0.5f;

    GameObject* turned = world.Create("Turned");
    turned->anchoredPosition = {-400, -200};
    turned->localRotation = 90.0f;
    // The parent's quarter turn carries the offset (150, 0) to (0, 150), which puts the centre at
    // (-400, -50). Without the turn it would be at (-250, -200), where the test expects bare
    // backdrop.
    Box(world, {150, 0}, {200, 40}, Color::Hex(0x0000FF), turned);  // ends up above its parent, upright

    // Two separate ways to hide a box: here only the image is switched off, and on the next line
    // the whole object. Both must leave the backdrop visible.
    Box(world, {400, -200}, {100, 100}, Color::Hex(0xFF0000))->GetComponent<Image>()->SetShown(false);
    Box(world, {600, -200}, {100, 100}, Color::Hex(0xFF0000))->SetActive(false);

    // Created before the red box on the same spot, so creation order alone would leave red on top.
    // Blue can win only through its sorting order.
    GameObject* front = Box(world, {0, -300}, {100, 100}, Color::Hex(0x0000FF));
    front->sortingOrder = 5;
    Box(world, {0, -300}, {100, 100}, Color::Hex(0xFF0000));

    const Picture p = Render(world, 960, 540);
    ASSERT_NE(p, nullptr);
    ExpectNear(AtCanvas(p, {-600, 300}), {148, 148, 148}, "white at half alpha over grey");
    ExpectNear(AtCanvas(p, {-180, 300}), kRed, "inside the filled quarter");
    ExpectNear(AtCanvas(p, {-50, 300}), kGrey, "past the filled quarter");
    ExpectNear(AtCanvas(p, {600, 150}), kBlue, "lower half of the vertical fill");
    ExpectNear(AtCanvas(p, {600, 450}), kGrey, "upper half of the vertical fill");
    ExpectNear(AtCanvas(p, {-400, -50}), kBlue, "rotated child above its parent");
    ExpectNear(AtCanvas(p, {-250, -200}), kGrey, "where the child would be unrotated");
    ExpectNear(AtCanvas(p, {400, -200}), kGrey, "hidden image");
    ExpectNear(AtCanvas(p, {600, -200}), kGrey, "inactive object");
    ExpectNear(AtCanvas(p, {0, -300}), kBlue, "higher sorting order in front");
}

TEST(SdlRender, PressedButtonIsSmallerAndDarker) {
    World world;
    Backdrop(world, Color::Black());
    GameObject* button = Box(world, {0, 0}, {400, 200}, Color::Hex(0xC8C8C8));
    // The pressed state is set directly, with no pointer input or frame step involved.
    button->AddComponent<Button>()->SetPressed(true);
    const Picture p = Render(world, 960, 540);
    ASSERT_NE(p, nullptr);
    // The face drops from 0xC8, which is 200, to 160, a factor of 0.8. The two samples after it
    // place the shrunk edge between 185 and 195 units from the centre, where the unpressed half
    // width is 200.
    ExpectNear(AtCanvas(p, {0, 0}), {160, 160, 160}, "darkened face");
    ExpectNear(AtCanvas(p, {195, 0}), kBlack, "shrunk edge");
    ExpectNear(AtCanvas(p, {185, 0}), {160, 160, 160}, "inside the shrunk edge");
}

TEST(SdlRender, ScreenFadeCoversTheWholeTarget) {
    World world;
    Backdrop(world, Color::Hex(0xFF0000));
    world.fade().Cover(0.1f, Color::Hex(0x0000FF));
    // A step of 1.0 is ten times the 0.1 given to Cover, so the fade has run its course. The alpha
    // is asserted before rendering, so that a half-finished fade is not mistaken for a drawing
    // error.
    world.fade().Step(1.0f);
    ASSERT_GT(world.fade().CoverAlpha(), 0.99f);
    const Picture p = Render(world, 1000, 1000);
    ASSERT_NE(p, nullptr);
    ExpectNear(At(p, 500, 500), kBlue, "canvas");
    // On a square picture the unstretched 1080-high backdrop covers only rows 219 to 781 or so.
    // Row 50 is outside it, so blue there comes from the fade covering the full target.
    ExpectNear(At(p, 500, 50), kBlue, "bar");
}

/// Horizontal extent of bright pixels in a band of rows; {-1, -1} when there are none.
std::pair<int, int> BrightColumns(const Picture& p, int top, int bottom) {
    int first = -1;
    int last = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < p->w; ++x) {
            // Only the red channel is looked at. That suits light text on black, but pure green or
            // blue pixels do not count as bright. Rows run from top up to, but not including,
            // bottom.
            if (At(p, x, y).r > 128) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

/// Vertical extent of bright pixels.
std::pair<int, int> BrightRows(const Picture& p) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < p->h; ++y) {
        for (int x = 0; x < p->w; ++x) {
            if (At(p, x, y).r > 128) {
                // Rows are visited from the top down, so the first hit stays as it is while the
                // last one moves on. One bright pixel settles a row, hence the break.
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// Makes a scene in which the text is the only bright thing, so that BrightColumns and BrightRows
// measure the glyphs alone. That is why the backdrop is black and the shadow is off. A font size
// of 60 units is 30 pixels at half scale; callers may change the returned text before drawing.
Text* Label(World& world, const std::string& s, Vec2 size, TextAlign align) {
    Backdrop(world, Color::Black());
    GameObject* o = world.Create("Label");
    o->sizeDelta = size;
    Text* text = o->AddComponent<Text>();
    text->text = s;
    text->fontSize = 60.0f;
    text->alignment = align;
    text->shadow = false;
    return text;
}

TEST(SdlRender, TextIsAlignedInsideItsRectangle) {
    struct Case {
        TextAlign align;
        int expectLeft;   // -1: not checked
        int expectRight;  // -1: not checked
    };
    // An 800-unit rectangle at the centre spans pixels 280..680 on a 960x540 picture.
    const Case cases[] = {{TextAlign::Left, 280, -1}, {TextAlign::Right, -1, 680}, {TextAlign::Center, -1, -1}};
    for (const Case& c : cases) {
        World world;
        Label(world, "\xE2\x99\xA0 Krosh \xE2\x99\xA5", {800, 200}, c.align);
        const Picture p = Render(world, 960, 540);
        ASSERT_NE(p, nullptr);
        // These rows are the rectangle itself: 200 units are 100 pixels, centred on row 270.
        const auto [left, right] = BrightColumns(p, 220, 320);
        ASSERT_GE(left, 0) << "no text drawn";
        // The rectangle is 400 pixels wide. With a text under 300, one that touches the left edge
        // cannot also reach the right, so the alignment checks below can tell the cases apart.
        EXPECT_LT(right - left, 300) << "the text is short";
        if (c.expectLeft >= 0) {
            EXPECT_NEAR(left, c.expectLeft, 8);
        }
        if (c.expectRight >= 0) {
            EXPECT_NEAR(right, c.expectRight, 8);
        }
        if (c.align == TextAlign::Center) {
            EXPECT_NEAR((left + right) / 2, 480, 8);
        }
    }
}

TEST(SdlRender, RichTextTagsAreNotDrawn) {
    World plain;
    Label(plain, "Win 20", {800, 200}, TextAlign::Left);
    World tagged;
    Label(tagged, "<color=Green>Win</color> <b>20</b>", {800, 200}, TextAlign::Left);
    const Picture a = Render(plain, 960, 540);
    const Picture b = Render(tagged, 960, 540);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Tags drawn as letters would make the line wider and break the match. The match also needs
    // the tagged words to keep their width and enough red to count as bright.
    EXPECT_EQ(BrightColumns(a, 0, 540), BrightColumns(b, 0, 540));
}

TEST(SdlRender, LongTextWrapsWithinItsWidth) {
    World world;
    Label(world, "the quick brown fox jumps over the lazy dog", {400, 600}, TextAlign::Center);
    const Picture p = Render(world, 960, 540);
    ASSERT_NE(p, nullptr);
    const auto [left, right] = BrightColumns(p, 0, 540);
    const auto [top, bottom] = BrightRows(p);
    EXPECT_GE(left, 380);  // rectangle spans pixels 380..580
    EXPECT_LE(right, 580);
    // One line of 30-pixel text cannot span more than 90 rows, so this proves wrapping, while the
    // column checks prove that no line leaves the rectangle.
    EXPECT_GT(bottom - top, 3 * 30) << "several lines of 30-pixel text";
}

// On a screen of known size (a third of a point per unit here: labels at least 33 units
// high), a text drawn beyond its rectangle is named; a line fitted to its box is not, nor is
// anything where the screen is unknown.
TEST(SdlRender, TextsDrawnBeyondTheirRectangleOnAKnownScreenAreNamed) {
    struct Case {
        const char* name;
        const char* text;
        Vec2 size;
        float fontSize;
        bool oneLine;
        // Zero stands for a screen of unknown size, for which no text is reported.
        float pointsPerUnit;
        bool overflows;
    };
    // The two "LV 12" rows differ only in the scale. At a third of a point per unit the size is
    // raised from 26 to at least 33, and the text no longer fits its 80x34 box; at one point per
    // unit it keeps its 26 and fits.
    const Case cases[] = {
        {"ShortFits", "Krosh", {400, 80}, 40, false, 1.0f / 3.0f, false},
        {"LongWrapsBelowItsBox", "the quick brown fox jumps over the lazy dog", {300, 50}, 40, false, 1.0f / 3.0f, true},
        {"OneLineIsFittedToItsBox", "the quick brown fox jumps over the lazy dog", {300, 50}, 40, true, 1.0f / 3.0f,
         false},
        {"RaisedToTheLeastSizeItWraps", "LV 12", {80, 34}, 26, false, 1.0f / 3.0f, true},
        {"SameAtTheDesignedSizeFits", "LV 12", {80, 34}, 26, false, 1.0f, false},
        {"UnknownScreen", "the quick brown fox jumps over the lazy dog", {300, 50}, 40, false, 0.0f, false},
    };
    std::string error;
    const auto libraries = sdl::SdlLibraries::Acquire(&error);  // the fonts
    ASSERT_NE(libraries, nullptr) << error;
    Picture target(SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_ARGB8888));
    // The renderer draws straight into target without owning it, so target has to outlive it. The
    // explicit destroy at the end of the test comes before target is freed.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    for (const Case& c : cases) {
        World world;
        world.SetPointsPerUnit(c.pointsPerUnit);
        Text* text = Label(world, c.text, c.size, TextAlign::Center);
        text->fontSize = c.fontSize;
        text->oneLine = c.oneLine;
        // Overflowing texts are reported by the name of their object, so the case name is what the
        // list should hold.
        text->gameObject().name = c.name;
        sdl::WorldRenderer drawer(renderer, true);
        drawer.Draw(world, 960, 540, 0.0);
        const std::vector<std::string> expected = c.overflows ? std::vector<std::string>{c.name} : std::vector<std::string>{};
        EXPECT_EQ(drawer.OverflowingTexts(), expected) << c.name;
    }
    SDL_DestroyRenderer(renderer);
}

TEST(SdlRender, MissingSpriteDrawsNothingAndWarnsOnce) {
    World world;
    Backdrop(world, Color::Hex(0x282828));
    // Three images share one missing key, so a warning for each image would be counted as three.
    for (int i = 0; i < 3; ++i) {
        world.Create("Missing")->AddComponent<Image>()->sprite = "no/such_sprite";
    }
    LogCapture log;
    const Picture p = Render(world, 960, 540);
    ASSERT_NE(p, nullptr);
    ExpectNear(AtCanvas(p, {0, 0}), kGrey, "nothing drawn");
    int warnings = 0;
    for (const LogLine& line : log.Lines()) {
        // Each matching line adds one, as the condition converts to 0 or 1. Lines of other levels
        // or about other things are left out of the count.
        warnings += line.level == LogLevel::Warning && line.text.find("no/such_sprite") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
}

/// Sprite pictures written for the test, reached through a key relative to the assets folder.
class SdlSprite : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so all of its tests share one folder and these
    // two pictures.
    static void SetUpTestSuite() {
        s_dir = new std::filesystem::path(TempDir() / "sprites");
        std::filesystem::create_directories(*s_dir);
        // 2:1, red left half, blue right half.
        std::ofstream(*s_dir / "halves.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">"
               "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
               "<rect x=\"100\" y=\"0\" width=\"100\" height=\"100\" fill=\"#0000ff\"/></svg>";
        // Looks like the SVG above but has a name of its own, so the key halves_png can be met
        // only by a PNG.
        Picture png(SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888));
        const SDL_Rect left{0, 0, 10, 10};
        const SDL_Rect right{10, 0, 10, 10};
        SDL_FillRect(png.get(), &left, SDL_MapRGBA(png->format, 255, 0, 0, 255));
        SDL_FillRect(png.get(), &right, SDL_MapRGBA(png->format, 0, 0, 255, 255));
        ASSERT_EQ(IMG_SavePNG(png.get(), (*s_dir / "halves_png.png").string().c_str()), 0);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The overload with an error code is used, so a failed removal does not throw out of the
        // teardown.
        std::filesystem::remove_all(*s_dir, ec);
        delete s_dir;
        s_dir = nullptr;
    }
    // The pictures lie outside the assets folder, so the key is the relative path from there to
    // the scratch folder, with forward slashes. Names are passed without an extension: "halves"
    // stands for halves.svg.
    static std::string Key(const std::string& name) {
        const auto assets = std::filesystem::weakly_canonical(Resources::AssetPath(""));
        return std::filesystem::relative(*s_dir / name, assets).generic_string();
    }
    // Adds its own grey backdrop before the sprite, so that uncovered places read as kGrey. Call
    // it once per world, since a second backdrop would cover the first sprite.
    static Image* Sprite(World& world, const std::string& name, Vec2 size) {
        Backdrop(world, Color::Hex(0x282828));
        GameObject* o = world.Create("Sprite");
        o->sizeDelta = size;
        Image* image = o->AddComponent<Image>();
        image->sprite = Key(name);
        return image;
    }
    static std::filesystem::path* s_dir;
};
std::filesystem::path* SdlSprite::s_dir = nullptr;

// A damaged picture used to warn on every frame that drew it (4,123 lines in 3 s), and a
// folder or a FIFO in place of a picture aborted the game or blocked it in open.
TEST_F(SdlSprite, PictureThatCannotBeReadOrRasterisedWarnsOnceAndDrawsNothing) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::filesystem::create_directories(*s_dir / "folder.svg");
    // Opening a FIFO for reading normally waits for a writer, and there is none here. Code that
    // simply opened the path would hang this test.
    ASSERT_EQ(::mkfifo((*s_dir / "fifo.svg").c_str(), 0600), 0);
    std::ofstream(*s_dir / "damaged.svg") << "<?xml version=\"1.0\"?>\n<sv";
    std::ofstream(*s_dir / "garbage.png") << "\x89PNG not really";
    Picture canvas(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(SDL_CreateSoftwareRenderer(canvas.get()),
                                                                    SDL_DestroyRenderer);
    ASSERT_NE(renderer, nullptr);
    for (const char* name : {"folder", "fifo", "damaged", "garbage"}) {
        LogCapture log;
        sdl::SpriteCache sprites(renderer.get(), false);
        // Two seconds of frames at 60 per second. The width cycles through 40 to 46, so a failure
        // has to be remembered for the key and not just for one size.
        for (int frame = 0; frame < 120; ++frame) {
            sprites.BeginFrame(frame / 60.0);
            EXPECT_EQ(sprites.Get(Key(name), 40 + frame % 7, 20).texture, nullptr) << name;
        }
        // Counts lines of every level, so one failure may not be logged in two places.
        EXPECT_EQ(log.Lines().size(), 1u) << name;
        for (const LogLine& line : log.Lines()) {
            EXPECT_NE(line.text.find(name), std::string::npos) << line.text;
        }
    }
    std::filesystem::remove(*s_dir / "fifo.svg");
}

TEST_F(SdlSprite, StretchesOrKeepsTheAspect) {
    for (const bool keep : {false, true}) {
        World world;
        // The 2:1 picture fitted into a 400x400 box is 400x200 and ends at y = 100. The sample at
        // y = 150 is therefore backdrop when the aspect is kept and red when the picture is
        // stretched.
        Sprite(world, "halves", {400, 400})->preserveAspect = keep;
        const Picture p = Render(world, 960, 540);
        ASSERT_NE(p, nullptr);
        ExpectNear(AtCanvas(p, {-100, 0}), kRed, "left half");
        ExpectNear(AtCanvas(p, {100, 0}), kBlue, "right half");
        ExpectNear(AtCanvas(p, {-100, 150}), keep ? kGrey : kRed, "above the fitted picture");
    }
}

TEST_F(SdlSprite, PngWithTheKeyIsUsed) {
    World world;
    Sprite(world, "halves_png", {400, 200});
    const Picture p = Render(world, 960, 540);
    ASSERT_NE(p, nullptr);
    ExpectNear(AtCanvas(p, {-100, 0}), kRed, "left half");
    ExpectNear(AtCanvas(p, {100, 0}), kBlue, "right half");
}

TEST_F(SdlSprite, TintFillAndRotationApplyToPictures) {
    World tinted;
    // The tint multiplies the picture: red 255 * 0.5 is 127.5, checked as 128.
    Sprite(tinted, "halves", {400, 200})->color = Color{0.5f, 1.0f, 1.0f, 1.0f};
    World filled;
    Image* fill = Sprite(filled, "halves", {400, 200});
    fill->fillMethod = Image::FillMethod::Horizontal;
    // Filling cuts the picture and does not squeeze it. Squeezed into x from -200 to 0, its red
    // and blue halves would meet at -100, exactly where plain red is expected.
    fill->fillAmount = 0.5f;
    World turned;
    Sprite(turned, "halves", {400, 200})->gameObject().localRotation = 90.0f;

    const Picture t = Render(tinted, 960, 540);
    const Picture f = Render(filled, 960, 540);
    const Picture r = Render(turned, 960, 540);
    ASSERT_TRUE(t && f && r);
    ExpectNear(AtCanvas(t, {-100, 0}), {128, 0, 0}, "tinted red half");
    ExpectNear(AtCanvas(f, {-100, 0}), kRed, "filled part");
    ExpectNear(AtCanvas(f, {100, 0}), kGrey, "unfilled part");
    // A quarter turn counter-clockwise puts the left half at the bottom.
    ExpectNear(AtCanvas(r, {0, -100}), kRed, "left half turned to the bottom");
    ExpectNear(AtCanvas(r, {0, 100}), kBlue, "right half turned to the top");
    ExpectNear(AtCanvas(r, {-150, 0}), kGrey, "beside the turned picture");
}

TEST_F(SdlSprite, PicturesWhollyOffTheCanvasAreNotRasterised) {
    World world;
    Image* shown = Sprite(world, "halves", {400, 200});
    GameObject* beside = world.Create("Beside");
    beside->sizeDelta = {300, 150};  // sizes apart, so each picture has a texture of its own
    // The centre is at 1160 and half the width is 150, so the left edge is at 1010, 50 units
    // beyond the canvas edge at 960.
    beside->anchoredPosition = {kCanvasWidth * 0.5f + 200.0f, 0.0f};  // wholly right of the canvas
    beside->AddComponent<Image>()->sprite = shown->sprite;
    GameObject* turned = world.Create("TurnedAtTheEdge");
    turned->sizeDelta = {500, 250};
    // Upright it would end 5 units short of the top edge; turned by 90 degrees it reaches past it.
    turned->anchoredPosition = {0.0f, kCanvasHeight * 0.5f + 130.0f};
    // Half the height grows from 125 to 250 with the turn, so the lower end moves from y = 545 to
    // 420, well below the canvas top at 540. A test for visibility that ignored rotation would
    // skip this picture.
    turned->localRotation = 90.0f;
    turned->AddComponent<Image>()->sprite = shown->sprite;

    Picture target(SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        // The inner scope destroys the drawer, and the textures it holds, before the renderer they
        // belong to is destroyed.
        sdl::WorldRenderer drawer(renderer, true);
        drawer.Draw(world, 960, 540, 0.0);
        // The upright picture and the turned one at the top edge; nothing for the one beside.
        EXPECT_EQ(drawer.CachedTextures(), 2u);

        // Half of it slid onto the canvas: drawn, its red half showing at the right edge. (The
        // turned picture, drawn on a second frame in a row, gets no rotated copy: a quarter turn
        // is drawn as it is.)
        beside->anchoredPosition = {kCanvasWidth * 0.5f, 0.0f};
        drawer.Draw(world, 960, 540, 0.0);
        // SDL may queue drawing commands, and the surface is read directly here, so they have to
        // be carried out first.
        SDL_RenderFlush(renderer);
        EXPECT_EQ(drawer.CachedTextures(), 3u);
        // Pixel 955 is canvas x = 950. The picture now spans 810 to 1110 with its colours meeting
        // at 960, so only the red half is on the canvas.
        ExpectNear(At(target, 955, 270), kRed, "red half of the picture at the right edge");
    }
    SDL_DestroyRenderer(renderer);
}

}  // namespace
