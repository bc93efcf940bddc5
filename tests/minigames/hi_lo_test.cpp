/*
 * Plays the higher-or-lower card game through the menu as a player would: open the screen, type a
 * stake, press start, press a guess button, then compare the game's fields, the shown texts, the
 * live balance and the stored profile. The stake leaves the balance at the start, and five right
 * guesses in a row pay it back fivefold. The fixture reads the two cards on the table to know
 * which button is right, so no test depends on which cards a seed deals. OpenHiLo has to run
 * first, because the other helpers work on the game object it finds. Parsing of the stake text is
 * tested apart, without a scene.
 */
#include "menu/menu_fixture.hpp"

#include "minigames/hi_lo_game.hpp"
#include "support/case_names.hpp"
#include "platform/services/random.hpp"
#include "platform/widgets/toast.hpp"

#include <climits>
#include <set>

namespace menu_test {
namespace {

// Game state is read straight from the public fields of the game object, while most input goes
// through named buttons, so both the wiring of the screen and the rules behind it are exercised.
class HiLo : public MenuScene {
protected:
    // A failed ASSERT in a helper returns from the helper only, not from the test that called it.
    // The run of 0.3 seconds gives the screen time to open before a test types or clicks.
    void OpenHiLo() {
        Open();
        game = world->FindObjectOfType<HiLoGame>(true);
        ASSERT_NE(game, nullptr);
        Click("HiLoButton");
        harness->RunFor(0.3);
    }

    void Stake(const std::string& text) {
        // Emptying the field first makes the typed text its whole content, whatever an earlier
        // round or refused stake left there.
        Get<platform::InputField>("StakeInput")->SetText({});
        TypeInto("StakeInput", text);
    }

    /// The guess that is right for the cards on the table.
    [[nodiscard]] const char* RightButton() const {
        // Equal powers would fall to the lower button here and to the higher one in WrongButton,
        // so neither answer means anything on a tie. GuessRight checks for that before it clicks.
        return game->cardTwo->power > game->cardone->power ? "HigherButton" : "LowerButton";
    }
    // Reads the cards at the moment of the call, so it has to be asked anew after each card that
    // moves over.
    [[nodiscard]] const char* WrongButton() const {
        return game->cardTwo->power > game->cardone->power ? "LowerButton" : "HigherButton";
    }

    /// Guesses right once and waits for the card to move over.
    void GuessRight() {
        ASSERT_NE(game->cardone->power, game->cardTwo->power);
        Click(RightButton());
        // A guess is ignored while the card is still moving, so a clearly shorter wait would make
        // the next guess in a loop vanish without an error.
        harness->RunFor(1.05);
    }

    // Holds between rounds. The size alone would not notice a card that is in the deck twice while
    // another is lost: 51 different cards plus one repeat still count 52, but the set of pointers
    // then holds only 51.
    void ExpectWholeDeckReady() const {
        EXPECT_TRUE(game->WasteCards.empty());
        ASSERT_EQ(game->Cards.size(), 52U);
        std::set<const SingleCardInfo*> unique;
        for (const auto& card : game->Cards) {
            unique.insert(card.get());
            EXPECT_FALSE(card->gameObject().ActiveSelf());
            EXPECT_EQ(card->gameObject().Parent(), game->card2.get());
        }
        EXPECT_EQ(unique.size(), 52U);
    }

