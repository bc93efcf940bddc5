#pragma once

#include "bots/observation.hpp"
#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <cstdint>
#include <future>
#include <optional>

class playerController;

/// The seed a computer player at `observation.seat` decides with: it comes from what that seat
/// sees, so a decision is a function of the observation alone.
[[nodiscard]] std::uint64_t ObservationSeed(const bots::Observation& observation) noexcept;

/// The card the Hard computer player would lay in the observing seat's place, from that seat's
/// observation alone (nothing hidden is used); nothing when the seat is not to play.
[[nodiscard]] std::optional<rules::CardId> HintFor(const bots::Observation& observation);

/// The table's hint button: shown on the user's turn (unless the hint is switched off in the
/// settings); a press marks the card of the hand that the Hard computer player would lay from
/// the user's own observation. The mark stays until the card is played or the turn ends. The
/// search runs beside the frames, so the table never waits for it.
class HintAdvisor final : public platform::Component {
public:
    /// Shows or hides the button with the turn, finishes a search and keeps the mark on its card.
    void Update() override;
    /// Asks for the hint (the button's press); nothing while one is being worked out or shown.
    void Ask();

    /// The card marked now, or null.
    [[nodiscard]] const platform::GameObject* MarkedCard() const noexcept { return m_marked.get(); }
    /// Whether a search is running.
    [[nodiscard]] bool Thinking() const noexcept { return m_search.valid(); }
    /// Waits for a running search to finish; its card is marked on the next frame.
    void FinishSearch() const;

    platform::Ref<playerController> hand;
    /// The button's object, shown on the user's turn.
    platform::Ref<platform::GameObject> button;
    /// The mark laid over the hinted card.
    platform::Ref<platform::GameObject> mark;

private:
    void Clear();
    void MarkCard(rules::CardId id);

    std::future<std::optional<rules::CardId>> m_search;
    std::future<std::optional<rules::CardId>> m_abandoned;
    platform::Ref<platform::GameObject> m_marked;
};
