#pragma once

#include "platform/core/object.hpp"
#include "platform/core/physics2d.hpp"

#include <optional>
#include <string_view>

class SpinnerScript;

/// The wheel's fixed pointer: once the wheel has stopped, reads the prize tag of the first
/// segment that overlaps it and hands the prize to the wheel.
class NeddleScript final : public platform::Component {
public:
    /// Keeps the needle on its spot above the wheel.
    void Update() override;
    /// Each physics step while a segment overlaps the needle.
    void OnTriggerStay2D(platform::Collider2D& other) override;

    /// The coins a segment tag names, or empty for a tag outside the prize table.
    [[nodiscard]] static std::optional<int> PrizeOfTag(std::string_view tag);

    /// The needle's place relative to its parent.
    static constexpr platform::Vec2 kSpot{0.0f, 321.0f};

    // Scene data.
    platform::Ref<SpinnerScript> spinner;
    int Prize = 0;
};
