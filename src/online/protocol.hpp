#pragma once

// The words an online table speaks: one JSON object per WebSocket text message, each with the
// protocol version "v" and a "type". docs/online.md lists every message and its members.

#include "rules/card.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

inline constexpr int kProtocolVersion = 1;
/// No message of either side is longer; a longer one is refused and its connection closed.
inline constexpr std::size_t kMaxMessageBytes = 4096;
/// Private-table codes: six characters of an alphabet without look-alike letters and digits.
inline constexpr std::size_t kCodeLength = 6;
inline constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
/// Longest player name the server keeps (longer ones are cut at a character boundary).
inline constexpr std::size_t kMaxNameBytes = 24;

/// A message of a client, checked: its type is one of the known ones and its members have the
/// types the type needs. Members a type does not use are ignored.
struct ClientMessage {
    enum class Type { Hello, Quick, Create, Join, Start, Play, Leave };
    Type type = Type::Hello;
    std::string token;  ///< hello: the identity kept from an earlier connection ("" for none)
    std::string name;   ///< hello
    int seats = 0;      ///< quick, create: 3 to 5
    int stake = 0;      ///< quick, create: the entry fee the table is played for (>= 0)
    std::string level;  ///< create: "easy", "medium" or "hard" ("" for the server's)
    std::string code;   ///< join
    rules::CardId card = 0;  ///< play
};

/// Why a client message was refused: a short code for programs and a sentence for people.
struct ProtocolError {
    std::string code;
    std::string text;
};

/// Reads one client message; the error says what is wrong with it.
[[nodiscard]] std::optional<ClientMessage> ParseClientMessage(std::string_view text, ProtocolError& error);

/// A server message with its version and type, members to be added.
[[nodiscard]] nlohmann::json Message(std::string_view type);
/// The one error message of a refusal.
[[nodiscard]] std::string ErrorMessage(std::string_view code, std::string_view text);

/// "10H", "AS": the text of a card on the wire.
[[nodiscard]] std::string CardWire(rules::CardId card);
/// The card of a wire text; nothing for anything else.
[[nodiscard]] std::optional<rules::CardId> ParseCardWire(std::string_view text) noexcept;
/// The cards of a set as a JSON array of wire texts, lowest first.
[[nodiscard]] nlohmann::json CardsWire(rules::CardSet cards);
/// The cards of a JSON array of wire texts; nothing when any entry is not a card or is repeated.
[[nodiscard]] std::optional<rules::CardSet> ParseCardsWire(const nlohmann::json& cards) noexcept;

/// Whether a text has the form of a private-table code (it may still name no table).
[[nodiscard]] bool IsCodeForm(std::string_view text) noexcept;

}  // namespace online
