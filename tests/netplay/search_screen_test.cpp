// The main menu's search screen in the headless world, against a dorrik-server the test starts
// on a loopback port: the seats as they fill, the creator's start, refusals in plain words.

#include "netplay/online_search.hpp"
#include "netplay/online_session.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/net/connections.hpp"
#include "platform/services/prefs.hpp"
#include "profile/save_data.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "support/process_state.hpp"
#include "support/server_process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using netplay::OnlineSearch;
using netplay::OnlineSession;

// Each test gets its own world with the main menu loaded, but no server: `server` stays null until
// a test starts one with the options it needs. The last test never sets it and builds its address
// by hand.
class SearchScreen : public testsupport::FreshTest {
protected:
    SearchScreen() : FreshTest("search", "data") {}
    // The scenes are registered before the menu is loaded by name, and two frames run so that its
    // components have had their Start before a test presses anything. A failed ASSERT here keeps
    // the test body from running with a null `search`.
    void SetUp() override {
        platform::Prefs::SetInt("UserConsent", 1);
        platform::UseGameConnections();
        scenes::RegisterAll();
        world = std::make_unique<platform::World>();
        harness = std::make_unique<platform::Harness>(*world);
        world->LoadSceneNow("MainMenu");
        harness->Step(2);
        search = world->FindObjectOfType<OnlineSearch>();
        ASSERT_NE(search, nullptr);
    }
    // The session is a singleton that outlives the world, so it is reset for the next test to
    // begin at Idle. The harness goes before the world it refers to.
    void TearDown() override {
        OnlineSession::Instance().Reset();
        harness.reset();
        world.reset();
    }
    // Dereferences `server`, so call it only once the test has started one; the port is known only
    // from then on.
    [[nodiscard]] std::string Server() const { return "ws://127.0.0.1:" + std::to_string(server->Port()); }

