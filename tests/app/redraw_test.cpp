/*
 * Checks that the renderer draws again just what differs from the frame before, and that doing so
 * gives the same picture as drawing everything. Each frame follows one order: World::Frame moves
 * the world on, Record takes in its state, Changed or ChangedParts tells what differs, and Render
 * draws that area onto a surface that keeps its earlier pixels. One list of changes feeds a test
 * per change and a long run that applies them one after another. The last test asks the same of a
 * window, which should present nothing while the picture stands.
 */
#include "platform/services/screen_fade.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/sdl/sdl_libraries.hpp"
#include "platform/sdl/world_renderer.hpp"
#include "platform/core/tween.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "shell/loadingcolorful.hpp"
#include "shell/simplerotate.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace platform;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const noexcept { SDL_DestroyRenderer(r); }
};
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

// Half of the 1920 by 1080 canvas each way, so ten canvas units are five pixels.
constexpr int kWidth = 960;
constexpr int kHeight = 540;

/// A small table: a backdrop, a card picture over a panel, a turned card, a label, a bar, a button.
struct Scene {
    // Owns the objects and components created below; the pointers are only handles and end with
    // it.
    World world;
    GameObject* panel = nullptr;
    GameObject* card = nullptr;
    GameObject* turned = nullptr;
    Text* label = nullptr;
    Image* bar = nullptr;
    Button* button = nullptr;
    GameObject* hidden = nullptr;
    Image* off = nullptr;
    InputField* field = nullptr;

    Scene() {
        GameObject* backdrop = world.Create("Backdrop");
        backdrop->sizeDelta = {kCanvasWidth, kCanvasHeight};
        backdrop->AddComponent<Image>()->sprite = "table/felt_0";
        panel = world.Create("Panel");
        panel->anchoredPosition = {-400, 0};
        panel->sizeDelta = {500, 400};
        panel->AddComponent<Image>()->color = Color{0.1f, 0.2f, 0.5f, 0.8f};
        // Created under the panel, so moving the panel carries the card along and both change at
        // once.
        card = world.Create("Card", panel);
        card->sizeDelta = {150, 210};
        card->AddComponent<Image>()->sprite = "cards/10H";
        turned = world.Create("Turned");
        turned->anchoredPosition = {300, 100};
        turned->sizeDelta = {150, 210};
        turned->localRotation = 20.0f;
        turned->AddComponent<Image>()->sprite = "cards/10D";
        GameObject* text = world.Create("Label");
        text->anchoredPosition = {300, -300};
        text->sizeDelta = {600, 80};
        label = text->AddComponent<Text>();
        label->text = "Coins 1950";
        GameObject* fill = world.Create("Bar");
        fill->anchoredPosition = {-400, -400};
        fill->sizeDelta = {600, 40};
        bar = fill->AddComponent<Image>();
        bar->fillMethod = Image::FillMethod::Horizontal;
        bar->fillAmount = 0.5f;
        GameObject* press = world.Create("Button");
        press->anchoredPosition = {700, 400};
        press->sizeDelta = {200, 100};
        press->AddComponent<Image>()->color = Color::Hex(0x22AA22);
        button = press->AddComponent<Button>();
        hidden = world.Create("Hidden");
        hidden->anchoredPosition = {-700, 300};
        hidden->sizeDelta = {120, 120};
        hidden->AddComponent<Image>()->color = Color::Hex(0xFFCC00);
        // Hidden in another way than `off` below: here the whole object is inactive, there the
        // object stays active and only its Image is not shown.
        hidden->SetActive(false);
        GameObject* dimmed = world.Create("Off");
        dimmed->anchoredPosition = {0, 400};
        dimmed->sizeDelta = {120, 60};
        off = dimmed->AddComponent<Image>();
        off->color = Color::Hex(0x00CCFF);
        off->SetShown(false);
        GameObject* name = world.Create("Name");
        name->anchoredPosition = {0, -420};
        name->sizeDelta = {500, 70};
        field = name->AddComponent<InputField>();
        Text* typed = name->AddComponent<Text>();
        field->textComponent = typed;
        field->SetTextWithoutNotify("Ana");
    }
};

/// A software renderer drawing onto a surface, which keeps its pixels between frames as a
/// window surface does.
struct Target {
    // Members are destroyed from the last up: the renderer before the surface it draws into, and
    // the libraries after both.
    std::shared_ptr<sdl::SdlLibraries> libraries{sdl::SdlLibraries::Acquire(nullptr)};
    Surface surface{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)};
    RendererPtr renderer{SDL_CreateSoftwareRenderer(surface.get())};
};

