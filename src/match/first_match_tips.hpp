#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "players/player_controller.hpp"
#include "table/table_events.hpp"

#include <array>
#include <vector>

/// Short tips for a newcomer at the card table, each shown once per profile at the moment it
/// matters: the first turn to play, the first `Krosh`, the user's first pickup and the first
/// player out. A tip lies over the top of the table for a few seconds of real time and takes no
/// touch; it never pauses game time or changes a timing. The settings switch turns them off.
/// Which tips were shown is kept in the preference store ("TipsSeen", one bit a tip). The box
/// lies above the highest the user's cards stand, so it never hides a card of the hand, and
/// gives way when a card is lifted by a tap or hinted.
class FirstMatchTips final : public platform::Component, public TableEvents {
public:
    enum class Tip : int { FirstTurn = 0, FirstKrosh = 1, FirstPickup = 2, FirstOut = 3 };
    static constexpr int kTipCount = 4;
    static constexpr const char* kSeenKey = "TipsSeen";
    /// Real seconds a tip stays on screen (unless the next one replaces it).
    static constexpr double kShownSeconds = 6.0;

    /// Whether the profile has been shown `tip`.
    [[nodiscard]] static bool Seen(Tip tip);
    /// Forgets the tips shown, so a fresh profile sees them again.
    static void Forget();
    /// The words of a tip; `name` is the player who left, for the first player out.
    [[nodiscard]] static std::string Text(Tip tip, const std::string& name = {});

    void Awake() override;
    void OnDestroy() override;
    /// Hides a tip whose time is up, or when a card of the hand is lifted by a tap or hinted;
    /// keeps the box shown above the hand.
    void Update() override;

    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) override;
    void OnTurn(int seat) override;
    void OnPlay(int seat, const SingleCardInfo& card) override;
    void OnKrosh(int receiverSeat) override;
    void OnPickup(int seat, const std::vector<const SingleCardInfo*>& cards) override;
    void OnOut(int seat) override;

    /// The tip on screen, or none (-1).
    [[nodiscard]] int Showing() const noexcept { return m_showing; }

    /// The tip's box (shown and hidden) and its words.
    platform::Ref<platform::GameObject> box;
    platform::Ref<platform::Text> label;
    /// The user's hand, which the box keeps above.
    platform::Ref<playerController> hand;
    /// The canvas y of the box's centre where the hand leaves room for it there.
    float restY = 0.0f;
    /// Canvas units between the box and the highest a card of the hand may stand.
    static constexpr float kClearOfHand = 10.0f;

private:
    void Show(Tip tip, const std::string& name = {});
    void Hide();
    /// Puts the box at its resting place or, where the hand may reach up to it, above the hand.
    void Place();

    bool m_cardLaid = false;
    int m_showing = -1;
    double m_hideAt = 0.0;
};
