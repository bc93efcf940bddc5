/*
 * Checks how GameHandler opens a table, settles a finished match, pauses, reacts to the app going
 * to the background and plays its cues. Most tests follow one path: set fee, prize and profile,
 * call Build to make a table and run its first frame, arrange hands with Deal and GoOut, then call
 * ShowGameCompletePAnel and read labels, coins and files. GameManager, SaveData and the saved
 * files live outside the World, so they carry over from one Build to the next within a test, while
 * seats, labels and handler are made anew. Inputs that the table opening reads must therefore be
 * set before Build.
 */
#include "match/game_handler.hpp"

#include "ads/reward_receivers.hpp"
#include "adnetworks/panels.hpp"
#include "platform/services/device.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/tween.hpp"
#include "platform/core/world.hpp"
#include "players/opponent_ai.hpp"
#include "players/player_controller.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "scenes/services.hpp"
#include "state/game_manager.hpp"
#include "shell/sound/orvex_sound_controller.hpp"
#include "state/opponent_level.hpp"
#include "state/table_settings.hpp"
#include "table/setup_table.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>
#include <optional>

namespace {

using platform::GameObject;
using platform::Harness;
using platform::World;

/// A hand-built table: the table controller and the seats exist, but their own behaviour is
/// switched off so the test decides who holds what and who has gone out.
class MatchEnd : public testsupport::FreshTest {
protected:
    MatchEnd() : FreshTest("match") {}
    void SetUp() override {
        // These are the amounts behind most expected numbers below: 2000 starting coins less 50
        // leaves 1950 after the opening, and a prize of 300 then makes 2250.
        GameManager* gm = GameManager::Instance();
        gm->EntryFee = 50;
        gm->PrizeAmount = 300;
        gm->Gameplayers = GamePlayers::three;
    }
    void TearDown() override {
        // The harness holds a reference to the world, so it has to go first. Doing it here also
        // ends the table before the base fixture's own clean-up and destructor run.
        m_harness.reset();
        m_world.reset();
    }

    /// Builds the table with `seats` seats (seat 0 the user) and a handler; the handler's
    /// table opening runs on the first frame.
    void Build(int seats) {
        // Several tests call Build in a loop, so the previous table is taken down first, harness
        // before world. Pointers a test kept from an earlier Build, such as a Seat result, dangle
        // from here on.
        m_harness.reset();
        m_world.reset();
        // These raw pointers belonged to the world just destroyed. Without the clear, seat numbers
        // would still index the old objects.
        m_seats.clear();
        m_world = std::make_unique<World>();
        World& w = *m_world;
        GameObject* tableObject = w.Create("Table");
        m_table = tableObject->AddComponent<setupTable>();
        // Only this component is switched off; its lists stay usable, and the handler reads the
        // players from them.
        m_table->SetEnabled(false);
        m_table->playersAmount = seats;
        for (int s = 0; s < seats; ++s) {
            GameObject* seat = w.Create(s == 0 ? "Player" : "AI " + std::to_string(s));
            if (s == 0) {
                seat->tag = "Player";
                seat->AddComponent<playerController>()->SetEnabled(false);
            } else {
                auto* ai = seat->AddComponent<OpponentAI>();
                ai->SetEnabled(false);
                ai->Currentname = "Bot" + std::to_string(s);
                // The image id equals the seat number, so an expected sprite such as
                // "avatars/avatar_2" also tells which seat was shown.
                ai->ProfileImageId = s;
                auto* label = w.Create("Name", seat)->AddComponent<platform::Text>();
                label->text = ai->Currentname;
                ai->myname = label;
            }
            m_seats.push_back(seat);
            // Both lists start with all seats in seat order. GoOut later removes from
            // CurrentPlayersInGame only, so AllPayers goes on listing the whole table. The seat
            // order also settles ties between equal hands.
            m_table->AllPayers.emplace_back(seat);
            m_table->CurrentPlayersInGame.emplace_back(seat);
        }
        GameObject* handlerObject = w.Create("GameHandler");
        m_handler = handlerObject->AddComponent<GameHandler>();
        // Eight pictures give valid ids 0 to 7, so 8 is the first id outside the list in the
        // avatar test.
        for (int i = 0; i < 8; ++i) {
            m_handler->ListOfProfileImages.push_back("avatars/avatar_" + std::to_string(i));
        }
        // Each widget is a child of the handler's object, and the world owns it. The handler's
        // public fields are filled by hand here, in place of a loaded scene.
        auto label = [&](const char* name) { return w.Create(name, handlerObject)->AddComponent<platform::Text>(); };
        auto image = [&](const char* name) { return w.Create(name, handlerObject)->AddComponent<platform::Image>(); };
        m_handler->BetAmount = label("Bet");
        m_handler->TotalPrizeFor1st = label("First");
        m_handler->TotalBetAmount = label("Total");
        m_handler->Winner1Name = label("W1N");
        m_handler->Winner2Name = label("W2N");
        m_handler->DorrikName = label("DN");
        m_handler->Winner1Amount = label("W1A");
        m_handler->Winner2Amount = label("W2A");
        m_handler->DorrikAmount = label("DA");
        m_handler->Winner1Image = image("W1I");
        m_handler->Winner2Image = image("W2I");
        m_handler->DorrikImage = image("DI");
        m_handler->ResultHeadline = label("Headline");
        m_handler->ResultDetail = label("Detail");
        m_handler->ResultLevel = label("LevelText");
        m_handler->LevelUpLabel = label("LevelUpText");
        m_handler->LevelUpBanner = w.Create("LevelUp", handlerObject);
        // The banner, result panel, reward button, fade and Krosh image start hidden, so a later
        // ActiveSelf() of true can only come from the handler.
        m_handler->LevelUpBanner->SetActive(false);
        m_handler->GameCompletePanel = w.Create("Result", handlerObject);
        m_handler->GameCompletePanel->SetActive(false);
        m_handler->DoubleRewardButton = w.Create("Double", handlerObject);
        m_handler->DoubleRewardButton->SetActive(false);
        m_handler->FadeBackground = w.Create("Fade", handlerObject);
        m_handler->FadeBackground->SetActive(false);
        m_handler->KroshImage = w.Create("Krosh", handlerObject);
        m_handler->KroshImage->SetActive(false);
        m_handler->GamePauseScreen = w.Create("Pause", handlerObject);
        // This is the panel's resting place off to the side. The pause tests expect it back at
        // -1275 after closing and at -341 while open.
        m_handler->GamePauseScreen->anchoredPosition = {-1275, 0};
        m_harness = std::make_unique<Harness>(w);
        // One frame is enough for the opening to charge the fee, count the match and fill the bet
        // labels. Tests may read these as soon as Build returns, but changing the fee or bet
        // afterwards comes too late for them.
        m_harness->Step();
    }

