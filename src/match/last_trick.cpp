/*
 * Records who laid which card, keeps the most recent closed trick and draws it on a panel. Cards
 * laid gather in the trick in progress; a cut or a discard copies them to the last trick, the one
 * the panel, the mark and the file work from. Keep writes that trick as JSON, and Restore takes it
 * back only when the trick count and the owner match the save. Update must see a press before the
 * heap's tap reaches Toggle, since the two share a flag that stops one press from closing and
 * reopening the panel.
 */
#include "match/last_trick.hpp"

#include "match/game_handler.hpp"
#include "platform/core/world.hpp"
#include "platform/services/json_text.hpp"
#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"
#include "rules/card.hpp"
#include "state/table_settings.hpp"
#include "table/setup_table.hpp"
#include "table/single_card_info.hpp"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Restore compares this whole object for equality, so adding, renaming or dropping a key makes
// files written before the change count as another match's.
nlohmann::json OwnerJson(const MatchSave::Owner& owner) {
    return {{"played", owner.played}, {"coins", owner.coins}, {"won", owner.won}, {"matches", owner.matches}};
}

}  // namespace

void LastTrick::Awake() { setupTable::AddEventListener(this); }

void LastTrick::OnDestroy() { setupTable::RemoveEventListener(this); }

void LastTrick::Update() {
    const platform::InputState& input = world().input();
    if (input.pointerDown) {
        // Each new press starts with the flag clear, so a press that closed the panel away from
        // the heap cannot swallow a later tap.
        m_closedByThisPress = false;
        // A panel opened earlier in this same frame stays; only a press in a later frame closes
        // it.
        if (Shown() && world().frameCount() != m_shownAtFrame) {
            Hide();
            m_closedByThisPress = true;
        }
    }
}

void LastTrick::Toggle() {
    // Update has already hidden the panel for this press, so without this return the tap would
    // find it hidden and show it again.
    if (m_closedByThisPress) {
        m_closedByThisPress = false;
        return;
    }
    if (Shown()) {
        Hide();
    } else {
        Show();
    }
}

bool LastTrick::Shown() const {
    const platform::GameObject* p = panel.get();
    return p != nullptr && p->ActiveSelf();
}

void LastTrick::Show() {
    platform::GameObject* p = panel.get();
    // Past this point there is at least one card, which the centring below needs: it subtracts 1
    // from an unsigned size.
    if (p == nullptr || m_last.empty()) {
        return;
    }
    const setupTable* table = setupTable::Instance();
    for (std::size_t i = 0; i < kSlots; ++i) {
        const bool used = i < m_last.size();
        if (platform::GameObject* slot = slots[i].get()) {
            slot->SetActive(used);
        }
        if (!used) {
            continue;
        }
        const Laid& laid = m_last[i];
        if (platform::Image* card = cards[i].get()) {
            card->sprite = TableSettings::CardSprite(laid.card);
        }
        if (platform::Text* name = names[i].get()) {
            // The seat is range-checked against the table as it is now; with no table or an index
            // outside it, SeatName gets null.
            const platform::GameObject* seat =
                table != nullptr && laid.seat >= 0 && static_cast<std::size_t>(laid.seat) < table->AllPayers.size()
                    ? table->AllPayers[static_cast<std::size_t>(laid.seat)].get()
                    : nullptr;
            name->text = GameHandler::SeatName(seat);
        }
    }
    const int highest = HighestSlot();
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (platform::GameObject* mark = marks[i].get()) {
            mark->SetActive(static_cast<int>(i) == highest);
        }
    }
    // The slots in use sit side by side in the middle of the panel.
    const float step = 190.0f;
    // With 3 cards the first slot is at -190 and the others at 0 and 190; with 4 the row starts at
    // -285. Only x is changed, so each slot keeps its own height.
    const float first = -step * static_cast<float>(std::min(m_last.size(), kSlots) - 1) * 0.5f;
    for (std::size_t i = 0; i < kSlots && i < m_last.size(); ++i) {
        if (platform::GameObject* slot = slots[i].get()) {
            slot->anchoredPosition = {first + step * static_cast<float>(i), slot->anchoredPosition.y};
        }
    }
    p->SetActive(true);
    m_shownAtFrame = world().frameCount();
}