    /// Steps frames until `done` holds, giving the server's answers time to arrive (bounded).
    bool StepUntil(const std::function<bool()>& done) {
        // At most 4000 rounds: at least 8 seconds of real time through the sleeps, and about 67
        // seconds of game time at 60 frames a second.
        for (int i = 0; i < 4000; ++i) {
            if (done()) {
                return true;
            }
            harness->Step(1);
            ++frames;
            // The server is another process on the real clock, while headless frames take next to
            // no time. Without this pause all the rounds could pass before an answer arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The last round's frame may be the one that made it true, so it is asked once more.
        return done();
    }
    // A missing label gives a text that matches no expectation, so a check fails readably instead
    // of dereferencing null.
    [[nodiscard]] static std::string TextOf(const platform::Ref<platform::Text>& label) {
        return label ? label->text : std::string("(none)");
    }

    std::unique_ptr<testsupport::ServerProcess> server;
    std::unique_ptr<platform::World> world;
    std::unique_ptr<platform::Harness> harness;
    // Belongs to the loaded menu scene, not to the fixture; do not use it after the game scene has
    // replaced the menu.
    OnlineSearch* search = nullptr;
    // Counts the frames of all StepUntil calls of one test. SetUp's two frames go straight to the
    // harness and are left out, so the count begins with the test's first wait.
    int frames = 0;
};

TEST_F(SearchScreen, SeatsFillAsPeopleSitAndTheCreatorsStartSeatsComputerPlayersAndOpensTheTable) {
    server = std::make_unique<testsupport::ServerProcess>(DORRIK_SERVER_EXECUTABLE,
                                                          std::vector<std::string>{"--pace", "0", "--fill-seconds", "60"});
    ASSERT_NE(server->Port(), 0);
    OnlineSession::SetServerForRun(Server());
    // Players and stake are chosen before the table is created; the same values are expected back
    // once the game scene is open.
    GameManager::Instance()->Gameplayers = GamePlayers::three;
    search->SetStake(50);
    search->CreateTable();
    ASSERT_TRUE(StepUntil([] { return !OnlineSession::Instance().Code().empty(); }));
    const std::string code = OnlineSession::Instance().Code();
    EXPECT_EQ(TextOf(search->CodeText), "Code: " + code);
    // `rfind(text, 0) == 0` is true only if the label begins with the text, so whatever follows
    // the seat count may vary.
    ASSERT_TRUE(StepUntil([&] { return TextOf(search->StatusText).rfind("1 of 3 seats taken", 0) == 0; }))
        << TextOf(search->StatusText);
    EXPECT_EQ(TextOf(search->SeatNames[0]), "You");
    EXPECT_EQ(TextOf(search->SeatNames[1]), "...");
    EXPECT_FALSE(search->SeatIcons[3]->ActiveSelf()) << "a table of three shows three seats";
    EXPECT_TRUE(search->StartButton->ActiveSelf()) << "the creator may start";

    // A friend's game (without a window) sits down by the code.
    testsupport::ChildProcess friendGame({DORRIK_EXECUTABLE, "--headless", "--online", code, "--players", "3",
                                          "--autoplay", "--data-dir", (scratch() / "friend").string(), "--server",
                                          Server()});
    ASSERT_TRUE(StepUntil([&] { return TextOf(search->StatusText).rfind("2 of 3 seats taken", 0) == 0; }))
        << TextOf(search->StatusText);
    EXPECT_EQ(TextOf(search->SeatNames[1]), "Guest");
    // The last seat must still be empty here, or the start below would have no seat to give to a
    // computer player.
    EXPECT_EQ(TextOf(search->SeatNames[2]), "...");
    // The time spent is the frames' time: one frame is 1/60 s on the headless clock.
    const int seconds = static_cast<int>(static_cast<double>(frames) / 60.0);
    // The tolerance is three frames (3/60 = 0.05 s), since counting and the session's own clock
    // need not begin on the same frame.
    EXPECT_NEAR(OnlineSession::Instance().Waited(), static_cast<double>(frames) / 60.0, 0.05);
    char expected[32];
    // Whole seconds, cut and not rounded: 4990 frames are 83.2 s, so 83, shown as "Waiting 1:23".
    std::snprintf(expected, sizeof expected, "Waiting %d:%02d", seconds / 60, seconds % 60);
    EXPECT_EQ(TextOf(search->TimeText), expected);

    // START: a computer player takes the last seat, the server deals, the table opens.
    search->StartNow();
    // The scene's name has a space before the 2 and must match to the letter.
    ASSERT_TRUE(StepUntil([&] { return world->ActiveScene() == "GamePlay_ 2"; }));
    // Stops the test unless there are three seats, because the checks below index the third.
    ASSERT_EQ(OnlineSession::Instance().Seats().size(), 3u);
    EXPECT_TRUE(OnlineSession::Instance().Seats()[2].taken);
    EXPECT_FALSE(OnlineSession::Instance().Seats()[2].person) << "the last seat went to a computer player";
    EXPECT_EQ(GameManager::Instance()->Gameplayers, GamePlayers::three);
    EXPECT_EQ(GameManager::Instance()->EntryFee, 50);
    EXPECT_EQ(GameManager::Instance()->PrizeAmount, 300);
}

TEST_F(SearchScreen, AWrongCodeIsToldInPlainWords) {
    server = std::make_unique<testsupport::ServerProcess>(DORRIK_SERVER_EXECUTABLE);
    ASSERT_NE(server->Port(), 0);
    OnlineSession::SetServerForRun(Server());
    struct Case {
        std::string typed;
        std::string said;
    };
    // One is too short by three, one by a single character, and one has six characters of which
    // the dash is neither letter nor digit.
    const Case cases[] = {
        {"abc", "A table's code is six letters and digits, such as K7QM2X."},
        {"K7QM2", "A table's code is six letters and digits, such as K7QM2X."},
        {"K7Q-2X", "A table's code is six letters and digits, such as K7QM2X."},
    };
    for (const Case& c : cases) {
        search->CodeInput->SetText(c.typed);
        search->JoinTable();
        EXPECT_EQ(TextOf(search->ChoiceNote), c.said) << c.typed;
        // As the session stays Idle, the next case can be tried without a reset in between.
        EXPECT_EQ(OnlineSession::Instance().State(), OnlineSession::Phase::Idle) << "nothing was asked of the server";
    }
    // A code of the right form that names no table: the server says so, the screen says why.
    search->CodeInput->SetText("k7qm2x");
    // In lower case the code still passes the form check that stopped the three above. The server
    // was started for this test and no table was made on it, so the refusal has to come back over
    // the connection.
    search->JoinTable();
    ASSERT_TRUE(StepUntil([] { return OnlineSession::Instance().State() == OnlineSession::Phase::Failed; }));
    EXPECT_EQ(TextOf(search->StatusText), "No table has that code. Check the six letters and digits with your friend.");
}

TEST_F(SearchScreen, AServerThatCannotBeReachedIsToldWithItsAddress) {
    // A port nobody listens on: a server started and stopped at once.
    std::uint16_t port = 0;
    {
        // The port is copied out before the block ends, because the process goes with its object
        // there.
        testsupport::ServerProcess gone(DORRIK_SERVER_EXECUTABLE);
        port = gone.Port();
    }
    ASSERT_NE(port, 0);
    const std::string url = "ws://127.0.0.1:" + std::to_string(port);
    OnlineSession::SetServerForRun(url);
    search->QuickMatch();
    ASSERT_TRUE(StepUntil([] { return OnlineSession::Instance().State() == OnlineSession::Phase::Failed; }));
    // Only the beginning is compared, address included; the whole text is printed if it differs.
    EXPECT_EQ(TextOf(search->StatusText).rfind("The server " + url + " cannot be reached", 0), 0u)
        << TextOf(search->StatusText);
}

}  // namespace