    /// Gives a seat `count` cards (plain objects; only their number matters here).
    void Deal(int seat, int count) {
        // The user's cards sit in playerController and a computer player's in OpponentAI, hence
        // the choice by seat. Seats must be below the number given to Build, as the index is not
        // checked.
        auto& hand = seat == 0 ? m_seats[0]->GetComponent<playerController>()->OwnCards
                               : m_seats[static_cast<std::size_t>(seat)]->GetComponent<OpponentAI>()->OwnCards;
        // Dealing replaces the hand rather than adding to it, so Deal(seat, 0) empties it.
        hand.clear();
        for (int i = 0; i < count; ++i) {
            hand.emplace_back(m_world->Create("Card"));
        }
    }

    /// Takes a seat out of the game the way the leaving check does.
    void GoOut(int seat) {
        // The order of GoOut calls is the finishing order, since each appends to PositionHolders:
        // GoOut(2) then GoOut(0) puts seat 2 first and the user second. Hands must be dealt before
        // this call, because a later Deal would give cards to a player who is already out. Call it
        // once per seat, or the seat is entered twice.
        Deal(seat, 0);
        GameObject* player = m_seats[static_cast<std::size_t>(seat)];
        m_table->PositionHolders.emplace_back(player);
        auto& in = m_table->CurrentPlayersInGame;
        // The seat is matched by object identity, and the others keep their order, which the tie
        // rule depends on.
        std::erase_if(in, [&](const platform::Ref<GameObject>& r) { return r.get() == player; });
    }

    GameObject* Seat(int s) const { return m_seats[static_cast<std::size_t>(s)]; }
    // Asks for the instance on each call instead of keeping a pointer, so it follows whatever
    // InstallDefault or LoadGame has put in place during the test.
    SaveData& Profile() const { return *SaveData::Instance(); }
    // Declared before m_harness so that, with members destroyed in reverse order, the harness
    // still goes before the world it refers to.
    std::unique_ptr<World> m_world;
    std::unique_ptr<Harness> m_harness;
    // This pointer, m_handler and the entries of m_seats own nothing; they point into m_world and
    // are valid until the next Build or TearDown.
    setupTable* m_table = nullptr;
    GameHandler* m_handler = nullptr;
    std::vector<GameObject*> m_seats;
};

// The fee takes 2000 to 1950 when the table opens, before any result. The total label shows the
// 300 of PrizeAmount, not fee times seats, which would be 150. The bet and first prize labels read
// 0 because no BetAmount was set.
TEST_F(MatchEnd, TableOpeningChargesTheFeeCountsTheMatchAndSaves) {
    Build(3);
    EXPECT_EQ(Profile().UserCoins, 1950);
    EXPECT_EQ(Profile().GamePlayed, 1);
    EXPECT_EQ(m_handler->TotalBetAmount->text, "300");
    EXPECT_EQ(m_handler->BetAmount->text, "0");
    EXPECT_EQ(m_handler->TotalPrizeFor1st->text, "0");

    // Putting a default profile in memory first means that the 1950 read after LoadGame can only
    // come from the file. Other tests use the same two calls to prove a save.
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 1950) << "the fee is saved before a card is dealt";
    EXPECT_EQ(SaveData::Instance()->GamePlayed, 1);
}

TEST_F(MatchEnd, FirstPrizeLabelTriplesTheBetAtFiveSeatsAndDoublesItOtherwise) {
    struct Case {
        GamePlayers seats;
        const char* expected;
    };
    // With a bet of 10, three and four seats give 10 * 2 = 20 and five give 10 * 3 = 30.
    for (const Case& c : {Case{GamePlayers::three, "20"}, Case{GamePlayers::Four, "20"}, Case{GamePlayers::Five, "30"}}) {
        GameManager::Instance()->BetAmount = 10;
        GameManager::Instance()->Gameplayers = c.seats;
        // Three seats are built in each case, so the factor is shown to follow GameManager's
        // Gameplayers and not the number of seat objects.
        Build(3);
        EXPECT_EQ(m_handler->BetAmount->text, "10");
        EXPECT_EQ(m_handler->TotalPrizeFor1st->text, c.expected);
    }
}

TEST_F(MatchEnd, EntryFeeEqualToTheBalanceLeavesZeroAndAHigherFeeIsNotCharged) {
    struct Case {
        int coins;
        int fee;
        int expected;
        int played;
    };
    // The fee is charged only when the balance covers it, and only then is the match counted. 50 -
    // 50 leaves 0, while 30 against 50 changes nothing. INT_MIN + 10 less 50 would underflow, but
    // the balance is too low, so it is never subtracted. A fee of INT_MIN is covered by 0 coins,
    // and 0 - INT_MIN is one more than INT_MAX, so the balance stops at INT_MAX.
    for (const Case& c : {Case{50, 50, 0, 1}, Case{30, 50, 30, 0}, Case{0, 1, 0, 0}, Case{INT_MIN + 10, 50, INT_MIN + 10, 0},
                          Case{0, INT_MIN, INT_MAX, 1}}) {
        // A default profile for each case also puts GamePlayed back to 0, so the expected count is
        // 0 or 1 and does not add up over the loop.
        SaveData::InstallDefault()->UserCoins = c.coins;
        GameManager::Instance()->EntryFee = c.fee;
        Build(3);
        EXPECT_EQ(Profile().UserCoins, c.expected) << c.coins << " - " << c.fee;
        EXPECT_EQ(Profile().GamePlayed, c.played) << c.coins << " - " << c.fee;
    }
}

