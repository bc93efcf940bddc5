#pragma once

#include "platform/core/object.hpp"
#include "platform/core/task.hpp"
#include "platform/widgets/ui.hpp"
#include "table/single_card_info.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Orvex_MainMenu;

/// The Hi-Lo coin game of the main menu: the stake is taken at the start, one card is dealt
/// face up, and five right guesses in a row of whether the next card is higher or lower pay
/// five times the stake; one wrong guess loses it. Cards compare by `power` only.
class HiLoGame final : public platform::Component {
public:
    /// Finds the menu and puts the game back to the stake view.
    void Start() override;

    /// Back to the stake view with the whole deck hidden at `card2`; stops a pending transfer.
    void ResetMiniGame();
    /// Takes the stake from the input's text when it is a whole number that fits.
    void onBetAmountchange();
    /// Writes the coins the player holds under the stake field.
    void ShowBalance();
    /// Takes the stake shown in the input and deals the first card, once per game. A text that
    /// is not a whole number, a stake below 0 or one above the balance is refused with a short
    /// note and the error cue, and the stake view stays.
    void StartMiniGame();
    /// The screen was opened: a round that has ended (won or lost) makes way for a fresh one.
    void OnScreenOpened();
    /// `i` = 1 guesses higher, 0 lower; ignored while no guess is open.
    void GuessHighLow(int i);

    void ChooseTheCardFirstTime();
    void ChooseTheCardNum2();
    void CompareCardOneTwo();
    platform::Task TransferTocard1();
    void minigameWon();

    /// A decimal 32-bit integer with optional surrounding blanks and sign; empty when the text
    /// is not one or does not fit.
    [[nodiscard]] static std::optional<int> ParseStake(std::string_view text);

    // Scene data.
    int BetAmount = 0;
    int WinningAmount = 0;
    platform::Ref<platform::GameObject> SettingUpGameShow;
    platform::Ref<platform::GameObject> GamePlayShow;
    platform::Ref<platform::InputField> betAmountInput;
    /// Under the stake field: the coins the player holds, shown while the stake is typed.
    platform::Ref<platform::Text> BalanceHint;
    bool gamestart = false;
    platform::Ref<platform::Text> BetAmountInGame;
    platform::Ref<platform::Text> WinningAmountInGame;
    platform::Ref<platform::Text> RemainingTurnsInGame;
    int RemainingTurns = 0;
    int HighLowGuess = -1;
    std::vector<platform::Ref<SingleCardInfo>> Cards;
    std::vector<platform::Ref<SingleCardInfo>> WasteCards;
    platform::Ref<platform::GameObject> card1;
    platform::Ref<platform::GameObject> card2;
    bool gamewin = false;
    bool gamelost = false;
    bool TakeTheTurn = false;
    platform::Ref<platform::GameObject> GameWonShow;
    platform::Ref<platform::GameObject> GameLostShow;
    platform::Ref<platform::Text> GameWonText;
    platform::Ref<Orvex_MainMenu> mainmenu;
    platform::Ref<SingleCardInfo> cardone;
    platform::Ref<SingleCardInfo> cardTwo;

private:
    /// Why the stake in the input cannot be played, or nothing when it can (then it is `BetAmount`).
    [[nodiscard]] std::optional<std::string> StakeRefusal();
    /// Moves a card to the face-up spot and records it as used.
    void MoveToCard1(SingleCardInfo& card, float seconds);
    void RefreshMenu();
    void ShowTurns();
    void SaveCoins(int coins);
};
