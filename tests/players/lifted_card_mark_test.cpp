/*
 * Checks the tag shown above a card the user has lifted but not yet played: its word, its picture,
 * its place and when it disappears. One test walks three cases through the same path: deal, an
 * optional heart led by seat 1, the user's turn, a first tap that lifts and a second that plays.
 * The tag's objects are built by hand and tied to the user's seat, so the table scene itself is
 * not needed.
 */
#include "platform/widgets/ui_builders.hpp"
#include "players/lifted_card_mark.hpp"
#include "table/table_fixture.hpp"

namespace table_test {
namespace {

/// A lifted-card tag of its own on the table's canvas, as the table scene lays one over the hand.
struct Tag {
    GameObject* mark = nullptr;
    platform::Text* label = nullptr;
};

Tag AddTag(TableTest& t) {
    Tag tag;
    tag.mark = &platform::build::Picture(*t.world, t.canvas, "LiftTag", LiftedCardMark::kPlaySprite, {0, 0}, {170, 50})
                    ->gameObject();
    tag.mark->SetActive(false);
    tag.label = platform::build::Label(*t.world, tag.mark, "Text", "", {0, 2}, {160, 44}, 28, platform::Color::White(),
                                       platform::TextAlign::Center, true);
    // The view sits on the canvas while the mark it shows and hides is a separate object, inactive
    // from the start.
    auto* view = t.canvas->AddComponent<LiftedCardMark>();
    view->hand = t.user;
    view->mark = tag.mark;
    view->label = tag.label;
    return tag;
}

TEST_F(TableTest, TheLiftedCardsTagFollowsTheCardNamesItsPlayAndHidesOnceItIsPlayed) {
    struct Case {
        const char* name;
        bool heartLed;                          ///< seat 1 led a heart before the user's turn
        std::pair<CardType, CardName> lifted;   ///< the user's card lifted by a tap
        const char* action;
        const char* sprite;
    };
    const Case cases[] = {
        {"leading", false, {S, CardName::k}, "LEAD", LiftedCardMark::kPlaySprite},
        {"following the led suit", true, {H, CardName::two}, "FOLLOW", LiftedCardMark::kPlaySprite},
        {"cutting the trick", true, {S, CardName::k}, "KROSH!", LiftedCardMark::kKroshSprite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only this case leaves the two of hearts out of the hand; with it, the king of spades
        // could not answer a led heart.
        const bool cut = std::string_view(c.action) == "KROSH!";
        // Cutting needs a hand without the led suit.
        Stage({cut ? std::vector<std::pair<CardType, CardName>>{{S, CardName::k}, {D, CardName::seven}}
                   : std::vector<std::pair<CardType, CardName>>{{H, CardName::two}, {S, CardName::k}, {D, CardName::seven}},
               {{H, CardName::nine}, {D, CardName::two}},
               {{C, CardName::two}, {D, CardName::three}}});
        QuietComputers();
        user->tapToLift = true;
        const Tag tag = AddTag(*this);
        harness->Step();
        if (c.heartLed) {
            table->FirstPile = false;
            Play(1, H, CardName::nine);
            // Takes the turn from whichever seat the play passed it to, so the user's turn starts
            // below, when the test says so.
            table->OffAllTheTurns();
        }
        user->MyTurn = true;
        harness->Step();
        EXPECT_FALSE(tag.mark->ActiveSelf()) << "nothing lifted yet";

        GameObject* card = Card(c.lifted.first, c.lifted.second);
        harness->Press(user->TouchPoint(*card));
        harness->RunFor(0.4);
        ASSERT_EQ(user->Chosen(), card);
        EXPECT_TRUE(tag.mark->ActiveSelf());
        EXPECT_EQ(tag.label->text, c.action);
        EXPECT_EQ(tag.mark->GetComponent<platform::Image>()->sprite, c.sprite);
        // The expected place is worked out from where the card stands after 0.4 seconds, so the
        // lift is already in it: half the card's height reaches its top edge, and kAboveCard is
        // added to that.
        const platform::Vec2 above = card->Position() + platform::Vec2{0, card->sizeDelta.y * 0.5f + LiftedCardMark::kAboveCard};
        EXPECT_FLOAT_EQ(tag.mark->Position().x, above.x);
        EXPECT_FLOAT_EQ(tag.mark->Position().y, above.y) << "over the card at its lifted place";

        harness->Press(user->TouchPoint(*card));
        harness->Step();
        EXPECT_TRUE(OnPile(c.lifted.first, c.lifted.second)) << "the second tap plays the lifted card";
        harness->Step();
        EXPECT_FALSE(tag.mark->ActiveSelf()) << "the tag leaves with the played card";
    }
}

}  // namespace
}  // namespace table_test
