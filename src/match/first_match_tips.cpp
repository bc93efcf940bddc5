/*
 * Shows a short tip the first time each kind of event happens at the table, and remembers in the
 * preferences which tips were shown. The table's events arrive through the listener registered in
 * `Awake` and end in `Show`, which marks the tip as seen, fills the box and starts its time.
 * `Update` keeps the box clear of the hand and hides it when the time is up or the player acts.
 * One box serves all tips, so a new tip replaces the one on show.
 */
#include "match/first_match_tips.hpp"

#include "match/game_handler.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/core/world.hpp"
#include "rules/card.hpp"
#include "state/table_settings.hpp"
#include "table/setup_table.hpp"

#include <algorithm>

namespace {

// Each tip owns one bit of the stored number, at the position of its enum value: value 2 gives 4.
unsigned Bit(FirstMatchTips::Tip tip) { return 1u << static_cast<unsigned>(tip); }

unsigned SeenBits() { return static_cast<unsigned>(platform::Prefs::GetInt(FirstMatchTips::kSeenKey, 0)); }

}  // namespace

bool FirstMatchTips::Seen(Tip tip) { return (SeenBits() & Bit(tip)) != 0; }

// With the key gone the stored bits read as 0, so every tip can appear once more.
void FirstMatchTips::Forget() { platform::Prefs::DeleteKey(kSeenKey); }

// `name` matters only for `FirstOut`: "You" gets its own wording, and an empty name becomes "A
// player".
std::string FirstMatchTips::Text(Tip tip, const std::string& name) {
    switch (tip) {
        case Tip::FirstTurn: return "Your turn: tap one of your bright cards to play it. The dimmed ones must wait.";
        case Tip::FirstKrosh:
            return "Krosh! A card of another suit stops the trick. Whoever laid the highest card of the led suit "
                   "picks up the whole pile.";
        case Tip::FirstPickup: return "You picked up the pile: its cards are in your hand now, and you lead next.";
        case Tip::FirstOut:
            return (name == "You" ? std::string("You have no cards left and are out.")
                                  : (name.empty() ? std::string("A player") : name) + " has no cards left and is out.") +
                   " The first two out win; the last one holding cards is the Dorrik.";
    }
    return {};
}

void FirstMatchTips::Awake() { setupTable::AddEventListener(this); }

// Undoes the registration from `Awake`, so the table does not go on calling a destroyed listener.
void FirstMatchTips::OnDestroy() { setupTable::RemoveEventListener(this); }

void FirstMatchTips::Update() {
    // A card lifted by a tap or hinted stands up into the box's place, and the player has
    // found what the tip was about: the tip gives way.
    const playerController* h = hand.get();
    const bool acting = h != nullptr && (h->Chosen() != nullptr || h->Hinted() != nullptr);
    // Unscaled time keeps running when game time is slowed or stopped, so a tip does not stay up
    // through a pause.
    if (m_showing >= 0 && (acting || world().unscaledTime() >= m_hideAt)) {
        Hide();
    }
    // Tested again because `Hide` above may just have reset `m_showing`.
    if (m_showing >= 0) {
        Place();  // the hand may have grown a row, or the screen changed its shape
    }
}

void FirstMatchTips::Place() {
    platform::GameObject* b = box.get();
    const playerController* h = hand.get();
    if (b == nullptr) {
        return;
    }
    float y = restY;
    if (h != nullptr) {
        // Half of the scaled box height is added because the position is the box's middle: a box
        // 100 high at scale 1 is lifted 50 more, so its lower edge clears the hand. `restY` is the
        // lowest position.
        y = std::max(y, h->HighestReach() + kClearOfHand + b->sizeDelta.y * b->LossyScale().y * 0.5f);
    }
    const platform::Vec2 at = b->Position();
    // `Place` runs each frame while a tip shows, so the position is written only when it changes.
    if (at.y != y) {
        b->SetPosition({at.x, y});
    }
}

// A new deal has its own opening card, so the wait for it starts again.
void FirstMatchTips::OnDeal(const std::vector<std::vector<const SingleCardInfo*>>&) { m_cardLaid = false; }

void FirstMatchTips::OnTurn(int seat) {
    // The opening ace plays by itself, so the user's first choice comes after a card is down.
    if (seat == rules::kUserSeat && m_cardLaid) {
        Show(Tip::FirstTurn);
    }
}

void FirstMatchTips::OnPlay(int, const SingleCardInfo&) { m_cardLaid = true; }
// Shown whichever seat caused it, unlike the turn and pickup tips, which are for the user's seat
// only.
void FirstMatchTips::OnKrosh(int) { Show(Tip::FirstKrosh); }

void FirstMatchTips::OnPickup(int seat, const std::vector<const SingleCardInfo*>&) {
    if (seat == rules::kUserSeat) {
        Show(Tip::FirstPickup);
    }
}

void FirstMatchTips::OnOut(int seat) {
    const setupTable* table = setupTable::Instance();
    // Without a table, or with a seat outside the list, the player stays null and the tip falls
    // back to its nameless wording.
    const platform::GameObject* player =
        table != nullptr && seat >= 0 && static_cast<std::size_t>(seat) < table->AllPayers.size()
            ? table->AllPayers[static_cast<std::size_t>(seat)].get()
            : nullptr;
    Show(Tip::FirstOut, player != nullptr ? GameHandler::SeatName(player) : std::string());
}

void FirstMatchTips::Show(Tip tip, const std::string& name) {
    // Tips that are switched off are not marked as seen, so they can still appear once switched
    // on.
    if (!TableSettings::TipsOn() || Seen(tip)) {
        return;
    }
    // The new bit is joined to the stored ones, which keeps the other tips' marks.
    platform::Prefs::SetInt(kSeenKey, static_cast<int>(SeenBits() | Bit(tip)));
    const std::string words = Text(tip, name);
    platform::Log::Info("tip: " + words);
    if (platform::Text* t = label.get()) {
        t->text = words;
    }
    if (platform::GameObject* b = box.get()) {
        b->SetActive(true);
    }
    m_showing = static_cast<int>(tip);
    // Placed at once, so the box does not spend a frame at its old height.
    Place();
    m_hideAt = world().unscaledTime() + kShownSeconds;
}

void FirstMatchTips::Hide() {
    // -1 stands for no tip on show; `Update` then leaves the box alone.
    m_showing = -1;
    if (platform::GameObject* b = box.get()) {
        b->SetActive(false);
    }
}
