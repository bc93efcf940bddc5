/*
 * Hides its object through a delayed call made by name: the string that Start hands to Invoke must
 * match the one registered in NamedMethods, or the timer finds no method.
 */
#include "table/null_cards_rotater.hpp"

#include "platform/core/tween.hpp"
#include "platform/core/world.hpp"

void nullCardsRotater::Start() { Invoke("Destroythis", 2.0f); }

void nullCardsRotater::RotateTowards(platform::Vec2 position) {
    pos = position;
    world().tweens().AnchorPos(gameObject(), platform::Vec2{0.0f, 0.0f}, 1.0f, true);
}

void nullCardsRotater::Destroythis() { gameObject().SetActive(false); }

std::span<const platform::NamedMethod> nullCardsRotater::NamedMethods() const {
    static const platform::NamedMethod methods[] = {platform::Method<&nullCardsRotater::Destroythis>("Destroythis")};
    return methods;
}
