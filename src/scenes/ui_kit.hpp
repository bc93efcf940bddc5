#pragma once

#include "platform/widgets/confirm_dialog.hpp"
#include "platform/widgets/toast.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/widgets/ui_builders.hpp"
#include "platform/core/world.hpp"

#include <string>

/// Small builders for scene data: the shapes every screen is made of, in one visual language.
namespace scenes::ui {

using platform::Color;
using platform::GameObject;
using platform::Vec2;

/// Palette of the game's interface.
namespace palette {
inline constexpr Color Navy = Color::Hex(0x14213D);
inline constexpr Color Gold = Color::Hex(0xFCA311);
inline constexpr Color Cream = Color::Hex(0xF5EBD7);
inline constexpr Color Ink = Color::Hex(0x101522);
inline constexpr Color Felt = Color::Hex(0x1B6B3A);
inline constexpr Color Red = Color::Hex(0xD64545);
inline constexpr Color Green = Color::Hex(0x3FB950);
inline constexpr Color Muted = Color::Hex(0xB8C0D0);
}  // namespace palette

/// A full-canvas root (1920x1080, stretched to the screen's canvas) that other elements hang
/// from; `sortingOrder` orders roots.
GameObject* Canvas(platform::World& world, std::string name, int sortingOrder = 0);
/// Keeps an object at the screen edges `anchor` names on a wider or taller screen (per axis
/// -1 left or bottom, +1 right or top, 0 centred); returns it.
GameObject* Pin(GameObject* object, Vec2 anchor);
template <class T>
T* Pin(T* component, Vec2 anchor) {
    Pin(&component->gameObject(), anchor);
    return component;
}
/// Stretches an object along the axes `axes` names (1) to the screen's edges; returns it.
GameObject* Stretch(GameObject* object, Vec2 axes);
/// A background picture covering the whole screen whatever its shape (keeping its own).
GameObject* Backdrop(platform::World& world, GameObject* parent, std::string name, std::string sprite,
                     Color color = Color::White());
/// An empty rectangle (no picture) under `parent`; a text label (the engine's builders).
using platform::build::Label;
using platform::build::Rect;
/// A picture; an empty sprite draws a solid rectangle in `color`.
GameObject* Picture(platform::World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position,
                    Vec2 size, Color color = Color::White());
/// Keeps a label on one line (names and typed text): set smaller, down to `minFontScale` of
/// its size, and ended with an ellipsis when even that is too wide.
platform::Text* OneLine(platform::Text* text, float minFontScale = 0.6f);
/// A button with a picture and an optional centred label (a child named "Label").
platform::Button* MakeButton(platform::World& world, GameObject* parent, std::string name, std::string sprite,
                             Vec2 position, Vec2 size, std::string label = {}, float fontSize = 44.0f);
/// A round icon button: a round base with an icon on it.
platform::Button* IconButton(platform::World& world, GameObject* parent, std::string name, std::string icon,
                             Vec2 position, float diameter = 110.0f);
/// A dialog panel: the panel picture, and a title ribbon when `title` is not empty.
GameObject* Panel(platform::World& world, GameObject* parent, std::string name, Vec2 position, Vec2 size,
                  std::string title = {}, std::string sprite = "ui/panel");
/// A full-canvas dimming layer that also stops touches reaching what is behind it.
GameObject* Dim(platform::World& world, GameObject* parent, float alpha = 0.6f, std::string name = "Dim");
/// A slider with background and fill images.
platform::Slider* MakeSlider(platform::World& world, GameObject* parent, std::string name, Vec2 position, Vec2 size);
/// A one-line text input box.
platform::InputField* MakeInput(platform::World& world, GameObject* parent, std::string name, Vec2 position, Vec2 size,
                                std::string placeholder, int characterLimit);
/// The scene's short-note toast, on its own canvas above the scene and its dialogs, in the
/// box at `position` of `size`.
platform::Toast* MakeToast(platform::World& world, Vec2 position = {0, -300}, Vec2 size = {1100, 96});
/// A yes-or-no dialog (hidden) on its own canvas at `sortingOrder`, with its dimming layer.
platform::ConfirmDialog* MakeConfirmDialog(platform::World& world, std::string name, std::string title,
                                           std::string yes, std::string no, int sortingOrder);

}  // namespace scenes::ui