// The user is the only one in PositionHolders, so the other places are worked out from the cards
// left: 8 is the most and makes seat 2 the Dorrik, and seat 1 with 5 becomes the second winner.
// Both winners are shown the full 300.
TEST_F(MatchEnd, UserOutFirstAtThreeSeatsWinsAndTheComputerWithMoreCardsIsDorrik) {
    Build(3);
    Deal(1, 5);
    Deal(2, 8);
    GoOut(0);
    // Capturing starts after the table is set up, so the count covers only what settling the match
    // logs.
    platform::LogCapture log;
    m_handler->ShowGameCompletePAnel();

    EXPECT_TRUE(m_handler->win);
    EXPECT_EQ(m_handler->Winner1.get(), Seat(0));
    EXPECT_EQ(m_handler->Winner2.get(), Seat(1));
    EXPECT_EQ(m_handler->Dorrik.get(), Seat(2));
    EXPECT_EQ(log.Count("Dorrik is :AI 2"), 1);
    EXPECT_EQ(m_handler->Winner1Name->text, "Guest");
    EXPECT_EQ(m_handler->Winner1Amount->text, "+300");
    EXPECT_EQ(m_handler->Winner2Name->text, "Bot1");
    EXPECT_EQ(m_handler->Winner2Amount->text, "+300");
    EXPECT_EQ(m_handler->DorrikName->text, "Bot2");
    EXPECT_EQ(m_handler->DorrikAmount->text, "-50") << "every Dorrik lost the entry, the user's or not";
    EXPECT_EQ(m_handler->DorrikImage->sprite, "avatars/avatar_2");
    EXPECT_EQ(Profile().UserCoins, 2000 - 50 + 300);
    EXPECT_EQ(Profile().gameWon, 1);
    EXPECT_EQ(Profile().gameLoses, 0);
    EXPECT_TRUE(m_handler->GameCompletePanel->ActiveSelf());
    EXPECT_TRUE(m_handler->DoubleRewardButton->ActiveSelf());

    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2250) << "the result is saved";
    EXPECT_EQ(SaveData::Instance()->gameWon, 1);
}

// The reward adds twice the prize, which is nothing for a prize of 0, so the button must stay
// hidden although the user won.
TEST_F(MatchEnd, AWinnerAtATableForNoPrizeIsOfferedNoVideoToAddToIt) {
    for (const int prize : {300, 0}) {
        SCOPED_TRACE(prize);
        GameManager::Instance()->EntryFee = 0;
        GameManager::Instance()->PrizeAmount = prize;
        Build(3);
        Deal(1, 5);
        Deal(2, 8);
        GoOut(0);
        m_handler->ShowGameCompletePAnel();
        // Stops the test if the user did not win, since the hidden button would then say nothing
        // about the prize.
        ASSERT_EQ(m_handler->Winner1.get(), Seat(0));
        EXPECT_EQ(m_handler->DoubleRewardButton->ActiveSelf(), prize > 0);
    }
}

// One finished match and the texts it should give. When `out` leaves a seat other than the user in
// the game, `dorrik` can be -1; when the user is the last one left, it names seat 0.
struct ResultCase {
    const char* name;
    int seats;
    std::vector<int> out;  ///< seats in the order they went out
    int dorrik;            ///< -1: decided by the cards left
    const char* headline;
    const char* detail;
};

// Places one and two are paid, 1950 + 300 = 2250; from third place on the balance stays at 1950.
// The "-50 coins" in those texts reports the fee already taken at the opening, not a second
// charge.
TEST_F(MatchEnd, ResultPanelSaysHowTheUserDidWithPlaceCoinsAndBalance) {
    const std::vector<ResultCase> cases = {
        {"first", 3, {0}, -1, "You won!", "Place 1 of 3   \u00b7   +300 coins   \u00b7   Balance 2,250"},
        {"second", 4, {2, 0}, -1, "2nd place: you won too!", "Place 2 of 4   \u00b7   +300 coins   \u00b7   Balance 2,250"},
        {"third", 4, {1, 2, 0}, -1, "3rd place", "Place 3 of 4   \u00b7   -50 coins   \u00b7   Balance 1,950"},
        {"fourth", 5, {1, 2, 3, 0}, -1, "4th place", "Place 4 of 5   \u00b7   -50 coins   \u00b7   Balance 1,950"},
        {"dorrik", 3, {1, 2}, 0, "You are the Dorrik", "Place 3 of 3   \u00b7   -50 coins   \u00b7   Balance 1,950"},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaveData::InstallDefault();
        // Turns a seat count into the enum by its distance from three: 5 - 3 + three gives the
        // value two after it. This relies on the enumerators for three, four and five following
        // one another.
        GameManager::Instance()->Gameplayers = static_cast<GamePlayers>(c.seats - 3 + static_cast<int>(GamePlayers::three));
        Build(c.seats);
        for (int s = 1; s < c.seats; ++s) {
            // Later seats get more cards, 3 for seat 1, 4 for seat 2 and so on, so the last
            // computer player still in is the Dorrik without a tie. GoOut then empties the hands
            // of those in `out`.
            Deal(s, 2 + s);
        }
        for (const int seat : c.out) {
            GoOut(seat);
        }
        if (c.dorrik >= 0) {
            // Only the user is left in this case. The handler expects the caller to have named the
            // Dorrik before the match ends, so the test does it here.
            Deal(c.dorrik, 4);
            m_handler->Dorrik = Seat(c.dorrik);
        }
        m_handler->ShowGameCompletePAnel();
        EXPECT_EQ(m_handler->ResultHeadline->text, c.headline);
        EXPECT_EQ(m_handler->ResultDetail->text, c.detail);
        EXPECT_EQ(m_handler->DorrikAmount->text, "-50");
    }
}