// One entry of the list below; its text is used both in failure messages and, with other
// characters replaced, as the test's name.
struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
    /// Goes on changing the picture frame after frame by itself (an animation, a tween).
    bool runs = false;
    /// Set up before the first frame, so that only `apply` changes the standing picture.
    std::function<void(Scene&)> before = [](Scene&) {};
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

/// Every kind of change that alters the picture.
std::vector<Change> Changes() {
    // Built anew on each call. Entries marked true must still change the picture on the three
    // frames after the first one: the tween's 0.5 seconds are 30 frames at 1/60, well beyond that.
    // An entry with a setup focuses the field first, so that the letter or the backspace is
    // measured and not the focusing.
    return {
        {"a tween moving a picture",
         [](Scene& s) { s.world.tweens().AnchorPos(*s.card, {0, 200}, 0.5f); }, true},
        {"an animation cycling a tint",
         [](Scene& s) { s.panel->AddComponent<loadingcolorful>()->target = s.panel->GetComponent<Image>(); }, true},
        {"a highlight spinning", [](Scene& s) { s.turned->AddComponent<simplerotate>(); }, true},
        {"an object hidden", [](Scene& s) { s.card->SetActive(false); }},
        {"a hidden object shown again", [](Scene& s) { s.hidden->SetActive(true); }},
        {"an object shown",
         [](Scene& s) {
             GameObject* more = s.world.Create("More");
             more->sizeDelta = {50, 50};
             more->AddComponent<Image>()->color = Color::Hex(0xFF0000);
         }},
        {"a picture switched off", [](Scene& s) { s.card->GetComponent<Image>()->SetShown(false); }},
        {"a picture switched on", [](Scene& s) { s.off->SetShown(true); }},
        {"a text field focused shows its caret", [](Scene& s) { s.field->Focus(); }},
        {"a letter typed", [](Scene& s) { s.world.input().typedText = "n"; }, false,
         [](Scene& s) { s.field->Focus(); }},
        {"a backspace typed", [](Scene& s) { s.world.input().backspace = true; }, false,
         [](Scene& s) { s.field->Focus(); }},
        {"a sprite changed", [](Scene& s) { s.card->GetComponent<Image>()->sprite = "cards/10C"; }},
        {"a text changed", [](Scene& s) { s.label->text = "Coins 2000"; }},
        {"a tint changed", [](Scene& s) { s.panel->GetComponent<Image>()->color = Color::Hex(0x880000); }},
        {"a fill changed", [](Scene& s) { s.bar->fillAmount = 0.75f; }},
        {"a position changed", [](Scene& s) { s.panel->anchoredPosition = {-390, 0}; }},
        {"a scale changed", [](Scene& s) { s.card->localScale = {1.1f, 1.1f}; }},
        {"a rotation changed", [](Scene& s) { s.turned->localRotation += 3.0f; }},
        {"a button pressed",
         [](Scene& s) {
             // The pointer has to lie on the button in the same frame as the press, so its
             // position is set together with both flags.
             s.world.input().pointer = s.button->gameObject().Position();
             s.world.input().pointerDown = true;
             s.world.input().pointerHeld = true;
         }},
        {"the screen fading", [](Scene& s) { s.world.fade().Cover(0.5f); }, true},
        {"the drawing order changed", [](Scene& s) { s.panel->sortingOrder = 10; }},
    };
}

class Redraw : public ::testing::TestWithParam<Change> {};

TEST_P(Redraw, StandingFrameDrawsNothingAndTheChangeDraws) {
    Scene scene;
    Target target;
    sdl::WorldRenderer drawer(target.renderer.get(), false);
    GetParam().before(scene);
    scene.world.Frame(1.0f / 60.0f);
    drawer.Record(scene.world, kWidth, kHeight, 0.0);
    const SDL_Rect first = drawer.Changed();
    EXPECT_EQ(first.w * first.h, kWidth * kHeight) << "the first frame is drawn whole";
    drawer.Render();
    // Standing frames: several, since caches settle over the first frames.
    for (int i = 0; i < 3; ++i) {
        scene.world.Frame(1.0f / 60.0f);
        drawer.Record(scene.world, kWidth, kHeight, 0.0);
        const SDL_Rect changed = drawer.Changed();
        if (!SDL_RectEmpty(&changed)) {
            drawer.Render(&changed);
        }
    }
    // The settling is over by this fifth frame, so here any difference is an error, even one from
    // a cache.
    scene.world.Frame(1.0f / 60.0f);
    drawer.Record(scene.world, kWidth, kHeight, 0.0);
    const SDL_Rect standing = drawer.Changed();
    EXPECT_TRUE(SDL_RectEmpty(&standing)) << "a standing frame changed " << standing.w << "x" << standing.h;

    GetParam().apply(scene);
    scene.world.Frame(1.0f / 60.0f);
    drawer.Record(scene.world, kWidth, kHeight, 0.0);
    const SDL_Rect changed = drawer.Changed();
    EXPECT_FALSE(SDL_RectEmpty(&changed));
    drawer.Render(&changed);
    // What runs is drawn on the frames after too; a one-off change stands again once drawn
    // (the caches settling on a frame or two).
    SDL_Rect next{};
    // Something that runs is checked on each of the three frames. A one-off change is allowed to
    // differ on the first two, and only the last value of `next` is judged after the loop.
    for (int i = 0; i < 3; ++i) {
        scene.world.Frame(1.0f / 60.0f);
        drawer.Record(scene.world, kWidth, kHeight, 0.0);
        next = drawer.Changed();
        if (GetParam().runs) {
            EXPECT_FALSE(SDL_RectEmpty(&next)) << "frame " << i << " after the change";
        }
        if (!SDL_RectEmpty(&next)) {
            drawer.Render(&next);
        }
    }
    if (!GetParam().runs) {
        EXPECT_TRUE(SDL_RectEmpty(&next)) << "still changing " << next.w << "x" << next.h;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfChange, Redraw, ::testing::ValuesIn(Changes()),
                         [](const ::testing::TestParamInfo<Change>& param) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name: "a tween moving a picture" becomes a_tween_moving_a_picture.
                             // Two entries that differ only in other characters would clash.
                             std::string name;
                             for (const char* c = param.param.name; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
                             }
                             return name;
                         });

