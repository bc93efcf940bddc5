/*
 * Works out a hint for the user's turn and keeps a mark on the hinted card. Ask starts a search
 * whose result waits in m_search; Update polls that future each frame, passes a found card to
 * MarkCard, and then moves the mark object with the card. When the turn ends, Clear moves an
 * unfinished search to m_abandoned, so its result can never mark a card in a later turn.
 */
#include "players/hint_advisor.hpp"

#include "bots/decide.hpp"
#include "bots/rng.hpp"
#include "platform/services/log.hpp"
#include "platform/core/threads.hpp"
#include "players/player_controller.hpp"
#include "players/table_knowledge.hpp"
#include "rules/trick.hpp"
#include "state/table_settings.hpp"
#include "table/single_card_info.hpp"

#include <system_error>

using platform::GameObject;

std::uint64_t ObservationSeed(const bots::Observation& observation) noexcept {
    // The discards are shifted one bit so that the two sets are not interchangeable in the XOR:
    // hand 01 with discards 10 gives 001 ^ 100 = 101, while the reverse gives 010 ^ 010 = 0.
    return bots::MixSeed(observation.hand.Bits() ^ (observation.discarded.Bits() << 1),
                         observation.trick.Cards().Bits() + static_cast<std::uint64_t>(observation.seat));
}

std::optional<rules::CardId> HintFor(const bots::Observation& observation) {
    if (observation.toPlay != observation.seat || observation.Legal().Count() == 0) {
        return std::nullopt;
    }
    return bots::Decide(bots::Level::Hard, observation, ObservationSeed(observation));
}

void HintAdvisor::Update() {
    // A zero wait only polls. The future of a std::async task blocks when it is released before
    // the task ends, so it is dropped only once it is ready.
    if (m_abandoned.valid() && m_abandoned.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        m_abandoned = {};
    }
    const playerController* h = hand.get();
    // The turn holds through the pause menu, so a hint asked for is not lost by pausing.
    const bool turn = h != nullptr && h->MyTurn && h->cardsDecided;
    if (GameObject* b = button.get()) {
        const bool shown = turn && h->AcceptsTouch() && TableSettings::HintOn();
        if (b->ActiveSelf() != shown) {
            b->SetActive(shown);
        }
    }
    if (!turn) {
        Clear();
        return;
    }
    if (m_search.valid() && m_search.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // get() leaves m_search invalid, so Thinking() turns false and a later Ask is possible if
        // no card gets marked.
        const std::optional<rules::CardId> id = m_search.get();
        if (id) {
            MarkCard(*id);
        }
    }
    GameObject* marked = m_marked.get();
    GameObject* m = mark.get();
    if (m == nullptr) {
        return;
    }
    // A card that is gone, inactive or no longer tagged "card" ends the hint here, which also lets
    // Ask start a new one.
    if (marked == nullptr || !marked->ActiveInHierarchy() || !marked->CompareTag("card")) {
        m_marked = nullptr;
        if (playerController* hinted = hand.get()) {
            hinted->SetHinted(nullptr);
        }
        if (m->ActiveSelf()) {
            m->SetActive(false);
        }
        return;
    }
    // The mark follows its card, which the hand may lay out anew.
    m->SetPosition(marked->Position());
    if (!m->ActiveSelf()) {
        m->SetActive(true);
    }
}

void HintAdvisor::Ask() {
    if (m_search.valid() || m_marked) {
        return;
    }
    const TableKnowledge* knowledge = TableKnowledge::Instance();
    const auto observation = knowledge != nullptr ? knowledge->Observe(rules::kUserSeat) : std::nullopt;
    if (!observation || observation->toPlay != rules::kUserSeat) {
        platform::Log::Info("hint: nothing to work out from (the table is not the user's to play)");
        return;
    }
    if (platform::ThreadsAvailable()) {
        try {
            m_search = std::async(std::launch::async, [o = *observation] { return HintFor(o); });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the search runs in this frame instead.
        }
    }
    // The result is stored in a future that is ready at once, so Update collects it just as it
    // would a worker's.
    std::promise<std::optional<rules::CardId>> done;
    done.set_value(HintFor(*observation));
    m_search = done.get_future();
}

void HintAdvisor::FinishSearch() const {
    if (m_search.valid()) {
        m_search.wait();
    }
}

void HintAdvisor::Clear() {
    if (m_search.valid()) {
        // A search outlived its turn: it finishes beside the frames and its card is dropped.
        if (m_abandoned.valid()) {
            // Only one abandoned search is kept. Should a second follow while the first still
            // runs, the frame waits here for the first.
            m_abandoned.wait();
        }
        m_abandoned = std::move(m_search);
        m_search = {};
    }
    m_marked = nullptr;
    if (playerController* h = hand.get()) {
        h->SetHinted(nullptr);
    }
    if (GameObject* m = mark.get(); m != nullptr && m->ActiveSelf()) {
        m->SetActive(false);
    }
}

void HintAdvisor::MarkCard(rules::CardId id) {
    playerController* h = hand.get();
    if (h == nullptr) {
        return;
    }
    for (GameObject* card : h->PlayableCards()) {
        const auto* info = card->GetComponent<SingleCardInfo>();
        // IsStandard is tested before IdOf, so only standard cards are compared by id.
        if (info != nullptr && rules::IsStandard(RulesCard(*info)) && rules::IdOf(RulesCard(*info)) == id) {
            m_marked = card;
            h->SetHinted(card);
            return;
        }
    }
    platform::Log::Warning("hint: the card worked out is not a playable card of the hand");
}