TEST_F(MatchEnd, EveryFinishedMatchEarnsExperienceAndAReachedLevelIsShownAndSaved) {
    OpponentLevel::Choose(GameDificulty::Hard);
    // Starting at 150, the 200 points of this win give 350, enough to reach level 2. The next
    // match adds 40 for 390 and stays on level 2.
    Statistics::Live().experiencePoints = 150;
    Build(3);
    Deal(1, 5);
    Deal(2, 8);
    GoOut(0);
    m_handler->ShowGameCompletePAnel();
    EXPECT_EQ(Statistics::Live().experiencePoints, 350) << "a win against hard opponents: twice 100";
    EXPECT_EQ(m_handler->ResultLevel->text, "Level 2   +200 XP");
    EXPECT_TRUE(m_handler->LevelUpBanner->ActiveSelf());
    EXPECT_EQ(Profile().Level, 2);
    // Drops the values held in memory, so the 350 checked next must have been written when the
    // match ended.
    Statistics::Reload();
    EXPECT_EQ(Statistics::Live().experiencePoints, 350) << "kept in the statistics file";
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->Level, 2) << "the save file's level follows";

    // The next match, a Dorrik, earns a little and reaches no level.
    Build(3);
    GoOut(1);
    GoOut(2);
    Deal(0, 3);
    m_handler->Dorrik = Seat(0);
    m_handler->ShowGameCompletePAnel();
    EXPECT_EQ(Statistics::Live().experiencePoints, 390);
    EXPECT_EQ(m_handler->ResultLevel->text, "Level 2   +40 XP");
    // Build made a new, hidden banner, so this checks that the second result did not show it, not
    // that an old one was taken away.
    EXPECT_FALSE(m_handler->LevelUpBanner->ActiveSelf());
}

// With only the user out, the remaining player with the most cards is the Dorrik and the one with
// the next most is the second winner. Equal hands go to the lower seat both times.
TEST_F(MatchEnd, LoserAndSecondWinnerFollowCardCountsWithTiesToTheEarlierPlayer) {
    struct Case {
        std::vector<int> cards;  // seats 1.. in order
        int dorrik;
        int second;
    };
    // For {3, 7, 7}, seats 2 and 3 tie at 7, seat 2 loses as the earlier one, and seat 3 with 7
    // beats seat 1 with 3 for second. For {0, 0, 5, 0}, seat 3 loses and the rest tie at 0, so
    // seat 1 is second; an empty hand is still a valid runner-up.
    const std::vector<Case> cases = {
        {{6, 6}, 1, 2},          // tie: the earlier one is the Dorrik
        {{2, 9}, 2, 1},
        {{9, 2}, 1, 2},
        {{3, 7, 7}, 2, 3},       // four seats: tie for most, earlier loses
        {{7, 3, 3}, 1, 2},       // tie for runner-up: earlier takes it
        {{1, 4, 9, 4}, 3, 2},    // five seats: runner-up is the next most
        {{0, 0, 5, 0}, 3, 1},
    };
    for (const Case& c : cases) {
        // One seat more than the hands listed, because seat 0 is the user, who goes out first.
        // Entry i therefore belongs to seat i + 1.
        Build(static_cast<int>(c.cards.size()) + 1);
        for (std::size_t i = 0; i < c.cards.size(); ++i) {
            Deal(static_cast<int>(i) + 1, c.cards[i]);
        }
        GoOut(0);
        m_handler->ShowGameCompletePAnel();
        EXPECT_EQ(m_handler->Dorrik.get(), Seat(c.dorrik)) << ::testing::PrintToString(c.cards);
        EXPECT_EQ(m_handler->Winner2.get(), Seat(c.second)) << ::testing::PrintToString(c.cards);
    }
}

// Here the Dorrik is named before the match ends, so the handler keeps that choice instead of
// counting cards. The log tells the two ways apart: "Our dorrik is:" for the named user and
// "Dorrik is :" for a computer player picked by cards.
TEST_F(MatchEnd, UserAsDorrikPaysOnlyTheFeeAndCountsALoss) {
    Build(3);
    Deal(0, 4);
    GoOut(1);
    GoOut(2);
    m_handler->Dorrik = Seat(0);
    platform::LogCapture log;
    m_handler->ShowGameCompletePAnel();

    EXPECT_EQ(log.Count("Our dorrik is:Player"), 1);
    EXPECT_FALSE(log.Contains("Dorrik is :"));
    EXPECT_EQ(m_handler->Winner1.get(), Seat(1));
    EXPECT_EQ(m_handler->Winner2.get(), Seat(2));
    EXPECT_EQ(m_handler->DorrikName->text, "Guest");
    EXPECT_EQ(m_handler->DorrikAmount->text, "-50");
    EXPECT_EQ(m_handler->Winner1Amount->text, "+300");
    // The label says -50, yet the balance is the 1950 left by the opening: losing takes no further
    // coins.
    EXPECT_EQ(Profile().UserCoins, 1950);
    EXPECT_EQ(Profile().gameLoses, 1);
    EXPECT_EQ(Profile().gameWon, 0);
    EXPECT_FALSE(m_handler->DoubleRewardButton->ActiveSelf());
}

// The user goes out third, behind both winners, and seat 3 is left with cards and becomes the
// Dorrik. Such a match is neither a win nor a loss in the profile, and only the fee is gone.
TEST_F(MatchEnd, UserInNeitherPlaceGetsNothing) {
    Build(4);
    Deal(3, 6);
    GoOut(1);
    GoOut(2);
    GoOut(0);
    m_handler->ShowGameCompletePAnel();
    EXPECT_EQ(m_handler->Winner1.get(), Seat(1));
    EXPECT_EQ(m_handler->Winner2.get(), Seat(2));
    EXPECT_EQ(m_handler->Dorrik.get(), Seat(3));
    EXPECT_EQ(Profile().UserCoins, 1950);
    EXPECT_EQ(Profile().gameWon, 0);
    EXPECT_EQ(Profile().gameLoses, 0);
    EXPECT_FALSE(m_handler->DoubleRewardButton->ActiveSelf());
}

