#pragma once

#include <cmath>

namespace platform {

/// A point or size on the 1920x1080 canvas (origin at the centre, y up), or any pair of floats.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2 operator+(Vec2 o) const noexcept { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const noexcept { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const noexcept { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const noexcept = default;
    [[nodiscard]] float Length() const noexcept { return std::sqrt(x * x + y * y); }
};

/// Linear interpolation; the weight is clamped to [0, 1].
[[nodiscard]] constexpr float Lerp(float a, float b, float t) noexcept {
    const float w = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * w;
}
[[nodiscard]] constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) noexcept {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}

/// Rotates a vector by degrees counter-clockwise (y up).
[[nodiscard]] inline Vec2 Rotate(Vec2 v, float degrees) noexcept {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

/// RGBA colour with components in [0, 1].
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const noexcept = default;
    static constexpr Color White() noexcept { return {1, 1, 1, 1}; }
    static constexpr Color Black() noexcept { return {0, 0, 0, 1}; }
    static constexpr Color Clear() noexcept { return {0, 0, 0, 0}; }
    /// From 0xRRGGBB and an alpha.
    static constexpr Color Hex(unsigned rgb, float alpha = 1.0f) noexcept {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
    }
};

/// Size of the reference canvas the user interface is laid out on.
inline constexpr float kCanvasWidth = 1920.0f;
inline constexpr float kCanvasHeight = 1080.0f;

/// The canvas a screen of `width` x `height` shows: the 1920x1080 reference widened (still
/// 1080 high) to a wider screen's shape, or heightened (still 1920 wide) to a taller one's, so
/// that it fills the screen with no bars. A 16:9 screen shows exactly the reference.
[[nodiscard]] constexpr Vec2 CanvasFor(float width, float height) noexcept {
    if (width <= 0.0f || height <= 0.0f) {
        return {kCanvasWidth, kCanvasHeight};
    }
    if (width * kCanvasHeight >= height * kCanvasWidth) {
        return {kCanvasHeight * width / height, kCanvasHeight};
    }
    return {kCanvasWidth, kCanvasWidth * height / width};
}

/// Room at each edge of the screen, for example the part a notch, rounded corners or a home
/// bar cover (the safe area's insets).
struct Insets {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    constexpr bool operator==(const Insets&) const noexcept = default;
};

}  // namespace platform
