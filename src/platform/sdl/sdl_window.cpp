#include "platform/sdl/sdl_window.hpp"

#include "platform/services/device.hpp"
#include "platform/services/file_reader.hpp"
#include "platform/services/log.hpp"
#include "platform/services/resources.hpp"
#include "platform/widgets/ui.hpp"

#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>
#include <string_view>

namespace platform::sdl {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
/// The longest a standing frame waits for pictures still being made before it is drawn again.
constexpr double kPendingPicturesSeconds = 0.25;
constexpr double kShakeSeconds = 0.25;
// How long a window manager may take to show the window full screen (it usually takes a
// frame or two).
constexpr double kFullScreenAnswerSeconds = 0.5;
constexpr float kShakePixels = 6.0f;
#ifndef __EMSCRIPTEN__
constexpr int kIconSize = 64;
#endif

bool IsBackKey(SDL_Scancode code) { return code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK; }

/// The keys of the keyboard play.
std::optional<Key> KeyOf(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_SPACE: return Key::Space;
        default: return std::nullopt;
    }
}

/// Whether an event moves the game to the background (true) or back in front (false): a
/// phone's app events, and a window minimised or hidden (a hidden page in the browser).
std::optional<bool> BackgroundChange(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            return false;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    return false;
                default:
                    return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

#ifdef __EMSCRIPTEN__
// clang-format off
/// A phone's vibration through the browser (true when it took the call); a browser with a
/// mouse for its pointer has none, and the game shakes its picture instead.
EM_JS(int, dorrik_browser_vibrate, (int milliseconds), {
    const page = Module.dorrikPage;
    if (page && typeof page.vibrate === "function") {
        return page.vibrate(milliseconds) ? 1 : 0;
    }
    return 0;
});
/// The page opens addresses: its own pages in place of the game's web ones, others in a new tab.
EM_JS(void, dorrik_browser_open, (const char* address), {
    const page = Module.dorrikPage;
    if (page && typeof page.openAddress === "function") {
        page.openAddress(UTF8ToString(address));
    }
});
// clang-format on

/// In the browser a hidden page gets no frames until it is shown again, so the change is
/// acted on when the page reports it, not when the next frame reads the queue.
int WatchBackground(void* /*unused*/, SDL_Event* event) {
    if (const auto background = BackgroundChange(*event); background && World::Exists()) {
        World::Current().SetInBackground(*background);
    }
    return 0;
}
#endif

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowConfig& config, std::string* error) {
    auto libraries = SdlLibraries::Acquire(error);
    if (!libraries) {
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow(config, std::move(libraries)));
    if (!window->Init(error)) {
        return nullptr;
    }
    return window;
}

SdlWindow::SdlWindow(const WindowConfig& config, std::shared_ptr<SdlLibraries> libraries)
    : m_config(config), m_libraries(std::move(libraries)) {}

bool SdlWindow::Init(std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error != nullptr) {
            *error = why + ": " + SDL_GetError();
        }
        return false;
    };
    // Mouse presses are not to come back as touches; touches come back as mouse events
    // marked SDL_TOUCH_MOUSEID, which are skipped.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail("cannot start the video system");
    }
    m_videoStarted = true;
#ifdef __EMSCRIPTEN__
    // The canvas takes the page's size and draws at the screen's own pixel density.
    constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
    constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE;
