/*
 * Translates between JSON text and checked values on both sides of the connection.
 * `ParseClientMessage` tests size, JSON form, version and type in that order, then lets
 * `ReadMembers` fill in what the type needs; the first failure sets the `ProtocolError` and no
 * message is returned. `Message` starts an outgoing message with its version and type. The card
 * functions give cards one text form in both directions, used for a client's play as well as for
 * the hands and plays the table reads.
 */
#include "online/protocol.hpp"

#include <array>
#include <utility>

namespace online {

namespace {

using Type = ClientMessage::Type;

// The one place where type names are matched: a new type needs a row here, with the array's size
// raised, and a case in `ReadMembers`.
constexpr std::array<std::pair<std::string_view, Type>, 7> kTypes{{
    {"hello", Type::Hello},
    {"quick", Type::Quick},
    {"create", Type::Create},
    {"join", Type::Join},
    {"start", Type::Start},
    {"play", Type::Play},
    {"leave", Type::Leave},
}};

// Returns false so that a failed check in `ReadMembers` can report and leave in one statement.
bool Refuse(ProtocolError& error, std::string code, std::string text) {
    error = ProtocolError{std::move(code), std::move(text)};
    return false;
}

/// A string member, or "" when absent; false when present with another type or too long.
bool StringMember(const nlohmann::json& object, const char* key, std::size_t limit, std::string& out) {
    const auto it = object.find(key);
    // An explicit null counts as absent.
    if (it == object.end() || it->is_null()) {
        out.clear();
        return true;
    }
    // The type is tested first, as `get_ref` throws on a value that is not a string. The limit
    // counts bytes, not characters.
    if (!it->is_string() || it->get_ref<const std::string&>().size() > limit) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Unlike `StringMember`, refuses an absent member. Both bounds are allowed values, and `out` is
// left alone on failure.
bool IntMember(const nlohmann::json& object, const char* key, int lo, int hi, int& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) {
        return false;
    }
    // Compared as 64 bits before narrowing: 4294967299 cut to a 32-bit int would pass as 3.
    const auto value = it->get<std::int64_t>();
    if (value < lo || value > hi) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

/// The name cut to `kMaxNameBytes` without splitting a UTF-8 sequence, control characters dropped.
std::string CleanName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        // The cast matters where `char` is signed: the bytes of a UTF-8 sequence would be negative
        // there and be dropped as control characters.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            out += c;
        }
    }
    if (out.size() > kMaxNameBytes) {
        std::size_t cut = kMaxNameBytes;
        // `out[cut]` is the first byte to be dropped. While it is a continuation byte (10xxxxxx),
        // the cut would split a character, so it moves back to the lead byte. A two-byte character
        // starting at `kMaxNameBytes` - 1 goes entirely, leaving a name one byte shorter than the
        // limit.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        out.resize(cut);
    }
    return out;
}

bool ReadMembers(const nlohmann::json& object, ClientMessage& message, ProtocolError& error) {
    switch (message.type) {
    case Type::Hello: {
        std::string name;
        if (!StringMember(object, "token", 64, message.token) || !StringMember(object, "name", 256, name)) {
            return Refuse(error, "bad-message", "hello takes a token and a name as short texts");
        }
        message.name = CleanName(name);
        return true;
    }
    case Type::Quick:
    case Type::Create:
        if (!IntMember(object, "seats", rules::kMinSeats, rules::kMaxSeats, message.seats)) {
            return Refuse(error, "bad-message", "seats must be 3, 4 or 5");
        }
        // The stake may be left out, and `message.stake` then keeps its initial value; when
        // present it must be valid.
        if (object.contains("stake") && !IntMember(object, "stake", 0, 1'000'000'000, message.stake)) {
            return Refuse(error, "bad-message", "the stake must be a whole number of coins from 0");
        }
        if (!StringMember(object, "level", 16, message.level)) {
            return Refuse(error, "bad-message", "level must be easy, medium or hard");
        }
        return true;
    case Type::Join:
        // An absent code is read as an empty one, so emptiness is tested as well.
        if (!StringMember(object, "code", 16, message.code) || message.code.empty()) {
            return Refuse(error, "bad-message", "join takes the table's code");
        }
        return true;
    case Type::Play: {
        const auto it = object.find("card");
        const auto card = it != object.end() && it->is_string() ? ParseCardWire(it->get_ref<const std::string&>())
                                                                : std::nullopt;
        if (!card) {
            return Refuse(error, "bad-card", "play takes a card such as \"10H\" or \"AS\"");
        }
        message.card = *card;
        return true;
    }
    case Type::Start:
    case Type::Leave:
        return true;
    }
    return true;
}

}  // namespace

