/*
 * Turns the tag of whatever collider overlaps the needle into a number of coins and passes it to
 * the wheel. The wheel's TriggerDetectNow flag decides when that happens: StopSpin raises it, and
 * the reading here lowers it.
 */
#include "minigames/neddle_script.hpp"

#include "minigames/spinner_script.hpp"
#include "platform/services/log.hpp"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, int>, 10> kPrizeTable{{
    {"50", 50},
    {"100", 100},
    {"150", 150},
    {"300", 300},
    {"500", 500},
    {"600", 600},
    {"700", 700},
    {"800", 800},
    {"900", 900},
    {"1000", 1000},
}};

}  // namespace

std::optional<int> NeddleScript::PrizeOfTag(std::string_view tag) {
    for (const auto& [text, coins] : kPrizeTable) {
        if (tag == text) {
            return coins;
        }
    }
    return std::nullopt;
}

void NeddleScript::Update() { gameObject().anchoredPosition = kSpot; }

void NeddleScript::OnTriggerStay2D(platform::Collider2D& other) {
    platform::Log::Info(" Detecting");
    SpinnerScript* wheel = spinner.get();
    if (wheel == nullptr || !wheel->TriggerDetectNow) {
        return;
    }
    platform::Log::Info("Can Detect");
    if (const std::optional<int> coins = PrizeOfTag(other.gameObject().tag)) {
        Prize = *coins;
    }
    platform::Log::Info(" Detected prize :" + std::to_string(Prize));
    // Lowered so that the overlap calls of later physics steps return early: one stop of the wheel
    // shows one prize.
    wheel->TriggerDetectNow = false;
    wheel->ShowPrize(Prize);
}