#endif
    m_window.reset(SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    m_config.width, m_config.height, kWindowFlags));
    if (!m_window) {
        return fail("cannot create the window");
    }
    if (m_config.vsync) {
        m_renderer.reset(SDL_CreateRenderer(m_window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    }
    if (!m_renderer) {
        m_renderer.reset(SDL_CreateRenderer(m_window.get(), -1, 0));
    }
    if (!m_renderer) {
        return fail("cannot create a renderer");
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_renderer.get(), &info) == 0) {
        m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        // The software renderer draws straight into the window's surface, which keeps its
        // pixels between presents: a frame may be drawn only where it changed.
        m_keepsFrame = std::string_view(info.name) == "software";
        Log::Info(std::string("renderer: ") + info.name + (m_vsync ? " with vsync" : " without vsync"));
    }
    m_drawer = std::make_unique<WorldRenderer>(m_renderer.get(), false, true);
    m_arrow.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
    m_hand.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
    SDL_StopTextInput();  // on until a field is focused
    LoadIcon();
    OpenHaptic();
    Device::Hooks hooks;
    hooks.vibrate = [this] { Vibrate(); };
    hooks.openUrl = [](std::string_view url) {
#ifdef __EMSCRIPTEN__
        dorrik_browser_open(std::string(url).c_str());
#else
        if (SDL_OpenURL(std::string(url).c_str()) != 0) {
            Log::Warning("cannot open the address: " + std::string(SDL_GetError()));
        }
#endif
    };
    Device::SetHooks(std::move(hooks));
#ifdef __EMSCRIPTEN__
    SDL_AddEventWatch(WatchBackground, nullptr);
#endif
    m_frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    m_lastTake = SDL_GetPerformanceCounter();
    m_lastPresent = m_lastTake;
    return true;
}

SdlWindow::~SdlWindow() {
#ifdef __EMSCRIPTEN__
    SDL_DelEventWatch(WatchBackground, nullptr);
#endif
    Device::SetHooks({});
    m_haptic.reset();
    if (m_drawer) {
        m_drawer->FrameShown();  // the last frame's texts, shown with no wait after it
    }
    m_drawer.reset();
    m_arrow.reset();
    m_hand.reset();
    m_renderer.reset();
    m_window.reset();
    if (m_hapticStarted) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlWindow::LoadIcon() {
#ifndef __EMSCRIPTEN__  // a page has no window icon: the browser shows the page's own
    const FileRead read = FileReader::ReadLogged(Resources::AssetPath("app/icon.svg"), FileKind::Picture, "window icon");
    if (!read.Ok()) {
        return;
    }
    RwPtr rw(SDL_RWFromConstMem(read.contents.data(), static_cast<int>(read.contents.size())));
    if (!rw) {
        return;
    }
    SurfacePtr icon(IMG_LoadSizedSVG_RW(rw.get(), kIconSize, kIconSize));
    if (icon) {
        SDL_SetWindowIcon(m_window.get(), icon.get());
    }
#endif
}

void SdlWindow::OpenHaptic() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        return;
    }
    m_hapticStarted = true;
    if (SDL_NumHaptics() <= 0) {
        return;
    }
    m_haptic.reset(SDL_HapticOpen(0));
    if (m_haptic && SDL_HapticRumbleInit(m_haptic.get()) != 0) {
        m_haptic.reset();
    }
}

void SdlWindow::Vibrate() {
#ifdef __EMSCRIPTEN__
    if (dorrik_browser_vibrate(static_cast<int>(kShakeSeconds * 1000)) != 0) {
        return;
    }
#endif
    if (m_haptic && SDL_HapticRumblePlay(m_haptic.get(), 0.6f, static_cast<Uint32>(kShakeSeconds * 1000)) == 0) {
        return;
    }
    m_shakeUntil = Now() + kShakeSeconds;
}

double SdlWindow::Now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / m_frequency; }

Vec2 SdlWindow::WindowToCanvas(float x, float y) const {
    int windowW = 1;
    int windowH = 1;
    SDL_GetWindowSize(m_window.get(), &windowW, &windowH);
    int outW = windowW;
    int outH = windowH;
    SDL_GetRendererOutputSize(m_renderer.get(), &outW, &outH);
    const float sx = static_cast<float>(outW) / static_cast<float>(std::max(windowW, 1));
    const float sy = static_cast<float>(outH) / static_cast<float>(std::max(windowH, 1));
    return CanvasView(outW, outH).ToCanvas({x * sx, y * sy});
}

void SdlWindow::UpdateScreen(World& world) const {
    int windowW = 1;
    int windowH = 1;
    SDL_GetWindowSize(m_window.get(), &windowW, &windowH);
    int outW = windowW;
    int outH = windowH;
    SDL_GetRendererOutputSize(m_renderer.get(), &outW, &outH);
    const CanvasView view(outW, outH);
    world.SetCanvasSize(view.CanvasSize());
    // Window points (CSS pixels in a page) per canvas unit: output pixels over the density.
    const float density = static_cast<float>(outW) / static_cast<float>(std::max(windowW, 1));
    world.SetPointsPerUnit(view.Scale() / std::max(density, 0.01f));
}