// The prize of 300 is already in the balance, so the video adds 2 * 300 and 2250 becomes 2850. The
// label shows the whole sum, 3 * 300 = 900. The user is second here, so Winner2Amount changes and
// the first winner's +300 must not.
TEST_F(MatchEnd, RewardedVideoPaysTwiceThePrizeOnceAndTriplesOnlyTheUsersAmount) {
    Build(4);
    Deal(1, 3);
    Deal(3, 9);
    GoOut(2);
    GoOut(0);
    m_handler->ShowGameCompletePAnel();
    ASSERT_EQ(m_handler->Winner2.get(), Seat(0));
    ASSERT_EQ(Profile().UserCoins, 2250);

    m_handler->GiveReward();
    EXPECT_EQ(Profile().UserCoins, 2850);
    EXPECT_EQ(m_handler->Winner2Amount->text, "+900");
    EXPECT_EQ(m_handler->Winner1Amount->text, "+300");
    EXPECT_FALSE(m_handler->DoubleRewardButton->ActiveSelf());
    EXPECT_TRUE(m_handler->RewardGiven());

    // Asks for the reward again by another method. A second payment would bring the balance to
    // 3450.
    m_handler->CompleteMethodgame();
    EXPECT_EQ(Profile().UserCoins, 2850) << "the bonus is paid once per match";

    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2850);
}

// The video's result arrives through RewardReceivers under a key and not by a direct call on the
// handler. Deliver returns whether a receiver took it.
TEST_F(MatchEnd, WatchedVideoForTheMatchResultReachesTheHandlerOfTheOpenTable) {
    Build(3);
    Deal(1, 2);
    Deal(2, 4);
    GoOut(0);
    m_handler->ShowGameCompletePAnel();
    ASSERT_TRUE(RewardReceivers::Has(RewardReceivers::kMatchDoubleReward));
    EXPECT_TRUE(RewardReceivers::Deliver(RewardReceivers::kMatchDoubleReward));
    EXPECT_EQ(Profile().UserCoins, 2250 + 600);
    EXPECT_EQ(m_handler->Winner1Amount->text, "+900");

    // Destroying the table must also end the handler's registration; otherwise Deliver would call
    // into a destroyed object.
    m_harness.reset();
    m_world.reset();
    EXPECT_FALSE(RewardReceivers::Deliver(RewardReceivers::kMatchDoubleReward)) << "the table is gone";
    EXPECT_EQ(Profile().UserCoins, 2850);
}

// With no fee the balance is still INT_MAX - 100 when the prize of INT_MAX / 2 arrives, so the sum
// passes the range and is held at INT_MAX. Three times the prize does not fit either, so the label
// is held at the same limit.
TEST_F(MatchEnd, PrizesSaturateInsteadOfOverflowing) {
    SaveData::InstallDefault()->UserCoins = INT_MAX - 100;
    GameManager::Instance()->EntryFee = 0;
    GameManager::Instance()->PrizeAmount = INT_MAX / 2;
    Build(3);
    Deal(1, 1);
    Deal(2, 2);
    GoOut(0);
    m_handler->ShowGameCompletePAnel();
    EXPECT_EQ(Profile().UserCoins, INT_MAX);
    m_handler->GiveReward();
    EXPECT_EQ(Profile().UserCoins, INT_MAX);
    EXPECT_EQ(m_handler->Winner1Amount->text, "+" + std::to_string(INT_MAX));
}

// Both computer players have empty hands but are still in the game when the match first ends. The
// tie at 0 makes seat 1 the Dorrik and seat 2 the second winner. The second call arrives with seat
// 2 named instead, and must change neither result, coins nor file.
TEST_F(MatchEnd, MatchEndsOnceWhenTheUserAndAnotherPlayerGoOutInTheSameTrick) {
    Build(3);
    Deal(1, 0);  // went out in the same trick, after the user in the leaving check
    Deal(2, 0);
    GoOut(0);
    int observed = 0;
    // The observer is set on the class, not on one handler, and captures a local by reference. It
    // has to be cleared before the test returns.
    GameHandler::SetMatchEndObserver([&](const GameHandler&) { ++observed; });
    m_handler->ShowGameCompletePAnel();
    const auto winner2 = m_handler->Winner2.get();
    const auto dorrik = m_handler->Dorrik.get();
    const std::string dorrikName = m_handler->DorrikName->text;
    const int coins = Profile().UserCoins;
    // The whole saved text is kept, so any rewrite with different content shows up, not only a
    // change in coins.
    const std::string saved = platform::Storage::Read(SaveLoadManager::kFileName).value_or("");

    // The leaving check goes on: the next player out leaves one player, whom it names the
    // Dorrik before ending the match again.
    GoOut(1);
    platform::GameObject* last = m_table->CurrentPlayersInGame.front().get();
    // Overwrites the settled Dorrik, as the caller would. The handler is expected to put seat 1
    // back, which the comparison with `dorrik` below checks.
    m_handler->Dorrik = last;
    platform::LogCapture log;
    m_handler->ShowGameCompletePAnel();
    GameHandler::SetMatchEndObserver({});

    EXPECT_EQ(observed, 1);
    EXPECT_EQ(Profile().UserCoins, coins);
    EXPECT_EQ(Profile().gameWon, 1);
    EXPECT_EQ(m_handler->Winner1.get(), Seat(0));
    EXPECT_EQ(m_handler->Winner2.get(), winner2);
    EXPECT_EQ(m_handler->Dorrik.get(), dorrik);
    EXPECT_EQ(m_handler->DorrikName->text, dorrikName);
    EXPECT_FALSE(log.Contains("Saving Contents"));
    EXPECT_EQ(platform::Storage::Read(SaveLoadManager::kFileName).value_or(""), saved);
}

