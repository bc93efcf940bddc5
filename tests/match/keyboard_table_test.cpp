/*
 * Drives the real card table by key presses on the headless clock and checks which part of the
 * screen answers them. On the user's turn the arrows move a selection along the hand while the
 * event system's focus stays null; in the pause menu, the result panel and an ad, Tab or the
 * arrows move that focus between buttons. A test has to open the table first, since this sets the
 * world, harness and hand it works with.
 */
#include "table_help_fixture.hpp"

#include "state/table_settings.hpp"
#include "adnetworks/panels.hpp"
#include "platform/widgets/ui.hpp"
#include "table/single_card_info.hpp"

#include <algorithm>

namespace table_help {
namespace {

using platform::Key;

TEST_F(TableHelp, AWholeMatchIsPlayedWithTheKeyboardAloneAndTheFourColourDeck) {
    TableSettings::SetFourColourDeck(true);
    OpenTable(4, 23);
    platform::EventSystem& events = world->events();
    GameObject* selection = Obj("KeySelection");
    ASSERT_NE(selection, nullptr);
    int played = 0;
    // RunToUsersTurn gives false both when the match ends and when 600 seconds pass without a
    // turn, so the check of handler->win after the loop tells a finished match from a stalled one.
    while (RunToUsersTurn(600.0)) {
        harness->Step();  // the hand takes the arrows from the frame after its turn began
        const auto playable = hand->PlayableCards();
        ASSERT_FALSE(playable.empty());
        harness->PressKey(Key::Right);
        harness->Step();
        const GameObject* chosen = hand->KeySelected();
        ASSERT_NE(chosen, nullptr);
        EXPECT_NE(std::find(playable.begin(), playable.end(), chosen), playable.end()) << "only a playable card";
        EXPECT_TRUE(selection->ActiveInHierarchy());
        EXPECT_EQ(events.KeyFocus(), nullptr) << "the arrows along the hand are the hand's";
        if (playable.size() > 1) {
            // Left from the second card comes back to the first.
            harness->PressKey(Key::Right);
            harness->Step();
            EXPECT_NE(hand->KeySelected(), chosen);
            harness->PressKey(Key::Left);
            harness->Step();
            EXPECT_EQ(hand->KeySelected(), chosen);
        }
        EXPECT_TRUE(hand->MyTurn) << "choosing plays nothing";
        // rfind with start position 0 can match only at the beginning, so this is a prefix test:
        // the selected card must be drawn from the four-colour set.
        EXPECT_EQ(chosen->GetComponent<platform::Image>()->sprite.rfind("cards/four/", 0), 0u);
        // Even turns confirm with Enter and odd ones with Space. The check for at least 3 played
        // turns after the loop therefore means that both keys have laid a card.
        if (played % 2 == 0) {
            harness->PressEnter();
        } else {
            harness->PressKey(Key::Space);
        }
        ASSERT_TRUE(harness->RunUntil([&] { return !hand->MyTurn; }, 2.0));
        ++played;
        harness->Step();
        EXPECT_FALSE(selection->ActiveInHierarchy());
    }
    ASSERT_TRUE(handler->win) << "the match ended";
    EXPECT_GE(played, 3);

    // The result panel by keyboard: Tab to Home, Enter leaves the table.
    ASSERT_TRUE(harness->RunUntil([&] { return handler->GameCompletePanel->ActiveInHierarchy(); }, 30.0));
    // A house ad may come up over the result: its close button is reached by the keyboard too.
    if (platform::AdPanel* ad = platform::AdPanel::Current()) {
        ASSERT_TRUE(harness->RunUntil([&] { return ad->CanClose(); }, 30.0));
        harness->Step();
        const platform::Button* close = ad->closeButton.get();
        ASSERT_NE(close, nullptr);
        // The number of presses is bounded so that a button Tab never reaches fails at the
        // assertion below instead of looping for ever.
        for (int i = 0; i < 4 && events.KeyFocus() != close; ++i) {
            harness->PressKey(Key::Tab);
        }
        ASSERT_EQ(events.KeyFocus(), close);
        harness->PressEnter();
        ASSERT_TRUE(harness->RunUntil([] { return !platform::AdPanel::AnyOpen(); }, 5.0));
    }
    harness->RunFor(1.0);
    GameObject* home = Obj("GameCompletePanel")->FindChild("Panel/Home");
    ASSERT_NE(home, nullptr);
    for (int i = 0; i < 6 && events.KeyFocus() != home->GetComponent<platform::Button>(); ++i) {
        harness->PressKey(Key::Tab);
        harness->Step();
    }
    ASSERT_EQ(events.KeyFocus(), home->GetComponent<platform::Button>());
    EXPECT_TRUE(Obj("FocusRing")->ActiveInHierarchy());
    EXPECT_NEAR(Obj("FocusRing")->Position().x, home->Position().x, 0.5f) << "the ring is on the focused button";
    harness->PressEnter();
    ASSERT_TRUE(harness->RunUntil([&] { return world->ActiveScene() == "MainMenu"; }, 10.0));
}

TEST_F(TableHelp, EscapePausesAndTheKeyboardResumes) {
    OpenTable(3);
    ASSERT_TRUE(RunToUsersTurn());
    harness->PressBack();
    ASSERT_TRUE(harness->RunUntil([&] { return handler->GamePaused; }, 2.0));
    harness->RunFor(1.0);
    platform::EventSystem& events = world->events();
    const auto* resume = Obj("GamePauseScreen")->FindChild("Resume")->GetComponent<platform::Button>();
    // The pause menu's buttons are the only ones the keyboard reaches; Up and Down go through them.
    harness->PressKey(Key::Down);
    harness->Step();
    // Reading the focus first makes sure that the key landed on some button before the list of
    // reachable ones is judged.
    ASSERT_NE(events.KeyFocus(), nullptr);
    for (const platform::Button* b : events.Reachable()) {
        EXPECT_TRUE(b->gameObject().Parent() == Obj("GamePauseScreen")) << b->gameObject().name;
    }
    for (int i = 0; i < 6 && events.KeyFocus() != resume; ++i) {
        harness->PressKey(Key::Up);
        harness->Step();
    }
    ASSERT_EQ(events.KeyFocus(), resume);
    harness->PressKey(Key::Space);
    ASSERT_TRUE(harness->RunUntil([&] { return !handler->GamePaused; }, 3.0));
    // The key that pressed Resume must not also lay a card: the turn is still the user's after the
    // pause.
    EXPECT_TRUE(hand->MyTurn);
}

TEST_F(TableHelp, APointerPressTakesTheFocusAwayFromTheKeyboard) {
    OpenTable(4);
    ASSERT_TRUE(RunToUsersTurn());
    harness->PressKey(Key::Tab);
    harness->Step();
    // Without a focus to begin with, the null check after the click would pass even if the click
    // changed nothing.
    ASSERT_NE(world->events().KeyFocus(), nullptr);
    harness->Click(*Obj("Table"));
    harness->Step();
    EXPECT_EQ(world->events().KeyFocus(), nullptr);
    EXPECT_FALSE(Obj("FocusRing")->ActiveInHierarchy());
}

}  // namespace
}  // namespace table_help
