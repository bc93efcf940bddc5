#pragma once

#include "platform/core/object.hpp"

#include <span>

/// A small helper for face-down cards: deactivates its object 2 s after its first frame.
/// `RotateTowards` is offered for animation bindings.
class nullCardsRotater final : public platform::Component {
public:
    /// The last target recorded by `RotateTowards`.
    platform::Vec2 pos;

    /// Schedules `Destroythis` 2 s later.
    void Start() override;
    void Update() override {}

    /// Records `position` in `pos` and animates the anchored position to (0, 0) over 1 s, snapping.
    void RotateTowards(platform::Vec2 position);
    /// Deactivates the own object (it is not destroyed).
    void Destroythis();

    [[nodiscard]] std::span<const platform::NamedMethod> NamedMethods() const override;
};
