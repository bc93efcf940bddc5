/*
 * Feeds made-up SDL events to a real sdl::Window and checks what reaches the World, then checks
 * what the window presents. Input tests push events with Mouse, Finger or Key, and nothing happens
 * until PumpEvents drains the queue into the world's input or background state. Picture tests call
 * Present and read the result from a screenshot or from the window's own surface. The fixture
 * opens a new window for each test, and the full-screen tests build on it with a window size as
 * parameter.
 */
#include "platform/headless/harness.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "support/scratch_folder.hpp"
#include "support/case_names.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace platform;

/// A 1280x720 window on the dummy video driver: 2/3 pixel per canvas unit, no bars.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = sdl::Window::Open(sdl::WindowConfig{}, &error);
        ASSERT_NE(window, nullptr) << error;
        // Opening a window can queue events of its own, such as being shown. They are dropped so
        // that the first pump sees just what the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Only queues the event. A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a
    // touch; the default 0 is an ordinary mouse.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels like the
    // mouse.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void Key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    World world;
    std::unique_ptr<sdl::Window> window;
};

// One pixel is 1.5 canvas units in the 1280x720 window, so the tolerance of 2 allows for about a
// pixel of rounding.
void ExpectPointer(const InputState& in, Vec2 expected) {
    EXPECT_NEAR(in.pointer.x, expected.x, 2.0f);
    EXPECT_NEAR(in.pointer.y, expected.y, 2.0f);
}

TEST_F(SdlWindowTest, MouseButtonIsThePointerInCanvasUnits) {
    // At 1.5 units per pixel, x is 320 * 1.5 - 960 = -480 and y is 540 - 180 * 1.5 = 270.
    Mouse(SDL_MOUSEBUTTONDOWN, 320, 180);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_TRUE(world.input().pointerDown);
    EXPECT_TRUE(world.input().pointerHeld);
    ExpectPointer(world.input(), {-480, 270});
    world.Frame(1.0f / 60.0f);  // the frame clears the edges
    Mouse(SDL_MOUSEBUTTONUP, 640, 360);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_FALSE(world.input().pointerDown);
    EXPECT_TRUE(world.input().pointerUp);
    EXPECT_FALSE(world.input().pointerHeld);
    ExpectPointer(world.input(), {0, 0});
}

TEST_F(SdlWindowTest, FirstFingerIsThePointerAndTouchMouseEventsAreIgnored) {
    // If this event were not ignored, it would press the pointer at the top left corner before the
    // finger arrives.
    Mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_TOUCH_MOUSEID);
    // 0.75 * 1920 - 960 = 480, and half the height is canvas y = 0.
    Finger(SDL_FINGERDOWN, 7, 0.75f, 0.5f);
    Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);  // a second finger does not move the pointer
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_TRUE(world.input().pointerDown);
    ExpectPointer(world.input(), {480, 0});
    // Lifting the second finger must not release the pointer, which still belongs to finger 7.
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_TRUE(world.input().pointerHeld);
    // The release also moves the pointer: (0.5, 0.25) is canvas (0, 270).
    Finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_TRUE(world.input().pointerUp);
    EXPECT_FALSE(world.input().pointerHeld);
    ExpectPointer(world.input(), {0, 270});
}

TEST_F(SdlWindowTest, KeysAndTypingReachTheInput) {
    struct Case {
        SDL_Scancode code;
        bool InputState::*flag;
    };
    const Case cases[] = {{SDL_SCANCODE_ESCAPE, &InputState::backDown},
                          {SDL_SCANCODE_AC_BACK, &InputState::backDown},
                          {SDL_SCANCODE_BACKSPACE, &InputState::backspace},
                          {SDL_SCANCODE_RETURN, &InputState::enter},
                          {SDL_SCANCODE_KP_ENTER, &InputState::enter}};
    for (const Case& c : cases) {
        // No frame runs between the cases, so the flags are cleared by hand. Otherwise the flag
        // set by Escape would still be up, and the next key would pass without doing anything.
        world.input().ClearEdges();
        Key(SDL_KEYDOWN, c.code);
        ASSERT_TRUE(window->PumpEvents(world));
        EXPECT_TRUE(world.input().*c.flag) << SDL_GetScancodeName(c.code);
        Key(SDL_KEYUP, c.code);
        ASSERT_TRUE(window->PumpEvents(world));
        EXPECT_FALSE(world.input().backHeld);
    }
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Two of the characters take two bytes each, so the check also shows that UTF-8 text arrives
    // whole.
    SDL_strlcpy(text.text.text, "\xC3\xA9t\xC3\xA9", sizeof text.text.text);
    SDL_PushEvent(&text);
    ASSERT_TRUE(window->PumpEvents(world));
    EXPECT_EQ(world.input().typedText, "\xC3\xA9t\xC3\xA9");
}