// The first card laid fixes the suit, and a card of another suit is passed over however high its
// power. An unreadable first card gives -1, and Show then marks no slot.
int LastTrick::HighestSlot() const {
    const std::optional<rules::Card> led = m_last.empty() ? std::nullopt : rules::ParseCard(m_last.front().card);
    if (!led) {
        return -1;
    }
    int best = -1;
    int bestPower = -1;
    for (std::size_t i = 0; i < m_last.size() && i < kSlots; ++i) {
        const std::optional<rules::Card> card = rules::ParseCard(m_last[i].card);
        if (card && card->Type == led->Type && card->power > bestPower) {
            best = static_cast<int>(i);
            bestPower = card->power;
        }
    }
    return best;
}

void LastTrick::Hide() {
    if (platform::GameObject* p = panel.get()) {
        p->SetActive(false);
    }
}

void LastTrick::CloseTrick() {
    // An empty trick never replaces the last one, so a trick just restored survives a close that
    // comes before any card. The cards are copied and stay in m_current until the next play clears
    // them.
    if (!m_current.empty()) {
        m_last = m_current;
    }
    m_trickClosed = true;
}

void LastTrick::OnDeal(const std::vector<std::vector<const SingleCardInfo*>>&) {
    m_current.clear();
    m_last.clear();
    m_trickClosed = false;
}

void LastTrick::OnPlay(int seat, const SingleCardInfo& card) {
    // Clearing waits for the first card of the next trick rather than happening at the close.
    if (m_trickClosed) {
        m_current.clear();
        m_trickClosed = false;
    }
    m_current.push_back({seat, rules::CardText(RulesCard(card))});
    Hide();
}

void LastTrick::OnKrosh(int) { CloseTrick(); }

void LastTrick::OnDiscard(const std::vector<const SingleCardInfo*>&) { CloseTrick(); }


// Before any trick has closed nothing is written, and a file already there is left as it is; its
// trick count and owner let Restore tell whether it fits.
void LastTrick::Keep(int tricks, const MatchSave::Owner& owner) const {
    if (m_last.empty()) {
        return;
    }
    nlohmann::json laidCards = nlohmann::json::array();
    for (const Laid& laid : m_last) {
        laidCards.push_back({{"seat", laid.seat}, {"card", laid.card}});
    }
    const nlohmann::json file{{"tricks", tricks}, {"owner", OwnerJson(owner)}, {"cards", laidCards}};
    (void)platform::Storage::Write(kFileName, file.dump());
}

void LastTrick::Restore(const MatchSave& save) {
    // Emptied before any check, so each early return leaves nothing to show. The trick counts as
    // closed because the next card laid opens a new one.
    m_current.clear();
    m_last.clear();
    m_trickClosed = true;
    if (!save.owner || !platform::Storage::Exists(kFileName)) {
        return;
    }
    const std::optional<std::string> text = platform::Storage::Read(kFileName);
    const nlohmann::json file = text ? platform::ParseJson(*text) : nlohmann::json();
    const auto laid = file.is_object() ? file.find("cards") : file.end();
    // The object test comes first because value() throws on JSON that is not an object. A missing
    // trick count reads as -1 and a missing owner as null.
    if (!file.is_object() || file.value("tricks", -1) != save.tricks || file.value("owner", nlohmann::json()) != OwnerJson(*save.owner) ||
        laid == file.end() || !laid->is_array()) {
        return;  // another match's or another trick's
    }
    // Cards collect in a local list that replaces m_last only when all of them pass, so one bad
    // entry, or a sixth card, leaves the view empty instead of partly filled.
    std::vector<Laid> last;
    for (const nlohmann::json& c : *laid) {
        const int seat = c.is_object() ? c.value("seat", -1) : -1;
        const std::string card = c.is_object() && c.contains("card") && c["card"].is_string() ? c["card"].get<std::string>() : "";
        if (seat < 0 || seat >= save.seats || !rules::ParseCard(card) || last.size() >= kSlots) {
            platform::Log::Warning("the last trick's file is damaged; the last trick is not shown");
            return;
        }
        last.push_back({seat, card});
    }
    m_last = std::move(last);
}

void LastTrick::Forget() {
    if (platform::Storage::Exists(kFileName)) {
        (void)platform::Storage::Delete(kFileName);
    }
}