bool SdlWindow::PumpEvents(World& world) {
    UpdateTextInput(world);
    InputState& input = world.input();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
#ifndef __EMSCRIPTEN__
        if (const auto background = BackgroundChange(event)) {
            world.SetInBackground(*background);
        }
#endif
        HandleEvent(event, input);
    }
    CheckFullScreenAnswered();
    UpdateScreen(world);  // after the events: a resize or F11 is laid out on this frame
    UpdateCursor(world);
    return !m_quit;
}

void SdlWindow::HandleEvent(const SDL_Event& event, InputState& input) {
    auto fingerPoint = [this](float nx, float ny) {
        int w = 1;
        int h = 1;
        SDL_GetWindowSize(m_window.get(), &w, &h);
        return WindowToCanvas(nx * static_cast<float>(w), ny * static_cast<float>(h));
    };
    switch (event.type) {
        case SDL_QUIT:
            m_quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && !m_finger) {
                input.pointer = WindowToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                input.pointerDown = true;
                input.pointerHeld = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && !m_finger) {
                input.pointer = WindowToCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                input.pointerUp = true;
                input.pointerHeld = false;
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && !m_finger) {
                input.pointer = WindowToCanvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            }
            break;
        case SDL_FINGERDOWN:
            if (!m_finger) {
                m_finger = event.tfinger.fingerId;
                input.pointer = fingerPoint(event.tfinger.x, event.tfinger.y);
                input.pointerDown = true;
                input.pointerHeld = true;
            }
            break;
        case SDL_FINGERMOTION:
            if (m_finger && *m_finger == event.tfinger.fingerId) {
                input.pointer = fingerPoint(event.tfinger.x, event.tfinger.y);
            }
            break;
        case SDL_FINGERUP:
            if (m_finger && *m_finger == event.tfinger.fingerId) {
                m_finger.reset();
                input.pointer = fingerPoint(event.tfinger.x, event.tfinger.y);
                input.pointerUp = true;
                input.pointerHeld = false;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Scancode code = event.key.keysym.scancode;
            if (IsBackKey(code)) {
                input.backDown = input.backDown || event.key.repeat == 0;
                input.backHeld = true;
            } else if (code == SDL_SCANCODE_F11 && event.key.repeat == 0) {
                ToggleFullScreen();
            } else if (code == SDL_SCANCODE_BACKSPACE) {
                input.backspace = true;
                input.typedText += '\b';  // in order with the letters typed in the same frame
            } else if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) {
                input.enter = true;
            } else if (const auto key = KeyOf(code)) {
                input.shiftHeld = (event.key.keysym.mod & KMOD_SHIFT) != 0;
                input.PressKey(*key);
            }
            break;
        }
        case SDL_KEYUP:
            if (IsBackKey(event.key.keysym.scancode)) {
                input.backHeld = false;
            }
            break;
        case SDL_TEXTINPUT:
            input.typedText += event.text.text;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_MOVED) {
                m_fullScreenAnswerBy = 0.0;
            }
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESIZED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                m_mustRedraw = true;
            }
            break;
        default:
            break;
    }
}

void SdlWindow::ToggleFullScreen() {
    if ((SDL_GetWindowFlags(m_window.get()) & SDL_WINDOW_FULLSCREEN) != 0) {
        LeaveFullScreen();
        return;
    }
    SDL_GetWindowPosition(m_window.get(), &m_windowed.x, &m_windowed.y);
    SDL_GetWindowSize(m_window.get(), &m_windowed.w, &m_windowed.h);
    m_haveWindowed = true;
    if (SDL_SetWindowFullscreen(m_window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("cannot go to full screen: ") + SDL_GetError());
        return;
    }
    m_mustRedraw = true;
    // On X11 a window manager carries the window to full screen; with none SDL only believes
    // it did. Other drivers do it themselves.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver != nullptr && std::string_view(driver) == "x11") {
        m_fullScreenAnswerBy = Now() + kFullScreenAnswerSeconds;
    }
}