TEST_F(MatchEnd, AvatarOutsideTheListShowsTheFirstAvatar) {
    struct Case {
        int id;
        const char* expected;
    };
    for (const Case& c : {Case{3, "avatars/avatar_3"}, Case{8, "avatars/avatar_0"}, Case{-1, "avatars/avatar_0"},
                          Case{INT_MAX, "avatars/avatar_0"}, Case{INT_MIN, "avatars/avatar_0"}}) {
        SaveData::InstallDefault()->ProfileImageId = c.id;
        Build(3);
        // Has to follow Build, which gave seat 1 the image id 1. The user's id is in the profile
        // and can be set before.
        Seat(1)->GetComponent<OpponentAI>()->ProfileImageId = c.id;
        // Seat 1 holds more cards and becomes the Dorrik, so the bad id is tried on the user's
        // picture and on a computer player's in one match.
        Deal(1, 2);
        Deal(2, 1);
        GoOut(0);
        m_handler->ShowGameCompletePAnel();
        EXPECT_EQ(m_handler->Winner1Image->sprite, c.expected) << c.id;
        EXPECT_EQ(m_handler->DorrikImage->sprite, c.expected) << c.id;
    }
}

// With no pictures there is not even a first one to fall back on, so the sprite set beforehand
// must stay. The match is still settled in full, 1950 + 300.
TEST_F(MatchEnd, ResultWithAnEmptyAvatarListKeepsThePictures) {
    Build(3);
    m_handler->ListOfProfileImages.clear();
    m_handler->Winner1Image->sprite = "ui/seat_frame";
    Deal(1, 2);
    Deal(2, 1);
    GoOut(0);
    m_handler->ShowGameCompletePAnel();
    EXPECT_EQ(m_handler->Winner1Image->sprite, "ui/seat_frame");
    EXPECT_EQ(Profile().UserCoins, 2250);
}

TEST_F(MatchEnd, KroshBannerHidesAfterOneAndAHalfSeconds) {
    Build(3);
    m_handler->ShowKroshScreen();
    EXPECT_TRUE(m_handler->KroshImage->ActiveSelf());
    EXPECT_TRUE(m_handler->FadeBackground->ActiveSelf());
    // The checks at 1.4 and 1.6 seconds bracket the hiding time of 1.5 without depending on the
    // exact frame.
    m_harness->RunFor(1.4);
    EXPECT_TRUE(m_handler->KroshImage->ActiveSelf());
    m_harness->RunFor(0.2);
    EXPECT_FALSE(m_handler->KroshImage->ActiveSelf());
    EXPECT_FALSE(m_handler->FadeBackground->ActiveSelf());
}

class PauseMenu : public MatchEnd {};

TEST_F(PauseMenu, OpeningSlidesThePanelInAndFreezesGameTimeAfterSixTenths) {
    Build(3);
    m_handler->OpenPauseMenu();
    EXPECT_TRUE(m_handler->GamePaused);
    EXPECT_TRUE(m_handler->FadeBackground->ActiveSelf());
    // At 0.55 seconds the slide is finished and the freeze still to come; 0.1 more passes the 0.6
    // mark. Closing sets time going at once, and only the slide back takes a moment.
    m_harness->RunFor(0.55);
    EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f);
    EXPECT_EQ(m_handler->GamePauseScreen->anchoredPosition, (platform::Vec2{-341, 0}));
    m_harness->RunFor(0.1);
    EXPECT_FLOAT_EQ(m_world->timeScale(), 0.0f);

    m_handler->ClosePauseMenu();
    EXPECT_FALSE(m_handler->GamePaused);
    EXPECT_FALSE(m_handler->FadeBackground->ActiveSelf());
    EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f);
    m_harness->RunFor(0.35);
    EXPECT_EQ(m_handler->GamePauseScreen->anchoredPosition, (platform::Vec2{-1275, 0}));
}

TEST_F(PauseMenu, OpenedWhileGameTimeStandsStillThePanelIsInPlaceAtOnceAndClosingRunsTheTableAgain) {
    Build(3);
    // A slide that runs on game time would never move at scale 0, so the panel has to be placed
    // directly. Closing sets the table's speed and does not go back to the 0 found at opening.
    m_world->SetTimeScale(0.0f);
    m_handler->OpenPauseMenu();
    m_harness->RunFor(0.1);
    EXPECT_EQ(m_handler->GamePauseScreen->anchoredPosition, (platform::Vec2{-341, 0}));
    m_handler->ClosePauseMenu();
    EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f);
    m_harness->RunFor(0.35);
    EXPECT_EQ(m_handler->GamePauseScreen->anchoredPosition, (platform::Vec2{-1275, 0}));
}

TEST_F(PauseMenu, ClosingWithinSixTenthsLeavesTheGameRunningAndThePanelAway) {
    // Each of these closes before the freeze is due, from the same frame up to just short of 0.6.
    // Running 2 seconds more gives a freeze that was not cancelled time to show.
    for (double openFor : {0.0, 0.1, 0.3, 0.59}) {
        Build(3);
        m_handler->OpenPauseMenu();
        m_harness->RunFor(openFor);
        m_handler->ClosePauseMenu();
        m_harness->RunFor(2.0);
        EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f) << openFor;
        EXPECT_FALSE(m_handler->GamePaused);
        EXPECT_EQ(m_handler->GamePauseScreen->anchoredPosition, (platform::Vec2{-1275, 0})) << openFor;
    }
}

TEST_F(PauseMenu, ReopeningAfterAQuickCloseStillFreezes) {
    Build(3);
    m_handler->OpenPauseMenu();
    m_harness->RunFor(0.2);
    m_handler->ClosePauseMenu();
    m_harness->RunFor(0.2);
    m_handler->OpenPauseMenu();
    // Counted from the first opening, it is now 0.9 seconds. The first freeze would have come at
    // 0.6 and the second is due at 1.0, so time must still run here and stand still at 1.05.
    m_harness->RunFor(0.5);
    EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f) << "the first opening's freeze is gone";
    m_harness->RunFor(0.15);
    EXPECT_FLOAT_EQ(m_world->timeScale(), 0.0f);
}

