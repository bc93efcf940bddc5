#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The player's table choices beyond the design's defaults, kept in the preference store:
/// the table speed, the first-match tips and the looks of the cards.
/// Every default is the design's own behaviour.
class TableSettings final {
public:
    enum class Speed : int { Normal = 0, Fast = 1 };

    /// The chosen table speed (Normal unless chosen otherwise, or overridden for this run).
    [[nodiscard]] static Speed TableSpeed();
    static void SetTableSpeed(Speed speed);
    /// Overrides the stored speed for this process only (the command line); nullopt clears it.
    static void OverrideTableSpeed(std::optional<Speed> speed) noexcept;
    /// The game-time scale of the table at the chosen speed: 1 at Normal, 2 at Fast.
    [[nodiscard]] static float SpeedFactor();

    /// Whether the first-match tips are shown (on by default).
    [[nodiscard]] static bool TipsOn();
    static void SetTipsOn(bool on);
    /// Whether the table shows the hint button on the user's turn (on by default).
    [[nodiscard]] static bool HintOn();
    static void SetHintOn(bool on);
    /// The four-colour deck: spades black, hearts red, diamonds blue, clubs green (off by default).
    [[nodiscard]] static bool FourColourDeck();
    static void SetFourColourDeck(bool on);
    /// Playable cards of the hand also lifted and outlined, not only brighter (off by default).
    [[nodiscard]] static bool LiftPlayable();
    static void SetLiftPlayable(bool on);
    /// A tap lifts a playable card and says what it will do; a second tap on it plays it (off by
    /// default: one tap plays at once).
    [[nodiscard]] static bool TapToLift();
    static void SetTapToLift(bool on);
    /// When exactly one card of the hand may be played, it is played for the user (off by default).
    [[nodiscard]] static bool PlayOnlyCard();
    static void SetPlayOnlyCard(bool on);
    /// Larger cards in the user's hand (off by default).
    [[nodiscard]] static bool LargeCards();
    static void SetLargeCards(bool on);

    /// The sprite of a card face by its key ("AS", "10H"): the chosen deck's picture.
    [[nodiscard]] static std::string CardSprite(std::string_view card);

    static constexpr const char* kSpeedKey = "TableSpeed";
    static constexpr const char* kTipsKey = "Tips";
    static constexpr const char* kHintKey = "HintButton";
    static constexpr const char* kFourColourKey = "FourColourDeck";
    static constexpr const char* kLiftKey = "LiftPlayable";
    static constexpr const char* kLargeCardsKey = "LargeCards";
    static constexpr const char* kTapToLiftKey = "TapToLift";
    static constexpr const char* kPlayOnlyCardKey = "PlayOnlyCard";
};
