#pragma once

// Checks on what a seat is sent: every card a message names must be one the seat may see.

#include "online/protocol.hpp"
#include "rules/table_state.hpp"
#include "server/table.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace servertest {

/// Every card named anywhere in a JSON value (any string that reads as a card).
inline void CardsIn(const nlohmann::json& value, rules::CardSet& cards) {
    if (value.is_string()) {
        if (const auto card = online::ParseCardWire(value.get_ref<const std::string&>())) {
            cards.Add(*card);
        }
    } else if (value.is_structured()) {
        for (const auto& entry : value) {
            CardsIn(entry, cards);
        }
    }
}

/// The cards of a message to `seat` that the seat may not see: those in another hand that were
/// never laid on the table. `state` is the table as it stands when the message is delivered.
inline rules::CardSet HiddenCardsSent(const std::string& text, int seat, const rules::TableState& state,
                                      rules::CardSet laidEver) {
    rules::CardSet named;
    CardsIn(nlohmann::json::parse(text), named);
    return named - state.Hand(seat) - laidEver;
}

/// Every card laid on the table so far, by anyone.
inline rules::CardSet LaidEver(const server::Table& table) {
    rules::CardSet laid;
    if (const auto o = table.Observe(0)) {
        for (const rules::CardSet cards : o->laid) {
            laid |= cards;
        }
    }
    return laid;
}

}  // namespace servertest
