#pragma once

#include "bots/observation.hpp"
#include "platform/core/object.hpp"
#include "table/table_events.hpp"

#include <functional>
#include <optional>

/// What each seat has seen of the match at this table: follows the table's deal and cards in
/// the rules core and gives a seat its observation, the only view of the table the Medium and
/// Hard computer players get. Lives on the table controller's object; it only listens, so a
/// table plays the same with or without it.
class TableKnowledge final : public platform::Component, public TableEvents {
public:
    /// The one of the open scene, or null.
    [[nodiscard]] static TableKnowledge* Instance();

    void Awake() override;
    void OnDestroy() override;

    /// What `seat` has seen, once the deal is done; nothing before it, or after the table
    /// did something the core would not (then the computer players choose as Easy does).
    [[nodiscard]] std::optional<bots::Observation> Observe(int seat) const;

    /// Where the seats' observations come from instead of the table (an online table: the
    /// server's messages); the table's own cards are not followed then. Empty: the table.
    std::function<std::optional<bots::Observation>(int seat)> Source;

    /// The match as the core follows it, once the deal is done (null before it or once lost).
    [[nodiscard]] const bots::TableRecord* Record() const noexcept { return m_record ? &*m_record : nullptr; }

    // Only the deal and the plays: the core works out turns, cuts, pickups, discards and
    // leavings from the cards themselves.
    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) override;
    void OnPlay(int seat, const SingleCardInfo& card) override;
    void OnResume(const MatchSave& save) override;

private:
    static platform::Ref<TableKnowledge> instance;
    std::optional<bots::TableRecord> m_record;
};
