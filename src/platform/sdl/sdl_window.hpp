#pragma once

#include "platform/sdl/sdl_backend.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sdl_libraries.hpp"
#include "platform/sdl/world_renderer.hpp"

#include <memory>
#include <optional>
#include <string>

namespace platform::sdl {

/// The desktop window with its renderer, pointer and key input, cursor and device hooks.
class SdlWindow final : public Window {
public:
    static std::unique_ptr<SdlWindow> Create(const WindowConfig& config, std::string* error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool PumpEvents(World& world) override;
    void Present(World& world) override;
    [[nodiscard]] bool Presented() const override { return m_presented; }
    [[nodiscard]] bool PicturesPending() const override { return m_drawer->PicturesPending(); }
    [[nodiscard]] float SmallestTextPoints() const override { return m_drawer->SmallestTextPoints(); }
    [[nodiscard]] const std::vector<std::string>& OverflowingTexts() const override {
        return m_drawer->OverflowingTexts();
    }
    void WaitForNextFrame(const World& world, double longest) override;
    float TakeFrameSeconds() override;
    bool SaveScreenshot(const std::string& path, std::string* error) override;

    /// The canvas point under a position in window coordinates (as mouse events give them).
    [[nodiscard]] Vec2 WindowToCanvas(float x, float y) const;
    /// Tells the world the canvas the window shows now and its points per canvas unit.
    void UpdateScreen(World& world) const;

private:
    SdlWindow(const WindowConfig& config, std::shared_ptr<SdlLibraries> libraries);
    bool Init(std::string* error);
    void LoadIcon();
    void OpenHaptic();
    void Vibrate();
    void HandleEvent(const SDL_Event& event, InputState& input);
    /// F11: to full screen, or back to the window as it was before.
    void ToggleFullScreen();
    void LeaveFullScreen();
    /// Leaves a full screen that no window manager carried out (the window kept its size
    /// while SDL took it for the display's), once the time to answer is up.
    void CheckFullScreenAnswered();
    void UpdateTextInput(World& world);
    void UpdateCursor(World& world);
    [[nodiscard]] double Now() const;
    [[nodiscard]] FrameExtras Extras(double now) const;
    void Draw(World& world, double now);
    void SleepUntilDue(double seconds);

    WindowConfig m_config;
    std::shared_ptr<SdlLibraries> m_libraries;
    WindowPtr m_window;
    RendererPtr m_renderer;
    std::unique_ptr<WorldRenderer> m_drawer;
    CursorPtr m_arrow;
    CursorPtr m_hand;
    HapticPtr m_haptic;
    bool m_handShown = false;
    bool m_cursorTested = false;
    Vec2 m_cursorPoint;  // where the pointer was at the last hit test
    bool m_textInput = false;
    bool m_vsync = false;
    bool m_keepsFrame = false;   // the target keeps the last frame after presenting (software renderer)
    bool m_mustRedraw = true;    // the window's content was lost or resized
    bool m_presented = false;
    bool m_presentedByParts = false;  // the last present copied only the parts drawn to the window
    bool m_vsyncIneffective = false;
    int m_shortPresents = 0;
    bool m_videoStarted = false;
    bool m_hapticStarted = false;
    std::optional<SDL_FingerID> m_finger;
    bool m_quit = false;
    double m_frequency = 1.0;
    Uint64 m_lastTake = 0;
    Uint64 m_lastPresent = 0;
    double m_shakeUntil = 0.0;
    double m_averageFrame = 1.0 / 60.0;
    double m_drawSeconds = 0.0;
    const World* m_lastWorld = nullptr;
    // The window's place and size before full screen, given back on leaving it: without a
    // window manager SDL keeps the display's size for the window and the picture is cropped.
    SDL_Rect m_windowed{};
    bool m_haveWindowed = false;
    // While above 0, the moment by which a window manager must have shown the full screen
    // (an exposure or a move of the window), else the window goes back to its size.
    double m_fullScreenAnswerBy = 0.0;
};

}  // namespace platform::sdl
