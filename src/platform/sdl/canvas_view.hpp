#pragma once

#include "platform/core/types.hpp"

namespace platform::sdl {

/// The 1920x1080 canvas fitted into a target of some pixel size: uniformly scaled, centred,
/// with black bars on the sides that do not fit.
class CanvasView final {
public:
    CanvasView() = default;
    /// `shift` moves the whole view by some pixels (the shake that stands in for vibration).
    CanvasView(int targetWidth, int targetHeight, Vec2 shift = {}) noexcept;

    /// Target pixels per canvas unit.
    [[nodiscard]] float Scale() const noexcept { return m_scale; }
    [[nodiscard]] float OffsetX() const noexcept { return m_offX; }
    [[nodiscard]] float OffsetY() const noexcept { return m_offY; }
    [[nodiscard]] int TargetWidth() const noexcept { return m_width; }
    [[nodiscard]] int TargetHeight() const noexcept { return m_height; }

    /// A canvas point (origin at the centre, y up) in target pixels (origin top left, y down).
    [[nodiscard]] Vec2 ToScreen(Vec2 canvas) const noexcept;
    /// A target pixel position in canvas units (also outside the canvas, in the bars).
    [[nodiscard]] Vec2 ToCanvas(Vec2 screen) const noexcept;

private:
    int m_width = 0;
    int m_height = 0;
    float m_scale = 1.0f;
    float m_offX = 0.0f;
    float m_offY = 0.0f;
};

}  // namespace platform::sdl
