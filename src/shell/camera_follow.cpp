/*
 * Moves an object toward its target on the physics step, closing a share of the remaining gap, so
 * it slows as it nears. Start must run first to set Self.
 */
#include "shell/camera_follow.hpp"

#include "platform/core/world.hpp"

void CameraFollow::Start() { Self = &gameObject(); }

void CameraFollow::FixedUpdate() {
    platform::GameObject* self = Self.get();
    platform::GameObject* target = Target.get();
    if (self == nullptr || target == nullptr) {
        return;  // a destroyed target leaves the camera where it is
    }
    const platform::Vec2 goal = target->Position() - platform::Vec2{targetOffset.x, targetOffset.y};
    self->SetPosition(platform::Lerp(self->Position(), goal, platform::World::kFixedDeltaTime * SmoothDamp));
}
