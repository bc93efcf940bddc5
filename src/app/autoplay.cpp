/*
 * Plays a hand by writing pointer input before each frame, as a finger would. Once the hand has
 * accepted touch for the thinking time, it presses a random playable card, and the next call
 * releases it. The hold flag carries that two-frame press from one call to the next.
 */
#include "app/autoplay.hpp"

#include "bots/decision_times.hpp"
#include "platform/ui.hpp"
#include "platform/world.hpp"
#include "players/player_controller.hpp"

namespace app {

using platform::GameObject;
using platform::Vec2;

namespace {

/// A point of the card that the hit test finds it at (front-most), or its centre.
Vec2 PointOn(platform::World& world, const playerController& hand, const GameObject& card) {
    // A neighbouring card may cover a point, so a point counts only when this card is the
    // front-most hit there.
    for (const Vec2 point : {hand.TouchPoint(card), card.Position()}) {
        const auto hits = world.events().RaycastAll(point);
        if (!hits.empty() && hits.front() == &card) {
            return point;
        }
    }
    return card.Position();
}

}  // namespace

void AutoPlayer::BeforeFrame(platform::World& world) {
    platform::InputState& input = world.input();
    if (m_holding) {
        // The pointer position is left alone, so the release happens where the press did.
        input.pointerHeld = false;
        input.pointerUp = true;
        m_holding = false;
        return;
    }
    if (!m_hand) {
        m_hand = world.FindObjectOfType<playerController>();
    }
    const playerController* hand = m_hand.get();
    if (hand == nullptr || !hand->AcceptsTouch()) {
        m_turnSeenAt = -1.0;
        return;
    }
    if (m_turnSeenAt < 0.0) {
        m_turnSeenAt = world.time();
    }
    if (world.time() - m_turnSeenAt < m_think) {
        return;
    }
    const GameObject* card = nullptr;
    {
        // The inner block ends the timer's life before the hit tests, keeping them out of the
        // decision.
        const bots::DecisionTimer timer(bots::Level::Easy);
        const auto playable = hand->PlayableCards();
        if (playable.empty()) {
            return;
        }
        std::uniform_int_distribution<std::size_t> pick(0, playable.size() - 1);
        card = playable[pick(m_rng)];
    }
    input.pointer = PointOn(world, *hand, *card);
    input.pointerHeld = true;
    input.pointerDown = true;
    m_holding = true;
    m_turnSeenAt = -1.0;
    ++m_presses;
}

}  // namespace app
