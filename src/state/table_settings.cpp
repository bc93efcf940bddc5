/*
 * Reads and writes the table's options through the preference store at each call, so a change
 * shows at the next read. The one state held here is the speed override, which lasts as long as
 * the process and is never stored. On/off options are kept as 1 or 0.
 */
#include "state/table_settings.hpp"

#include "platform/services/prefs.hpp"

namespace {

std::optional<TableSettings::Speed> g_speedOverride;

// Any nonzero number counts as on; `defaultValue` answers while the key has no value.
bool Flag(const char* key, bool defaultValue) { return platform::Prefs::GetInt(key, defaultValue ? 1 : 0) != 0; }

}  // namespace

TableSettings::Speed TableSettings::TableSpeed() {
    // While an override is set, SetTableSpeed still changes the store, but its value shows here
    // after the override is cleared with `std::nullopt`.
    if (g_speedOverride) {
        return *g_speedOverride;
    }
    // Comparing instead of casting keeps an unknown stored number from becoming an invalid Speed.
    return platform::Prefs::GetInt(kSpeedKey, 0) == static_cast<int>(Speed::Fast) ? Speed::Fast : Speed::Normal;
}

void TableSettings::SetTableSpeed(Speed speed) { platform::Prefs::SetInt(kSpeedKey, static_cast<int>(speed)); }

void TableSettings::OverrideTableSpeed(std::optional<Speed> speed) noexcept { g_speedOverride = speed; }

float TableSettings::SpeedFactor() { return TableSpeed() == Speed::Fast ? 2.0f : 1.0f; }

bool TableSettings::TipsOn() { return Flag(kTipsKey, true); }
void TableSettings::SetTipsOn(bool on) { platform::Prefs::SetInt(kTipsKey, on ? 1 : 0); }
bool TableSettings::HintOn() { return Flag(kHintKey, true); }
void TableSettings::SetHintOn(bool on) { platform::Prefs::SetInt(kHintKey, on ? 1 : 0); }
bool TableSettings::FourColourDeck() { return Flag(kFourColourKey, false); }
void TableSettings::SetFourColourDeck(bool on) { platform::Prefs::SetInt(kFourColourKey, on ? 1 : 0); }
bool TableSettings::LiftPlayable() { return Flag(kLiftKey, false); }
void TableSettings::SetLiftPlayable(bool on) { platform::Prefs::SetInt(kLiftKey, on ? 1 : 0); }
bool TableSettings::TapToLift() { return Flag(kTapToLiftKey, false); }
void TableSettings::SetTapToLift(bool on) { platform::Prefs::SetInt(kTapToLiftKey, on ? 1 : 0); }
bool TableSettings::PlayOnlyCard() { return Flag(kPlayOnlyCardKey, false); }
void TableSettings::SetPlayOnlyCard(bool on) { platform::Prefs::SetInt(kPlayOnlyCardKey, on ? 1 : 0); }
bool TableSettings::LargeCards() { return Flag(kLargeCardsKey, false); }
void TableSettings::SetLargeCards(bool on) { platform::Prefs::SetInt(kLargeCardsKey, on ? 1 : 0); }

std::string TableSettings::CardSprite(std::string_view card) {
    // Card "x" gives "cards/four/x" with the four-colour deck, otherwise "cards/x"; a name fetched
    // before the switch keeps its old folder.
    return std::string(FourColourDeck() ? "cards/four/" : "cards/") + std::string(card);
}