    // Null until OpenHiLo has run.
    HiLoGame* game = nullptr;
};

// With 2000 coins to begin with, a stake of 100 leaves 1900 at once. The prize of 5 * 100 = 500 is
// added only after the fifth right guess, which gives 2400 in the live data, the stored profile
// and the main screen's text.
TEST_F(HiLo, FiveRightGuessesPayFiveTimesTheStake) {
    platform::Random::Seed(7);
    OpenHiLo();
    Stake("100");
    Click("StartHiLoButton");
    EXPECT_EQ(SaveData::Instance()->UserCoins, 1900);
    EXPECT_EQ(StoredProfile().UserCoins, 1900);
    EXPECT_TRUE(Active("GamePlayShow"));
    EXPECT_EQ(game->BetAmountInGame->text, "100");
    EXPECT_EQ(game->WinningAmountInGame->text, "500");
    EXPECT_EQ(game->RemainingTurnsInGame->text, "5x");
    platform::LogCapture log;
    for (int i = 0; i < 5; ++i) {
        GuessRight();
    }
    EXPECT_EQ(game->RemainingTurnsInGame->text, "0x");
    EXPECT_TRUE(game->gamewin);
    EXPECT_TRUE(Active("GameWonShow"));
    EXPECT_EQ(game->GameWonText->text, "Yeah!! You Won 500 Coins.");
    EXPECT_EQ(log.Count("You won the game"), 1);
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2400);
    EXPECT_EQ(StoredProfile().UserCoins, 2400);
    EXPECT_EQ(menu->MainScreenUserCoins->text, "2400");

    // Pressing both buttons covers the right and the wrong guess, so a second payout or a late
    // loss would show up whichever card lies there.
    Click("HigherButton");
    Click("LowerButton");
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2400);
}

// The stake is gone from the start on, 2000 - 250 = 1750, and losing takes nothing more. A wrong
// guess also uses up no turn, hence the counter still at 5x.
TEST_F(HiLo, WrongGuessLosesTheStakeAndLocksTheGuesses) {
    platform::Random::Seed(3);
    OpenHiLo();
    Stake("250");
    Click("StartHiLoButton");
    Click(WrongButton());
    EXPECT_TRUE(game->gamelost);
    EXPECT_TRUE(Active("GameLostShow"));
    EXPECT_EQ(SaveData::Instance()->UserCoins, 1750);
    // Taken after the losing guess, so the comparison below shows that later presses do not deal
    // another card.
    const auto* shown = game->cardTwo.get();
    Click("HigherButton");
    Click("LowerButton");
    EXPECT_EQ(game->cardTwo.get(), shown);
    EXPECT_EQ(game->RemainingTurnsInGame->text, "5x");
    Click("GameLostShowAgain");
    EXPECT_TRUE(Active("SettingUpGameShow"));
    EXPECT_EQ(SaveData::Instance()->UserCoins, 1750);
}

// A right guess lowers the turns from 5 to 4 at once, but the next guess counts only when the card
// has moved over and TakeTheTurn is set again.
TEST_F(HiLo, GuessDuringTheTransferIsIgnored) {
    platform::Random::Seed(11);
    OpenHiLo();
    Stake("10");
    Click("StartHiLoButton");
    Click(RightButton());
    EXPECT_EQ(game->RemainingTurns, 4);
    harness->RunFor(0.5);
    // The wrong button is chosen on purpose: if this press were accepted, the round would be lost,
    // which is easy to see.
    Click(WrongButton());
    EXPECT_FALSE(game->gamelost);
    EXPECT_EQ(game->RemainingTurns, 4);
    // Together with the 0.5 seconds above this makes 1.1, just past the end of the transfer.
    harness->RunFor(0.6);
    EXPECT_TRUE(game->TakeTheTurn);
    Click(RightButton());
    EXPECT_EQ(game->RemainingTurns, 3);
}

TEST_F(HiLo, SecondStartPressDoesNotChargeAgain) {
    OpenHiLo();
    Stake("300");
    Click("StartHiLoButton");
    // Called directly, so the method itself has to refuse a second start and not just the button.
    // A second charge would leave 1400 coins, and a second deal would put another card on the
    // waste pile.
    game->StartMiniGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 1700);
    EXPECT_EQ(game->WasteCards.size(), 1U);
}

