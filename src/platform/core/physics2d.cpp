/*
 * Tests circles for overlap in world space, from the owner's placement at the time of the call;
 * circles that just touch count as overlapping.
 */
#include "platform/core/physics2d.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

Vec2 Collider2D::WorldCenter() const noexcept {
    const GameObject& o = gameObject();
    const Vec2 s = o.LossyScale();
    return o.Position() + Rotate(Vec2{offset.x * s.x, offset.y * s.y}, o.Rotation());
}

float Collider2D::WorldRadius() const noexcept {
    const Vec2 s = gameObject().LossyScale();
    // The larger axis keeps it a circle: radius 10 at scale (2, -3) gives 30.
    return radius * std::max(std::abs(s.x), std::abs(s.y));
}

bool Collider2D::Overlaps(const Collider2D& other) const noexcept {
    const float reach = WorldRadius() + other.WorldRadius();
    return (WorldCenter() - other.WorldCenter()).Length() <= reach;
}

}  // namespace platform
