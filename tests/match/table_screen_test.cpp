// The card table as the player sees it: the real table scene on the headless clock.

#include "ads/reward_receivers.hpp"
#include "match/game_handler.hpp"
#include "adnetworks/driver.hpp"
#include "adnetworks/primary.hpp"
#include "adnetworks/second.hpp"
#include "adnetworks/panels.hpp"
#include "platform/services/device.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/random.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/services/storage.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "players/opponent_ai.hpp"
#include "players/player_controller.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "table/seat_place_view.hpp"
#include "table/setup_table.hpp"
#include "support/process_state.hpp"
#include "support/scene_objects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <optional>

namespace {

using platform::GameObject;

// Fixture for the table scene. A test calls OpenTable before it uses any other helper, because
// world, harness, handler and table are empty until then. It may open several tables in a row;
// pointers to objects of an earlier table must not be kept, as each call replaces the world.
class TableScreen : public testsupport::FreshTest {
protected:
    TableScreen() : FreshTest("table") {}
    void SetUp() override {
        platform::Random::Seed(11);
        scenes::RegisterAll();
    }

    void TearDown() override {
        // The harness was built on a reference to the world, so it goes first.
        harness.reset();
        world.reset();
    }

    /// Opens a table of `seats` at fee 50 and prize 300, as the lobby leaves it.
    void OpenTable(int seats, const char* scene = "GamePlay_") {
        GameManager* gm = GameManager::Instance();
        // Any count other than 3 or 5 opens a table of four.
        gm->Gameplayers = seats == 3 ? GamePlayers::three : seats == 5 ? GamePlayers::Five : GamePlayers::Four;
        gm->EntryFee = 50;
        gm->PrizeAmount = 300;
        world = std::make_unique<platform::World>();
        harness = std::make_unique<platform::Harness>(*world);
        world->LoadSceneNow(scene);
        // The scene gets two frames before the handler and table are fetched, and both are fetched
        // anew for each table so that they belong to the current world.
        harness->Step(2);
        handler = GameHandler::Instance();
        table = setupTable::Instance();
        // A failed ASSERT leaves only this helper; the test that called it carries on with its
        // next line.
        ASSERT_NE(handler, nullptr);
        ASSERT_NE(table, nullptr);
    }

    /// An object by its name, or by a path from a named object ("Seat 1/Avatar/Picture"), shown or hidden.
    [[nodiscard]] GameObject* Obj(const std::string& path) const {
        // For "Seat 1/Avatar/Picture" the slash is at 6: "Seat 1" is searched for in the whole
        // scene and "Avatar/Picture" is then followed from it. Without a slash, substr takes the
        // whole name and the object found is returned as it is.
        const std::size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        GameObject* found = testsupport::FindAnywhere(*world, first);
        return found == nullptr || slash == std::string::npos ? found : found->FindChild(path.substr(slash + 1));
    }
    // A missing object counts as not active, so a false result alone does not tell a hidden object
    // from a misspelt path.
    [[nodiscard]] bool Active(const std::string& path) const {
        GameObject* o = Obj(path);
        return o != nullptr && o->ActiveInHierarchy();
    }
    // Checks that the target is on screen before clicking, so a hidden button is reported by its
    // path here and not as a puzzling failure later on.
    void Click(const std::string& path) {
        GameObject* o = Obj(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->ActiveInHierarchy()) << path << " is not on screen";
        harness->Click(*o);
    }

    [[nodiscard]] std::string Sprite(const std::string& path) const {
        GameObject* o = Obj(path);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void. The null case is handled again on the next line for the same reason.
        EXPECT_NE(o, nullptr) << path;
        auto* image = o != nullptr ? o->GetComponent<platform::Image>() : nullptr;
        return image != nullptr ? image->sprite : std::string();
    }