// The remainder of round by 6 runs through 0 to 5 right guesses, five times over, so resets are
// tried after losses at different depths and after wins. Six rounds cost 6 coins and win back 5,
// so the balance lasts easily.
TEST_F(HiLo, NextCardNeverTiesAndResetsRestoreTheWholeDeck) {
    platform::Random::Seed(2024);
    OpenHiLo();
    ExpectWholeDeckReady();
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        Stake("1");
        Click("StartHiLoButton");
        ASSERT_TRUE(game->gamestart);
        const int rightGuesses = round % 6;
        for (int i = 0; i < rightGuesses && !game->gamewin; ++i) {
            GuessRight();
        }
        if (!game->gamewin) {
            EXPECT_NE(game->cardone->power, game->cardTwo->power);
            Click(WrongButton());
        }
        // Cards only move between the two piles, so their sum stays 52 even in the middle of a
        // round.
        EXPECT_EQ(game->Cards.size() + game->WasteCards.size(), 52U);
        game->ResetMiniGame();
        ExpectWholeDeckReady();
    }
}

TEST_F(HiLo, ResetRightAfterTheWinningGuessKeepsTheDeckWhole) {
    platform::Random::Seed(99);
    OpenHiLo();
    Stake("5");
    Click("StartHiLoButton");
    for (int i = 0; i < 4; ++i) {
        GuessRight();
    }
    // Clicked without the wait in GuessRight, so the reset comes before a transfer would have had
    // time to end. The 1.5 seconds after it would let a leftover move disturb the fresh deck.
    Click(RightButton());
    ASSERT_TRUE(game->gamewin);
    Click("GameWonShowAgain");
    harness->RunFor(1.5);
    ExpectWholeDeckReady();
    Stake("5");
    Click("StartHiLoButton");
    harness->RunFor(1.5);
    // The start puts one card on the waste pile and leaves 51. A move left over from the round
    // before would shift these counts.
    EXPECT_EQ(game->WasteCards.size(), 1U);
    EXPECT_EQ(game->Cards.size(), 51U);
}

TEST_F(HiLo, ClosingTheScreenDuringATransferLetsTheGameGoOn) {
    platform::Random::Seed(5);
    OpenHiLo();
    Stake("20");
    Click("StartHiLoButton");
    Click(RightButton());
    Click("CloseHiLo");
    // Longer than a transfer, so TakeTheTurn has to come back while the screen is hidden. Without
    // that the reopened round would accept no guess and the turns would stay at 4.
    harness->RunFor(1.2);
    EXPECT_FALSE(Active("MiniGameScreen"));
    EXPECT_TRUE(game->TakeTheTurn);
    Click("HiLoButton");
    harness->RunFor(0.3);
    Click(RightButton());
    EXPECT_EQ(game->RemainingTurns, 3);
}

