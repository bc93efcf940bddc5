/*
 * Shows a tag above the hand's chosen card with the action the hand names for it, and hides the
 * tag when no card is chosen. The picture is switched only when the label's text changes.
 */
#include "players/lifted_card_mark.hpp"

#include <string>

void LiftedCardMark::Update() {
    platform::GameObject* m = mark.get();
    const playerController* h = hand.get();
    if (m == nullptr) {
        return;
    }
    const platform::GameObject* card = h != nullptr ? h->Chosen() : nullptr;
    if (card == nullptr) {
        if (m->ActiveSelf()) {
            m->SetActive(false);
        }
        return;
    }
    const std::string action = h->ChosenAction();
    if (platform::Text* t = label.get(); t != nullptr && t->text != action) {
        t->text = action;
        if (auto* back = m->GetComponent<platform::Image>()) {
            back->sprite = action == "KROSH!" ? kKroshSprite : kPlaySprite;
        }
    }
    // Half the card's height reaches its top edge: a card at y 100 and 160 high puts the tag at
    // 100 + 80 + 30 = 210.
    m->SetPosition(card->Position() + platform::Vec2{0.0f, card->sizeDelta.y * 0.5f + kAboveCard});
    if (!m->ActiveSelf()) {
        m->SetActive(true);
    }
}
