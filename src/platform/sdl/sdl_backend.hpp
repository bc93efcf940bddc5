#pragma once

#include "platform/services/audio.hpp"
#include "platform/core/world.hpp"

#include <limits>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace platform::sdl {

struct WindowConfig {
    std::string title = "Dorrik Krosh";
    int width = 1280;
    int height = 720;
    bool verbose = false;  ///< draws the frame-time overlay
    bool capFrameRate = true;  ///< without vsync, wait so frames come at most 60 times a second
    bool vsync = true;         ///< ask the renderer to wait for the display's refresh on present
    /// The longest a frame waits for pictures still being rasterised (a first start, a panel
    /// shown for the first time); those not made by then come on a later frame. No limit by
    /// default: every presented frame shows all its pictures.
    double pictureWaitSeconds = std::numeric_limits<double>::infinity();
};

/// The game window: the canvas widened or heightened to the window's shape and scaled into it,
/// F11 full screen, mouse and touch as the primary pointer, Escape and the Android back
/// key as the back key, text input for focused fields.
class Window {
public:
    virtual ~Window() = default;
    /// Opens the window and its renderer; nullptr and a one-line reason on failure.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error);

    /// Reads pending events into the world's input; false when the user closed the window.
    virtual bool PumpEvents(World& world) = 0;
    /// Draws the world (and the screen fade) and presents the frame, when it differs from the
    /// frame on screen (and then, where the renderer keeps the last frame, only where it
    /// differs); draws and presents nothing when it is the same. Never waits for the frame cap.
    virtual void Present(World& world) = 0;
    /// Whether the last `Present` drew and presented anything.
    [[nodiscard]] virtual bool Presented() const = 0;
    /// Whether the last `Present` left out pictures still being made (`pictureWaitSeconds`):
    /// the next frames are then not slept through, and show each as it is made.
    [[nodiscard]] virtual bool PicturesPending() const = 0;
    /// The smallest font of the last frame's texts in device-independent points (+inf: none).
    [[nodiscard]] virtual float SmallestTextPoints() const = 0;
    /// The last frame's texts drawn beyond their rectangle, as "Parent/Name" (a known screen only).
    [[nodiscard]] virtual const std::vector<std::string>& OverflowingTexts() const = 0;
    /// Waits until the next frame is due. With the frame rate capped: while nothing in the
    /// world changes by itself (`World::QuietFor`), sleeps on the event queue until input
    /// arrives or the next timed thing is due; while pictures are pending, until they are made
    /// (at most a quarter of a second, or a frame while the world changes); else, when vsync
    /// does not pace the presents, until the next frame of 60 a second. Never sleeps longer than `longest` seconds (a run
    /// limited in time ends on time). Call once per frame after `Present`; the frame's new
    /// texts are written to the disk cache here, after it is shown.
    virtual void WaitForNextFrame(const World& world, double longest) = 0;
    /// Seconds of wall time since the previous call (the frame time).
    virtual float TakeFrameSeconds() = 0;
    /// Writes the last presented frame as PNG.
    virtual bool SaveScreenshot(const std::string& path, std::string* error) = 0;
};

/// Draws the world once with SDL's software renderer on a surface and writes it as PNG, the
/// world laid out for the picture's shape. Needs no display: used for screenshots of headless runs.
bool RenderToPng(World& world, const std::string& path, int width, int height, std::string* error);

/// Encodes `surface` as PNG and writes it to `path` through OutputFile, so a failed write or
/// close is reported (`*error`: the path and the cause) and no short file is left behind.
bool WritePng(SDL_Surface* surface, const std::string& path, std::string* error);

/// Says `message` in a window of its own with an OK button and waits for it (for a failure
/// that ends the game before its window opens). Nothing is shown without a display (the dummy
/// or offscreen video driver, or none that works).
void ShowErrorWindow(const std::string& message);

/// Opens the sound device with SDL_mixer; nullptr (and a reason) when there is none, in
/// which case the game runs muted.
std::unique_ptr<AudioDevice> OpenAudio(std::string* error);

}  // namespace platform::sdl
