#pragma once

#include "platform/core/world.hpp"
#include "players/player_controller.hpp"

/// The ring around the card of the hand chosen with the keyboard, drawn over the hand.
class KeySelectionMark final : public platform::Component {
public:
    /// Every frame: follows the chosen card (which moves with the hand's layout), or hides.
    void Update() override;

    platform::Ref<playerController> hand;
    platform::Ref<platform::GameObject> mark;
};
