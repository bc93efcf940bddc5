/*
 * Checks how the table starts and deals: hand sizes, the timing of the face-down cards, the choice
 * of pictures, the seats left in play and the rotater component. Each test builds a scene through
 * the fixture, moves the headless clock on and reads the table's public state. The table starts on
 * its first frame, so whatever a test wants that start to see must be set between Build and the
 * first Step or Run call.
 */
#include "table/table_fixture.hpp"

#include "table/null_cards_rotater.hpp"

#include <set>

namespace table_test {
namespace {

// `hands` holds the expected number of cards per seat, indexed by seat, and adds up to 52.
struct DealCase {
    int seats;
    GamePlayers size;
    std::vector<int> hands;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter.
void PrintTo(const DealCase& c, std::ostream* os) { *os << c.seats << " seats"; }

class DealSizes : public TableTest, public ::testing::WithParamInterface<DealCase> {};

TEST_P(DealSizes, EveryCardDealtOnceWithItsSeat) {
    const DealCase& c = GetParam();
    Build(5, c.size);  // the scene's value is replaced by the shared seat count
    EventLog events;
    setupTable::SetEventSink(&events);
    // A full deal takes about 6.2 s of game time, so 10 s leaves room without hiding a stalled
    // one.
    ASSERT_TRUE(harness->RunUntil([&] { return table->CardsDistributed; }, 10.0));

    EXPECT_EQ(table->playersAmount, c.seats);
    EXPECT_EQ(table->PlayersInGame, c.seats);
    // Whole division: 52 / 3 = 17 and 52 / 5 = 10. The one or two cards left over go to the first
    // seats, which is why the hands below can be larger than this number.
    EXPECT_EQ(table->NumberOfCardsEachPlayer, 52 / c.seats);
    EXPECT_TRUE(table->cards.empty());
    ASSERT_EQ(table->CurrentPlayersInGame.size(), static_cast<std::size_t>(c.seats));
    // Shared by all the hands, so a card that turns up in two of them fails the insert below.
    std::set<const GameObject*> seen;
    for (int s = 0; s < c.seats; ++s) {
        EXPECT_EQ(table->CurrentPlayersInGame[static_cast<std::size_t>(s)].get(), Seat(s));
        const auto& hand = s == 0 ? user->OwnCards : Ai(s)->OwnCards;
        EXPECT_EQ(static_cast<int>(hand.size()), c.hands[static_cast<std::size_t>(s)]) << "seat " << s;
        for (const auto& card : hand) {
            EXPECT_TRUE(seen.insert(card.get()).second) << card->name << " dealt twice";
            EXPECT_EQ(card->GetComponent<SingleCardInfo>()->CardOfPlayer, s);
            // The user's cards lie face up in his holder, while the others' are hidden and stacked
            // on their seat.
            if (s == 0) {
                EXPECT_EQ(card->tag, "card");
                EXPECT_EQ(card->Parent(), user->CardholderParent.get());
                EXPECT_TRUE(card->GetComponent<platform::Image>()->shown());
            } else {
                EXPECT_EQ(card->Parent(), Seat(s));
                EXPECT_FALSE(card->GetComponent<platform::Image>()->shown());
                EXPECT_NEAR(card->Position().x, Seat(s)->Position().x, 0.01f);
                EXPECT_NEAR(card->Position().y, Seat(s)->Position().y, 0.01f);
            }
        }
    }
    // Together with the failed-insert check this shows that no card is missing as well as none
    // repeated.
    EXPECT_EQ(seen.size(), 52u);
    for (int s = 0; s < 5; ++s) {
        EXPECT_EQ(Seat(s)->ActiveSelf(), s < c.seats) << "seat " << s;
    }
    EXPECT_TRUE(table->PilesPackedCards->ActiveSelf());
    ASSERT_EQ(events.Count("deal"), 1);
    EXPECT_EQ(events.dealt[0].size(), static_cast<std::size_t>(c.hands[0]));
}

// The remainders show in the hands: 18 + 17 + 17 for three seats, 11 + 11 + 10 + 10 + 10 for five.
INSTANTIATE_TEST_SUITE_P(Table, DealSizes,
                         ::testing::Values(DealCase{3, GamePlayers::three, {18, 17, 17}},
                                           DealCase{4, GamePlayers::Four, {13, 13, 13, 13}},
                                           DealCase{5, GamePlayers::Five, {11, 11, 10, 10, 10}}),
                         [](const ::testing::TestParamInfo<DealCase>& p) {
                             return std::to_string(p.param.seats) + "Seats";
                         });

TEST_F(TableTest, DealingAnimationSendsOneFaceDownCardEveryTenthInSeatRotation) {
    platform::LogCapture log;
    Build(3, GamePlayers::three);
    std::vector<GameObject*> backs;
    for (const auto& b : table->Nullcards) {
        backs.push_back(b.get());
    }
    ASSERT_EQ(backs.size(), 52u);
    // A card counts as sent once its parent is no longer this one.
    GameObject* const stack = backs[0]->Parent();
    // Stops just short of the first send at 1 s.
    harness->RunFor(0.98);
    // Destroyed cards are freed at the end of their frame: their liveness is read through refs.
    const std::vector<platform::Ref<GameObject>> backRefs(backs.begin(), backs.end());
    EXPECT_EQ(backs[0]->Parent(), stack) << "nothing moves during the first second";
    for (int j = 0; j < 52; ++j) {
        // Card j leaves at 1 s + j x 0.1 s for seat j mod 3.
        harness->RunUntil([&] { return backs[static_cast<std::size_t>(j)]->Parent() != stack; }, 0.2);
        const double sent = world->time();
        // Card 0 is due at 1.0 s and card 51 at 1.0 + 5.1 = 6.1 s; the tolerance allows for whole
        // frames.
        EXPECT_NEAR(sent, 1.0 + 0.1 * j, 0.02) << "card " << j;
        EXPECT_EQ(backs[static_cast<std::size_t>(j)]->Parent(), Seat(j % 3)) << "card " << j;
        EXPECT_FALSE(table->CardsDistributed);
        // The next card is still on the stack, so they leave one by one; the last card has no
        // successor to look at.
        if (j + 1 < 52) {
            EXPECT_EQ(backs[static_cast<std::size_t>(j + 1)]->Parent(), stack);
        }
    }
    EXPECT_TRUE(harness->RunUntil([&] { return table->CardsDistributed; }, 0.2));
    EXPECT_NEAR(world->time(), 6.2, 0.03);
    // Each face-down card is gone 0.25 s after it was sent; the last one after the deal.
    EXPECT_FALSE(backRefs[49]);
    // At 6.2 s card 49, sent at 5.9 s, has been gone since 6.15 s, while card 50, sent at 6.0 s,
    // lasts until 6.25 s.
    EXPECT_TRUE(backRefs[50]);
    // Card 51, sent at 6.1 s, goes at about 6.35 s, which this passes.
    harness->RunFor(0.3);
    EXPECT_FALSE(backRefs[51]);
    // The rotation came back to seat 0 seventeen times.
    EXPECT_EQ(log.Count(" car given to Player"), 17);
    EXPECT_EQ(log.Count(" car given to Seat"), 0);
    EXPECT_EQ(log.Count("three"), 1);
}

TEST_F(TableTest, FaceDownCardGlidesOntoItsSeatInAFifthOfASecond) {
    Build(4, GamePlayers::Four);
    // Card 1 is the one that goes to seat 1.
    GameObject* back = table->Nullcards[1].get();
    // Moved away from the stack so that the glide has a clear distance to cover.
    back->anchoredPosition = {0, 0};
    harness->RunUntil([&] { return back->Parent() == Seat(1); }, 2.0);
    // Read as soon as the parent changes: the distance checked next shows that changing parent
    // does not itself move the card onto the seat.
    const platform::Vec2 start = back->Position();
    EXPECT_GT((start - Seat(1)->Position()).Length(), 100.0f);
    // Just past the 0.2 s glide, yet before the card is destroyed 0.25 s after its sending, when
    // `back` would dangle.
    harness->RunFor(0.21);
    EXPECT_LT((back->Position() - Seat(1)->Position()).Length(), 0.5f);
}

TEST_F(TableTest, TableTopAndBackgroundAlwaysShareTheirIndex) {
    for (int run = 0; run < 6; ++run) {
        // Seeds 1, 78, 155 and so on give the runs different random sequences, so the match does
        // not rest on one draw.
        platform::Random::Seed(static_cast<std::uint64_t>(run) * 77u + 1u);
        Build(3, GamePlayers::three);
        // Filled in before the first Step, which is when the pictures are chosen.
        table->TableSkins = {"table/felt_0", "table/felt_1", "table/felt_2"};
        table->bgSkins = {"table/bg_0", "table/bg_1", "table/bg_2"};
        auto* top = world->Create("Top", canvas)->AddComponent<platform::Image>();
        auto* bg = world->Create("Bg", canvas)->AddComponent<platform::Image>();
        table->Table = top;
        table->Bg = bg;
        harness->Step();
        // The last character of each sprite name is its index, so equal endings mean equal
        // indices.
        EXPECT_EQ(top->sprite.back(), bg->sprite.back()) << top->sprite << " with " << bg->sprite;
        // The harness was made on this world, so it goes first.
        harness.reset();
        world.reset();
    }
    Build(3, GamePlayers::three);
    // With lists of unequal length the index must fit both: one table top leaves only index 0, so
    // the second background cannot be picked.
    table->TableSkins = {"table/felt_4"};
    table->bgSkins = {"table/bg_4", "table/bg_5"};
    auto* top = world->Create("Top", canvas)->AddComponent<platform::Image>();
    auto* bg = world->Create("Bg", canvas)->AddComponent<platform::Image>();
    table->Table = top;
    table->Bg = bg;
    harness->Step();
    EXPECT_EQ(top->sprite, "table/felt_4");
    EXPECT_EQ(bg->sprite, "table/bg_4");
}

TEST_F(TableTest, UnknownSeatCountKeepsTheScenesTableSize) {
    // Neither value stands for a size the table deals for, so the 4 given to Build stays: 52 / 4 =
    // 13 cards each, seat 3 on and seat 4 off.
    for (GamePlayers size : {GamePlayers::none, GamePlayers::six}) {
        Build(4, size);
        harness->Step();
        EXPECT_EQ(table->playersAmount, 4);
        EXPECT_EQ(table->NumberOfCardsEachPlayer, 13);
        EXPECT_FALSE(Seat(4)->ActiveSelf());
        EXPECT_TRUE(Seat(3)->ActiveSelf());
        harness.reset();
        world.reset();
    }
}

TEST_F(TableTest, TableWithoutASizeDealsNothingInsteadOfDividingByZero) {
    Build(0, GamePlayers::none);
    // Longer than the 6.2 s of a full deal, so the end of the dealing is reached.
    harness->RunFor(7.0);
    EXPECT_EQ(table->NumberOfCardsEachPlayer, 0);
    // The deal still reports its end, with the deck emptied and no player listed.
    EXPECT_TRUE(table->CardsDistributed);
    EXPECT_TRUE(table->CurrentPlayersInGame.empty());
    EXPECT_EQ(table->cards.size(), 0u);
}

TEST_F(TableTest, OnlyTheSeatsFromTheGivenIndexAreTurnedOff) {
    Build(3, GamePlayers::three);
    // Called before any frame has run, so the table's own start has not yet touched the seats.
    table->TurnOffRemaingPlayers(2);
    EXPECT_TRUE(Seat(0)->ActiveSelf());
    EXPECT_TRUE(Seat(1)->ActiveSelf());
    for (int s = 2; s < 5; ++s) {
        EXPECT_FALSE(Seat(s)->ActiveSelf());
    }
}

TEST_F(TableTest, NullCardsRotaterDeactivatesItsObjectTwoSecondsAfterItsFirstFrame) {
    Build(3, GamePlayers::three);
    GameObject* holder = world->Create("Rotating", canvas);
    holder->anchoredPosition = {300, 200};
    auto* rotater = holder->AddComponent<nullCardsRotater>();
    // The two seconds count from this frame.
    harness->Step();
    rotater->RotateTowards({12.5f, -3.0f});
    // The given point is only checked as stored; the glide itself ends at the origin, as seen
    // below.
    EXPECT_EQ(rotater->pos, (platform::Vec2{12.5f, -3.0f}));
    harness->RunFor(0.5);
    EXPECT_GT(holder->anchoredPosition.x, 0.0f);
    // Cutting off the fraction must change nothing: 150 would pass and 150.4 would not.
    EXPECT_FLOAT_EQ(holder->anchoredPosition.x, static_cast<float>(static_cast<int>(holder->anchoredPosition.x)))
        << "the glide snaps to whole units";
    // About 1.05 s in, the glide is over but the object is still active.
    harness->RunFor(0.55);
    EXPECT_EQ(holder->anchoredPosition, (platform::Vec2{0, 0}));
    EXPECT_TRUE(holder->ActiveSelf());
    // Brings the total to about 2.03 s, just past the moment it is switched off.
    harness->RunFor(0.98);
    EXPECT_FALSE(holder->ActiveSelf());
    EXPECT_TRUE(holder->Alive()) << "deactivated, not destroyed";
}

}  // namespace
}  // namespace table_test
