/*
 * Drives an opened card table with simulated presses and keys and checks when a card leaves the
 * hand. The options are written to TableSettings before OpenTable, and the tests then look at the
 * hand of the table opened with them. Play is run on until the user's turn offers the wanted
 * number of playable cards; a card is pressed or keyed, time is run, and Chosen(), the card's
 * height and Played() are compared.
 */
#include "table_help_fixture.hpp"
#include "state/table_settings.hpp"
#include "table/single_card_info.hpp"

namespace table_help {
namespace {

/// Whether a card has gone from the hand to the pile.
bool Played(const playerController& hand, const GameObject* card) {
    // Cards are compared by address, so the pointer serves as an identity and the card itself is
    // not read. An empty hand counts as played, since none_of is true when there are no elements.
    return std::none_of(hand.OwnCards.begin(), hand.OwnCards.end(),
                        [card](const platform::Ref<GameObject>& c) { return c.get() == card; });
}

TEST_F(TableHelp, TapToLiftLiftsAPlayableCardSaysWhatItDoesAndPlaysItOnTheSecondTap) {
    TableSettings::SetTapToLift(true);
    OpenTable(4);
    ASSERT_TRUE(hand->tapToLift);
    // Two playable cards make front() and back() different cards; with one, both pointers would be
    // equal and the lift could not be seen to move.
    ASSERT_TRUE(PlayUntilUsersTurnWhere([&] { return hand->PlayableCards().size() >= 2; }));
    GameObject* first = hand->PlayableCards().front();
    GameObject* second = hand->PlayableCards().back();

    harness->Press(hand->TouchPoint(*first));
    // Gives the card time to come to rest, because its height is compared closely below:
    // kChosenLift when lifted, 0 when lowered.
    harness->RunFor(0.4);
    EXPECT_FALSE(Played(*hand, first)) << "one tap lifts, it does not play";
    EXPECT_EQ(hand->Chosen(), first);
    EXPECT_FLOAT_EQ(first->anchoredPosition.y, playerController::kChosenLift);
    GameObject* tag = Obj("LiftedCardTag");
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->ActiveInHierarchy());
    const std::string action = tag->FindChild("Text")->GetComponent<platform::Text>()->text;
    // The setup does not fix which of the four labels is due, so each is accepted here and the
    // next check ties the text to ChosenAction().
    EXPECT_TRUE(action == "LEAD" || action == "FOLLOW" || action == "KROSH!" || action == "PLAY") << action;
    EXPECT_EQ(action, hand->ChosenAction());

    // Another card takes the lift; a tap beside the hand lowers it.
    harness->Press(hand->TouchPoint(*second));
    harness->RunFor(0.4);
    EXPECT_EQ(hand->Chosen(), second);
    EXPECT_FLOAT_EQ(first->anchoredPosition.y, 0.0f);
    harness->Press({0, 300});
    harness->RunFor(0.4);
    EXPECT_EQ(hand->Chosen(), nullptr);
    EXPECT_FALSE(tag->ActiveInHierarchy());
    // Letting go of the lifted card must not use up the turn.
    EXPECT_TRUE(hand->MyTurn);

    // The lift was cancelled above, so this card needs both taps again: one to lift it, one to
    // play it.
    harness->Press(hand->TouchPoint(*second));
    harness->RunFor(0.4);
    harness->Press(hand->TouchPoint(*second));
    harness->Step();
    EXPECT_TRUE(Played(*hand, second)) << "the second tap on the lifted card plays it";
}

TEST_F(TableHelp, WithTapToLiftTheArrowsLiftTheCardTheyChooseAndEnterPlaysIt) {
    TableSettings::SetTapToLift(true);
    OpenTable(4);
    ASSERT_TRUE(PlayUntilUsersTurnWhere([&] { return hand->PlayableCards().size() >= 2; }));
    harness->PressKey(platform::Key::Right);
    harness->RunFor(0.4);
    const GameObject* chosen = hand->KeySelected();
    ASSERT_NE(chosen, nullptr);
    // The card chosen by key and the lifted card come from two separate calls and have to agree.
    EXPECT_EQ(hand->Chosen(), chosen) << "lifted, as a tap lifts it";
    EXPECT_FLOAT_EQ(chosen->anchoredPosition.y, playerController::kChosenLift);
    EXPECT_TRUE(Obj("LiftedCardTag")->ActiveInHierarchy());
    harness->PressKey(platform::Key::Right);
    harness->RunFor(0.4);
    EXPECT_NE(hand->Chosen(), chosen) << "the next card takes the lift";
    EXPECT_FLOAT_EQ(chosen->anchoredPosition.y, 0.0f);
    const GameObject* next = hand->Chosen();
    harness->PressEnter();
    harness->Step();
    EXPECT_TRUE(Played(*hand, next));

    // A card lifted by a tap is played by Enter too.
    ASSERT_TRUE(PlayUntilUsersTurnWhere([&] { return hand->PlayableCards().size() >= 2; }));
    GameObject* tapped = hand->PlayableCards().back();
    harness->Press(hand->TouchPoint(*tapped));
    ASSERT_EQ(hand->Chosen(), tapped);
    harness->PressEnter();
    harness->Step();
    EXPECT_TRUE(Played(*hand, tapped));
}

TEST_F(TableHelp, OneTapPlaysAtOnceByDefault) {
    OpenTable(4);
    EXPECT_FALSE(hand->tapToLift);
    EXPECT_FALSE(hand->playOnlyCard);
    ASSERT_TRUE(RunToUsersTurn());
    GameObject* card = hand->PlayableCards().front();
    // No further time is run after the press, so the card has to be gone without any wait.
    harness->Press(hand->TouchPoint(*card));
    EXPECT_TRUE(Played(*hand, card));
    EXPECT_EQ(hand->Chosen(), nullptr);
}

TEST_F(TableHelp, TheOnlyPlayableCardIsPlayedForTheUserWhenChosenAndWaitsOtherwise) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        TableSettings::SetPlayOnlyCard(on);
        OpenTable(4);
        ASSERT_TRUE(PlayUntilUsersTurnWhere([&] { return hand->PlayableCards().size() == 1; }, 60));
        GameObject* only = hand->PlayableCards().front();
        // The checks fall at 0.5 and 1.5 times kOnlyCardSeconds. Before the delay ends the card is
        // still held under both settings; after it, the card is gone just when the option is on.
        harness->RunFor(playerController::kOnlyCardSeconds * 0.5);
        EXPECT_FALSE(Played(*hand, only)) << "the turn shows first";
        harness->RunFor(playerController::kOnlyCardSeconds);
        EXPECT_EQ(Played(*hand, only), on);
    }
}

}  // namespace
}  // namespace table_help
