/*
 * Checks how a computer seat chooses a card, how long it takes to lay it and what it does with a
 * pile it has to take. Some tests call DevideOwnCards and then DecideCardShouldThrow directly and
 * look at cardShouldThrow and the hand lists; others set MyTurn and let frames run until the card
 * lands on the table. Seats not under test are switched off, or the whole table is kept quiet, so
 * that no other play disturbs the pile. Random choices are judged by counts or over several seeded
 * deals.
 */
#include "table/table_fixture.hpp"

#include <set>

namespace table_test {
namespace {

TEST_F(TableTest, ComputerFollowsSuitWithAnyOfItsCardsOfThatSuitAboutEquallyOften) {
    Stage({{{D, CardName::seven}}, {{C, CardName::two}, {C, CardName::eight}, {C, CardName::k}, {H, CardName::A}, {S, CardName::q}}, {{D, CardName::two}}});
    Quiet();
    OpponentAI* ai = Ai(1);
    // Sorts the hand into its suit lists, from which the choice below is made; the direct calls
    // need it done first.
    ai->DevideOwnCards();
    table->currentCardType = C;
    std::map<const GameObject*, int> chosen;
    for (int trial = 0; trial < 900; ++trial) {
        ai->DecideCardShouldThrow();
        GameObject* card = ai->cardShouldThrow.get();
        ASSERT_NE(card, nullptr);
        ++chosen[card];
        // A chosen card is gone from the hand and from its suit list alike, so both must get it
        // back, or the clubs would run out after three trials.
        EXPECT_FALSE(Holds(ai->OwnCards, card));
        EXPECT_FALSE(Holds(ai->ClubCards, card));
        // back into the hand for the next trial
        ai->OwnCards.emplace_back(card);
        ai->ClubCards.emplace_back(card);
    }
    ASSERT_EQ(chosen.size(), 3u);
    for (const auto& [card, n] : chosen) {
        EXPECT_EQ(card->GetComponent<SingleCardInfo>()->Type, C);
        // Three clubs over 900 trials give about 300 each. The standard deviation is near 14, so a
        // margin of 60 either way lets an even choice through and still catches a clear bias.
        EXPECT_GT(n, 240) << card->name;
        EXPECT_LT(n, 360) << card->name;
    }
}

TEST_F(TableTest, ComputerWithoutTheLedSuitPlaysAnyCardAndCuts) {
    Stage({{{D, CardName::seven}, {D, CardName::eight}}, {{C, CardName::nine}, {D, CardName::two}}, {{H, CardName::two}, {S, CardName::q}}});
    Ai(2)->SetEnabled(true);
    user->SetEnabled(false);
    Ai(1)->SetEnabled(false);
    EventLog events;
    setupTable::SetEventSink(&events);
    harness->Step();
    table->FirstPile = false;
    Put(1, C, CardName::nine);
    ASSERT_TRUE(harness->RunUntil([&] { return table->CurrentPileCards.size() == 2; }, 5.0));
    const GameObject* cut = table->LastCard.get();
    EXPECT_TRUE(cut == Card(H, CardName::two) || cut == Card(S, CardName::q));
    EXPECT_FALSE(Holds(Ai(2)->OwnCards, cut));
    harness->Step(2);
    // The number matches seat 1, which led the nine of clubs, and not seat 2, which cut it.
    EXPECT_EQ(events.Count("krosh 1"), 1);

    // Either card of another suit is laid, deal by deal.
    std::set<std::pair<CardType, CardName>> laid;
    // Each run has its own fixed seed, 50 to 89, so the outcome repeats; the loop ends early once
    // both cards were seen. With even odds, one card missing from all 40 deals would be all but
    // impossible.
    for (int run = 0; run < 40 && laid.size() < 2; ++run) {
        platform::Random::Seed(static_cast<std::uint64_t>(run) + 50u);
        Stage({{{D, CardName::seven}}, {{C, CardName::nine}}, {{H, CardName::two}, {S, CardName::q}}});
        Quiet();
        table->FirstPile = false;
        table->currentCardType = C;
        Ai(2)->DevideOwnCards();
        Ai(2)->DecideCardShouldThrow();
        const GameObject* card = Ai(2)->cardShouldThrow.get();
        ASSERT_NE(card, nullptr);
        const SingleCardInfo* info = card->GetComponent<SingleCardInfo>();
        laid.insert({info->Type, info->Name});
    }
    EXPECT_EQ(laid, (std::set<std::pair<CardType, CardName>>{{H, CardName::two}, {S, CardName::q}}));
}

TEST_F(TableTest, ComputerLeadsAnyCardOfItsHand) {
    std::set<const GameObject*> led;
    for (int run = 0; run < 40 && led.size() < 3; ++run) {
        platform::Random::Seed(static_cast<std::uint64_t>(run) + 10u);
        Stage({{{D, CardName::seven}}, {{C, CardName::nine}, {H, CardName::two}, {S, CardName::q}}, {{D, CardName::two}}});
        Quiet();
        Ai(1)->DevideOwnCards();
        Ai(1)->DecideCardShouldThrow();
        led.insert(Ai(1)->cardShouldThrow.get());
    }
    EXPECT_EQ(led.size(), 3u);
}

TEST_F(TableTest, ComputerPlayTakesThreeSecondsWithTheHighlightOn) {
    Stage({{{D, CardName::seven}}, {{C, CardName::nine}, {H, CardName::two}, {S, CardName::q}}, {{D, CardName::two}, {D, CardName::k}}});
    user->SetEnabled(false);
    Ai(2)->SetEnabled(false);
    OpponentAI* ai = Ai(1);
    harness->Step();
    EXPECT_EQ(ai->RemainingcardsText->text, "3");
    EXPECT_FALSE(ai->MyShine->ActiveSelf());
    // Taken before the turn is given, so the three seconds count from the turn and not from the
    // choice of the card.
    const double turn = world->time();
    ai->MyTurn = true;
    harness->Step();
    EXPECT_FALSE(ai->MyTurn) << "cleared as soon as the card is chosen";
    EXPECT_TRUE(ai->CardPending());
    // The card leaves the hand list when it is chosen, about three seconds before it reaches the
    // pile, so list and shown count differ meanwhile.
    EXPECT_EQ(ai->OwnCards.size(), 2u);
    harness->RunFor(1.0);
    EXPECT_TRUE(ai->MyShine->ActiveSelf());
    EXPECT_EQ(ai->RemainingcardsText->text, "3") << "the count drops when the card lands";
    ASSERT_TRUE(harness->RunUntil([&] { return !table->CurrentPileCards.empty(); }, 3.0));
    EXPECT_NEAR(world->time() - turn, 3.0, 0.05);
    EXPECT_EQ(ai->RemainingcardsText->text, "2");
    EXPECT_EQ(table->LastCard.get(), ai->cardShouldThrow.get());
    EXPECT_EQ(table->LastCard->GetComponent<SingleCardInfo>()->CardOfPlayer, 1);
    EXPECT_TRUE(table->LastCard->GetComponent<platform::Image>()->shown());
    EXPECT_EQ(table->LastCard->sizeDelta, (platform::Vec2{120, 160}));
    harness->Step();
    EXPECT_FALSE(ai->MyShine->ActiveSelf());
}

TEST_F(TableTest, ComputersAceOfSpadesLandsASecondAfterTheDealWithoutTheHighlight) {
    Stage({{{D, CardName::seven}}, {{C, CardName::nine}, {S, CardName::A}}, {{D, CardName::two}}});
    harness->Step();
    EXPECT_TRUE(Ai(1)->haveAofSpade);
    EXPECT_TRUE(table->gameStarted);
    EXPECT_EQ(Ai(1)->OwnCards.size(), 1u);
    // The step above has already taken the ace out of the hand, so the second is counted from that
    // frame; the tolerance allows for frame length.
    const double found = world->time();
    ASSERT_TRUE(harness->RunUntil([&] { return OnPile(S, CardName::A); }, 2.0));
    EXPECT_NEAR(world->time() - found, 1.0, 0.04);
    EXPECT_FALSE(Ai(1)->MyShine->ActiveSelf());
}

TEST_F(TableTest, ComputerCutInHeartsLeadsAnotherSuitNext) {
    for (int run = 0; run < 12; ++run) {
        platform::Random::Seed(static_cast<std::uint64_t>(run) * 31u + 3u);
        Stage({{{D, CardName::seven}, {D, CardName::eight}},
               {{H, CardName::A}, {H, CardName::four}, {H, CardName::five}, {C, CardName::three}, {S, CardName::three}},
               {{C, CardName::q}, {C, CardName::four}}});
        user->SetEnabled(false);
        Ai(2)->SetEnabled(false);
        OpponentAI* ai = Ai(1);
        harness->Step();
        table->FirstPile = false;
        // Seat 1 leads the ace of hearts (chosen for it), seat 2 cuts.
        Put(1, H, CardName::A);
        Play(2, C, CardName::q);
        // Waits for the lead after the cut, not the ace already laid: the pile holds two cards at
        // first, and must come down to a single one from seat 1 with no cut still being resolved.
        ASSERT_TRUE(harness->RunUntil([&] { return !table->CurrentPileCards.empty() && table->CurrentPileCards.size() == 1 &&
                                                   table->LastCard->GetComponent<SingleCardInfo>()->CardOfPlayer == 1 &&
                                                   !table->Krosh && !table->CheckingKroshInProgress; },
                                      10.0));
        // With the pile taken back the hand is three hearts and three other cards. A blind choice
        // would avoid hearts in all twelve runs only about once in 4096.
        EXPECT_NE(table->currentCardType, H) << "run " << run;
        EXPECT_EQ(ai->MyRecentKroshCard.get(), nullptr);
        // Five cards less the ace is four, the two cards of the cut pile make six, and the new
        // lead leaves five.
        EXPECT_EQ(ai->OwnCards.size(), 5u) << "only the led card left the hand";
    }
}

TEST_F(TableTest, ComputerHoldingOnlyTheCutSuitStillLeads) {
    Stage({{{D, CardName::seven}}, {{H, CardName::four}, {H, CardName::five}}, {{C, CardName::q}}});
    Quiet();
    OpponentAI* ai = Ai(1);
    ai->DevideOwnCards();
    // Set by hand as though a heart had just been cut. Avoiding hearts would leave nothing to lead
    // here, so the choice must fall back on them.
    ai->MyRecentKroshCard = Info(H, CardName::A);
    table->currentCardType = CardType::none;
    ai->DecideCardShouldThrow();
    ASSERT_NE(ai->cardShouldThrow.get(), nullptr);
    EXPECT_EQ(ai->cardShouldThrow->GetComponent<SingleCardInfo>()->Type, H);
    EXPECT_EQ(ai->OwnCards.size(), 1u);
    EXPECT_EQ(ai->HeartCards.size(), 1u);
}

TEST_F(TableTest, CutPileOfFourRaisesTheComputersCountByFour) {
    Stage({{{D, CardName::seven}}, {{H, CardName::four}}, {{C, CardName::q}}});
    Quiet();
    OpponentAI* ai = Ai(1);
    ai->DevideOwnCards();
    // Stands for the card this seat had laid in the cut trick. When it comes back with the pile it
    // is the one remembered in MyRecentKroshCard, and the three clubs received after it do not
    // replace it.
    ai->cardShouldThrow = Card(H, CardName::nine);
    for (CardName rank : {CardName::nine, CardName::two, CardName::three, CardName::j}) {
        ai->oneTime = false;
        ai->ReceiveKroshCard(Card(rank == CardName::nine ? H : C, rank));
    }
    // One card in hand and four received make five: the four and nine of hearts, and the two,
    // three and jack of clubs.
    EXPECT_EQ(ai->OwnCards.size(), 5u);
    EXPECT_EQ(ai->RemainingcardsText->text, "5");
    EXPECT_EQ(ai->ClubCards.size(), 3u);
    EXPECT_EQ(ai->HeartCards.size(), 2u);
    EXPECT_EQ(ai->MyRecentKroshCard.get(), Info(H, CardName::nine));
}

TEST_F(TableTest, ComputerWaitsWithItsTurnWhileACutIsResolved) {
    Stage({{{D, CardName::seven}}, {{H, CardName::four}, {C, CardName::two}}, {{C, CardName::q}}});
    user->SetEnabled(false);
    Ai(2)->SetEnabled(false);
    harness->Step();
    table->CheckingKroshInProgress = true;
    Ai(1)->MyTurn = true;
    // Longer than the three seconds a play takes, so a turn that was not held back would have put
    // a card on the pile by now.
    harness->RunFor(4.0);
    EXPECT_TRUE(Ai(1)->MyTurn) << "held back, not lost";
    EXPECT_TRUE(table->CurrentPileCards.empty());
    table->CheckingKroshInProgress = false;
    ASSERT_TRUE(harness->RunUntil([&] { return !table->CurrentPileCards.empty(); }, 4.0));
}

TEST_F(TableTest, ComputerWithAnEmptyHandPlaysNothing) {
    Stage({{{D, CardName::seven}}, {}, {{C, CardName::q}}});
    user->SetEnabled(false);
    harness->Step();
    Ai(1)->MyTurn = true;
    // Again longer than a normal play, so a card that was merely late would show up too.
    harness->RunFor(4.0);
    EXPECT_TRUE(table->CurrentPileCards.empty());
    EXPECT_FALSE(Ai(1)->CardPending());
}

TEST_F(TableTest, ComputerPicksItsNameFromItsList) {
    Build(3, GamePlayers::three);
    harness->Step();
    for (int s = 1; s < 3; ++s) {
        // Seats 1 and 2 are the computers; the name must come from the seat's own list and be the
        // one its label shows.
        const auto& names = Ai(s)->RandomNames;
        EXPECT_NE(std::find(names.begin(), names.end(), Ai(s)->Currentname), names.end());
        EXPECT_EQ(Ai(s)->myname->text, Ai(s)->Currentname);
    }
}

}  // namespace
}  // namespace table_test