std::optional<ClientMessage> ParseClientMessage(std::string_view text, ProtocolError& error) {
    if (text.size() > kMaxMessageBytes) {
        Refuse(error, "too-long", "a message may hold at most 4096 bytes");
        return std::nullopt;
    }
    // With the last argument false the parser does not throw on bad text but returns a discarded
    // value, tested next.
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        Refuse(error, "bad-json", "a message is one JSON object");
        return std::nullopt;
    }
    const auto version = object.find("v");
    if (version == object.end() || !version->is_number_integer() || version->get<std::int64_t>() != kProtocolVersion) {
        Refuse(error, "bad-version", "this server speaks version 1 (\"v\": 1)");
        return std::nullopt;
    }
    const auto type = object.find("type");
    if (type == object.end() || !type->is_string()) {
        Refuse(error, "unknown-type", "a message names its type");
        return std::nullopt;
    }
    ClientMessage message;
    bool known = false;
    for (const auto& [name, value] : kTypes) {
        if (type->get_ref<const std::string&>() == name) {
            message.type = value;
            known = true;
        }
    }
    if (!known) {
        Refuse(error, "unknown-type", "no message has this type");
        return std::nullopt;
    }
    if (!ReadMembers(object, message, error)) {
        return std::nullopt;
    }
    return message;
}

nlohmann::json Message(std::string_view type) {
    nlohmann::json message = nlohmann::json::object();
    message["v"] = kProtocolVersion;
    message["type"] = type;
    return message;
}

std::string ErrorMessage(std::string_view code, std::string_view text) {
    nlohmann::json message = Message("error");
    message["code"] = code;
    message["text"] = text;
    return message.dump();
}

std::string CardWire(rules::CardId card) { return rules::CardText(rules::CardOf(card)); }

std::optional<rules::CardId> ParseCardWire(std::string_view text) noexcept {
    const auto card = rules::ParseCard(text);
    // A text that reads as a card but not as a standard one is refused before `IdOf` is asked for
    // its id.
    if (!card || !rules::IsStandard(*card)) {
        return std::nullopt;
    }
    return rules::IdOf(*card);
}

nlohmann::json CardsWire(rules::CardSet cards) {
    nlohmann::json out = nlohmann::json::array();
    for (const rules::CardId card : cards) {
        out.push_back(CardWire(card));
    }
    return out;
}

// All or nothing: one unreadable or repeated card, as in ["10H", "10H"], rejects the whole list.
// An empty array is valid and gives an empty set, which callers can tell from a failure.
std::optional<rules::CardSet> ParseCardsWire(const nlohmann::json& cards) noexcept {
    if (!cards.is_array()) {
        return std::nullopt;
    }
    rules::CardSet out;
    for (const auto& entry : cards) {
        const auto card = entry.is_string() ? ParseCardWire(entry.get_ref<const std::string&>()) : std::nullopt;
        if (!card || out.Contains(*card)) {
            return std::nullopt;
        }
        out.Add(*card);
    }
    return out;
}

// Tests length and letters only, not whether a table has this code. The match is exact, so a
// letter in the other case passes only if the alphabet holds it too.
bool IsCodeForm(std::string_view text) noexcept {
    if (text.size() != kCodeLength) {
        return false;
    }
    for (const char c : text) {
        if (kCodeAlphabet.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace online
