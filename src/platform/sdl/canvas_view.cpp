/*
 * Converts between canvas units and target pixels with one uniform scale and a shifted centre,
 * flipping y both ways.
 */
#include "platform/sdl/canvas_view.hpp"

#include <algorithm>

namespace platform::sdl {

// Sizes below 1 count as 1, keeping the scale nonzero for ToCanvas to divide by.
CanvasView::CanvasView(int targetWidth, int targetHeight, Vec2 shift) noexcept
    : m_width(std::max(targetWidth, 1)), m_height(std::max(targetHeight, 1)) {
    const auto w = static_cast<float>(m_width);
    const auto h = static_cast<float>(m_height);
    // A 2560x1080 target gives min(1.33, 1) = 1, so the whole reference fits.
    m_scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
    m_canvas = CanvasFor(w, h);
    m_centre = {w * 0.5f + shift.x, h * 0.5f + shift.y};
}

Vec2 CanvasView::ToScreen(Vec2 canvas) const noexcept {
    return {m_centre.x + canvas.x * m_scale, m_centre.y - canvas.y * m_scale};
}

Vec2 CanvasView::ToCanvas(Vec2 screen) const noexcept {
    return {(screen.x - m_centre.x) / m_scale, (m_centre.y - screen.y) / m_scale};
}

}  // namespace platform::sdl
