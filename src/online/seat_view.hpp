#pragma once

#include "bots/observation.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace online {

/// The table as one seat of an online table knows it, rebuilt from the server's messages alone:
/// the observation the computer players and the hint decide from, and a transcript of what the
/// seat saw with its own seat as seat 0.
class SeatView final {
public:
    /// Takes one server message; false when it contradicts what the seat knew (a card it did
    /// not hold, a seat out of range), which leaves the view as it was.
    bool Apply(const nlohmann::json& message);

    [[nodiscard]] const bots::Observation& Observation() const noexcept { return m_o; }
    [[nodiscard]] int Seat() const noexcept { return m_o.seat; }
    [[nodiscard]] bool Dealt() const noexcept { return m_dealt; }
    [[nodiscard]] bool Over() const noexcept { return m_over; }
    /// The cards the server said this seat may lay now (empty when it is not its turn).
    [[nodiscard]] rules::CardSet MyTurn() const noexcept { return m_legal; }
    [[nodiscard]] const nlohmann::json& Result() const noexcept { return m_result; }
    /// Seat as the user sees it: his own seat is 0, the others follow in turn order.
    [[nodiscard]] int Turned(int seat) const noexcept;
    /// The transcript lines of what happened since the last call (one JSON object each).
    [[nodiscard]] std::vector<std::string> TakeTranscript();

private:
    bool ApplyChecked(const nlohmann::json& message);
    void Record(const nlohmann::json& line);

    bots::Observation m_o;
    rules::CardSet m_legal;
    bool m_dealt = false;
    bool m_over = false;
    nlohmann::json m_result;
    std::vector<std::string> m_transcript;
};

}  // namespace online
