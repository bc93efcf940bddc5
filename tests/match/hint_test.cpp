/*
 * Checks that the hint is the card `bots::Decide` returns at the Hard level for the same
 * observation and seed. The first test goes through the whole table: it works out the expected
 * card, clicks the button, waits for the search and compares the marked card. The settings test
 * switches the button off and on, and the last one calls `HintFor` on a dealt record with no scene
 * at all.
 */
#include "table_help_fixture.hpp"

#include "bots/decide.hpp"
#include "players/hint_advisor.hpp"
#include "players/table_knowledge.hpp"
#include "state/table_settings.hpp"
#include "table/single_card_info.hpp"

namespace table_help {
namespace {

// Cards are compared by rules id, because the mark is a scene object and the decision is an id.
// The object must carry a `SingleCardInfo`, since the pointer is dereferenced unchecked.
rules::CardId IdOfCard(const GameObject& card) { return rules::IdOf(RulesCard(*card.GetComponent<SingleCardInfo>())); }

TEST_F(TableHelp, TheHintMarksTheCardTheHardPlayerWouldLayFromTheUsersOwnObservation) {
    OpenTable(4);
    auto* advisor = world->FindObjectOfType<HintAdvisor>();
    ASSERT_NE(advisor, nullptr);
    GameObject* button = Obj("HintButton");
    ASSERT_NE(button, nullptr);
    int hinted = 0;
    for (int turn = 0; turn < 4 && RunToUsersTurn(); ++turn) {
        harness->Step();
        ASSERT_TRUE(button->ActiveInHierarchy()) << "shown on the user's turn";
        ASSERT_EQ(advisor->MarkedCard(), nullptr) << "nothing is marked before it is asked for";
        // Observe before the click and before any card is laid, so that the expected choice and
        // the hint start from the same position.
        const auto observation = TableKnowledge::Instance()->Observe(rules::kUserSeat);
        ASSERT_TRUE(observation.has_value());
        // The seed is computed from the observation, so the expected decision can be worked out
        // here apart from the advisor's own search.
        const rules::CardId expected =
            bots::Decide(bots::Level::Hard, *observation, ObservationSeed(*observation));
        const double before = world->time();
        harness->Click(*button);
        // The search runs beside the frames; the clock waits for it rather than racing it.
        ASSERT_TRUE(advisor->Thinking() || advisor->MarkedCard() != nullptr);
        // Finish the search first, then step a frame, before the mark is read.
        advisor->FinishSearch();
        harness->Step();
        ASSERT_NE(advisor->MarkedCard(), nullptr);
        const GameObject* marked = advisor->MarkedCard();
        EXPECT_EQ(IdOfCard(*marked), expected) << "turn " << turn;
        EXPECT_TRUE(Obj("HintMark")->ActiveInHierarchy());
        EXPECT_TRUE(hand->MyTurn) << "the hint plays nothing by itself";
        EXPECT_GE(world->time(), before);
        ++hinted;
        // Play the hinted card; the mark goes with it.
        harness->Press(hand->TouchPoint(*marked));
        ASSERT_TRUE(harness->RunUntil([&] { return !hand->MyTurn; }, 5.0));
        harness->Step(2);
        EXPECT_EQ(advisor->MarkedCard(), nullptr);
        EXPECT_FALSE(Obj("HintMark")->ActiveInHierarchy());
        EXPECT_FALSE(button->ActiveInHierarchy()) << "hidden outside the user's turn";
    }
    // The loop also ends when the match does, so this makes sure that at least two turns were
    // really checked.
    EXPECT_GE(hinted, 2);
}

TEST_F(TableHelp, TheSettingsSwitchHidesTheHintButton) {
    TableSettings::SetHintOn(false);
    OpenTable(3);
    ASSERT_TRUE(RunToUsersTurn());
    harness->Step(2);
    EXPECT_FALSE(Obj("HintButton")->ActiveInHierarchy());
    // The setting is switched back during the same turn, so the button must follow it on an open
    // table.
    TableSettings::SetHintOn(true);
    harness->Step();
    EXPECT_TRUE(Obj("HintButton")->ActiveInHierarchy());
}

TEST(Hint, IsTheHardChoiceOfTheSameObservationAndNothingWhenNotToPlay) {
    std::array<rules::CardSet, 4> hands{};
    for (int id = 0; id < 52; ++id) {
        // Deals the ids round the seats: 0, 4, 8 and so on go to seat 0, and 51 goes to seat 3,
        // which gives thirteen cards each.
        hands[static_cast<std::size_t>(id % 4)].Add(static_cast<rules::CardId>(id));
    }
    auto record = bots::TableRecord::Dealt(hands);
    ASSERT_TRUE(record.has_value());
    // Play a few cards so the observations differ from the deal.
    for (int i = 0; i < 5; ++i) {
        const int seat = record->State().ToPlay();
        const bots::Observation o = record->Observe(seat);
        const auto hint = HintFor(o);
        ASSERT_TRUE(hint.has_value());
        EXPECT_EQ(*hint, bots::Decide(bots::Level::Hard, o, ObservationSeed(o)));
        EXPECT_TRUE(o.Legal().Contains(*hint));
        // The next seat, wrapping from 3 to 0, is observed before the card is played, while it is
        // still not its turn.
        const bots::Observation other = record->Observe((seat + 1) % 4);
        EXPECT_FALSE(HintFor(other).has_value()) << "a seat not to play gets no hint";
        record->Play(*hint);
    }
}

}  // namespace
}  // namespace table_help
