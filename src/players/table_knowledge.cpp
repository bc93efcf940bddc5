/*
 * Keeps a record of the match in the rules core in step with the table's events and hands out one
 * seat's view of it at a time. A deal or a resumed save starts the record, and each later play is
 * checked against it before being applied. A play that does not fit drops the record until the
 * next deal or resume. While `Source` is set, the events change nothing and observations come from
 * there.
 */
#include "players/table_knowledge.hpp"

#include "platform/services/log.hpp"
#include "platform/core/world.hpp"
#include "state/match_save.hpp"
#include "state/opponent_level.hpp"
#include "table/setup_table.hpp"
#include "table/single_card_info.hpp"

platform::Ref<TableKnowledge> TableKnowledge::instance;

namespace {

/// What the table shows of how each seat plays: the computer players' level, under the prize;
/// nothing of the user's.
bots::SeatLevels ShownLevels(int seats) {
    bots::SeatLevels shown{};
    const bots::Level level = OpponentLevel::ToBots(OpponentLevel::Current());
    // Starting one past `kUserSeat` leaves the user's entry value-initialised.
    for (int s = rules::kUserSeat + 1; s < seats && s < rules::kMaxSeats; ++s) {
        shown[static_cast<std::size_t>(s)] = level;
    }
    return shown;
}

}  // namespace

TableKnowledge* TableKnowledge::Instance() {
    // The scene is searched only while the cached reference is null; a search that finds nothing
    // is repeated at the next call.
    if (TableKnowledge* cached = instance.get()) {
        return cached;
    }
    if (!platform::World::Exists()) {
        return nullptr;
    }
    instance = platform::World::Current().FindObjectOfType<TableKnowledge>();
    return instance.get();
}

void TableKnowledge::Awake() { setupTable::AddEventListener(this); }

void TableKnowledge::OnDestroy() { setupTable::RemoveEventListener(this); }

std::optional<bots::Observation> TableKnowledge::Observe(int seat) const {
    // `Source` is asked before the range check below, so it has to cope with whatever seat number
    // the caller passes.
    if (Source) {
        return Source(seat);
    }
    if (!m_record || seat < 0 || seat >= m_record->State().Seats()) {
        return std::nullopt;
    }
    return m_record->Observe(seat);
}

void TableKnowledge::OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) {
    if (Source) {
        return;
    }
    std::vector<rules::CardSet> sets;
    for (const auto& hand : hands) {
        if (hand.empty()) {
            // A set's position is its seat number: hands of 5, 5, 0 and 0 cards give two sets, for
            // seats 0 and 1.
            break;  // the seats in play come first
        }
        rules::CardSet set;
        for (const SingleCardInfo* card : hand) {
            if (card != nullptr) {
                set.Add(rules::IdOf(RulesCard(*card)));
            }
        }
        sets.push_back(set);
    }
    m_record = bots::TableRecord::Dealt(sets);
    if (m_record) {
        m_record->ShowLevels(ShownLevels(m_record->State().Seats()));
    }
    if (!m_record) {
        platform::Log::Warning("the computer players could not read the deal; they play at random this match");
    }
}

void TableKnowledge::OnPlay(int seat, const SingleCardInfo& card) {
    if (!m_record || Source) {
        return;
    }
    const rules::Card c = RulesCard(card);
    const rules::CardId id = rules::IdOf(c);
    // The record moves on only for a standard card, played by the seat it expects, that is legal
    // now. After the reset, later plays return at the top and `Observe` gives nothing.
    if (!rules::IsStandard(c) || m_record->State().ToPlay() != seat || !m_record->State().Legal().Contains(id)) {
        platform::Log::Warning("the computer players lost track of the table; they play at random this match");
        m_record.reset();
        return;
    }
    m_record->Play(id);
}

// The core works out turns, cuts, pickups, discards and leavings from the cards themselves.
void TableKnowledge::OnResume(const MatchSave& save) {
    if (Source) {
        return;
    }
    // Assigned even when the save yields no record, so a match followed earlier cannot linger.
    m_record = save.Record();
    if (m_record) {
        m_record->ShowLevels(ShownLevels(m_record->State().Seats()));
    }
}
