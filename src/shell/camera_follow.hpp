#pragma once

#include "platform/core/object.hpp"

/// Keeps its object drifting toward a target, smoothed, on the physics step.
class CameraFollow final : public platform::Component {
public:
    /// An offset with three coordinates; the canvas uses x and y, z is kept for scene data.
    struct Offset {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    platform::Ref<platform::GameObject> Target;
    platform::Ref<platform::GameObject> DefaultTarget;
    float SmoothDamp = 10.0f;
    Offset targetOffset;

    void Start() override;
    /// Each physics step: moves toward the target's position minus the offset.
    void FixedUpdate() override;

private:
    platform::Ref<platform::GameObject> Self;
};
