/*
 * Maps points between the centred, y-up canvas and the top-left, y-down pixels of a target, using
 * one scale and one offset for both directions.
 */
#include "platform/sdl/canvas_view.hpp"

#include <algorithm>

namespace platform::sdl {

// Sizes are raised to at least 1, so the scale stays above zero and ToCanvas can divide by it.
CanvasView::CanvasView(int targetWidth, int targetHeight, Vec2 shift) noexcept
    : m_width(std::max(targetWidth, 1)), m_height(std::max(targetHeight, 1)) {
    const auto w = static_cast<float>(m_width);
    const auto h = static_cast<float>(m_height);
    // The smaller ratio makes the whole canvas fit: 1920x1200 gives scale 1 and 60-pixel bars
    // above and below.
    m_scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
    m_offX = (w - kCanvasWidth * m_scale) * 0.5f + shift.x;
    m_offY = (h - kCanvasHeight * m_scale) * 0.5f + shift.y;
}

Vec2 CanvasView::ToScreen(Vec2 canvas) const noexcept {
    // In that 1920x1200 target, canvas (0, 0) lands on pixel (960, 600).
    return {m_offX + (canvas.x + kCanvasWidth * 0.5f) * m_scale, m_offY + (kCanvasHeight * 0.5f - canvas.y) * m_scale};
}

Vec2 CanvasView::ToCanvas(Vec2 screen) const noexcept {
    return {(screen.x - m_offX) / m_scale - kCanvasWidth * 0.5f, kCanvasHeight * 0.5f - (screen.y - m_offY) / m_scale};
}

}  // namespace platform::sdl
