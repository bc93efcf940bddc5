/*
 * Checks the rules pager both from the main menu and from the pause menu of a running table. The
 * tests find the HowToPlay component on its panel by object name, open it by a button, turn pages
 * by button, key or swipe, and compare Page() and Shown(). One test reads the text of the pages
 * instead and looks for the rules they have to explain. Opening and closing from the main menu are
 * followed by a short run of time before the next checks.
 */
#include "menu/menu_fixture.hpp"

#include "match/game_handler.hpp"
#include "scenes/how_to_play.hpp"

#include <algorithm>
#include <cctype>

namespace menu_test {
namespace {

using HowToPlayPanel = MenuScene;

/// Every text shown on a page, in lower case.
std::string PageWords(platform::GameObject* page) {
    std::string words;
    // An explicit stack replaces recursion. The child added last is visited first, so texts of
    // different objects may come out in another order than on screen; a phrase is reliably found
    // when it lies within one Text. Nothing here tests whether an object is active, so a page need
    // not be turned to before it is read.
    std::vector<platform::GameObject*> open{page};
    while (!open.empty()) {
        platform::GameObject* o = open.back();
        open.pop_back();
        if (const auto* t = o->GetComponent<platform::Text>()) {
            words += t->text + " ";
        }
        for (platform::GameObject* child : o->Children()) {
            open.push_back(child);
        }
    }
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    std::transform(words.begin(), words.end(), words.begin(), [](unsigned char c) { return std::tolower(c); });
    return words;
}

// A null panel gives a null pager, so a missing panel and a missing component both end in the
// caller's null check.
scenes::HowToPlay* Pager(platform::GameObject* panel) {
    return panel != nullptr ? panel->GetComponent<scenes::HowToPlay>() : nullptr;
}

TEST_F(HowToPlayPanel, InfoButtonOpensThePagesThatButtonsKeysAndSwipesTurn) {
    Open();
    scenes::HowToPlay* pager = Pager(Obj("InfoScreen"));
    ASSERT_NE(pager, nullptr);
    // The component exists before the button is clicked; opening changes Shown() rather than
    // creating the pager.
    EXPECT_FALSE(pager->Shown());
    Click("InfoButton");
    harness->RunFor(0.5);
    ASSERT_TRUE(pager->Shown());
    EXPECT_EQ(pager->Page(), 0);
    EXPECT_FALSE(Active("PreviousPage")) << "nothing before the first page";

    Click("NextPage");
    EXPECT_EQ(pager->Page(), 1);
    harness->PressKey(platform::Key::Right);
    EXPECT_EQ(pager->Page(), 2);
    harness->PressKey(platform::Key::Left);
    EXPECT_EQ(pager->Page(), 1);
    Click("PreviousPage");
    EXPECT_EQ(pager->Page(), 0);

    // A swipe to the left turns forward, to the right back; a short drag is a tap, not a swipe.
    const struct {
        float fromX;
        float toX;
        int page;
    } swipes[] = {{300, -100, 1}, {300, -100, 2}, {-200, 200, 1}, {0, 60, 1}};
    // The table starts from page 0 and each row builds on the one before: two drags of 400 to the
    // left give 1 and 2, one of 400 to the right goes back to 1, and a drag of 60 leaves 1 as it
    // is.
    for (const auto& s : swipes) {
        harness->PointerDown({s.fromX, 100});
        // The pointer is moved by writing the input directly, so the release takes place at toX
        // while the press was at fromX.
        world->input().pointer = {s.toX, 100};
        harness->Release();
        EXPECT_EQ(pager->Page(), s.page) << s.fromX << " -> " << s.toX;
    }

    // Ten presses from page 1 are more than the pages left: with 8 pages the last index is 7,
    // reached after six, and the other four must change nothing.
    for (int i = 0; i < 10; ++i) {
        harness->PressKey(platform::Key::Right);
    }
    EXPECT_EQ(pager->Page(), pager->PageCount() - 1) << "the last page stays";
    EXPECT_FALSE(Active("NextPage"));

    // Opening again starts at the first page.
    Click("CloseInfo");
    harness->RunFor(0.6);
    EXPECT_FALSE(pager->Shown());
    Click("InfoButton");
    harness->RunFor(0.5);
    EXPECT_EQ(pager->Page(), 0);
}

TEST_F(HowToPlayPanel, BackKeyClosesItWithoutOpeningTheExitScreen) {
    Open();
    Click("InfoButton");
    harness->RunFor(0.5);
    world->input().backHeld = true;
    world->input().backDown = true;
    // The key stays down over several steps after the press that closes the panel. If the held key
    // were taken for a new press, the menu below would open its exit screen.
    harness->Step(4);  // held for a while
    world->input().backHeld = false;
    harness->Step();
    harness->RunFor(0.6);
    EXPECT_FALSE(Pager(Obj("InfoScreen"))->Shown());
    EXPECT_FALSE(Active("ExitScreen"));
    // A fresh press with the panel closed shows that the earlier check did not pass merely because
    // the back key was dead.
    harness->PressBack();
    EXPECT_TRUE(Active("ExitScreen")) << "with the panel closed the back key works as before";
}

TEST_F(HowToPlayPanel, PagesTeachWhoPicksUpAKroshAndWhoTheDorrikIs) {
    Open();
    scenes::HowToPlay* pager = Pager(Obj("InfoScreen"));
    ASSERT_EQ(pager->PageCount(), 8);
    std::vector<std::string> pages;
    for (int i = 0; i < pager->PageCount(); ++i) {
        pages.push_back(PageWords(pager->pages[static_cast<std::size_t>(i)].get()));
    }
    // The words of one call must all be on the same page, though it may be any page. With "krosh"
    // on one page and "picks up the whole pile" on another alone, the result would be false.
    auto some = [&](std::initializer_list<const char*> words) {
        return std::any_of(pages.begin(), pages.end(), [&](const std::string& page) {
            return std::all_of(words.begin(), words.end(), [&](const char* w) { return page.find(w) != std::string::npos; });
        });
    };
    EXPECT_TRUE(some({"ace of spades", "first trick"}));
    EXPECT_TRUE(some({"ace is highest", "king, queen, jack and ten down to two"})) << "the order of the cards";
    EXPECT_TRUE(some({"krosh", "highest card of the led suit", "picks up the whole pile"}));
    EXPECT_TRUE(some({"krosh", "first trick has no krosh"}));
    EXPECT_TRUE(some({"dorrik", "last player still holding cards", "when you leave", "holding the most"}));
    EXPECT_TRUE(some({"discard heap", "highest card of the led suit", "leads the next trick"}));
    EXPECT_TRUE(some({"entry fee", "prize", "twice"}));
    EXPECT_TRUE(some({"ten fixed deals", "winner place", "open the next"}));
    EXPECT_TRUE(some({"survival", "until you are the dorrik", "matches you survived"}));
}

TEST_F(HowToPlayPanel, PauseMenuOpensItAtTheTableAndTheBackKeyReturnsToThePause) {
    // The number of players is set before the scene is loaded, so that the table starts with
    // three.
    GameManager::Instance()->Gameplayers = GamePlayers::three;
    world->LoadSceneNow("GamePlay_");
    harness->Step(2);
    GameHandler* handler = GameHandler::Instance();
    ASSERT_NE(handler, nullptr);
    handler->OpenPauseMenu();
    harness->RunFor(1.0);
    // Proves that game time stands still before the pager is used; otherwise the page turn below
    // would say nothing about a frozen game.
    ASSERT_FLOAT_EQ(world->timeScale(), 0.0f);
    Click("HowToPlay");
    scenes::HowToPlay* pager = Pager(Obj("HowToPlayPanel"));
    ASSERT_TRUE(pager->Shown());
    harness->PressKey(platform::Key::Right);
    EXPECT_EQ(pager->Page(), 1) << "pages turn while game time is frozen";
    harness->PressBack();
    // The panel must be gone right after the key, with the pause untouched: GamePaused stays set
    // and the time scale stays 0.
    EXPECT_FALSE(pager->Shown());
    EXPECT_TRUE(handler->GamePaused);
    EXPECT_FLOAT_EQ(world->timeScale(), 0.0f);
}

}  // namespace
}  // namespace menu_test