    std::unique_ptr<platform::World> world;
    std::unique_ptr<platform::Harness> harness;
    GameHandler* handler = nullptr;
    setupTable* table = nullptr;

private:
};

struct AvatarCase {
    const char* scene;
    int userAvatar;
};

// The set starts with the user's own avatar, so one insert per seat catches both faults: a seat
// wearing the user's face and two seats sharing one. With avatar 3 the set begins as {3}, and a
// seat with id 3 makes insert report false.
TEST_F(TableScreen, UsersSeatWearsTheProfilesAvatarAndNoComputerSeatWearsIt) {
    for (const AvatarCase c : {AvatarCase{"GamePlay_", 0}, AvatarCase{"GamePlay_", 3}, AvatarCase{"GamePlay_ 2", 1},
                               AvatarCase{"GamePlay_ 2", 6}}) {
        SCOPED_TRACE(std::string(c.scene) + " avatar " + std::to_string(c.userAvatar));
        // Set before the table opens, so that the scene loads with this avatar already in the
        // profile.
        SaveData::InstallDefault()->ProfileImageId = c.userAvatar;
        OpenTable(5, c.scene);
        const std::string mine = "avatars/avatar_" + std::to_string(c.userAvatar);
        EXPECT_EQ(Sprite("PlayerInfo/Avatar/Picture"), mine);
        std::set<int> faces{c.userAvatar};
        for (int seat = 1; seat <= 4; ++seat) {
            GameObject* s = Obj("Seat " + std::to_string(seat));
            ASSERT_NE(s, nullptr);
            const int id = s->GetComponent<OpponentAI>()->ProfileImageId;
            EXPECT_TRUE(faces.insert(id).second) << "seat " << seat << " repeats avatar " << id;
            EXPECT_EQ(Sprite("Seat " + std::to_string(seat) + "/Avatar/Picture"), "avatars/avatar_" + std::to_string(id));
        }
    }
}

TEST_F(TableScreen, BackKeyPausesResumesAndFromTheResultGoesHome) {
    OpenTable(4);
    harness->PressBack();
    EXPECT_TRUE(handler->GamePaused);
    // GamePaused changes with the key press itself, but the time scale is read as 0 only after 0.7
    // seconds. On resuming, the time scale is back at 1 at once and it is the panel that needs
    // time, half a second, to reach its place off the screen.
    harness->RunFor(0.7);
    EXPECT_EQ(world->timeScale(), 0.0f);
    harness->PressBack();
    EXPECT_FALSE(handler->GamePaused);
    EXPECT_EQ(world->timeScale(), 1.0f);
    harness->RunFor(0.5);
    EXPECT_EQ(Obj("GamePauseScreen")->anchoredPosition, (platform::Vec2{-1275, 0}));

    // Brings the result up directly, without playing the match, as only the back key's choice
    // between Home and the pause menu is tested.
    handler->ShowGameCompletePAnel();
    harness->Step();
    ASSERT_TRUE(Active("GameCompletePanel"));
    harness->PressBack();
    EXPECT_FALSE(handler->GamePaused) << "the result panel's back is Home, not the pause menu";
    ASSERT_TRUE(harness->RunUntil([&] { return world->ActiveScene() == "MainMenu"; }, 3.0));
}

// One button of the pause menu, the question it must ask and the scene that Yes must lead to. The
// 50 coins in the questions are the entry fee that OpenTable sets.
struct LeaveCase {
    const char* button;
    const char* question;
    const char* scene;
};

TEST_F(TableScreen, HomeAndRestartFromThePauseMenuAskFirst) {
    for (const LeaveCase c : {LeaveCase{"Home", "Leave this match? Your entry of 50 coins is lost.", "MainMenu"},
                              LeaveCase{"Restart", "Start again? The entry of 50 coins is charged again.", "GamePlay_"}}) {
        SCOPED_TRACE(c.button);
        OpenTable(4);
        // The balance is taken with the table already open, so the comparisons below see only what
        // the pause menu's buttons charge.
        const int coins = SaveData::Instance()->UserCoins;
        harness->PressBack();
        harness->RunFor(0.7);
        Click("GamePauseScreen/" + std::string(c.button));
        ASSERT_TRUE(Active("LeaveConfirm"));
        EXPECT_EQ(Obj("LeaveConfirm/Panel/Question")->GetComponent<platform::Text>()->text, c.question);
        // No, and the back key, keep the table as it was.
        Click("LeaveConfirm/Panel/No");
        EXPECT_FALSE(Active("LeaveConfirm"));
        Click("GamePauseScreen/" + std::string(c.button));
        harness->PressBack();
        EXPECT_FALSE(Active("LeaveConfirm"));
        EXPECT_TRUE(handler->GamePaused) << "the back key closed the question only";
        // Leaves time for a scene change started by mistake to show itself. An empty fade queue
        // and an unchanged balance then mean that neither No nor the back key set anything going.
        harness->RunFor(1.5);
        EXPECT_EQ(world->fade().QueuedSteps(), 0U);
        EXPECT_EQ(SaveData::Instance()->UserCoins, coins);

        Click("GamePauseScreen/" + std::string(c.button));
        Click("LeaveConfirm/Panel/Yes");
        // After Restart the scene has the same name as before, so the name alone could match too
        // early; the fade must have finished as well.
        ASSERT_TRUE(harness->RunUntil([&] { return world->ActiveScene() == c.scene && !world->fade().Busy(); }, 3.0));
        if (std::string(c.scene) == "GamePlay_") {
            EXPECT_EQ(SaveData::Instance()->UserCoins, coins - 50) << "the restart charged the entry again";
        }
    }
}

TEST_F(TableScreen, FullScreenAdHoldsTheTablesTimeUntilItCloses) {
    OpenTable(4);
    // The ad comes up before the deal: nothing moves under it, however long it stays.
    platform::AdPanelOptions options;
    options.closeAfterSeconds = 1.0f;
    platform::AdPanel* ad = platform::AdPanel::Open(*world, options);
    ASSERT_NE(ad, nullptr);
    // World time is compared with the harness's clock: 6 seconds run on the harness while the game
    // may advance by less than 0.1, which leaves a little room for the frames around the ad's
    // opening.
    const double gameTime = world->time();
    harness->RunFor(6.0);
    EXPECT_TRUE(handler->HeldByAd());
    EXPECT_FALSE(table->CardsDistributed);
    EXPECT_LT(world->time() - gameTime, 0.1);
    // The ad could be closed after 1 second, yet it is still up after 6: it stays until Close is
    // called.
    ASSERT_TRUE(platform::AdPanel::Current()->CanClose());
    platform::AdPanel::Current()->Close();
    harness->Step(2);
    EXPECT_FALSE(handler->HeldByAd());
    EXPECT_EQ(world->timeScale(), 1.0f);
    EXPECT_TRUE(harness->RunUntil([&] { return table->CardsDistributed; }, 10.0)) << "the deal runs on";

    // Under the pause menu the frozen time stays frozen when an ad comes and goes.
    harness->PressBack();
    harness->RunFor(0.7);
    // The time must really be frozen before the second ad opens. The ad's closing then has to
    // leave it at 0, where the first ad's closing brought it back to 1.
    ASSERT_EQ(world->timeScale(), 0.0f);
    platform::AdPanel::Open(*world, options);
    harness->RunFor(1.5);
    platform::AdPanel::Current()->Close();
    harness->Step(2);
    EXPECT_EQ(world->timeScale(), 0.0f);
    EXPECT_TRUE(handler->GamePaused);
}

/// The rectangle an object covers on the canvas.
struct Box {
    platform::Vec2 centre;
    platform::Vec2 size;
    // Compares twice the distance of the centres with the sum of the sizes, on both axes. Boxes
    // 120 and 80 wide with centres 100 apart give 200 < 200, which is false: boxes that only touch
    // do not overlap.
    [[nodiscard]] bool Overlaps(const Box& o) const {
        return std::abs(centre.x - o.centre.x) * 2 < size.x + o.size.x && std::abs(centre.y - o.centre.y) * 2 < size.y + o.size.y;
    }
};
// Takes sizeDelta as it stands, without scale or rotation, so it fits objects drawn upright at
// their own size.
Box BoxOf(const GameObject& o) { return {o.Position(), o.sizeDelta}; }

// Each computer seat's card place is held against the card count of every computer seat, its own
// included, and then against the user's count. At five seats that makes 4 x 4 + 4 = 20 pairs.
TEST_F(TableScreen, TableShowsOnlyWhatCanChangeAndNoCardCoversACount) {
    for (const int seats : {3, 4, 5}) {
        SCOPED_TRACE(std::to_string(seats) + " seats");
        OpenTable(seats);
        EXPECT_FALSE(Active("Stake")) << "the bet and first-prize labels can only show 0";
        EXPECT_TRUE(Active("PrizePool"));
        for (int seat = 1; seat < seats; ++seat) {
            const std::string s = std::to_string(seat);
            ASSERT_TRUE(Active("Seat " + s));
            const Box card = BoxOf(*Obj("CardPlace " + s));
            for (int other = 1; other < seats; ++other) {
                const Box count = BoxOf(*Obj("Seat " + std::to_string(other) + "/Avatar/CardCount"));
                EXPECT_FALSE(card.Overlaps(count)) << "card of seat " << seat << " on the count of seat " << other;
            }
            EXPECT_FALSE(card.Overlaps(BoxOf(*Obj("PlayerInfo/Avatar/CardCount"))));
        }
    }
}

// A ladderLevel of 0 means that the opponents are set through gamemode, as from the lobby. Above
// 0, the level decides and opponents is only the expected result.
struct LevelLabelCase {
    const char* scene;
    int seats;
    GameDificulty opponents;
    int ladderLevel;  // the level played at the level table ("GamePlay"), which picks seats and opponents
    const char* shown;
};

TEST_F(TableScreen, OpponentsLevelIsShownAndNoSeatOrCardCoversIt) {
    for (const LevelLabelCase c : {
             LevelLabelCase{"GamePlay_", 3, GameDificulty::easy, 0, "EASY"},
             LevelLabelCase{"GamePlay_", 4, GameDificulty::Medium, 0, "MEDIUM"},
             LevelLabelCase{"GamePlay_", 5, GameDificulty::Hard, 0, "HARD"},
             LevelLabelCase{"GamePlay_ 2", 3, GameDificulty::Hard, 0, "HARD"},
             LevelLabelCase{"GamePlay_ 2", 4, GameDificulty::easy, 0, "EASY"},
             LevelLabelCase{"GamePlay_ 2", 5, GameDificulty::Medium, 0, "MEDIUM"},
             LevelLabelCase{"GamePlay", 3, GameDificulty::easy, 1, "EASY"},
             LevelLabelCase{"GamePlay", 4, GameDificulty::Medium, 4, "MEDIUM"},
             LevelLabelCase{"GamePlay", 5, GameDificulty::Hard, 9, "HARD"},
         }) {
        SCOPED_TRACE(std::string(c.scene) + ", " + std::to_string(c.seats) + " seats, " + c.shown);
        GameManager* gm = GameManager::Instance();
        if (c.ladderLevel > 0) {
            // The level sets the opponents itself, over whatever the lobby left.
            gm->CurrentLevel = c.ladderLevel;
            // Starts from a difficulty that differs from the expected one, so the label can be
            // right only if the level replaced it: level 4 expects Medium and starts at easy,
            // level 1 expects easy and starts at Hard.
            gm->gamemode = c.opponents == GameDificulty::easy ? GameDificulty::Hard : GameDificulty::easy;
        } else {
            gm->gamemode = c.opponents;
        }
        OpenTable(c.seats, c.scene);
        // OpenTable wrote this value before the scene loaded. It must still hold afterwards,
        // because the loop over the seats below relies on c.seats.
        ASSERT_EQ(gm->Gameplayers,
                  c.seats == 3 ? GamePlayers::three : c.seats == 5 ? GamePlayers::Five : GamePlayers::Four);
        ASSERT_TRUE(Active("OpponentLevel"));
        ASSERT_TRUE(Active("OpponentLevel/Level"));
        EXPECT_EQ(Obj("OpponentLevel/Level")->GetComponent<platform::Text>()->text, c.shown);
        EXPECT_TRUE(Active("OpponentLevel/Caption"));

        const Box label = BoxOf(*Obj("OpponentLevel"));
        // The label is checked against whichever of the two plates this table shows; the assertion
        // below fails if neither is up.
        const char* plate = Active("PrizePool") ? "PrizePool" : "HostTitle";
        ASSERT_TRUE(Active(plate));
        EXPECT_FALSE(label.Overlaps(BoxOf(*Obj(plate))));
        EXPECT_FALSE(label.Overlaps(BoxOf(*Obj("PlayerInfo/Avatar/Frame"))));
        EXPECT_FALSE(label.Overlaps(BoxOf(*Obj("CardPlace 0"))));
        // Goes through all four computer seats at every table size: with 3 seats, 1 and 2 must be
        // shown and 3 and 4 hidden. Only shown seats are tested for overlap.
        for (int seat = 1; seat < 5; ++seat) {
            const std::string s = std::to_string(seat);
            ASSERT_EQ(Active("Seat " + s), seat < c.seats) << "seat " << s;
            if (seat < c.seats) {
                EXPECT_FALSE(label.Overlaps(BoxOf(*Obj("Seat " + s + "/Avatar/Frame")))) << "seat " << s;
                EXPECT_FALSE(label.Overlaps(BoxOf(*Obj("CardPlace " + s)))) << "card of seat " << s;
            }
        }
    }
}

TEST_F(TableScreen, KroshBannerNamesWhoPicksUpThePile) {
    OpenTable(4);
    GameObject* seat2 = Obj("Seat 2");
    const std::string name = seat2->GetComponent<OpponentAI>()->myname->text;
    ASSERT_FALSE(name.empty());
    // The object passed in is the one who takes the pile. A computer seat is called by the name on
    // its label, the user's object by "You", with the verb changed to match.
    handler->ShowKroshScreen(seat2);
    harness->Step();
    EXPECT_TRUE(Active("KroshImage"));
    EXPECT_EQ(Obj("TakerText")->GetComponent<platform::Text>()->text, name + " picks up the pile");
    harness->RunFor(1.6);
    EXPECT_FALSE(Active("KroshImage"));
    handler->ShowKroshScreen(Obj("Player"));
    EXPECT_EQ(Obj("TakerText")->GetComponent<platform::Text>()->text, "You pick up the pile");
}

// The banner and the pause menu share one dimmed background, FadeBackground. It has to stay while
// either of them is up, in whichever order they close, and go with the last one.
TEST_F(TableScreen, KroshBannerAndPauseMenuEachKeepTheDimWhileTheOtherGoes) {
    OpenTable(4);
    // The banner goes while the menu opened under it is still sliding in: the menu stays dimmed.
    handler->ShowKroshScreen(Obj("Seat 2"));
    // The banner is 1 second old when the menu opens, and the next second takes it past its end
    // with the menu still open.
    harness->RunFor(1.0);
    harness->PressBack();
    harness->RunFor(1.0);
    ASSERT_TRUE(handler->GamePaused);
    EXPECT_FALSE(Active("KroshImage"));
    EXPECT_TRUE(Active("FadeBackground"));
    harness->PressBack();
    EXPECT_FALSE(Active("FadeBackground"));

    // The menu closed again while the banner still shows: the banner stays dimmed until it goes.
    handler->ShowKroshScreen(Obj("Seat 2"));
    harness->Step();
    // Two presses with no frame between them open the menu and close it again while the banner is
    // still showing.
    harness->PressBack();
    harness->PressBack();
    ASSERT_FALSE(handler->GamePaused);
    EXPECT_TRUE(Active("KroshImage"));
    EXPECT_TRUE(Active("FadeBackground"));
    harness->RunFor(1.6);
    EXPECT_FALSE(Active("KroshImage"));
    EXPECT_FALSE(Active("FadeBackground"));
}

TEST_F(TableScreen, SeatsThatLeftShowTheirPlaceAndTheVideoButtonSaysWhatItAdds) {
    OpenTable(4);
    harness->RunFor(1.0);
    EXPECT_FALSE(Active("Seat 2/Avatar/Place"));
    // As the table does when a seat goes out: it joins the finishing order, and the table says so.
    const auto goesOut = [&](const char* seat, int number) {
        // The place comes from the order in PositionHolders, so the seat is added before the views
        // are told. The number passed on is the seat's, 0 for the user, and not its place; every
        // view hears it, but only the seat that went out may show a place.
        table->PositionHolders.emplace_back(Obj(seat));
        for (SeatPlaceView* view : world->FindObjectsOfType<SeatPlaceView>()) {
            view->OnOut(number);
        }
    };
    goesOut("Seat 2", 2);
    harness->Step();
    EXPECT_TRUE(Active("Seat 2/Avatar/Place"));
    EXPECT_EQ(Obj("Seat 2/Avatar/Place/PlaceText")->GetComponent<platform::Text>()->text, "1ST");
    const Box place = BoxOf(*Obj("Seat 2/Avatar/Place"));
    EXPECT_TRUE(place.Overlaps(BoxOf(*Obj("Seat 2/Avatar/CardCount")))) << "the place stands over the count of 0";
    EXPECT_FALSE(place.Overlaps(BoxOf(*Obj("Seat 2/Avatar/Picture")))) << "and leaves the face clear";
    EXPECT_FALSE(Active("PlayerInfo/Avatar/Place"));
    // The user is the second to join the finishing order, hence "2ND", while seat 1, which never
    // joined it, still shows nothing.
    goesOut("Player", 0);
    harness->Step();
    EXPECT_EQ(Obj("PlayerInfo/Avatar/Place/PlaceText")->GetComponent<platform::Text>()->text, "2ND");
    EXPECT_FALSE(Active("Seat 1/Avatar/Place"));

    handler->ShowGameCompletePAnel();
    harness->Step();
    ASSERT_TRUE(Active("DoubleRewardButton"));
    // The table was opened with a prize of 300 and the user finished second; the button must state
    // the amount as a gain, with its plus sign.
    EXPECT_EQ(handler->DoubleRewardLabel->text, "+600");
}

}  // namespace