TEST_F(PauseMenu, LeavingTheTableFromTheMenuUnfreezesAndFadesToTheMainMenu) {
    // A scene by this name must be registered for the fade to have something to load; one object
    // is enough.
    World::RegisterScene("MainMenu", [](World& w) { w.Create("Menu"); });
    Build(3);
    m_handler->OpenPauseMenu();
    m_harness->RunFor(0.2);
    m_handler->GotoHomeScreen();
    EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f);
    EXPECT_FALSE(m_handler->FadeBackground->ActiveSelf());
    // The result is not looked at, as the scene check below fails if the 3 seconds run out. The
    // extra second afterwards outlasts the freeze that was pending when the user left.
    m_harness->RunUntil([&] { return m_world->ActiveScene() == "MainMenu"; }, 3.0);
    m_harness->RunFor(1.0);
    EXPECT_EQ(m_world->ActiveScene(), "MainMenu");
    EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f) << "a pending freeze must not follow into the menu";
}

TEST_F(PauseMenu, TheTableRunsAtTheChosenSpeedAndResumesAtItAfterAPause) {
    platform::Prefs::Reload();
    World::RegisterScene("MainMenu", [](World& w) { w.Create("Menu"); });
    const struct {
        TableSettings::Speed speed;
        float scale;
    } cases[] = {{TableSettings::Speed::Normal, 1.0f}, {TableSettings::Speed::Fast, 2.0f}};
    for (const auto& c : cases) {
        // Chosen before Build, because the table takes up its speed when it opens and the scale is
        // checked straight after.
        TableSettings::SetTableSpeed(c.speed);
        Build(3);
        EXPECT_FLOAT_EQ(m_world->timeScale(), c.scale);
        m_handler->OpenPauseMenu();
        m_harness->RunFor(1.0);
        EXPECT_FLOAT_EQ(m_world->timeScale(), 0.0f);
        m_handler->ClosePauseMenu();
        EXPECT_FLOAT_EQ(m_world->timeScale(), c.scale) << "resume returns to the chosen speed, not to 1";
        m_harness->RunFor(2.0);
        EXPECT_FLOAT_EQ(m_world->timeScale(), c.scale);
        m_handler->GotoHomeScreen();
        EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f) << "the menus run at their own pace";
    }
    // The speed is kept in the preferences, so Fast would otherwise still be set after this test.
    platform::Prefs::DeleteKey(TableSettings::kSpeedKey);
}

TEST_F(PauseMenu, TimedPlayStopsWhileFrozenAndResumesAfterClosing) {
    Build(3);
    bool fired = false;
    // A component whose timed call can be observed. Invoke looks methods up by name, so Fire has
    // to be listed in NamedMethods.
    struct Probe final : platform::Component {
        bool* flag = nullptr;
        void Fire() { *flag = true; }
        // The table is static because the returned span only points at it and must not outlive it.
        std::span<const platform::NamedMethod> NamedMethods() const override {
            static const platform::NamedMethod m[] = {platform::Method<&Probe::Fire>("Fire")};
            return m;
        }
    };
    auto* probe = m_world->Create("Probe")->AddComponent<Probe>();
    probe->flag = &fired;
    m_handler->OpenPauseMenu();
    // Waits past the 0.6 seconds so that time already stands still when the call is set; otherwise
    // part of its 1 second delay would run off. Five harness seconds then pass without it firing,
    // and 1.1 after closing are enough.
    m_harness->RunFor(0.7);
    probe->Invoke("Fire", 1.0f);
    m_harness->RunFor(5.0);
    EXPECT_FALSE(fired);
    m_handler->ClosePauseMenu();
    m_harness->RunFor(1.1);
    EXPECT_TRUE(fired);
}

/// The game goes to the background at the table (a phone's home screen, a minimised window, a
/// hidden page): the match waits behind its pause menu and what the player has is on disk.
class Background : public MatchEnd {
protected:
    /// The profile as it was read at start, so saving it is the player's real one.
    void SetUp() override {
        // The base set-up comes first, then the profile is read. Going to the background saves
        // only a profile that has been read, as the last test of this suite shows.
        MatchEnd::SetUp();
        GameManager::Instance()->InitializeGame();
    }
    // A missing file gives an empty text, so a search in it fails as an ordinary expectation.
    [[nodiscard]] std::string SavedFile() const {
        return platform::Storage::Read(SaveLoadManager::kFileName).value_or("");
    }
};

TEST_F(Background, MidMatchTheMenuIsThereAtOnceWithTimeFrozenAndTheProfileSaved) {
    Build(3);
    Profile().UserCoins = 4321;  // in memory only, as between two saves
    // With the file removed, finding it again below proves that going to the background wrote the
    // preferences too.
    std::filesystem::remove(scratch() / platform::Prefs::kFileName);
    // No frame is run between this call and the checks: a phone may stop the app right away, so
    // menu, freeze and saving must be done before the call returns.
    m_world->SetInBackground(true);
    EXPECT_TRUE(m_handler->GamePaused);
    EXPECT_TRUE(m_handler->FadeBackground->ActiveSelf());
    EXPECT_FLOAT_EQ(m_world->timeScale(), 0.0f);
    EXPECT_EQ(m_handler->GamePauseScreen->anchoredPosition, (platform::Vec2{-341, 0}));
    EXPECT_NE(SavedFile().find("\"UserCoins\": 4321"), std::string::npos) << SavedFile();
    EXPECT_TRUE(std::filesystem::exists(scratch() / platform::Prefs::kFileName));

    m_harness->RunFor(3.0);  // a window minimised on the desktop goes on running frames
    // Coming back must not resume the match; only ClosePauseMenu does.
    m_world->SetInBackground(false);
    m_harness->RunFor(3.0);
    EXPECT_TRUE(m_handler->GamePaused) << "the player comes back to the pause menu";
    EXPECT_FLOAT_EQ(m_world->timeScale(), 0.0f);
    EXPECT_EQ(m_handler->GamePauseScreen->anchoredPosition, (platform::Vec2{-341, 0}));
    m_handler->ClosePauseMenu();
    EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f);
}

