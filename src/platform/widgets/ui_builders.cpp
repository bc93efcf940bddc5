/*
 * Builds interface objects in layers. Rect creates the object under its parent and sets its
 * geometry, Picture and Label each add one component to such a rectangle, and LabelledButton turns
 * a picture into a button. Names, sprites and texts are taken by value and moved down the chain.
 */
#include "platform/widgets/ui_builders.hpp"

#include <utility>

namespace platform::build {

GameObject* Rect(World& world, GameObject* parent, std::string name, Vec2 position, Vec2 size) {
    GameObject* o = world.Create(std::move(name), parent);
    o->anchoredPosition = position;
    o->sizeDelta = size;
    return o;
}

Image* Picture(World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position, Vec2 size,
               Color color) {
    GameObject* o = Rect(world, parent, std::move(name), position, size);
    auto* image = o->AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    return image;
}

Text* Label(World& world, GameObject* parent, std::string name, std::string text, Vec2 position, Vec2 size,
            float fontSize, Color color, TextAlign align, bool bold) {
    GameObject* o = Rect(world, parent, std::move(name), position, size);
    auto* label = o->AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = align;
    label->bold = bold;
    return label;
}

Button* LabelledButton(World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position,
                       Vec2 size, std::string label, float fontSize) {
    Image* image = Picture(world, parent, std::move(name), std::move(sprite), position, size);
    // The Button goes on the same object as the Image, so picture and button share one rectangle.
    auto* button = image->gameObject().AddComponent<Button>();
    if (!label.empty()) {
        // The label is centred sideways and 24 units narrower than the button, which leaves 12
        // free on each side: a button 200 wide gets a label 176 wide, raised by 4.
        Label(world, &image->gameObject(), "Label", std::move(label), {0, 4}, {size.x - 24, size.y}, fontSize,
              Color::White(), TextAlign::Center, true);
    }
    return button;
}

}  // namespace platform::build
