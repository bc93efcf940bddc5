#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/types.hpp"

/// Runs an image's tint round the colour wheel once every `cycleTime` seconds of real time,
/// keeping its alpha. The image is its own object's unless one is set.
class loadingcolorful final : public platform::Component {
public:
    platform::Ref<platform::Image> target;
    float cycleTime = 3.0f;
    float saturation = 0.65f;
    float brightness = 1.0f;

    void Start() override;
    void Update() override;

    /// The colour at `hue` (0 to 1 round the wheel).
    [[nodiscard]] static platform::Color FromHsv(float hue, float saturation, float value) noexcept;

private:
    float m_hue = 0.0f;
};