/// The pixels of two surfaces that differ.
int Differences(const SDL_Surface& a, const SDL_Surface& b) {
    // Both surfaces must have the same size and 32-bit format, since the loops take their bounds
    // from `a` alone.
    int differ = 0;
    for (int y = 0; y < a.h; ++y) {
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) + y * a.pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) + y * b.pitch);
        for (int x = 0; x < a.w; ++x) {
            // The mask drops the alpha byte of ARGB8888, so 0xFF102030 and 0x00102030 count as
            // equal and only colour is compared.
            differ += ((ra[x] ^ rb[x]) & 0xFFFFFFu) != 0 ? 1 : 0;
        }
    }
    return differ;
}

TEST(RedrawPart, DrawingOnlyWhatChangedGivesThePixelsOfDrawingAll) {
    // Three renderers see the same frames: one draws only the rectangle holding every change,
    // one only each of the parts apart that changed, the third all of each frame.
    Scene scene;
    Target partial;
    Target inParts;
    Target whole;
    sdl::WorldRenderer partly(partial.renderer.get(), false);
    sdl::WorldRenderer byParts(inParts.renderer.get(), false);
    sdl::WorldRenderer fully(whole.renderer.get(), false);
    // The world moves on once and all three renderers then record that one state; a Frame for each
    // would let animations drift apart.
    const auto frame = [&] {
        scene.world.Frame(1.0f / 60.0f);
        partly.Record(scene.world, kWidth, kHeight, 0.0);
        const SDL_Rect changed = partly.Changed();
        partly.Render(&changed);
        byParts.Record(scene.world, kWidth, kHeight, 0.0);
        // Parts are asked for after Record and drawn one by one; when nothing changed the loop
        // does nothing and the old pixels stand.
        for (const SDL_Rect& part : byParts.ChangedParts()) {
            byParts.Render(&part);
        }
        fully.Draw(scene.world, kWidth, kHeight, 0.0);
        // Held-back draw commands must reach the surfaces before Differences reads the pixels.
        SDL_RenderFlush(partial.renderer.get());
        SDL_RenderFlush(inParts.renderer.get());
        SDL_RenderFlush(whole.renderer.get());
    };
    frame();
    // The changes pile up on one scene and are not undone: an animation started early can run on
    // beneath the later entries, so partial drawing is also tried on frames where several things
    // move.
    for (const Change& change : Changes()) {
        change.before(scene);
        change.apply(scene);
        // Something else changes far away on the same frames.
        scene.label->text = std::string("Coins ") + change.name;
        for (int i = 0; i < 3; ++i) {  // the change, and the frames after it as caches settle
            frame();
            EXPECT_EQ(Differences(*partial.surface, *whole.surface), 0) << change.name << ", frame " << i;
            EXPECT_EQ(Differences(*inParts.surface, *whole.surface), 0) << change.name << " in parts, frame " << i;
        }
        // Ends the press made by the button entry; left held, it would carry over into the entries
        // that follow.
        scene.world.input().pointerHeld = false;
        scene.world.input().pointerUp = true;
    }
}