// One refused stake: the balance written to the profile beforehand and the text typed into the
// field.
struct BadStake {
    const char* name;
    int coins;
    const char* stake;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadStake. A failure then reads like "stake 2001 of 2000 coins" instead of raw bytes.
void PrintTo(const BadStake& c, std::ostream* os) { *os << "stake " << c.stake << " of " << c.coins << " coins"; }

class HiLoBadStake : public HiLo, public ::testing::WithParamInterface<BadStake> {};

TEST_P(HiLoBadStake, BelowZeroOrAboveTheBalanceIsRefused) {
    const BadStake c = GetParam();
    // Written before the menu opens, so that the game starts with the balance of this case.
    WriteProfile(c.coins);
    OpenHiLo();
    Stake(c.stake);
    // Both counters are read after typing and just before the press, so exactly one cue and one
    // vibration are put down to the refusal.
    const int cues = CuesPlayed();
    const int vibrations = platform::Device::VibrationCount();
    Click("StartHiLoButton");
    EXPECT_FALSE(game->gamestart);
    EXPECT_EQ(SaveData::Instance()->UserCoins, c.coins);
    EXPECT_EQ(StoredProfile().UserCoins, c.coins);
    EXPECT_TRUE(Active("SettingUpGameShow"));
    EXPECT_FALSE(Active("GamePlayShow"));
    EXPECT_EQ(LastCue(), "error_buzz");
    EXPECT_EQ(CuesPlayed(), cues + 1);
    EXPECT_EQ(platform::Device::VibrationCount(), vibrations + 1);
    EXPECT_EQ(game->WasteCards.size(), 0U);
}

// The values sit right at the limits: one below zero, one above the balance, and one coin with an
// empty purse. The lowest integer still parses as an int, so it has to be refused for being
// negative.
INSTANTIATE_TEST_SUITE_P(Stakes, HiLoBadStake,
                         ::testing::Values(BadStake{"MinusOne", 2000, "-1"},
                                           BadStake{"LowestInteger", 2000, "-2147483648"},
                                           BadStake{"OneAboveTheBalance", 2000, "2001"},
                                           BadStake{"OneWithNoCoins", 0, "1"}),
                         casenames::ByName{});

// Both ends of the allowed range are included: 2000 out of 2000, and then 0 with nothing left.
TEST_F(HiLo, StakeOfTheWholeBalanceOrZeroIsTaken) {
    OpenHiLo();
    Stake("2000");
    Click("StartHiLoButton");
    EXPECT_TRUE(game->gamestart);
    EXPECT_EQ(SaveData::Instance()->UserCoins, 0);
    // The reset does not give the stake back, which is why the balance is still 0 at the end.
    game->ResetMiniGame();

    platform::Random::Seed(1);
    Stake("0");
    Click("StartHiLoButton");
    EXPECT_TRUE(game->gamestart);
    for (int i = 0; i < 5; ++i) {
        GuessRight();
    }
    EXPECT_EQ(game->GameWonText->text, "Yeah!! You Won 0 Coins.");
    EXPECT_EQ(SaveData::Instance()->UserCoins, 0);
}

// Two sums would overflow. The prize, 5 * 500000000 = 2500000000, is above INT_MAX (2147483647)
// and is held there; adding it to the remaining 1647483647 coins has to stop at INT_MAX again.
TEST_F(HiLo, PayoutSaturatesInsteadOfOverflowing) {
    WriteProfile(INT_MAX);
    platform::Random::Seed(17);
    OpenHiLo();
    Stake("500000000");
    Click("StartHiLoButton");
    EXPECT_EQ(game->WinningAmount, INT_MAX);
    EXPECT_EQ(game->WinningAmountInGame->text, std::to_string(INT_MAX));
    EXPECT_EQ(SaveData::Instance()->UserCoins, INT_MAX - 500000000);
    for (int i = 0; i < 5; ++i) {
        GuessRight();
    }
    EXPECT_EQ(SaveData::Instance()->UserCoins, INT_MAX);
    EXPECT_EQ(StoredProfile().UserCoins, INT_MAX);
}

TEST_F(HiLo, UnparsableStakeKeepsThePreviousOne) {
    OpenHiLo();
    Stake("40");
    EXPECT_EQ(game->BetAmount, 40);
    // Set in one go, because typing would pass through "4", which is a valid stake and would
    // replace the 40.
    Get<platform::InputField>("StakeInput")->SetText("4x");
    EXPECT_EQ(game->BetAmount, 40);
    Get<platform::InputField>("StakeInput")->SetText("99999999999");
    EXPECT_EQ(game->BetAmount, 40);
    Get<platform::InputField>("StakeInput")->SetText(" 60 ");
    EXPECT_EQ(game->BetAmount, 60);
}

TEST_F(HiLo, AnOverLongStakeSaysTheCoinsYouHoldAndTheBalanceShowsWhileTyping) {
    WriteProfile(12500);
    OpenHiLo();
    EXPECT_EQ(Get<platform::Text>("HiLoBalance")->text, "You hold 12,500 coins: stake 0 up to that");
    Click("StakeInput");
    // Fourteen nines do not fit an int, yet the player is told about the coins held and not that
    // the number is malformed.
    harness->Type("99999999999999");
    EXPECT_TRUE(Active("HiLoBalance")) << "the balance stays in sight while the stake is typed";
    EXPECT_EQ(Get<platform::Text>("HiLoBalance")->text, "You hold 12,500 coins: stake 0 up to that");
    Click("StartHiLoButton");
    EXPECT_FALSE(game->gamestart);
    EXPECT_EQ(platform::Toast::Current()->Message(), "You hold 12,500 coins: lower your stake.");
    EXPECT_EQ(SaveData::Instance()->UserCoins, 12500);
}

TEST_F(HiLo, StakeFieldThatIsNotAWholeNumberTakesNothing) {
    OpenHiLo();
    Stake("99999");
    Click("StartHiLoButton");
    EXPECT_FALSE(game->gamestart);
    EXPECT_EQ(platform::Toast::Current()->Message(), "You hold 2,000 coins: lower your stake.");
    // Deleting the refused stake key by key passes through 9 on its way to an empty field.
    Click("StakeInput");
    for (int i = 0; i < 5; ++i) {
        // The flag is set again for each step, five times for the five digits of 99999.
        world->input().backspace = true;
        harness->Step();
    }
    harness->Type("abc12.5e3");
    // Makes sure the field takes letters and dots; if it filtered them, the start below would be
    // tested with another text.
    ASSERT_EQ(Get<platform::InputField>("StakeInput")->text(), "abc12.5e3");
    // The last text that parsed was 9, which 2000 coins can pay. The start must therefore go by
    // what the field holds now, or it would take 9 coins for a text that is no number.
    Click("StartHiLoButton");
    EXPECT_FALSE(game->gamestart);
    EXPECT_TRUE(Active("SettingUpGameShow"));
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000);
    EXPECT_EQ(StoredProfile().UserCoins, 2000);
    EXPECT_TRUE(platform::Toast::Current()->Showing());
    EXPECT_EQ(platform::Toast::Current()->Message(), "Type your stake as a whole number of coins, from 0 up.");
    harness->RunFor(platform::Toast::kSeconds + 0.1);
    EXPECT_FALSE(platform::Toast::Current()->Showing());
    EXPECT_FALSE(Active("Toast"));
}

