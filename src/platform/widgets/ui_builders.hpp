#pragma once

#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

#include <string>

/// The small builders of user-interface objects that scenes and the engine's own panels share.
/// Positions are the centre relative to the parent's centre, in canvas units with y up.
namespace platform::build {

/// An empty rectangle (no picture) under `parent`.
GameObject* Rect(World& world, GameObject* parent, std::string name, Vec2 position, Vec2 size);
/// A picture; an empty sprite draws a solid rectangle in `color`.
Image* Picture(World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position, Vec2 size,
               Color color = Color::White());
/// A text label.
Text* Label(World& world, GameObject* parent, std::string name, std::string text, Vec2 position, Vec2 size,
            float fontSize, Color color = Color::White(), TextAlign align = TextAlign::Center, bool bold = false);
/// A button with a picture and, unless `label` is empty, a bold white centred label (a child
/// named "Label").
Button* LabelledButton(World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position,
                       Vec2 size, std::string label, float fontSize);

}  // namespace platform::build