TEST_F(SdlWindowTest, LettersAndBackspacesOfOneFrameAllCountInTheirOrder) {
    GameObject* box = world.Create("Field");
    Text* label = world.Create("Text", box)->AddComponent<Text>();
    auto* field = box->AddComponent<InputField>();
    field->textComponent = label;
    field->SetText("xyz");
    field->Focus();
    Harness harness(world);
    const auto typed = [](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
    };
    // A quick typist, or a slow frame: all of it arrives before the next frame.
    typed("ab");
    // Traced in order: "xyz" and "ab" make "xyzab", three backspaces leave "xy", and the last
    // letter is added after them. Backspace kept as a single flag per frame would delete just one
    // letter, and deleting after all the typing would remove the last letter as well.
    Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    Key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
    Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    Key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
    Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    typed("\xC3\xA9");
    ASSERT_TRUE(window->PumpEvents(world));
    harness.Step();
    EXPECT_EQ(field->text(), "xy\xC3\xA9");
}

TEST_F(SdlWindowTest, QuitEndsThePump) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->PumpEvents(world));
}

TEST_F(SdlWindowTest, AppAndWindowEventsMoveTheGameToTheBackgroundAndBack) {
    struct Case {
        Uint32 type;
        Uint8 windowEvent;
        // The state expected after the event. It carries over from row to row, so the order
        // matters: the two focus rows expect true only because the rows before them sent the game
        // to the background.
        bool background;
    };
    const Case cases[] = {{SDL_APP_WILLENTERBACKGROUND, 0, true},     {SDL_APP_DIDENTERFOREGROUND, 0, false},
                          {SDL_APP_DIDENTERBACKGROUND, 0, true},      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN, false},
                          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, true},
                          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true},  // changes nothing
                          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED, false},
                          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, true},
                          {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, true}};  // neither
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = c.type;
        e.window.event = c.windowEvent;
        SDL_PushEvent(&e);
        ASSERT_TRUE(window->PumpEvents(world));
        EXPECT_EQ(world.InBackground(), c.background) << c.type << " " << static_cast<int>(c.windowEvent);
    }
}

TEST_F(SdlWindowTest, ScreenshotHoldsThePresentedFrame) {
    GameObject* box = world.Create("Box");
    box->sizeDelta = {kCanvasWidth, kCanvasHeight};
    box->AddComponent<Image>()->color = Color::Hex(0x00FF00);
    // The screenshot is taken of a presented frame, so this has to come first.
    window->Present(world);
    const testsupport::ScratchFolder scratch("window-shot");
    const auto path = (scratch / "shot.png").string();
    std::string error;
    ASSERT_TRUE(window->SaveScreenshot(path, &error)) << error;
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    // The pitch is in bytes, so a quarter of it is the row length in 32-bit pixels. Row 360,
    // column 640 is the centre; the mask on the next line drops the alpha.
    const Uint32 centre = static_cast<const Uint32*>(shot->pixels)[360 * (shot->pitch / 4) + 640];
    EXPECT_EQ(centre & 0xFFFFFFu, 0x00FF00u);
    SDL_FreeSurface(shot);
    std::filesystem::remove(path);
}

}  // namespace