void SdlWindow::LeaveFullScreen() {
    m_fullScreenAnswerBy = 0.0;
    if (SDL_SetWindowFullscreen(m_window.get(), 0) != 0) {
        Log::Warning(std::string("cannot leave full screen: ") + SDL_GetError());
    }
    if (m_haveWindowed) {
        // SDL restores the size only when the window manager reports it: set it outright.
        SDL_SetWindowSize(m_window.get(), m_windowed.w, m_windowed.h);
        SDL_SetWindowPosition(m_window.get(), m_windowed.x, m_windowed.y);
    }
    m_mustRedraw = true;
}

void SdlWindow::CheckFullScreenAnswered() {
    if (m_fullScreenAnswerBy > 0.0 && Now() >= m_fullScreenAnswerBy) {
        Log::Info("no window manager showed the game full screen: it stays in its window");
        LeaveFullScreen();
    }
}

void SdlWindow::UpdateTextInput(World& world) {
    const bool wanted = world.events().FocusedField() != nullptr;
    if (wanted != m_textInput) {
        m_textInput = wanted;
        if (wanted) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

void SdlWindow::UpdateCursor(World& world) {
    // The hit test runs when the pointer moved or the last frame changed the world (a panel
    // opening under a still pointer); a still pointer over a still screen keeps its cursor.
    const Vec2 pointer = world.input().pointer;
    const bool moved = !m_cursorTested || pointer.x != m_cursorPoint.x || pointer.y != m_cursorPoint.y;
    if (!moved && !world.LastFrameWasBusy()) {
        return;
    }
    m_cursorTested = true;
    m_cursorPoint = pointer;
    const bool hand = world.events().Hovered(pointer) != nullptr;
    if (hand != m_handShown) {
        m_handShown = hand;
        if (SDL_Cursor* cursor = hand ? m_hand.get() : m_arrow.get()) {
            SDL_SetCursor(cursor);
        }
    }
}

FrameExtras SdlWindow::Extras(double now) const {
    FrameExtras extras;
    if (const double left = m_shakeUntil - now; left > 0.0) {
        const auto fade = static_cast<float>(left / kShakeSeconds);
        const double phase = now * 2.0 * M_PI;
        extras.shake = {kShakePixels * fade * static_cast<float>(std::sin(phase * 31.0)),
                        kShakePixels * 0.5f * fade * static_cast<float>(std::cos(phase * 23.0))};
    }
    if (m_config.verbose) {
        char line[96];
        std::snprintf(line, sizeof line, "%.1f ms  %.0f fps  draw %.2f ms", m_averageFrame * 1000.0,
                      m_averageFrame > 0.0 ? 1.0 / m_averageFrame : 0.0, m_drawSeconds * 1000.0);
        extras.overlay = line;
    }
    return extras;
}

void SdlWindow::Draw(World& world, double now) {
    int w = m_config.width;
    int h = m_config.height;
    SDL_GetRendererOutputSize(m_renderer.get(), &w, &h);
    m_drawer->Draw(world, w, h, now, Extras(now));
    m_lastWorld = &world;
}

void SdlWindow::Present(World& world) {
    if (m_fullScreenAnswerBy > 0.0) {
        // Until the window has really gone full screen, a picture of the display's size
        // would show cropped in it: the window keeps its last frame.
        m_presented = false;
        return;
    }
    const double start = Now();
    int w = m_config.width;
    int h = m_config.height;
    SDL_GetRendererOutputSize(m_renderer.get(), &w, &h);
    FrameExtras extras = Extras(start);
    extras.pictureWaitSeconds = m_config.pictureWaitSeconds;
    m_drawer->Record(world, w, h, start, extras);
    m_lastWorld = &world;
    const std::vector<SDL_Rect> parts = m_drawer->ChangedParts();
    m_presented = m_mustRedraw || !parts.empty();
    if (!m_presented) {
        return;
    }
    // Redrawing a large part costs about as much as redrawing the whole.
    long area = 0;
    for (const SDL_Rect& part : parts) {
        area += static_cast<long>(part.w) * part.h;
    }
    const bool byParts = !m_mustRedraw && m_keepsFrame && area * 2 <= static_cast<long>(w) * h;
    if (!byParts) {
        m_drawer->Render(nullptr);
    } else {
        for (const SDL_Rect& part : parts) {
            m_drawer->Render(&part);
        }
    }
    m_mustRedraw = false;
    SDL_RenderFlush(m_renderer.get());
    m_drawSeconds = m_drawSeconds * 0.9 + (Now() - start) * 0.1;
    // The software renderer's present copies the whole window surface to the screen, which
    // costs more than drawing a few parts: only the parts drawn are copied then.
    m_presentedByParts =
        byParts && SDL_UpdateWindowSurfaceRects(m_window.get(), parts.data(), static_cast<int>(parts.size())) == 0;
    if (!m_presentedByParts) {
        SDL_RenderPresent(m_renderer.get());
    }
}

void SdlWindow::SleepUntilDue(double seconds) {
    // Whole milliseconds, rounded up so that what is due is due on waking.
    const double ms = std::ceil(std::min(seconds, 24.0 * 3600.0) * 1000.0);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

void SdlWindow::WaitForNextFrame(const World& world, double longest) {
    m_drawer->FrameShown();
    Uint64 now = SDL_GetPerformanceCounter();
    double since = static_cast<double>(now - m_lastPresent) / m_frequency;
    if (!m_config.capFrameRate) {
        m_lastPresent = now;
        return;
    }
    double quiet = std::min(world.QuietFor(), std::max(longest, 0.0));
    if (m_drawer->PicturesPending()) {
        // The next frame shows what has been made meanwhile. It comes as soon as all are made;
        // while the world changes, at the frame rate; while it stands still, at the latest
        // after kPendingPicturesSeconds (one frame with all of them costs less than several).
        const double wait = std::max(kFrameSeconds - since, std::min(quiet, kPendingPicturesSeconds));
        if (wait > 0.0) {
            m_drawer->MakePendingPictures(wait);
        }
        m_lastPresent = SDL_GetPerformanceCounter();
        return;
    }
    if (m_fullScreenAnswerBy > 0.0) {
        quiet = std::min(quiet, std::max(0.0, m_fullScreenAnswerBy - Now()));
    }
    if (quiet > kFrameSeconds - since) {
        SleepUntilDue(quiet);
        m_lastPresent = SDL_GetPerformanceCounter();
        return;
    }
    if (!m_presented) {
        // Nothing presented: vsync paced nothing, the timer does.
        if (since < kFrameSeconds) {
            SDL_Delay(static_cast<Uint32>((kFrameSeconds - since) * 1000.0));
        }
        m_lastPresent = SDL_GetPerformanceCounter();
        return;
    }
    // Parts copied to the window wait for no display refresh: the timer paces those frames.
    if (m_vsync && !m_vsyncIneffective && !m_presentedByParts) {
        // Some drivers grant vsync and then do not wait; fall back to the timer then.
        m_shortPresents = since < 0.004 ? m_shortPresents + 1 : 0;
        m_vsyncIneffective = m_shortPresents >= 10;
    }
    if ((!m_vsync || m_vsyncIneffective || m_presentedByParts) && since < kFrameSeconds) {
        SDL_Delay(static_cast<Uint32>((kFrameSeconds - since) * 1000.0));
        now = SDL_GetPerformanceCounter();
    }
    m_lastPresent = now;
}

float SdlWindow::TakeFrameSeconds() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - m_lastTake) / m_frequency;
    m_lastTake = now;
    m_averageFrame = m_averageFrame * 0.9 + seconds * 0.1;
    return static_cast<float>(seconds);
}

bool SdlWindow::SaveScreenshot(const std::string& path, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(m_renderer.get(), &w, &h) != 0 || w <= 0 || h <= 0) {
        return fail(std::string("no frame to save: ") + SDL_GetError());
    }
    // After presenting, the back buffer's content is undefined on most drivers: draw the
    // last frame's world again (it has not changed since) and read that.
    if (m_lastWorld != nullptr && World::Exists() && &World::Current() == m_lastWorld) {
        Draw(World::Current(), Now());
    }
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shot) {
        return fail(SDL_GetError());
    }
    if (SDL_RenderReadPixels(m_renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
        return fail(std::string("cannot read the frame: ") + SDL_GetError());
    }
    std::string why;
    return WritePng(shot.get(), path, &why) || fail(why);
}

}  // namespace platform::sdl
