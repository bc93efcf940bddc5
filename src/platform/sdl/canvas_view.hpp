#pragma once

#include "platform/core/types.hpp"

namespace platform::sdl {

/// The canvas shown on a target of some pixel size: the 1920x1080 reference extended along
/// the target's longer side (`CanvasFor`), uniformly scaled to fill the target, its centre at
/// the target's centre.
class CanvasView final {
public:
    CanvasView() = default;
    /// `shift` moves the whole view by some pixels (the shake that stands in for vibration).
    CanvasView(int targetWidth, int targetHeight, Vec2 shift = {}) noexcept;

    /// Target pixels per canvas unit.
    [[nodiscard]] float Scale() const noexcept { return m_scale; }
    [[nodiscard]] int TargetWidth() const noexcept { return m_width; }
    [[nodiscard]] int TargetHeight() const noexcept { return m_height; }
    /// The canvas the target shows, in canvas units.
    [[nodiscard]] Vec2 CanvasSize() const noexcept { return m_canvas; }

    /// A canvas point (origin at the centre, y up) in target pixels (origin top left, y down).
    [[nodiscard]] Vec2 ToScreen(Vec2 canvas) const noexcept;
    /// A target pixel position in canvas units.
    [[nodiscard]] Vec2 ToCanvas(Vec2 screen) const noexcept;

private:
    int m_width = 0;
    int m_height = 0;
    float m_scale = 1.0f;
    Vec2 m_canvas{kCanvasWidth, kCanvasHeight};
    Vec2 m_centre;
};

}  // namespace platform::sdl
