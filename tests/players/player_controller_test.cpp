/*
 * Checks the user's seat: which cards are marked playable, which touches play a card, what a play
 * or a taken pile does to the hand, and how the hand is laid out. Tests deal fixed hands, quiet
 * the computers and drive the seat with presses and frames. A card's tag and colour say whether it
 * may be played, and they are worked out in a frame of the user's turn, so a test sets MyTurn and
 * steps before it touches anything. The layout tests let the row settle before they measure it.
 */
#include "table/table_fixture.hpp"

namespace table_test {
namespace {

using Hands = std::vector<std::vector<std::pair<CardType, CardName>>>;

const platform::Color kWhite = platform::Color::White();

/// The first frame after the deal, then the user's turn begins and its first frame runs.
void UsersTurn(TableTest& t) {
    // The two frames have different work: the first sorts the hand into suits and takes out an ace
    // of spades, the second marks the cards for the turn that has begun.
    t.harness->Step();
    t.user->MyTurn = true;
    t.harness->Step();
}

TEST_F(TableTest, LeadingMarksEveryCardPlayable) {
    Stage({{{H, CardName::two}, {S, CardName::k}, {D, CardName::seven}}, {{C, CardName::nine}}, {{C, CardName::two}}});
    QuietComputers();
    UsersTurn(*this);
    for (const auto& card : user->OwnCards) {
        EXPECT_EQ(card->tag, "card");
        EXPECT_EQ(card->GetComponent<platform::Image>()->color, kWhite);
    }
    EXPECT_EQ(user->PlayableCards().size(), 3u);
    EXPECT_TRUE(user->AcceptsTouch());
}

/// The trick in progress: seat 1 led a heart; the user follows when he can.
void LeadHeart(TableTest& t) {
    t.table->FirstPile = false;
    t.Play(1, H, CardName::nine);
    // No seat keeps the turn after the lead, so a test can look at the table outside the user's
    // turn or give him the turn itself.
    t.table->OffAllTheTurns();
}

TEST_F(TableTest, FollowingSuitMarksExactlyTheLedSuit) {
    Stage({{{H, CardName::two}, {H, CardName::k}, {S, CardName::k}, {D, CardName::seven}},
           {{H, CardName::nine}, {D, CardName::two}},
           {{C, CardName::two}, {D, CardName::three}}});
    QuietComputers();
    harness->Step();
    LeadHeart(*this);
    user->MyTurn = true;
    harness->Step();
    for (const auto& card : user->OwnCards) {
        const bool heart = card->GetComponent<SingleCardInfo>()->Type == H;
        EXPECT_EQ(card->tag, heart ? "card" : "Untagged") << card->name;
        // The tag and the tint must agree: the tag is what the rules go by, the tint is what the
        // user sees. Here both hearts stay white and the spade and the diamond take colorhint.
        EXPECT_EQ(card->GetComponent<platform::Image>()->color, heart ? kWhite : user->colorhint) << card->name;
    }
    EXPECT_EQ(user->PlayableCards().size(), 2u);

    // A touch on a greyed card does nothing; a touch on a heart plays it.
    harness->Press(user->TouchPoint(*Card(S, CardName::k)));
    harness->Step();
    EXPECT_FALSE(OnPile(S, CardName::k));
    EXPECT_TRUE(user->MyTurn);
    harness->Press(user->TouchPoint(*Card(H, CardName::k)));
    // The card is on the pile as soon as the press is over, with no further frame, and the turn
    // ends with it.
    EXPECT_TRUE(OnPile(H, CardName::k));
    EXPECT_FALSE(user->MyTurn);
    EXPECT_TRUE(Info(H, CardName::k)->active);
    EXPECT_EQ(Info(H, CardName::k)->CardOfPlayer, 0);
    EXPECT_EQ(user->OwnCards.size(), 3u);
    // The hand goes from four to three and the hearts from two to one; a card left in its suit
    // list would still count when the next trick asks for that suit.
    EXPECT_EQ(user->HeartCards.size(), 1u);
    EXPECT_EQ(table->CurrentCardPlace.get(), user->MyCardPlace.get());
    for (const auto& card : user->OwnCards) {
        EXPECT_EQ(card->tag, "card") << "after a play every card looks playable again";
    }
}

TEST_F(TableTest, UserWithoutTheLedSuitMayPlayAnythingAndCuts) {
    Stage({{{S, CardName::k}, {D, CardName::seven}},
           {{H, CardName::nine}, {D, CardName::two}},
           {{C, CardName::two}, {D, CardName::three}}});
    QuietComputers();
    EventLog events;
    setupTable::SetEventSink(&events);
    harness->Step();
    LeadHeart(*this);
    user->MyTurn = true;
    harness->Step();
    // No heart in hand, so both cards stay open although a heart was led.
    EXPECT_EQ(user->PlayableCards().size(), 2u);
    for (const auto& card : user->OwnCards) {
        EXPECT_EQ(card->tag, "card");
    }
    harness->Press(user->TouchPoint(*Card(D, CardName::seven)));
    harness->Step(2);
    EXPECT_TRUE(table->Krosh);
    // As a diamond answers the led heart, the trick is cut; the number matches seat 1, which led,
    // and not the user's seat 0.
    EXPECT_EQ(events.lines.back(), "krosh 1");
}

TEST_F(TableTest, TouchOutsideTheTurnIsIgnoredAndTheMarkingStays) {
    Stage({{{H, CardName::two}, {S, CardName::k}}, {{H, CardName::nine}, {D, CardName::two}}, {{C, CardName::two}}});
    QuietComputers();
    harness->Step();
    LeadHeart(*this);
    EXPECT_FALSE(user->AcceptsTouch());
    harness->Press(user->TouchPoint(*Card(S, CardName::k)));
    harness->Step();
    EXPECT_FALSE(OnPile(S, CardName::k));
    // During his turn the king would be greyed, since the user holds a heart and a heart was led;
    // marking it earlier would show a limit before it applies.
    EXPECT_EQ(Card(S, CardName::k)->tag, "card") << "not re-marked outside the turn";
    EXPECT_EQ(user->OwnCards.size(), 2u);
}

TEST_F(TableTest, CardOnThePileCannotBePlayedAgain) {
    Stage({{{H, CardName::two}, {H, CardName::k}}, {{H, CardName::nine}, {D, CardName::two}}, {{C, CardName::two}}});
    QuietComputers();
    UsersTurn(*this);
    harness->Press(user->TouchPoint(*Card(H, CardName::two)));
    ASSERT_TRUE(OnPile(H, CardName::two));
    harness->RunFor(0.6);  // the card has come to rest on the user's spot
    // The turn is given back by force, so what still stops the press is that the card is no longer
    // in the hand.
    user->MyTurn = true;
    const std::size_t pile = table->CurrentPileCards.size();
    // Aimed at where the card lies now, on the pile.
    harness->Press(Card(H, CardName::two)->Position());
    harness->Step();
    EXPECT_EQ(table->CurrentPileCards.size(), pile);
    EXPECT_TRUE(user->MyTurn);
}

TEST_F(TableTest, UsersAceOfSpadesLeavesAtOnceAndLandsASecondLater) {
    Stage({{{S, CardName::A}, {S, CardName::two}, {D, CardName::seven}}, {{H, CardName::nine}}, {{C, CardName::two}}});
    QuietComputers();
    // The label still has its starting value, because no frame has run since the deal.
    EXPECT_EQ(user->remainingcardsText->text, "0");
    harness->Step();  // first frame after the deal: sorted, ace taken out
    EXPECT_EQ(user->OwnCards.size(), 2u);
    EXPECT_EQ(user->SpadeCards.size(), 1u);
    EXPECT_TRUE(user->haveAofSpade);
    EXPECT_TRUE(user->Spadecheck);
    EXPECT_TRUE(table->gameStarted);
    EXPECT_FALSE(user->once);
    // The label follows one frame after the list: the hand already held two cards in the step
    // before.
    harness->Step();
    EXPECT_EQ(user->remainingcardsText->text, "2");
    const double taken = world->time();
    ASSERT_TRUE(harness->RunUntil([&] { return OnPile(S, CardName::A); }, 2.0));
    // Measured from the frame after the ace was taken out, so the tolerance has to cover that
    // frame.
    EXPECT_NEAR(world->time() - taken, 1.0, 0.04);
    EXPECT_FALSE(user->MyTurn);
    EXPECT_EQ(table->currentCardType, S);
    EXPECT_EQ(Info(S, CardName::A)->CardOfPlayer, 0);

    // The ace on the pile is no card of the hand, whatever its tag says.
    harness->RunFor(0.6);
    user->MyTurn = true;
    harness->Press(Card(S, CardName::A)->Position());
    harness->Step();
    EXPECT_EQ(table->CurrentPileCards.size(), 1u);
}

TEST_F(TableTest, PlayingTheLastCardMakesTheUserACandidate) {
    Stage({{{H, CardName::two}}, {{H, CardName::nine}, {D, CardName::two}}, {{C, CardName::two}}});
    QuietComputers();
    UsersTurn(*this);
    harness->Press(user->TouchPoint(*Card(H, CardName::two)));
    // The seat is entered at the moment the last card is played, before another frame runs; only
    // the shown count needs the step below.
    ASSERT_EQ(table->TempPositionHolders.size(), 1u);
    EXPECT_EQ(table->TempPositionHolders[0].get(), Seat(0));
    harness->Step();
    EXPECT_EQ(user->remainingcardsText->text, "0");
}

TEST_F(TableTest, QuickTapWithinOneFramePlaysTheCard) {
    Stage({{{H, CardName::two}, {S, CardName::k}}, {{H, CardName::nine}, {D, CardName::two}}, {{C, CardName::two}}});
    QuietComputers();
    UsersTurn(*this);
    // Down and up arrive between two frames: the pointer is never seen held.
    harness->Tap(user->TouchPoint(*Card(S, CardName::k)));
    EXPECT_TRUE(OnPile(S, CardName::k));
    EXPECT_FALSE(user->MyTurn);
    EXPECT_EQ(user->OwnCards.size(), 1u);
}

TEST_F(TableTest, CutPileOfFiveGrowsTheHandAndItsSuits) {
    Stage({{{H, CardName::two}}, {{H, CardName::nine}}, {{C, CardName::two}}});
    QuietComputers();
    harness->Step();
    // Makes the king look like a card laid earlier in the game; taking it back must clear the
    // flag, or it could not be played a second time.
    Info(H, CardName::k)->active = true;
    const std::pair<CardType, CardName> pile[] = {
        {H, CardName::k}, {S, CardName::three}, {C, CardName::q}, {C, CardName::four}, {D, CardName::A}};
    for (const auto& [suit, rank] : pile) {
        user->ReceiveKrosh(Card(suit, rank));
    }
    // One card in hand and five received make six: two hearts, one spade, two clubs and one
    // diamond. The hand list, the suit lists and the label have to agree.
    EXPECT_EQ(user->OwnCards.size(), 6u);
    EXPECT_EQ(user->HeartCards.size(), 2u);
    EXPECT_EQ(user->SpadeCards.size(), 1u);
    EXPECT_EQ(user->ClubCards.size(), 2u);
    EXPECT_EQ(user->DiamondCards.size(), 1u);
    EXPECT_EQ(user->remainingcardsText->text, "6");
    EXPECT_FALSE(Info(H, CardName::k)->active);
    EXPECT_EQ(Card(C, CardName::q)->Parent(), user->CardholderParent.get());
    user->MyTurn = true;
    harness->Step();
    harness->Press(user->TouchPoint(*Card(H, CardName::k)));
    EXPECT_TRUE(OnPile(H, CardName::k)) << "a card played before comes back playable";
}

TEST_F(TableTest, NoTouchIsTakenWhileThePauseMenuIsOpen) {
    Stage({{{H, CardName::two}, {S, CardName::k}}, {{H, CardName::nine}}, {{C, CardName::two}}});
    QuietComputers();
    UsersTurn(*this);
    handler->GamePaused = true;
    // MyTurn is still set here, so it is the pause alone that turns the touch away.
    EXPECT_FALSE(user->AcceptsTouch());
    harness->Press(user->TouchPoint(*Card(S, CardName::k)));
    harness->Step();
    EXPECT_TRUE(table->CurrentPileCards.empty());
    handler->GamePaused = false;
    // The turn has outlived the pause: the same press now plays the card without MyTurn being set
    // again.
    harness->Press(user->TouchPoint(*Card(S, CardName::k)));
    EXPECT_TRUE(OnPile(S, CardName::k));
}

TEST_F(TableTest, TurnHighlightSpinsOnlyDuringTheUsersTurnAndStopsWithFrozenTime) {
    Stage({{{H, CardName::two}, {S, CardName::k}}, {{H, CardName::nine}}, {{C, CardName::two}}});
    QuietComputers();
    harness->Step();
    EXPECT_FALSE(user->MyShine->ActiveSelf());
    user->MyTurn = true;
    harness->Step();
    const float before = user->MyShine->localRotation;
    harness->RunFor(0.5);
    EXPECT_TRUE(user->MyShine->ActiveSelf());
    // Forty in half a second is a speed of 80 a second; the margin allows for a frame more or
    // less.
    EXPECT_NEAR(user->MyShine->localRotation - before, 40.0f, 1.5f);
    // Frames go on running at time scale zero, so the highlight has to turn by scaled time to
    // stand still.
    world->SetTimeScale(0.0f);
    const float frozen = user->MyShine->localRotation;
    harness->RunFor(0.5);
    EXPECT_FLOAT_EQ(user->MyShine->localRotation, frozen);
    world->SetTimeScale(1.0f);
    user->MyTurn = false;
    harness->Step();
    EXPECT_FALSE(user->MyShine->ActiveSelf());
}

TEST_F(TableTest, HandIsLaidOutInOneRowThatFollowsItsSize) {
    Build(3, GamePlayers::three);
    // A real deal instead of fixed hands, so the row is checked at the size the game itself gives
    // it.
    ASSERT_TRUE(harness->RunUntil([&] { return table->CardsDistributed; }, 10.0));
    harness->RunFor(0.3);  // the last face-down cards are gone
    std::vector<float> xs;
    for (const auto& card : user->OwnCards) {
        EXPECT_FLOAT_EQ(card->anchoredPosition.y, 0.0f);
        xs.push_back(card->anchoredPosition.x);
    }
    std::sort(xs.begin(), xs.end());
    ASSERT_GE(xs.size(), 2u);
    // Centred means the outermost cards are equally far from the middle: a first card at -300
    // needs a last one at 300.
    EXPECT_NEAR(xs.front(), -xs.back(), 0.01f) << "centred";
    for (std::size_t i = 1; i < xs.size(); ++i) {
        EXPECT_GT(xs[i] - xs[i - 1], 1.0f) << "no two cards on one spot";
    }
    // Every playable card can be hit at its touch point.
    user->MyTurn = true;
    harness->Step();
    for (GameObject* card : user->PlayableCards()) {
        const auto hits = world->events().RaycastAll(user->TouchPoint(*card));
        ASSERT_FALSE(hits.empty());
        // Cards in a row may overlap, so being hit is not enough: the card must be the topmost
        // thing at its own touch point.
        EXPECT_EQ(hits.front(), card) << card->name << " under " << hits.front()->name << " at " << user->TouchPoint(*card).x << "," << user->TouchPoint(*card).y << " card at " << card->Position().x;
    }
}

// On a small phone (a third of a point per canvas unit) cards of a row stay 28 points apart: a
// wider screen gives the row its extra width, and a hand too big for one row lies in two. Every
// card can still be touched where it shows.
TEST_F(TableTest, HandOnASmallScreenKeepsAFingerBetweenCardsInOneRowOrTwo) {
    struct Shape {
        platform::Vec2 canvas;
        int cards;
        bool twoRows;
    };
    // At 84 units a step, 24 cards need 23 x 84 = 1932 units between the outer centres, more than
    // the 1920 there are, while 16 need 1260. On the wider canvas 19 cards need 1512 of 2220 and
    // 32 would need 2604.
    for (const Shape shape : {Shape{{1920, 1080}, 16, false}, Shape{{1920, 1080}, 24, true},
                              Shape{{2220, 1080}, 19, false}, Shape{{2220, 1080}, 32, true}}) {
        SCOPED_TRACE(testing::Message() << shape.canvas.x << " wide, " << shape.cards << " cards");
        std::vector<std::pair<CardType, CardName>> hand;
        for (int i = 1; i <= shape.cards; ++i) {  // no ace of spades: it would play itself
            // Counting i through suits and ranks gives a different card each time: 1 to 3 are the
            // rest of the first rank, 4 starts the second. Index 0 is the ace of spades, left out
            // by starting at 1.
            hand.emplace_back(kSuits[i % 4], kRanks[i / 4]);
        }
        Stage({hand, {{C, CardName::two}}, {{D, CardName::two}}});
        QuietComputers();
        // Size and scale are set before the first frames of the turn, so the row is laid out for
        // this screen and not for the default one.
        world->SetCanvasSize(shape.canvas);
        world->SetPointsPerUnit(1.0f / 3.0f);
        UsersTurn(*this);
        harness->RunFor(0.5);
        // Rows are told apart by their exact height, so the cards must have come to rest first;
        // one still gliding would count as a row of its own.
        std::map<float, std::vector<float>> rows;
        for (const auto& card : user->OwnCards) {
            rows[card->anchoredPosition.y].push_back(card->Position().x);
            const platform::Vec2 half = card->sizeDelta * 0.5f;
            EXPECT_LE(std::abs(card->Position().x) + half.x, shape.canvas.x * 0.5f) << card->name << " on screen";
            const auto hits = world->events().RaycastAll(user->TouchPoint(*card));
            ASSERT_FALSE(hits.empty());
            EXPECT_EQ(hits.front(), card.get()) << card->name << " can be touched";
        }
        EXPECT_EQ(rows.size(), shape.twoRows ? 2u : 1u);
        for (auto& [y, xs] : rows) {
            std::sort(xs.begin(), xs.end());
            for (std::size_t i = 1; i < xs.size(); ++i) {
                // 28 points at a third of a point per unit are 84 units; the hundredth taken off
                // allows for float rounding. Neighbours are compared within a row only, as cards
                // in different rows may share a column.
                EXPECT_GE(xs[i] - xs[i - 1], 84.0f - 0.01f) << "row at " << y;
            }
        }
    }
}

/// Every card of the hand lies wholly on the canvas.
void ExpectOnScreen(const playerController& user, int n) {
    for (const auto& c : user.OwnCards) {
        const platform::Vec2 at = c->Position();
        const platform::Vec2 half = c->sizeDelta * 0.5f;
        // The canvas has its origin in the middle, so its edges lie at plus and minus half its
        // size; n only tells the failing hand size in the message.
        EXPECT_GE(at.x - half.x, -platform::kCanvasWidth * 0.5f) << c->name << " of " << n;
        EXPECT_LE(at.x + half.x, platform::kCanvasWidth * 0.5f) << c->name << " of " << n;
        EXPECT_GE(at.y - half.y, -platform::kCanvasHeight * 0.5f) << c->name << " of " << n;
        EXPECT_LE(at.y + half.y, platform::kCanvasHeight * 0.5f) << c->name << " of " << n;
    }
}

TEST_F(TableTest, HandStaysOnScreenAndGlidesShutWhenACardLeaves) {
    for (int n = 3; n <= 18; ++n) {
        std::vector<std::pair<CardType, CardName>> hand;
        for (int i = 1; i <= n; ++i) {  // no ace of spades: it would play itself
            hand.emplace_back(kSuits[i % 4], kRanks[i / 4]);
        }
        Stage({hand, {{C, CardName::two}}, {{D, CardName::two}}});
        QuietComputers();
        harness->RunFor(0.5);
        ExpectOnScreen(*user, n);

        std::map<const GameObject*, float> before;
        for (const auto& c : user->OwnCards) {
            before[c.get()] = c->Position().x;
        }
        // Taken from the middle of the dealt list, for instance the second of three cards or the
        // tenth of eighteen.
        const auto leaving = hand[hand.size() / 2];
        Put(0, leaving.first, leaving.second);
        // Four frames are enough for the glide to have begun and too few for it to end; the half
        // second further down lets it finish.
        harness->Step(4);
        std::map<const GameObject*, float> during;
        for (const auto& c : user->OwnCards) {
            during[c.get()] = c->Position().x;
        }
        harness->RunFor(0.5);
        ExpectOnScreen(*user, n - 1);

        int moved = 0;
        std::vector<float> xs;
        for (const auto& c : user->OwnCards) {
            // Looked up with at(), so a card that was not in the hand before would raise an
            // exception instead of counting as starting from zero.
            const float from = before.at(c.get());
            const float to = c->Position().x;
            xs.push_back(to);
            const float travel = std::abs(to - from);
            // A card that hardly moves has no useful halfway point, so the checks on the glide
            // would say nothing about it.
            if (travel < 10.0f) {
                continue;
            }
            ++moved;
            // Part of the way after four frames: neither where it was nor where it ends.
            const float mid = during.at(c.get());
            EXPECT_GT(std::abs(mid - from), 0.1f * travel) << c->name << " of " << n;
            EXPECT_GT(std::abs(to - mid), 0.1f * travel) << c->name << " of " << n;
            // The product is positive only when both parts of the way go in the same direction.
            // From 100 to 160 by way of 130 gives 30 x 30; an overshoot to 170 gives 70 x -10 and
            // fails.
            EXPECT_GT((mid - from) * (to - mid), 0.0f) << c->name << " of " << n << " lies between its old and new place";
        }
        // Without this, a row that never closed would pass, since each of its cards would be
        // skipped above.
        EXPECT_GT(moved, 0) << "the row closes the gap of " << n;
        std::sort(xs.begin(), xs.end());
        // Measured from the user's seat rather than from the canvas middle: the first and last
        // card must be equally far from it on either side.
        EXPECT_NEAR(xs.front() - Seat(0)->Position().x, -(xs.back() - Seat(0)->Position().x), 0.01f) << "centred, " << n;
    }
}

}  // namespace
}  // namespace table_test
