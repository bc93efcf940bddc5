/*
 * Operates the menu through the keyboard and checks which control has the focus, where the focus
 * ring is drawn and what Enter, Space, the arrows and the back key do. Tests open the menu, let it
 * settle for a second, bring the focus to a named button with TabTo and press it, then run time
 * before looking at the screen that should have opened or closed. Prefs and stored files that
 * decide what the menu shows are prepared before Open(). The event system's KeyFocus() and
 * KeyTarget() are the state the checks share.
 */
#include "menu_fixture.hpp"

#include "adnetworks/panels.hpp"
#include "ads/house_promotion.hpp"

#include "platform/core/input.hpp"
#include "platform/widgets/toast.hpp"
#include "platform/widgets/ui.hpp"
#include "profile/statistics.hpp"
#include "scenes/how_to_play.hpp"

#include <set>

namespace menu_test {
namespace {

using platform::Button;
using platform::Key;

class KeyboardMenu : public MenuScene {
protected:
    /// Tabs through the buttons until `name` has the focus; false when it never gets it.
    bool TabTo(std::string_view name) {
        // An unknown name gives a null target, which skips the loop and returns false without
        // pressing a key.
        const Button* target = Get<Button>(name);
        // The focus is tested before each press, so a button that already has it costs no Tab. The
        // bound of 60 ends the search when the button cannot be reached.
        for (int i = 0; i < 60 && target != nullptr; ++i) {
            if (world->events().KeyFocus() == target) {
                return true;
            }
            harness->PressKey(Key::Tab);
        }
        return false;
    }
};

TEST_F(KeyboardMenu, TabGoesThroughEveryReachableButtonOnceInReadingOrderAndTheRingFollows) {
    Open();
    harness->RunFor(1.0);
    platform::EventSystem& events = world->events();
    // The expected order is taken once, before the first Tab, and each focus is then compared with
    // it by address.
    const std::vector<Button*> order = events.Reachable();
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(events.KeyFocus(), nullptr) << "no focus until a key asks for it";
    EXPECT_FALSE(Active("FocusRing"));
    std::set<const Button*> visited;
    for (std::size_t i = 0; i < order.size(); ++i) {
        harness->PressKey(Key::Tab);
        ASSERT_EQ(events.KeyFocus(), order[i]) << i;
        visited.insert(events.KeyFocus());
        // The ring is checked after one more step, which gives it a frame to move to the newly
        // focused button.
        harness->Step();
        ASSERT_TRUE(Active("FocusRing"));
        const platform::Vec2 ring = Obj("FocusRing")->Position();
        const platform::Vec2 at = order[i]->gameObject().Position();
        EXPECT_NEAR(ring.x, at.x, 0.5f);
        EXPECT_NEAR(ring.y, at.y, 0.5f);
    }
    // The set drops duplicates, so equal sizes prove that no button came up twice during the
    // round.
    EXPECT_EQ(visited.size(), order.size());
    harness->PressKey(Key::Tab);
    EXPECT_EQ(events.KeyFocus(), order.front()) << "Tab goes round";
    // The focus is on the first button here, so going back one wraps round to the last.
    harness->PressKey(Key::Tab, true);
    EXPECT_EQ(events.KeyFocus(), order.back()) << "Shift+Tab goes back";
    // The arrows go to a button in their direction.
    const platform::Vec2 from = events.KeyFocus()->gameObject().Position();
    harness->PressKey(Key::Up);
    ASSERT_NE(events.KeyFocus(), nullptr);
    // A greater y is higher on the screen, so Up has to end on a button with a larger y than the
    // one it left.
    EXPECT_GT(events.KeyFocus()->gameObject().Position().y, from.y);
}

TEST_F(KeyboardMenu, EnterPressesTheFocusedButtonAndEscapeIsTheBackKey) {
    Open();
    harness->RunFor(1.0);
    ASSERT_TRUE(TabTo("InfoButton"));
    harness->PressEnter();
    harness->RunFor(1.0);
    auto* pager = Obj("InfoScreen")->GetComponent<scenes::HowToPlay>();
    ASSERT_NE(pager, nullptr);
    ASSERT_TRUE(pager->Shown());
    // Left and Right turn the pages, not the focus.
    const Button* focus = world->events().KeyFocus();
    // Two steps right and one left from the first page give 2 and then 1, while the focus may stay
    // or be dropped but not pass to another button.
    harness->PressKey(Key::Right);
    harness->PressKey(Key::Right);
    EXPECT_EQ(pager->Page(), 2);
    harness->PressKey(Key::Left);
    EXPECT_EQ(pager->Page(), 1);
    EXPECT_TRUE(world->events().KeyFocus() == focus || world->events().KeyFocus() == nullptr);
    harness->PressBack();
    harness->RunFor(1.0);
    EXPECT_FALSE(pager->Shown());
}

TEST_F(KeyboardMenu, TheRingGoesWithTheDialogItsButtonClosed) {
    // Without the stored consent the menu opens with the consent dialog, which this test needs.
    platform::Prefs::DeleteKey("UserConsent");
    Open();
    harness->RunFor(1.0);
    ASSERT_TRUE(Active("GDPRScreen"));
    ASSERT_TRUE(TabTo("AcceptButton"));
    harness->PressEnter();
    harness->RunFor(1.0);
    ASSERT_FALSE(Active("GDPRScreen"));
    // The focused button went away with its dialog, so the focus must be cleared rather than kept
    // on something hidden.
    EXPECT_EQ(world->events().KeyFocus(), nullptr);
    EXPECT_FALSE(Active("FocusRing")) << "no ring left where the dialog's button was";
    harness->PressKey(Key::Tab);
    EXPECT_NE(world->events().KeyFocus(), nullptr) << "the menu's buttons are reached from the start";
}

TEST_F(KeyboardMenu, TheRateUsStarsAreChosenByATapOrTheKeyboardAndRateNowThanksForThem) {
    // With no store on the device, RATE NOW answers with a toast that can be read here. The
    // setting is changed through a static call and does not end with the test's objects, hence the
    // reset at the end.
    platform::Device::SetHasAppStore(false);
    Open();
    harness->RunFor(1.0);
    // Counts the white stars and checks that they form an unbroken run from Star0. With stars 0, 1
    // and 3 lit, the count is 2 on reaching index 3 and the inner check fails.
    const auto lit = [this] {
        int count = 0;
        for (int i = 0; i < 5; ++i) {
            const auto* star = Get<platform::Image>("Star" + std::to_string(i));
            EXPECT_NE(star, nullptr);
            if (star != nullptr && star->color == platform::Color::White()) {
                EXPECT_EQ(count, i) << "the lit stars are the first ones";
                ++count;
            }
        }
        return count;
    };
    const platform::GameObject* line = Obj("RateUsMenu")->FindChild("RateUsMenuPanel/Message");
    ASSERT_NE(line, nullptr);
    // Reads the text anew at each call, since the line changes with the number of stars.
    const auto message = [line] { return line->GetComponent<platform::Text>()->text; };
    menu->RateGame();
    harness->RunFor(0.6);
    EXPECT_EQ(lit(), 0) << "nothing chosen yet";
    EXPECT_NE(message().find("Tap the stars"), std::string::npos) << message();

    Click("Star3");
    // Star names count from 0, so Star3 is the fourth star and lights four.
    EXPECT_EQ(lit(), 4);
    EXPECT_EQ(message(), "You chose 4 stars: RATE NOW takes them to the store.");
    // The keyboard reaches the stars and Enter chooses one.
    ASSERT_TRUE(TabTo("Star1"));
    harness->PressEnter();
    EXPECT_EQ(lit(), 2);
    // The focus is still on Star1; Right moves it to Star2, and Enter there chooses three stars.
    harness->PressKey(Key::Right);
    harness->PressEnter();
    EXPECT_EQ(lit(), 3) << "Right goes to the next star";
    // The choice is stored before RATE NOW is clicked, so it does not depend on that button.
    EXPECT_EQ(platform::Prefs::GetInt(Orvex_MainMenu::kRatingKey), 3);

    Click("RateNowButton");
    ASSERT_NE(platform::Toast::Current(), nullptr);
    EXPECT_EQ(platform::Toast::Current()->Message(),
              "Thank you for your 3 stars! There is no store page to open on this device.");
    harness->RunFor(1.0);
    // Opened again, the dialog shows the stars chosen.
    menu->RateGame();
    harness->RunFor(0.6);
    EXPECT_EQ(lit(), 3);
    EXPECT_EQ(message(), "You chose 3 stars: RATE NOW takes them to the store.");
    platform::Device::SetHasAppStore(true);
}

TEST_F(KeyboardMenu, TheRingIsDrawnOverAFullScreenAdAndTheBackKeyIsTheMenusAgainAfterIt) {
    Open();
    harness->RunFor(1.0);
    platform::Promotion::Set(HousePromotion());
    platform::AdPanel* ad = platform::AdPanel::Open(*world, {});
    harness->Step();
    ASSERT_TRUE(TabTo("PlayButton0"));
    harness->Step();
    ASSERT_TRUE(Active("FocusRing"));
    // Drawn after (over) the button it rings.
    int order = 0;
    // Starting at -1 tells an object that was not drawn from one drawn first, whose place is 0.
    int button = -1;
    int ring = -1;
    // Numbers the objects in the order they are drawn; a later number lies on top. The button is
    // recognised by address, the ring by its name.
    world->VisitDrawOrder([&](platform::GameObject& o) {
        if (&o == &ad->playButtons[0]->gameObject()) {
            button = order;
        } else if (o.name == "FocusRing") {
            ring = order;
        }
        ++order;
    });
    ASSERT_GE(button, 0);
    EXPECT_GT(ring, button) << "the ring is hidden under the ad";

    // Enter on the ad's play button has to lead to the mini game's screen and take the ad away.
    harness->PressEnter();
    harness->RunFor(0.8);
    ASSERT_TRUE(Active("MiniGameScreen"));
    EXPECT_FALSE(Active("FocusCanvasOverAds")) << "nothing is left above the scene once the ad is gone";
    harness->PressBack();
    harness->RunFor(0.8);
    EXPECT_FALSE(Active("MiniGameScreen")) << "the back key reaches the menu again";
}

TEST_F(KeyboardMenu, ANameIsTypedWithTheKeyboardAlone) {
    Open();
    harness->RunFor(1.0);
    ASSERT_TRUE(TabTo("ProfileButton"));
    harness->PressEnter();
    harness->RunFor(1.0);
    ASSERT_TRUE(TabTo("ChangeNameButton"));
    harness->PressEnter();
    harness->RunFor(1.0);
    ASSERT_TRUE(Active("NameInput"));
    // Tab reaches the text field, which then takes the typing; Enter confirms it.
    auto* field = Get<platform::InputField>("NameInput");
    // TabTo looks for a Button and cannot find an InputField, so this loop tabs by hand until the
    // field's object is the key target, at most ten times.
    for (int i = 0; i < 10 && world->events().KeyTarget() != &field->gameObject(); ++i) {
        harness->PressKey(Key::Tab);
    }
    ASSERT_EQ(world->events().KeyTarget(), &field->gameObject());
    EXPECT_TRUE(field->Focused());
    EXPECT_TRUE(Active("FocusRing"));
    // The length is read once before the loop and one backspace is sent per step, so the prefilled
    // name is removed character by character.
    for (std::size_t i = field->text().size(); i > 0; --i) {
        world->input().backspace = true;
        harness->Step();
    }
    ASSERT_EQ(field->text(), "");
    harness->Type("Mira");
    // The typed space and the Space key arrive in the same step. The name must get one space and
    // the key must not act as a press, giving "Mira K".
    world->input().typedText = " ";  // the Space key types a space as well, as the window reports it
    harness->PressKey(Key::Space);
    harness->Type("K");
    harness->PressEnter();
    harness->RunFor(1.0);
    EXPECT_EQ(SaveData::Instance()->userName, "Mira K");
    EXPECT_FALSE(Active("ChangeNamePanel"));
}

TEST_F(KeyboardMenu, TheStatisticsPanelOpensFromTheProfileAndShowsTheFile) {
    // The figures are written to storage before Open(), so that the panel has a file to show.
    // First, Dorrik and Second make three matches.
    Statistics s;
    s.RecordMatch(4, "hard", Statistics::Place::First);
    s.RecordMatch(4, "hard", Statistics::Place::Dorrik);
    s.RecordMatch(5, "easy", Statistics::Place::Second);
    s.AddCoinsWon(600);
    s.AddCoinsLost(150);
    s.RecordSurvivalRun(4);
    ASSERT_TRUE(platform::Storage::WriteAtomic(Statistics::kFileName, s.ToJson()));
    Open();
    harness->RunFor(1.0);
    ASSERT_TRUE(TabTo("ProfileButton"));
    harness->PressEnter();
    harness->RunFor(1.0);
    ASSERT_TRUE(TabTo("StatisticsButton"));
    harness->PressKey(Key::Space);
    harness->Step();
    ASSERT_TRUE(Active("StatisticsScreen"));
    // Looks a text up below the panel. A missing one is reported with EXPECT, because ASSERT
    // cannot be used in a function that returns a value, and the empty string returned then avoids
    // reading through null.
    const auto text = [&](std::string_view path) {
        platform::GameObject* o = Obj("StatisticsScreenPanel")->FindChild(std::string(path));
        EXPECT_NE(o, nullptr) << path;
        return o != nullptr ? o->GetComponent<platform::Text>()->text : std::string();
    };
    EXPECT_EQ(text("AllMATCHES"), "3");
    // Two of the three matches did not end as Dorrik: 2 / 3 is 66.7 percent, shown as 67.
    EXPECT_EQ(text("AllWIN RATE"), "67%");
    EXPECT_EQ(text("Seats4DORRIK"), "1");
    // With no match at three seats there is nothing to divide by, so a dash is shown instead of
    // 0%.
    EXPECT_EQ(text("Seats3WIN RATE"), "-");
    EXPECT_EQ(text("Opponentshard1ST"), "1");
    EXPECT_EQ(text("Opponentseasy2ND"), "1");
    // The Dorrik place lies between the two better results, so the best run is 1 and not 2.
    EXPECT_EQ(text("BestRun/Value"), "1");
    EXPECT_EQ(text("CoinsWon/Value"), "600");
    EXPECT_EQ(text("CoinsLost/Value"), "150");
    EXPECT_EQ(text("SurvivalBest/Value"), "4");
    // The back key closes the statistics alone, then the profile.
    harness->PressBack();
    harness->RunFor(0.5);
    EXPECT_FALSE(Active("StatisticsScreen"));
    // The profile is judged by its place on screen: near x = 0 it is still open. The tolerance
    // allows for a slight offset.
    EXPECT_NEAR(Obj("ProfileDataScreen")->Position().x, 0.0f, 1.0f) << "the profile stays open";
}

}  // namespace
}  // namespace menu_test