namespace {

/// The game's one window (the fixture's).
SDL_Window* OpenWindow() {
    // SDL numbers windows upwards from 1, and each test opens a new one, so the live id is not
    // known beforehand. Ids without a window give null and are passed over.
    for (Uint32 id = 1; id < 4096; ++id) {
        if (SDL_Window* w = SDL_GetWindowFromID(id)) {
            return w;
        }
    }
    return nullptr;
}

/// The pixel at a point of what the window shows (the software renderer draws into it).
Uint32 Shown(SDL_Window* w, int x, int y) {
    // This surface belongs to the window and must not be freed here; only the converted copy is.
    // The point has to lie inside the surface.
    SDL_Surface* s = SDL_GetWindowSurface(w);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    const Uint32 p = static_cast<const Uint32*>(rgb->pixels)[y * (rgb->pitch / 4) + x] & 0xFFFFFFu;
    SDL_FreeSurface(rgb);
    return p;
}

// The window size in pixels before full screen, which leaving full screen has to restore.
struct FullScreenCase {
    const char* name;
    int width;
    int height;
};
std::ostream& operator<<(std::ostream& out, const FullScreenCase& c) { return out << c.name; }

class FullScreen : public SdlWindowTest, public ::testing::WithParamInterface<FullScreenCase> {};

// The dummy display is 1024x768: in full screen the canvas is heightened to 1920x1440, a
// picture stretched to its edges fills the whole screen.
TEST_P(FullScreen, F11AndBackFillTheWindowWithThePicture) {
    SDL_Window* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    const FullScreenCase c = GetParam();
    // Changes the size behind the game's back; the pump further down gives the window its chance
    // to notice before the first Present.
    SDL_SetWindowSize(w, c.width, c.height);  // as the player resized it
    GameObject* box = world.Create("Box");
    box->sizeDelta = {kCanvasWidth, kCanvasHeight};
    box->stretch = {1, 1};
    box->AddComponent<Image>()->color = Color::Hex(0x00FF00);
    ASSERT_TRUE(window->PumpEvents(world));
    window->Present(world);
    EXPECT_EQ(Shown(w, c.width - 1, c.height / 2), 0x00FF00u);

    // The second round starts from the restored window, so a size remembered wrongly on the first
    // way back would show up here.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Both halves of the key press go into one pump, which must toggle full screen once and
        // not twice.
        Key(SDL_KEYDOWN, SDL_SCANCODE_F11);
        Key(SDL_KEYUP, SDL_SCANCODE_F11);
        ASSERT_TRUE(window->PumpEvents(world));
        window->Present(world);
        EXPECT_TRUE(window->Presented()) << "the same world, a new window size: drawn again";
        int fw = 0;
        int fh = 0;
        SDL_GetWindowSize(w, &fw, &fh);
        ASSERT_EQ(fw, 1024);
        ASSERT_EQ(fh, 768);
        EXPECT_EQ(SDL_GetWindowSurface(w)->w, 1024);
        EXPECT_EQ(world.CanvasSize(), (Vec2{kCanvasWidth, kCanvasWidth * 768.0f / 1024.0f}));
        // The four samples lie near the top, left, right and bottom edges. A picture kept at 16:9
        // on this 4:3 screen would leave 96 rows uncovered above and below.
        EXPECT_EQ(Shown(w, 512, 1), 0x00FF00u) << "no bar above";
        EXPECT_EQ(Shown(w, 1, 100), 0x00FF00u);
        EXPECT_EQ(Shown(w, 1022, 660), 0x00FF00u);
        EXPECT_EQ(Shown(w, 512, 766), 0x00FF00u) << "no bar below";

        Key(SDL_KEYDOWN, SDL_SCANCODE_F11);
        Key(SDL_KEYUP, SDL_SCANCODE_F11);
        ASSERT_TRUE(window->PumpEvents(world));
        window->Present(world);
        EXPECT_TRUE(window->Presented());
        int ww = 0;
        int wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        EXPECT_EQ(ww, c.width) << "the window is given back its size";
        EXPECT_EQ(wh, c.height);
        ASSERT_EQ(SDL_GetWindowSurface(w)->w, ww);
        EXPECT_EQ(Shown(w, 0, 0), 0x00FF00u);
        EXPECT_EQ(Shown(w, ww - 1, wh - 1), 0x00FF00u);
        // Neither the world nor the window has changed since the last call, so this Present is
        // expected to skip the drawing.
        window->Present(world);
        EXPECT_FALSE(window->Presented()) << "settled, an unchanged frame is not drawn again";
    }
}

// Both sizes are 16:9 and the display is 4:3, so each toggle changes the shape of the canvas as
// well as its scale.
INSTANTIATE_TEST_SUITE_P(WindowSizes, FullScreen,
                         ::testing::Values(FullScreenCase{"a small window", 640, 360},
                                           FullScreenCase{"the default window", 1280, 720}),
                         casenames::ByName{});

}  // namespace
