#pragma once

#include "platform/core/world.hpp"
#include "platform/widgets/ui.hpp"
#include "players/player_controller.hpp"

/// The tag over the card lifted by a tap (tap to lift): what the card will do when tapped again.
class LiftedCardMark final : public platform::Component {
public:
    /// Every frame: follows the lifted card (which moves with the hand's layout) and names its play, or hides.
    void Update() override;

    /// The tag's picture while the lifted card would call Krosh, and otherwise.
    static constexpr const char* kKroshSprite = "ui/button_red";
    static constexpr const char* kPlaySprite = "ui/button_gold";
    /// How far above the lifted card's top edge the tag's centre sits.
    static constexpr float kAboveCard = 30.0f;

    platform::Ref<playerController> hand;
    platform::Ref<platform::GameObject> mark;
    platform::Ref<platform::Text> label;
};
