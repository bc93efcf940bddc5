#pragma once

#include "platform/core/object.hpp"

namespace platform {

/// A 2D trigger area: a circle around the object's centre (plus `offset`, in the object's
/// own units). Each physics step, every pair of overlapping areas tells the components of
/// both objects through `OnTriggerStay2D`, passing the other area (whose object has the tag).
class Collider2D final : public Component {
public:
    Vec2 offset;
    float radius = 10.0f;

    [[nodiscard]] Vec2 WorldCenter() const noexcept;
    [[nodiscard]] float WorldRadius() const noexcept;
    [[nodiscard]] bool Overlaps(const Collider2D& other) const noexcept;
};

}  // namespace platform
