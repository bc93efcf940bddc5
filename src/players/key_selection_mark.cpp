/*
 * Keeps a marker on the card that the hand reports as selected by key, asking anew each frame, and
 * hides it when there is no hand or no such card.
 */
#include "players/key_selection_mark.hpp"

void KeySelectionMark::Update() {
    platform::GameObject* m = mark.get();
    const playerController* h = hand.get();
    if (m == nullptr) {
        return;
    }
    const platform::GameObject* card = h != nullptr ? h->KeySelected() : nullptr;
    if (card == nullptr) {
        if (m->ActiveSelf()) {
            m->SetActive(false);
        }
        return;
    }
    m->SetPosition(card->Position());
    if (!m->ActiveSelf()) {
        m->SetActive(true);
    }
}
