#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

/// Fills an image from empty to full over `fillTime` seconds of real time and starts over,
/// for waits whose length is unknown. The image is its own object's unless one is set.
class loadingbar final : public platform::Component {
public:
    platform::Ref<platform::Image> bar;
    float fillTime = 1.5f;
    bool loop = true;

    void Start() override;
    void Update() override;
};
