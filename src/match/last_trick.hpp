#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "state/match_save.hpp"
#include "table/table_events.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// The last trick, on request: a tap on the discard heap shows the cards of the last completed
/// or cut trick with the player of each, until the next tap or the next card laid. It only
/// looks on; the table plays the same with the panel shown or not. Beside a kept match it keeps
/// its own small file, so a continued match shows the trick played before the interruption.
class LastTrick final : public platform::Component, public TableEvents {
public:
    /// The last trick of the kept match: its cards, the count of tricks played and the
    /// profile the match belongs to (a file of another match or trick is not taken).
    static constexpr const char* kFileName = "LastTrick.json";
    /// One card of a trick and who laid it (a seat of `setupTable::AllPayers`).
    struct Laid {
        int seat = -1;
        std::string card;  ///< "AS", "10H"
    };
    static constexpr std::size_t kSlots = 5;

    void Awake() override;
    void OnDestroy() override;
    /// Closes the panel on the next tap.
    void Update() override;

    /// The heap's tap: shows the last trick (nothing before the first one ends), or closes it
    /// when this same tap already closed it.
    void Toggle();
    [[nodiscard]] bool Shown() const;
    /// The cards of the last completed or cut trick, in the order laid.
    [[nodiscard]] const std::vector<Laid>& Last() const noexcept { return m_last; }

    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) override;
    void OnPlay(int seat, const SingleCardInfo& card) override;
    void OnKrosh(int receiverSeat) override;
    void OnDiscard(const std::vector<const SingleCardInfo*>& cards) override;

    platform::Ref<platform::GameObject> panel;
    /// Per slot: the slot (shown when it holds a card), its card picture and its player's name.
    std::array<platform::Ref<platform::GameObject>, kSlots> slots;
    std::array<platform::Ref<platform::Image>, kSlots> cards;
    std::array<platform::Ref<platform::Text>, kSlots> names;
    /// Under each slot's name: shown on the one who laid the highest card of the led suit, who
    /// took the trick (or the cut pile) and leads next.
    std::array<platform::Ref<platform::GameObject>, kSlots> marks;
    /// The slot of the highest card of the led suit in the last trick (-1 without one).
    [[nodiscard]] int HighestSlot() const;

    /// Writes the last trick beside the kept match, which has played `tricks` tricks and belongs
    /// to `owner` (through the file writer, as the kept match is).
    void Keep(int tricks, const MatchSave::Owner& owner) const;
    /// Takes the last trick back from its file when the file belongs to `save`; otherwise the
    /// view stays empty until a trick ends.
    void Restore(const MatchSave& save);
    /// Removes the file (the kept match is gone).
    static void Forget();

private:
    void Show();
    void Hide();
    void CloseTrick();

    std::vector<Laid> m_current;
    std::vector<Laid> m_last;
    bool m_trickClosed = false;
    std::uint64_t m_shownAtFrame = 0;
    /// The press in progress closed the panel, so its tap on the heap does not open it again.
    bool m_closedByThisPress = false;
};