// Closing alone does not end a round. Reopening looks at whether the round is over: a running one
// keeps its stake and its 4 remaining turns, a lost one is cleared back to the stake screen with a
// whole deck.
TEST_F(HiLo, ReopeningAfterAFinishedRoundStartsAFreshOneAndARunningRoundGoesOn) {
    platform::Random::Seed(3);
    OpenHiLo();
    Stake("10");
    Click("StartHiLoButton");
    GuessRight();
    Click("CloseHiLo");
    harness->RunFor(0.5);
    Click("HiLoButton");
    harness->RunFor(0.3);
    EXPECT_TRUE(game->gamestart) << "the stake of a running round is not lost by closing";
    EXPECT_EQ(game->RemainingTurns, 4);

    Click(WrongButton());
    ASSERT_TRUE(game->gamelost);
    Click("CloseHiLo");
    harness->RunFor(0.5);
    Click("HiLoButton");
    harness->RunFor(0.3);
    EXPECT_FALSE(game->gamelost);
    EXPECT_FALSE(game->gamestart);
    EXPECT_TRUE(Active("SettingUpGameShow"));
    ExpectWholeDeckReady();
}

// Negative numbers parse here, since only the form and the int range matter; the start of the game
// is what refuses them.
TEST(HiLoStake, ParsesWholeNumbersThatFit) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Blanks around the number and one leading sign are accepted. Blanks inside, a lone sign,
    // trailing letters and hexadecimal give no value instead of the part that could be read, and
    // so does the first number beyond either int limit.
    for (const Case c : {Case{"42", 42}, Case{"  42\t", 42}, Case{"+7", 7}, Case{"-3", -3}, Case{"0", 0},
                         Case{"2147483647", INT_MAX}, Case{"-2147483648", INT_MIN}, Case{"2147483648", std::nullopt},
                         Case{"-2147483649", std::nullopt}, Case{"", std::nullopt}, Case{"   ", std::nullopt},
                         Case{"+", std::nullopt}, Case{"12a", std::nullopt}, Case{"- 3", std::nullopt},
                         Case{"1 2", std::nullopt}, Case{"0x10", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HiLoGame::ParseStake(c.text), c.value);
    }
}

}  // namespace
}  // namespace menu_test
