#include "simulator/autoplay.hpp"

#include "bots/decide.hpp"
#include "bots/decision_times.hpp"
#include "platform/core/threads.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "players/hint_advisor.hpp"
#include "players/player_controller.hpp"
#include "players/table_knowledge.hpp"
#include "table/single_card_info.hpp"

#include <optional>
#include <system_error>

namespace app {

using platform::GameObject;
using platform::Vec2;

namespace {

/// A point of the card that the hit test finds it at (front-most), or its centre.
Vec2 PointOn(platform::World& world, const playerController& hand, const GameObject& card) {
    for (const Vec2 point : {hand.TouchPoint(card), card.Position()}) {
        const auto hits = world.events().RaycastAll(point);
        if (!hits.empty() && hits.front() == &card) {
            return point;
        }
    }
    return card.Position();
}

/// The observation of the user's seat when it is to play, for a Medium or Hard decision.
std::optional<bots::Observation> UserObservation() {
    const TableKnowledge* knowledge = TableKnowledge::Instance();
    const auto observation = knowledge != nullptr ? knowledge->Observe(rules::kUserSeat) : std::nullopt;
    if (!observation || observation->toPlay != rules::kUserSeat) {
        return std::nullopt;
    }
    return observation;
}

/// The playable card of the hand with the number `id`, or null.
const GameObject* CardOfHand(const playerController& hand, int id) {
    for (const GameObject* card : hand.PlayableCards()) {
        const auto* info = card->GetComponent<SingleCardInfo>();
        if (info != nullptr && rules::IsStandard(RulesCard(*info)) && rules::IdOf(RulesCard(*info)) == id) {
            return card;
        }
    }
    return nullptr;
}

}  // namespace

void AutoPlayer::Restore(std::uint64_t seed, std::uint64_t draws) {
    m_seed = seed;
    m_rng.engine.seed(seed);
    m_rng.engine.discard(draws);
    m_rng.draws = draws;
}

void AutoPlayer::BeforeFrame(platform::World& world) {
    platform::InputState& input = world.input();
    if (m_holding) {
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
        if (m_level != bots::Level::Easy) {
            // The decision runs beside the frames while the player looks at his hand.
            auto decide = [level = m_level, o = UserObservation(), own = m_seed, belief = m_belief] {
                return o ? static_cast<int>(bots::Decide(level, *o, bots::MixSeed(ObservationSeed(*o), own), belief.get()))
                         : -1;
            };
            // Without a thread it is decided at the touch.
            const auto policy = platform::ThreadsAvailable() ? std::launch::async : std::launch::deferred;
            try {
                m_choice = std::async(policy, decide);
            } catch (const std::system_error&) {
                m_choice = std::async(std::launch::deferred, decide);
            }
        }
    }
    if (world.time() - m_turnSeenAt < m_think) {
        return;
    }
    const int chosen = m_choice.valid() ? m_choice.get() : -1;
    const GameObject* card = chosen >= 0 ? CardOfHand(*hand, chosen) : nullptr;
    if (card == nullptr && m_level != bots::Level::Easy) {
        // The table had not yet shown whose turn it was when the turn began: decide now.
        if (const auto o = UserObservation()) {
            card = CardOfHand(*hand, bots::Decide(m_level, *o, bots::MixSeed(ObservationSeed(*o), m_seed), m_belief.get()));
        }
    }
    if (card == nullptr) {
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