TEST(RedrawPart, PicturesLeftOutForTheirTimeComeOnTheFramesAfter) {
    // One renderer waits for no picture being made, the other for all, frame by frame: once
    // the first has nothing pending, its frames drawn part by part show the very pixels of the
    // second's.
    Scene scene;
    Target quick;
    Target whole;
    sdl::WorldRenderer noWait(quick.renderer.get(), false);
    sdl::WorldRenderer full(whole.renderer.get(), false);
    sdl::FrameExtras now;
    // With zero, Record does not wait for a picture still being made; it is left out and counted
    // as pending.
    now.pictureWaitSeconds = 0.0;
    // The world is moved on this once and then stands, so later differences can come only from
    // pictures that arrive.
    scene.world.Frame(1.0f / 60.0f);
    const auto frame = [&] {
        full.Draw(scene.world, kWidth, kHeight, 0.0);
        // The full renderer is called without extras and must leave out nothing, or it would be no
        // measure for the other.
        EXPECT_FALSE(full.PicturesPending());
        noWait.Record(scene.world, kWidth, kHeight, 0.0, now);
        for (const SDL_Rect& part : noWait.ChangedParts()) {
            noWait.Render(&part);
        }
    };
    bool pending = true;
    // The limit of 600 rounds makes pictures that never arrive fail the assertion below instead of
    // looping for ever.
    for (int i = 0; pending && i < 600; ++i) {
        frame();
        pending = noWait.PicturesPending();
        if (pending) {
            noWait.MakePendingPictures(0.05);
        }
    }
    ASSERT_FALSE(pending) << "pictures still left out";
    for (int i = 0; i < 3; ++i) {  // the caches settling on the pictures that came last
        frame();
    }
    SDL_RenderFlush(quick.renderer.get());
    SDL_RenderFlush(whole.renderer.get());
    EXPECT_EQ(Differences(*quick.surface, *whole.surface), 0);
    // And then it stands.
    noWait.Record(scene.world, kWidth, kHeight, 0.0, now);
    EXPECT_TRUE(noWait.ChangedParts().empty());
}

TEST(RedrawPart, ChangesFarApartAreDrawnApart) {
    Scene scene;
    Target target;
    sdl::WorldRenderer drawer(target.renderer.get(), false);
    for (int i = 0; i < 4; ++i) {
        scene.world.Frame(1.0f / 60.0f);
        drawer.Record(scene.world, kWidth, kHeight, 0.0);
        drawer.Render();
    }
    // The bar at the bottom left and the label at the bottom right, and nothing between them.
    scene.bar->fillAmount = 0.9f;
    scene.label->text = "Coins 7";
    scene.world.Frame(1.0f / 60.0f);
    drawer.Record(scene.world, kWidth, kHeight, 0.0);
    const std::vector<SDL_Rect> parts = drawer.ChangedParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FALSE(SDL_HasIntersection(&parts[0], &parts[1]));
    const SDL_Rect all = drawer.Changed();
    // By their full boxes, the bar is 300 by 20 pixels and the label 300 by 40, 18000 together,
    // while the rectangle around both is 650 by 80, or 52000. That is more than twice as much,
    // which is what drawing apart saves.
    EXPECT_GT(all.w * all.h, (parts[0].w * parts[0].h + parts[1].w * parts[1].h) * 2);
    // Two changes side by side are one part.
    drawer.Render();
    // The panel moves by 5 canvas units and the card on it moves too; the card lies inside the
    // panel, so the two overlap and are joined.
    scene.panel->anchoredPosition = {-395, 0};
    scene.world.Frame(1.0f / 60.0f);
    drawer.Record(scene.world, kWidth, kHeight, 0.0);
    EXPECT_EQ(drawer.ChangedParts().size(), 1u) << "the panel and the card on it";
}

TEST(RedrawWindow, WindowPresentsOnlyFramesThatDiffer) {
    std::string error;
    auto window = sdl::Window::Open(sdl::WindowConfig{}, &error);
    ASSERT_NE(window, nullptr) << error;
    Scene scene;
    scene.world.Frame(1.0f / 60.0f);
    window->Present(scene.world);
    EXPECT_TRUE(window->Presented()) << "the first frame";
    int presented = 0;
    // Up to two of these frames may still be presented while caches settle; the sixth standing
    // frame, after the loop, may not.
    for (int i = 0; i < 5; ++i) {
        scene.world.Frame(1.0f / 60.0f);
        window->Present(scene.world);
        presented += window->Presented() ? 1 : 0;
    }
    EXPECT_LE(presented, 2) << "standing frames present nothing once the caches have settled";
    scene.world.Frame(1.0f / 60.0f);
    window->Present(scene.world);
    EXPECT_FALSE(window->Presented());
    // One text is enough to make the next frame differ, which shows that the window has not simply
    // stopped presenting.
    scene.label->text = "Coins 0";
    scene.world.Frame(1.0f / 60.0f);
    window->Present(scene.world);
    EXPECT_TRUE(window->Presented());
}

}  // namespace
