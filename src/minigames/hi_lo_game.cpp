/*
 * Runs a round of Hi-Lo from stake to payout. StartMiniGame checks and debits the stake, then
 * deals a face-up card and draws a hidden one of another strength. Each guess goes through
 * GuessHighLow to CompareCardOneTwo, which ends the round on a miss or promotes the hidden card
 * and draws the next, until the last right guess credits the winnings. Cards wander from Cards to
 * WasteCards as they are used, and ResetMiniGame must join the two piles again before another
 * round. The flags gamestart, TakeTheTurn, gamelost and gamewin decide which taps count.
 */
#include "minigames/hi_lo_game.hpp"

#include "match/coins.hpp"
#include "platform/widgets/number_text.hpp"
#include "menu/orvex_main_menu.hpp"
#include "platform/services/log.hpp"
#include "platform/services/random.hpp"
#include "platform/widgets/toast.hpp"
#include "platform/core/tween.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "state/game_manager.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

using platform::GameObject;
using platform::Ref;
using platform::Task;

namespace {

constexpr int kGuessesToWin = 5;
// The factor covers the whole payout, stake included: 100 coins staked are debited at the start
// and 500 credited on a win, a net gain of 400.
constexpr int kPayoutFactor = 5;

void SetLabel(const Ref<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) {
        t->text = text;
    }
}

// The card loops dereference each reference without checking it, so destroyed cards have to be
// removed first.
void DropDestroyed(std::vector<Ref<SingleCardInfo>>& cards) {
    std::erase_if(cards, [](const Ref<SingleCardInfo>& c) { return !c; });
}

}  // namespace

void HiLoGame::Start() {
    // The menu is looked up before the reset because the reset already refreshes the menu's
    // profile labels through it.
    mainmenu = world().FindObjectOfType<Orvex_MainMenu>(true);
    ResetMiniGame();
}

void HiLoGame::ResetMiniGame() {
    // A transfer still pending from the last game would move a card of the fresh deck (or
    // the next game's first card a second time) into the used pile: it ends with the game.
    StopAllCoroutines();
    RefreshMenu();
    platform::SetActiveIfPresent(SettingUpGameShow, true);
    platform::SetActiveIfPresent(GamePlayShow, false);
    RemainingTurns = kGuessesToWin;
    gamestart = false;
    ShowTurns();
    gamewin = false;
    gamelost = false;
    platform::SetActiveIfPresent(GameLostShow, false);
    platform::SetActiveIfPresent(GameWonShow, false);
    // Rejoins the used cards with the rest. A card that lost the round was not moved to the used
    // pile and is still in Cards, face up, so the loop below hides the whole deck, not just the
    // returned cards.
    Cards.insert(Cards.end(), WasteCards.begin(), WasteCards.end());
    WasteCards.clear();
    DropDestroyed(Cards);
    for (const Ref<SingleCardInfo>& card : Cards) {
        GameObject& object = card->gameObject();
        object.SetActive(false);
        // A slide begun by MoveToCard1 may still be running and would keep shifting the card after
        // it is put back here.
        world().tweens().KillAll(object);
        object.SetParent(card2.get(), false);
        object.anchoredPosition = {0, 0};
    }
}