TEST_F(Background, AMenuOpenedByHandIsKeptAndFrozenAtOnce) {
    Build(3);
    m_handler->OpenPauseMenu();
    m_harness->RunFor(0.2);  // still sliding, not yet frozen
    // The hand-opened menu is 0.2 seconds into its slide with its freeze due at 0.6. Going to the
    // background finishes both at once, and the second run after closing shows that the earlier
    // freeze was dropped.
    m_world->SetInBackground(true);
    EXPECT_TRUE(m_handler->GamePaused);
    EXPECT_FLOAT_EQ(m_world->timeScale(), 0.0f);
    EXPECT_EQ(m_handler->GamePauseScreen->anchoredPosition, (platform::Vec2{-341, 0}));
    m_world->SetInBackground(false);
    m_handler->ClosePauseMenu();
    m_harness->RunFor(1.0);
    EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f) << "no freeze left pending from the opening";
}

// The ad was opened before the pause menu and is closed after it. Closing the ad must leave the
// scale at the menu's 0 and not set the table running.
TEST_F(Background, AnAdClosedAfterComingBackLeavesTheMenuFrozen) {
    Build(3);
    platform::AdPanel* ad = platform::AdPanel::Open(*m_world, {});
    m_harness->Step();
    m_world->SetInBackground(true);
    m_world->SetInBackground(false);
    m_harness->RunFor(2.5);  // until the close button is there
    ad->Close();
    m_harness->RunFor(1.0);
    EXPECT_TRUE(m_handler->GamePaused);
    EXPECT_FLOAT_EQ(m_world->timeScale(), 0.0f);
}

TEST_F(Background, AfterTheMatchEndedNoPauseMenuOpensButTheResultIsSaved) {
    Build(3);
    Deal(1, 3);
    Deal(2, 5);
    GoOut(0);
    GoOut(1);
    m_handler->ShowGameCompletePAnel();
    const int coins = Profile().UserCoins;
    // Makes the profile in memory differ from what the match end saved, 2257 against 2250, so
    // finding the new number proves another save.
    Profile().UserCoins = coins + 7;
    m_world->SetInBackground(true);
    EXPECT_FALSE(m_handler->GamePaused);
    EXPECT_FALSE(m_handler->FadeBackground->ActiveSelf());
    EXPECT_FLOAT_EQ(m_world->timeScale(), 1.0f);
    EXPECT_NE(SavedFile().find("\"UserCoins\": " + std::to_string(coins + 7)), std::string::npos);
}

TEST_F(Background, BeforeTheProfileIsReadNothingIsWritten) {
    // Undoes the profile reading done in SetUp. The folder is emptied next, so a file found
    // afterwards must have been written by the background call.
    GameManager::ResetForTests();  // as on the splash screen of a fresh launch
    std::filesystem::remove_all(scratch());
    World world;
    world.SetInBackground(true);
    EXPECT_FALSE(std::filesystem::exists(scratch() / SaveLoadManager::kFileName));
}

class TableCues : public MatchEnd {};

TEST_F(TableCues, UsersTurnCueVibratesOnlyWithSoundControllerAndVibrationOn) {
    Build(3);
    m_handler->PlayerTurn();
    EXPECT_EQ(platform::Device::VibrationCount(), 0) << "no sound controller: the cue is skipped";

    // Adds the sound controller to the open table, and the step lets it start before the cue is
    // tried again.
    scenes::AddServices(*m_world);
    m_harness->Step();
    ASSERT_TRUE(GameManager::Instance()->IsSFXControllerAvailable());
    m_handler->PlayerTurn();
    EXPECT_EQ(platform::Device::VibrationCount(), 1);
    EXPECT_TRUE(Orvex_SoundController::Instance()->ExtraAudioSource->isPlaying());

    // The controller is still there, so the count staying at 1 is due to this switch alone.
    GameManager::Instance()->VibrationOn = false;
    m_handler->PlayerTurn();
    EXPECT_EQ(platform::Device::VibrationCount(), 1);
}

// Card and button cues both go to sfxAudioSource, where the later clip replaces the earlier one.
// The Krosh cue goes to ExtraAudioSource and so does not cut them off.
TEST_F(TableCues, CardAndButtonCuesUseTheSingleEffectChannel) {
    Build(3);
    m_handler->CardThrowSound();  // nothing to play on: must simply do nothing
    scenes::AddServices(*m_world);
    m_harness->Step();
    auto* sound = Orvex_SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    m_handler->CardThrowSound();
    EXPECT_EQ(sound->sfxAudioSource->clip, sound->cardThrowSound);
    m_handler->ButtonPressed();
    EXPECT_EQ(sound->sfxAudioSource->clip, sound->ButtonPress);
    m_handler->KroshSound();
    EXPECT_EQ(sound->ExtraAudioSource->clip, sound->KroshSound);
}

TEST(GameHandlerInstance, FindsTheHandlerOfTheOpenSceneAgainAfterALoad) {
    // The handler is disabled because only finding it matters here; its table opening has no table
    // to work on.
    World::RegisterScene("HandlerA", [](World& w) { w.Create("H")->AddComponent<GameHandler>()->SetEnabled(false); });
    World world;
    world.LoadSceneNow("HandlerA");
    GameHandler* first = GameHandler::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GameHandler::Instance(), first);
    world.LoadSceneNow("HandlerA");
    GameHandler* second = GameHandler::Instance();
    ASSERT_NE(second, nullptr);
    // Compared with the scene's own handler and not with `first`, since a new object may happen to
    // get the old address. The lookup must not hand out the handler of the scene that was
    // unloaded.
    EXPECT_EQ(second, world.FindObjectOfType<GameHandler>());
}

}  // namespace
