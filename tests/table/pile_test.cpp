/*
 * Checks trick play on a table with known hands: which card of the led suit is tracked as highest,
 * how the turn passes, how a complete trick is discarded, how a cut sends the pile to a player,
 * and who leads or leaves afterwards. Cards are laid through the fixture's Put, Play or Tap, and
 * the harness then runs for a stated span of game time or until a condition holds. The checks read
 * the table's state and the event log, so order and delays are covered as well as results. Tests
 * that need a cut stage a later trick, because the first trick cannot be cut.
 */
#include "table/table_fixture.hpp"
#include "support/case_names.hpp"

namespace table_test {
namespace {

using Hands = std::vector<std::vector<std::pair<CardType, CardName>>>;

// ---- highest card of the led suit ----

struct LeadCase {
    const char* name;
    std::vector<std::pair<CardType, CardName>> plays;  // by seats 1, 2, 3, 0 in this order
    std::pair<CardType, CardName> highest;
    // The card that the highest one overtook, which need not be the second highest. For 5, king,
    // 10 it is the 5: the king overtook it, and the 10 overtook nothing. When no card overtakes
    // the lead, it is the led card itself.
    std::pair<CardType, CardName> second;
};

void PrintTo(const LeadCase& c, std::ostream* os) { *os << c.name; }

class HighestCard : public TableTest, public ::testing::WithParamInterface<LeadCase> {};

TEST_P(HighestCard, TracksTheLedSuitAndTheCardItOvertook) {
    const LeadCase& c = GetParam();
    Hands hands(4);
    // Seat 1 leads and the user lays last. A case with fewer than four plays leaves the trick
    // incomplete, and the seats at the end of this order lay nothing.
    const int order[] = {1, 2, 3, 0};
    for (std::size_t i = 0; i < c.plays.size(); ++i) {
        hands[static_cast<std::size_t>(order[i])].push_back(c.plays[i]);
        // The same two of diamonds is listed in the hand of each seat that plays. It is never
        // laid; it keeps the hand from emptying, which Put would record as a candidate for
        // leaving.
        hands[static_cast<std::size_t>(order[i])].push_back({D, CardName::two});  // keeps them in the game
    }
    hands[0].push_back({D, CardName::three});
    Stage(hands);
    Quiet();
    // No frame runs between these plays or before the checks. Even the case of four cards, which
    // completes the trick, is therefore read before the discard clears the led suit and the pile.
    for (std::size_t i = 0; i < c.plays.size(); ++i) {
        Put(order[i], c.plays[i].first, c.plays[i].second);
    }
    EXPECT_EQ(table->currentCardType, c.plays.front().first);
    EXPECT_EQ(table->currentCardName, c.plays.front().second);
    EXPECT_EQ(table->TempLargestCard.get(), Card(c.highest.first, c.highest.second)) << c.name;
    EXPECT_EQ(table->TempSecondLargestCard.get(), Card(c.second.first, c.second.second)) << c.name;
    EXPECT_EQ(table->LastCard.get(), Card(c.plays.back().first, c.plays.back().second));
}

INSTANTIATE_TEST_SUITE_P(
    Pile, HighestCard,
    ::testing::Values(LeadCase{"first card is both", {{H, CardName::five}}, {H, CardName::five}, {H, CardName::five}},
                      LeadCase{"5 then king then 10", {{H, CardName::five}, {H, CardName::k}, {H, CardName::ten}}, {H, CardName::k},
                               {H, CardName::five}},
                      LeadCase{"greater card of another suit never wins",
                               {{H, CardName::five}, {S, CardName::A}, {H, CardName::four}},
                               {H, CardName::five},
                               {H, CardName::five}},
                      LeadCase{"each overtakes", {{C, CardName::two}, {C, CardName::six}, {C, CardName::j}, {C, CardName::A}},
                               {C, CardName::A}, {C, CardName::j}}),
    casenames::ByName{});

TEST_F(TableTest, EqualPowerInTheLedSuitKeepsTheEarlierCard) {
    Stage({{{D, CardName::three}}, {{H, CardName::five}, {D, CardName::two}}, {{H, CardName::six}, {D, CardName::four}}});
    Quiet();
    // Must come before the cards are laid, since the powers are compared as they arrive. With
    // equal power the six does not overtake the five, so a card has to be strictly stronger to
    // take the lead.
    Info(H, CardName::six)->power = Info(H, CardName::five)->power;
    Play(1, H, CardName::five);
    Play(2, H, CardName::six);
    EXPECT_EQ(table->TempLargestCard.get(), Card(H, CardName::five));
}

// ---- turn passing ----

TEST_F(TableTest, TurnPassesInSeatOrderAndBackToTheUserWithHisCue) {
    EventLog events;
    StageLaterTrick({{{H, CardName::two}, {D, CardName::seven}},
                     {{H, CardName::three}, {H, CardName::k}},
                     {{H, CardName::four}, {C, CardName::q}}}, &events);
    Put(1, H, CardName::three);
    // Together with the next wait this brackets the hand-over: not yet after 0.15 s, done after
    // 0.25 s.
    harness->RunFor(0.15);
    EXPECT_FALSE(Ai(2)->MyTurn);
    harness->RunFor(0.1);
    EXPECT_TRUE(Ai(2)->MyTurn);
    EXPECT_FALSE(user->MyTurn);
    EXPECT_EQ(platform::Device::VibrationCount(), 0) << "a hand-over to a computer player has no cue";

    // The computer player's controller is switched off and will not give up its turn, so the test
    // clears the flag by hand.
    Ai(2)->MyTurn = false;
    Put(2, H, CardName::four);
    harness->RunFor(0.25);
    EXPECT_TRUE(user->MyTurn) << "after the last position the turn goes back to position 0";
    EXPECT_EQ(platform::Device::VibrationCount(), 1) << "the user's turn cue vibrates when vibration is on";
    // The whole log can be compared because the sink is attached after staging, so no deal or
    // set-up event stands before the first play.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"play 1 3H", "turn 2", "play 2 4H", "turn 0"}));
}

TEST_F(TableTest, CompletingCardPassesNoTurnAndTheTrickIsDiscardedThenItsWinnerLeads) {
    EventLog events;
    StageLaterTrick({{{H, CardName::two}, {D, CardName::seven}},
                     {{H, CardName::three}, {H, CardName::k}},
                     {{H, CardName::four}, {C, CardName::q}},
                     {{H, CardName::nine}, {C, CardName::five}},
                     {{H, CardName::six}, {C, CardName::seven}}}, &events);
    Play(1, H, CardName::three);
    Play(2, H, CardName::four);
    Play(3, H, CardName::nine);
    Play(4, H, CardName::six);
    // Taken just before the completing card, which goes down with Put and not Play, so that no
    // time passes between this reading and the start of the delay.
    const double completed = world->time();
    Put(0, H, CardName::two);
    // Counted after the card is down, so that any turn event in the next 0.3 s shows as a
    // difference.
    const int turns = events.Count("turn");
    harness->RunFor(0.3);
    EXPECT_EQ(events.Count("turn"), turns) << "no turn is passed after the completing card";

    // Five cards: 1.5 s, then one card every 0.1 s; each discarded card is turned off 0.2 s later.
    ASSERT_TRUE(harness->RunUntil([&] { return events.Count("discard") == 1; }, 5.0));
    // Five cards make 1.5 + 0.5 = 2.0 s from the completing card to the discard event.
    EXPECT_NEAR(events.TimeOf("discard") - completed, 1.5 + 5 * 0.1, 0.04);
    EXPECT_TRUE(table->CurrentPileCards.empty());
    // The led suit is cleared with the pile, so the next leader may open with any suit.
    EXPECT_EQ(table->currentCardType, CardType::none);
    EXPECT_FALSE(table->FirstPile);
    EXPECT_EQ(Card(H, CardName::three)->Parent(), table->PackedPile.get());
    // Just over the 0.2 s after which the last discarded card is turned off.
    harness->RunFor(0.25);
    EXPECT_FALSE(Card(H, CardName::two)->ActiveSelf());
    EXPECT_FALSE(Card(H, CardName::nine)->ActiveSelf());

    // The holder of the nine of hearts leads 1.2 s after the disposal.
    ASSERT_TRUE(harness->RunUntil([&] { return Ai(3)->MyTurn; }, 3.0));
    EXPECT_NEAR(world->time() - events.TimeOf("discard"), 1.2, 0.04);
}

TEST_F(TableTest, FirstTrickIsNeverCutAndItsHighestSpadeLeadsNext) {
    // Plain Stage keeps the first-trick rule on and the controllers enabled, so here the computer
    // players lay their cards themselves and only the user's card comes from the test.
    Stage({{{H, CardName::two}, {D, CardName::seven}, {C, CardName::nine}},
           {{S, CardName::A}, {H, CardName::three}, {H, CardName::k}},
           {{S, CardName::five}, {C, CardName::q}, {C, CardName::four}}});
    EventLog events;
    setupTable::SetEventSink(&events);
    // The ace of spades opens by itself 1 s after the deal; the follower must play his spade.
    ASSERT_TRUE(harness->RunUntil([&] { return OnPile(S, CardName::A); }, 2.0));
    // Expected at about 1.033 s, the one second plus two frames of 1/60 s. The world's clock
    // starts afresh with each build, so no start time is subtracted.
    EXPECT_NEAR(world->time(), 1.0 + 1.0 / 60.0 * 2, 0.05);
    ASSERT_TRUE(harness->RunUntil([&] { return OnPile(S, CardName::five); }, 4.0));
    Tap(D, CardName::seven);  // cannot follow: any card, and no cut in the first trick
    // A cut is tested on a later frame than the one in which the card lands, so frames must pass
    // before Krosh can be checked for staying false.
    harness->Step(2);
    EXPECT_TRUE(OnPile(D, CardName::seven));
    EXPECT_FALSE(table->Krosh);
    ASSERT_TRUE(harness->RunUntil([&] { return events.Count("discard") == 1; }, 3.0));
    EXPECT_EQ(events.Count("krosh"), 0);
    // Seat 1 held the ace, the highest spade. Had its opening play already raised a turn event,
    // this wait would end at once and the time difference below would be negative.
    ASSERT_TRUE(harness->RunUntil([&] { return events.Count("turn 1") == 1; }, 2.0));
    EXPECT_NEAR(events.TimeOf("turn 1") - events.TimeOf("discard"), 1.2, 0.05);
}

// ---- the cut ----

TEST_F(TableTest, SecondCardOfAnotherSuitCutsFromTheSecondTrickAndTheLeaderTakesBoth) {
    EventLog events;
    StageLaterTrick({{{H, CardName::two}, {D, CardName::seven}},
                     {{H, CardName::three}, {H, CardName::k}},
                     {{C, CardName::q}, {C, CardName::four}}}, &events);
    Play(1, H, CardName::three);
    harness->RunFor(0.3);
    // Takes back the turn that seat 2 received during the wait, so that the check after the cut
    // shows whether the cut itself passed a turn.
    Ai(2)->MyTurn = false;
    const double cut = world->time();
    Put(2, C, CardName::q);
    EXPECT_FALSE(table->Krosh) << "the test runs on a later frame";
    harness->Step();
    EXPECT_TRUE(table->Krosh);
    EXPECT_TRUE(table->CheckingKroshInProgress);
    EXPECT_TRUE(handler->KroshImage->ActiveSelf());
    // The three of hearts is the sole card of the led suit on the pile, so its holder, seat 1,
    // receives the cards.
    EXPECT_EQ(events.lines.back(), "krosh 1");
    EXPECT_EQ(table->CurrentKroshPiledPlace.get(), Ai(1)->MyKroshCollecterPlace.get());
    EXPECT_FALSE(user->MyTurn);
    EXPECT_FALSE(Ai(2)->MyTurn);

    // 1.5 s banner, then a card every 0.1 s into the receiver's hand, hidden 0.2 s later.
    harness->RunUntil([&] { return HandOf(1) == 2; }, 2.0);
    // First card at 1.5 + 0.1 = 1.6 s. Seat 1 began with two cards and laid one, so a hand of two
    // means that one has arrived.
    EXPECT_NEAR(world->time() - cut, 1.6, 0.04);
    EXPECT_TRUE(Holds(Ai(1)->OwnCards, Card(H, CardName::three)));
    harness->RunUntil([&] { return !table->Krosh; }, 1.0);
    EXPECT_NEAR(world->time() - cut, 1.7, 0.04);
    EXPECT_TRUE(Holds(Ai(1)->OwnCards, Card(C, CardName::q))) << "the cutting card goes with the pile";
    EXPECT_EQ(HandOf(1), 3);
    EXPECT_EQ(HandOf(2), 1);
    EXPECT_EQ(Ai(1)->MyRecentKroshCard.get(), Info(H, CardName::three));
    EXPECT_EQ(table->currentCardType, CardType::none);
    EXPECT_TRUE(table->CurrentPileCards.empty());
    // Krosh goes off with the last card, but this flag stays on until the receiver gets the lead
    // one second later. It tells the table that the cut is not finished, although the pile is
    // already empty.
    EXPECT_TRUE(table->CheckingKroshInProgress);
    EXPECT_EQ(events.Count("pickup 1 2"), 1);
    harness->RunFor(0.25);
    EXPECT_TRUE(Card(C, CardName::q)->ActiveSelf()) << "a picked-up card stays active";
    // The card belongs to a computer player's hand now, so its face must not show; deactivating
    // the whole object is kept for discarded cards.
    EXPECT_FALSE(Card(C, CardName::q)->GetComponent<platform::Image>()->shown()) << "but hidden";
    EXPECT_EQ(Card(C, CardName::q)->Parent(), Ai(1)->MyKroshCollecterPlace.get());

    // The receiver leads 1 s after the last card.
    ASSERT_TRUE(harness->RunUntil([&] { return Ai(1)->MyTurn; }, 2.0));
    EXPECT_NEAR(world->time() - events.TimeOf("pickup"), 1.0, 0.04);
    EXPECT_FALSE(table->CheckingKroshInProgress);
    EXPECT_FALSE(handler->KroshImage->ActiveSelf());
}

TEST_F(TableTest, CutReceiverIsTheHolderOfTheHighestLedCardNeverTheCutter) {
    EventLog events;
    StageLaterTrick({{{H, CardName::j}, {D, CardName::seven}},
                     {{H, CardName::three}, {H, CardName::k}},
                     {{H, CardName::A}, {C, CardName::four}},
                     {{C, CardName::q}, {C, CardName::five}}}, &events);
    Play(1, H, CardName::three);
    Play(2, H, CardName::A);
    Play(3, C, CardName::q);
    harness->Step();
    // The ace of seat 2 beats the three that was led. The queen of clubs is of another suit and
    // does not count, so seat 3 cannot receive its own cut.
    EXPECT_EQ(events.lines.back(), "krosh 2");
    ASSERT_TRUE(harness->RunUntil([&] { return events.Count("pickup") == 1; }, 3.0));
    // Seat 2 had one card left and takes all three of the pile, 1 + 3 = 4; seats 1 and 3 keep the
    // one card they had.
    EXPECT_EQ(HandOf(2), 4);
    EXPECT_EQ(HandOf(3), 1);
    EXPECT_EQ(HandOf(1), 1);
}

TEST_F(TableTest, CutWithTheCompletingCardIsPickedUpNotDiscarded) {
    EventLog events;
    StageLaterTrick({{{C, CardName::two}, {D, CardName::seven}},
                     {{H, CardName::three}, {H, CardName::k}},
                     {{H, CardName::nine}, {C, CardName::four}}}, &events);
    Play(1, H, CardName::three);
    Play(2, H, CardName::nine);
    Play(0, C, CardName::two);  // completes the trick and cuts
    // Long enough for the whole cut: 1.5 s of banner, three cards at 0.1 s each and one second
    // before the lead make 2.8 s.
    harness->RunFor(4.0);
    EXPECT_EQ(events.Count("discard"), 0);
    // Seat 2 picks up three cards, the cutting two of clubs among them.
    EXPECT_EQ(events.Count("pickup 2 3"), 1);
    EXPECT_TRUE(Holds(Ai(2)->OwnCards, Card(C, CardName::two)));
    EXPECT_TRUE(Ai(2)->MyTurn);
}

TEST_F(TableTest, UserPicksUpACutPileCardByCardIntoHisVisibleHand) {
    EventLog events;
    StageLaterTrick({{{H, CardName::k}, {D, CardName::seven}},
                     {{H, CardName::three}, {H, CardName::two}},
                     {{C, CardName::q}, {C, CardName::four}}}, &events);
    Play(0, H, CardName::k);
    Play(1, H, CardName::three);
    const double cut = world->time();
    Put(2, C, CardName::q);
    harness->Step();
    EXPECT_EQ(events.lines.back(), "krosh 0");
    // 1.5 s, then per card 0.1 s to the seat and 0.2 s until it is in the hand.
    ASSERT_TRUE(harness->RunUntil([&] { return user->OwnCards.size() == 2; }, 3.0));
    EXPECT_NEAR(world->time() - cut, 1.5 + 0.3, 0.05);
    ASSERT_TRUE(harness->RunUntil([&] { return events.Count("pickup") == 1; }, 3.0));
    // Three cards at 0.3 s each: 1.5 + 0.9 = 2.4 s. The computer players' pickup takes 0.1 s a
    // card, so the user's is longer.
    EXPECT_NEAR(world->time() - cut, 1.5 + 0.9, 0.05);
    EXPECT_EQ(user->OwnCards.size(), 4u);
    EXPECT_EQ(user->remainingcardsText->text, "4");
    EXPECT_EQ(Card(C, CardName::q)->Parent(), user->CardholderParent.get());
    EXPECT_TRUE(Card(C, CardName::q)->GetComponent<platform::Image>()->shown());
    // Put sets this flag when a card is laid, and the pickup has to clear it again.
    EXPECT_FALSE(Info(H, CardName::k)->active) << "the user's own card comes back playable";
    // Read after the pickup, so that a cue at the hand-over of the lead would show as a
    // difference.
    const int vibrations = platform::Device::VibrationCount();
    ASSERT_TRUE(harness->RunUntil([&] { return user->MyTurn; }, 2.0));
    EXPECT_NEAR(world->time() - events.TimeOf("pickup"), 1.0, 0.04);
    EXPECT_EQ(platform::Device::VibrationCount(), vibrations) << "the receiver gets no turn cue";
}

TEST_F(TableTest, SecondPickupWhileOneRunsChangesNothing) {
    StageLaterTrick(
        {{{H, CardName::k}}, {{H, CardName::three}, {H, CardName::two}}, {{C, CardName::q}, {C, CardName::four}}});
    Play(1, H, CardName::three);
    Play(2, C, CardName::q);
    harness->Step();
    ASSERT_TRUE(table->CheckingKroshInProgress);
    // Starts the pickup a second time by hand while the first one is still under way. The progress
    // flag, asserted just above, is what the second run has to respect.
    table->StartCoroutine(table->PackThePileToKroshHolder(Seat(1)));
    harness->RunFor(4.0);
    // One card left in the hand plus the two of the pile; a pile card added twice would make it
    // more.
    EXPECT_EQ(HandOf(1), 3) << "each pile card arrived once";
}

// ---- leaving and the lead after a trick ----

TEST_F(TableTest, WinnerWhoWentOutPassesTheLeadToTheCardHeOvertook) {
    EventLog events;
    StageLaterTrick({{{H, CardName::two}, {D, CardName::seven}},
                     {{H, CardName::three}, {D, CardName::k}},
                     {{H, CardName::nine}},
                     {{H, CardName::four}, {C, CardName::five}}}, &events);
    Play(1, H, CardName::three);
    Play(2, H, CardName::nine);  // his last card, and the trick's highest
    Play(3, H, CardName::four);
    Play(0, H, CardName::two);
    ASSERT_TRUE(harness->RunUntil([&] { return events.Count("discard") == 1; }, 3.0));
    // The leaving is announced after the discard, not when the last card is laid.
    EXPECT_EQ(events.lines.back(), "out 2");
    EXPECT_EQ(table->CurrentPlayersInGame.size(), 3u);
    EXPECT_FALSE(handler->win);
    ASSERT_TRUE(harness->RunUntil([&] { return Ai(1)->MyTurn; }, 4.0));
    // Twice the usual 1.2 s. The winner's nine overtook the three, so once seat 2 turns out to
    // have left, the lead goes to seat 1.
    EXPECT_NEAR(world->time() - events.TimeOf("discard"), 2.4, 0.05);
    EXPECT_FALSE(Ai(2)->MyTurn);
}

struct FallbackCase {
    const char* name;
    std::pair<CardType, CardName> seat1;  // seat 1 leads this, his last card
    std::pair<CardType, CardName> seat2;  // seat 2 follows with this, his last card
    int leader;                           // seat expected to lead next
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class FallbackLead : public TableTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FallbackLead, ReachesTheNextPlayerWhoStillHoldsCards) {
    const FallbackCase& c = GetParam();
    Stage({{{H, CardName::two}, {D, CardName::seven}},
           {c.seat1},
           {c.seat2},
           {{H, CardName::four}, {C, CardName::five}},
           {{H, CardName::five}, {C, CardName::six}}});
    Quiet();
    EventLog events;
    setupTable::SetEventSink(&events);
    std::vector<std::string> emptyTurns;
    // Notes a turn given to an empty hand even if the table moves it on at once, which the final
    // state alone would not show.
    events.onTurn = [&](int seat) {
        if (HandOf(seat) == 0) {
            emptyTurns.push_back("seat " + std::to_string(seat));
        }
    };
    // The same state as StageLaterTrick leaves, set here by hand so that cuts count.
    table->FirstPile = false;
    Play(1, c.seat1.first, c.seat1.second);
    Play(2, c.seat2.first, c.seat2.second);
    Play(3, H, CardName::four);
    Play(4, H, CardName::five);
    Play(0, H, CardName::two);
    ASSERT_TRUE(harness->RunUntil([&] { return events.Count("discard") == 1; }, 3.0));
    EXPECT_EQ(events.Count("out"), 2);
    harness->RunFor(3.0);
    EXPECT_TRUE(emptyTurns.empty()) << emptyTurns.front();
    const bool led = c.leader == 0 ? user->MyTurn : Ai(c.leader)->MyTurn;
    EXPECT_TRUE(led) << c.name;
    // The last event is the new leader's turn, as the next check confirms, so its time is that of
    // the hand-over: 2.4 s after the discard, as in the fallback above.
    EXPECT_NEAR(events.times.back() - events.TimeOf("discard"), 2.4, 0.05) << c.name;
    EXPECT_EQ(events.lines.back(), "turn " + std::to_string(c.leader));
}

// In the first case the king of seat 1 is never beaten, so the overtaken card is his own and names
// nobody else. In the second, the king of seat 2 overtook the three of seat 1, who is out as well.
// Both times the search goes on round the table to seat 3, the next who holds cards.
INSTANTIATE_TEST_SUITE_P(
    Table, FallbackLead,
    ::testing::Values(FallbackCase{"winner led unbeaten", {H, CardName::k}, {H, CardName::three}, 3},
                      FallbackCase{"overtaken card went out too", {H, CardName::three}, {H, CardName::k}, 3}),
    casenames::ByName{});

TEST_F(TableTest, UsersLastCardEndsTheMatchAtTheEndOfTheTrick) {
    StageLaterTrick({{{H, CardName::two}},
                     {{H, CardName::three}, {D, CardName::k}},
                     {{H, CardName::nine}, {C, CardName::q}},
                     {{H, CardName::four}, {C, CardName::five}}});
    Play(1, H, CardName::three);
    Play(2, H, CardName::nine);
    Play(3, H, CardName::four);
    Play(0, H, CardName::two);
    // Put records the user as a candidate as soon as his hand is empty. The table moves him to the
    // final places only when the trick is over, which is why the match has not been won yet.
    ASSERT_EQ(table->TempPositionHolders.size(), 1u);
    EXPECT_FALSE(handler->win);
    ASSERT_TRUE(harness->RunUntil([&] { return handler->win; }, 3.0));
    ASSERT_EQ(table->PositionHolders.size(), 1u);
    EXPECT_EQ(table->PositionHolders[0].get(), Seat(0));
    EXPECT_EQ(table->CurrentPlayersInGame.size(), 3u);
    EXPECT_TRUE(table->TempPositionHolders.empty());
    // Seat 2 took the trick with the nine and would normally lead 1.2 s after the discard, well
    // within this wait.
    harness->RunFor(3.0);
    EXPECT_FALSE(Ai(2)->MyTurn) << "no lead after the match is over";
}

TEST_F(TableTest, UserWhoCutsWithHisLastCardEndsTheMatchAfterThePickup) {
    StageLaterTrick({{{C, CardName::two}},
                     {{H, CardName::three}, {D, CardName::k}},
                     {{H, CardName::nine}, {C, CardName::q}},
                     {{H, CardName::four}, {C, CardName::five}}});
    Play(1, H, CardName::three);
    Play(2, H, CardName::nine);
    Play(3, H, CardName::four);
    Play(0, C, CardName::two);
    ASSERT_TRUE(harness->RunUntil([&] { return handler->win; }, 4.0));
    // Seat 2 keeps its queen and takes the four cards of the pile, 1 + 4 = 5. The pickup is
    // finished although the user's last card has decided the match.
    EXPECT_EQ(HandOf(2), 5);
    EXPECT_EQ(table->PositionHolders[0].get(), Seat(0));
}

TEST_F(TableTest, ComputerGoingOutEndsTheMatchOnlyWhenOnePlayerRemains) {
    StageLaterTrick({{{H, CardName::two}, {D, CardName::seven}},
                     {{H, CardName::three}},
                     {{H, CardName::nine}, {C, CardName::q}},
                     {{H, CardName::four}, {C, CardName::five}}});
    Play(1, H, CardName::three);
    Play(2, H, CardName::nine);
    Play(3, H, CardName::four);
    Play(0, H, CardName::two);
    // The discard of four cards ends about 1.9 s after the last one is laid, so seat 1 has been
    // removed by now and three players remain.
    harness->RunFor(2.5);
    EXPECT_EQ(table->PositionHolders.size(), 1u);
    EXPECT_FALSE(handler->win);

    // Two players out in one trick: both are removed, and the last one left is the loser.
    StageLaterTrick({{{H, CardName::two}, {D, CardName::seven}}, {{H, CardName::three}}, {{H, CardName::nine}}});
    Play(1, H, CardName::three);
    Play(2, H, CardName::nine);
    Play(0, H, CardName::two);
    ASSERT_TRUE(harness->RunUntil([&] { return handler->win; }, 3.0));
    ASSERT_EQ(table->PositionHolders.size(), 2u);
    // Places follow the order in which the last cards were laid, not the strength of the cards:
    // seat 1 led the three and stands before seat 2 with the nine.
    EXPECT_EQ(table->PositionHolders[0].get(), Seat(1));
    EXPECT_EQ(table->PositionHolders[1].get(), Seat(2));
    EXPECT_EQ(handler->Dorrik.get(), Seat(0));
    EXPECT_EQ(table->CurrentPlayersInGame.size(), 1u);
}

TEST_F(TableTest, UserAndAComputerGoingOutInOneTrickEndTheMatchOnce) {
    StageLaterTrick({{{H, CardName::two}}, {{H, CardName::three}}, {{H, CardName::nine}, {C, CardName::q}}});
    Play(0, H, CardName::two);
    Play(1, H, CardName::three);
    Play(2, H, CardName::nine);
    // Read once the cards are down but before the trick ends, so the difference below holds just
    // what the end of the match adds.
    const int played = SaveData::Instance()->gameWon;
    ASSERT_TRUE(harness->RunUntil([&] { return handler->win; }, 3.0));
    // One more frame, in which a second count of the same win would show.
    harness->Step();
    EXPECT_EQ(table->PositionHolders.size(), 2u);
    EXPECT_EQ(handler->Dorrik.get(), Seat(2));
    EXPECT_EQ(SaveData::Instance()->gameWon, played + 1) << "the user's win is counted once";
}

TEST_F(TableTest, CandidateWhoReceivesACutPileStaysInTheGame) {
    EventLog events;
    StageLaterTrick({{{H, CardName::two}, {D, CardName::seven}},
                     {{H, CardName::A}},
                     {{C, CardName::q}},
                     {{H, CardName::four}, {C, CardName::five}}}, &events);
    Play(1, H, CardName::A);  // his last card, the highest of the trick
    Play(2, C, CardName::q);  // cuts with his last card
    ASSERT_TRUE(harness->RunUntil([&] { return events.Count("pickup") == 1; }, 3.0));
    // Seat 1 had emptied its hand, and the two pile cards bring it back to two.
    EXPECT_EQ(HandOf(1), 2);
    // Seat 1 keeps its position because it holds cards again; seat 2, who cut with his last card,
    // is no longer in the game and gets -1.
    EXPECT_EQ(table->PositionOf(Seat(1)), 1);
    EXPECT_EQ(table->PositionOf(Seat(2)), -1);
    ASSERT_EQ(table->PositionHolders.size(), 1u);
    EXPECT_EQ(table->PositionHolders[0].get(), Seat(2));
    // The candidate list is emptied after the check even for seat 1, who stayed; otherwise he
    // could be taken for a leaver later.
    EXPECT_TRUE(table->TempPositionHolders.empty());
    EXPECT_FALSE(handler->win);
}

TEST_F(TableTest, CardNamingAPositionOutsideTheGamePassesNoTurn) {
    Stage({{{H, CardName::two}}, {{H, CardName::three}, {D, CardName::k}}, {{H, CardName::nine}, {C, CardName::q}}});
    Quiet();
    platform::LogCapture log;
    GameObject* card = Card(H, CardName::three);
    // The largest 32-bit int, far beyond the three positions; adding one to reach the next player
    // would overflow. Put would replace this value with the real position, so the test sets the
    // place and adds the card to the pile itself.
    card->GetComponent<SingleCardInfo>()->CardOfPlayer = 2147483647;
    table->CurrentCardPlace = Ai(1)->mycardPlace;
    table->AddCardToCurrentPile(card);
    harness->RunFor(0.5);
    EXPECT_FALSE(user->MyTurn);
    EXPECT_FALSE(Ai(1)->MyTurn);
    EXPECT_FALSE(Ai(2)->MyTurn);
    EXPECT_TRUE(log.Contains("no turn passed"));
}

}  // namespace
}  // namespace table_test