std::optional<int> HiLoGame::ParseStake(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Stopping here keeps the 64-bit value from overflowing on long input. The bound is one
        // above the largest int because the sign is not applied yet: "-2147483648" has to get
        // through, while "2147483648" also passes here and is turned down by the range check after
        // the loop.
        if (value > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

namespace {

/// `text` without blanks at either end is digits alone (after one '+'): a whole number, whatever
/// its length.
bool DigitsOnly(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A balance below zero is shown as 0.
std::string HeldText() {
    return "You hold " + platform::Grouped(std::max(SaveData::Instance()->UserCoins, 0)) + " coins";
}

}  // namespace

void HiLoGame::ShowBalance() { SetLabel(BalanceHint, HeldText() + ": stake 0 up to that"); }

void HiLoGame::onBetAmountchange() {
    ShowBalance();
    if (platform::InputField* input = betAmountInput.get()) {
        // Text that does not parse, such as a half-typed "-", leaves the previous BetAmount in
        // place. That is harmless for the start of a round, since StakeRefusal reads the field
        // again.
        if (const std::optional<int> stake = ParseStake(input->text())) {
            BetAmount = *stake;
        }
    }
}

void HiLoGame::StartMiniGame() {
    // Stays set until ResetMiniGame, so a second tap on start cannot take the stake twice.
    if (gamestart) {
        return;
    }
    // What is taken is what the field shows: a text that is not a whole number of coins the
    // player holds is refused with a word of why, and nothing is taken.
    if (const std::optional<std::string> refusal = StakeRefusal()) {
        platform::Toast::Show(*refusal);
        if (Orvex_MainMenu* menu = mainmenu.get()) {
            menu->ErrorOccurSound();
        } else if (GameManager::Instance()->IsSFXControllerAvailable()) {
            Orvex_SoundController::Instance()->PlaySingleSFX(SoundType::errorSound);
        }
        return;
    }
    gamestart = true;
    TakeTheTurn = true;
    // Fixed for the round here, so typing in the stake field later changes BetAmount but not what
    // a win pays.
    WinningAmount = Coins::Mul(BetAmount, kPayoutFactor);
    platform::SetActiveIfPresent(SettingUpGameShow, false);
    platform::SetActiveIfPresent(GamePlayShow, true);
    SetLabel(BetAmountInGame, std::to_string(BetAmount));
    SetLabel(WinningAmountInGame, std::to_string(WinningAmount));
    SaveCoins(Coins::Sub(SaveData::Instance()->UserCoins, BetAmount));
    ChooseTheCardFirstTime();
}

// Besides judging the stake, this stores the typed number in BetAmount, even when it is then
// refused for its size. Without an input field, the BetAmount already set is judged.
std::optional<std::string> HiLoGame::StakeRefusal() {
    if (const platform::InputField* input = betAmountInput.get()) {
        const std::optional<int> typed = ParseStake(input->text());
        // Tells a number that is too long from text that is no number: "99999999999" fails
        // ParseStake but is all digits, so the player is told to lower it, while "12a" gets the
        // request for a whole number.
        if (!typed && DigitsOnly(input->text())) {
            // A whole number too long to be a stake is more than anyone holds.
            return HeldText() + ": lower your stake.";
        }
        if (!typed) {
            return std::string("Type your stake as a whole number of coins, from 0 up.");
        }
        BetAmount = *typed;
    }
    // Only coins the player holds can be staked: a negative stake would pay out for a loss
    // and a stake above the balance would drive it below zero.
    if (BetAmount < 0) {
        return std::string("The stake cannot be below 0 coins.");
    }
    const int coins = SaveData::Instance()->UserCoins;
    if (BetAmount > coins) {
        return HeldText() + ": lower your stake.";
    }
    return std::nullopt;
}

void HiLoGame::OnScreenOpened() {
    // A finished round is over; one still running goes on, its stake already taken.
    if (gamewin || gamelost) {
        ResetMiniGame();
    }
    ShowBalance();
}

void HiLoGame::ChooseTheCardFirstTime() {
    DropDestroyed(Cards);
    if (Cards.empty()) {
        platform::Log::Warning("Hi-Lo has no cards to deal");
        return;
    }
    const int index = platform::Random::Range(0, static_cast<int>(Cards.size()));
    cardone = Cards[static_cast<std::size_t>(index)];
    // Moving the card takes it out of Cards, so the hidden card is drawn from what is left.
    MoveToCard1(*cardone, 0.5f);
    ChooseTheCardNum2();
}

void HiLoGame::ChooseTheCardNum2() {
    DropDestroyed(Cards);
    if (!cardone) {
        return;
    }
    // Drawing uniformly among the cards of another strength is the same as redrawing until
    // the strength differs, and cannot loop forever on a deck without one.
    std::vector<Ref<SingleCardInfo>> candidates;
    for (const Ref<SingleCardInfo>& card : Cards) {
        if (card->power != cardone->power) {
            candidates.push_back(card);
        }
    }
    if (candidates.empty()) {
        platform::Log::Warning("Hi-Lo has no card of another strength left");
        cardTwo = nullptr;
        return;
    }
    cardTwo = candidates[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(candidates.size())))];
}

void HiLoGame::GuessHighLow(int i) {
    if (gamelost || gamewin || !TakeTheTurn || !cardone || !cardTwo) {
        return;
    }
    // Closes guessing until TransferTocard1 has moved the card, so a quick second tap is not
    // judged against the next card.
    TakeTheTurn = false;
    HighLowGuess = i;
    CompareCardOneTwo();
}

void HiLoGame::CompareCardOneTwo() {
    cardTwo->gameObject().SetActive(true);
    // Guess 1 loses to a weaker card and guess 0 to a stronger one: with 7 face up and 10 hidden,
    // 1 is right and 0 is wrong. Equal strengths do not come up, as ChooseTheCardNum2 leaves them
    // out.
    const bool wrong = (HighLowGuess == 1 && cardTwo->power < cardone->power) ||
                       (HighLowGuess == 0 && cardTwo->power > cardone->power);
    if (wrong) {
        platform::SetActiveIfPresent(GameLostShow, true);
        gamelost = true;
        return;
    }
    // Has to precede both the transfer, which moves whatever cardone holds after its wait, and the
    // next draw. The promoted card is still in Cards during that wait, but the draw skips it
    // because it shares cardone's strength.
    cardone = cardTwo;
    StartCoroutine(TransferTocard1());
    --RemainingTurns;
    ShowTurns();
    if (RemainingTurns >= 1) {
        ChooseTheCardNum2();
    } else {
        minigameWon();
    }
}

Task HiLoGame::TransferTocard1() {
    co_await platform::WaitForSeconds(1.0f);
    if (SingleCardInfo* card = cardone.get()) {
        MoveToCard1(*card, 0.3f);
    }
    // This also runs after the winning guess, where gamewin keeps further guesses out.
    TakeTheTurn = true;
}

void HiLoGame::minigameWon() {
    platform::Log::Info("You won the game");
    gamewin = true;
    platform::SetActiveIfPresent(GameWonShow, true);
    SetLabel(GameWonText, "Yeah!! You Won " + std::to_string(WinningAmount) + " Coins.");
    SaveCoins(Coins::Add(SaveData::Instance()->UserCoins, WinningAmount));
}

void HiLoGame::MoveToCard1(SingleCardInfo& card, float seconds) {
    GameObject& object = card.gameObject();
    object.SetActive(true);
    object.SetParent(card1.get(), true);
    const Ref<SingleCardInfo> ref(&card);
    // A card listed twice here would be in the deck twice after the next reset and be drawn more
    // often.
    if (std::find(WasteCards.begin(), WasteCards.end(), ref) == WasteCards.end()) {
        WasteCards.push_back(ref);
    }
    std::erase(Cards, ref);
    world().tweens().AnchorPos(object, {0, 0}, seconds, true);
}

void HiLoGame::RefreshMenu() {
    if (Orvex_MainMenu* menu = mainmenu.get()) {
        menu->SetupProfileData();
    }
}

void HiLoGame::ShowTurns() { SetLabel(RemainingTurnsInGame, std::to_string(RemainingTurns) + "x"); }

// The new balance is set and saved before loading, so that the load reads it back, and the menu is
// refreshed last to show the result.
void HiLoGame::SaveCoins(int coins) {
    SaveData::Instance()->UserCoins = coins;
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    RefreshMenu();
}
