// The desktop program at a card table, sent the events a phone, a desktop and a browser send
// when the game goes to the background and back: the match waits behind its pause menu, the
// profile and the preferences are on disk, and the player comes back to the menu.

#include "app/options.hpp"
#include "app/run.hpp"
#include "match/game_handler.hpp"
#include "platform/services/prefs.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "support/case_names.hpp"
#include "support/process_state.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <optional>

namespace {

/// How the game is sent away and brought back.
struct LeaveCase {
    std::string name;
    SDL_Event away;
    SDL_Event back;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Background : public testsupport::FreshTestWithParam<LeaveCase> {
protected:
    Background() : FreshTestWithParam("background") {}
    void SetUp() override {
        // One world frame of 1/60 s per call, as fast as the test runs.
        ::setenv("DORRIK_FIXED_STEP", "1", 1);
        std::string error;
        const auto options = app::ParseOptions(
            {"--scene", "GamePlay_", "--players", "3", "--seed", "7", "--data-dir", scratch().string()}, &error);
        ASSERT_TRUE(options) << error;
        int status = 0;
        m_game = app::WindowGame::Start(*options, &status);
        ASSERT_NE(m_game, nullptr) << "status " << status;
    }
    void TearDown() override {
        if (m_game) {
            m_game->Finish();
            m_game.reset();
        }
        ::unsetenv("DORRIK_FIXED_STEP");
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(m_game->Frame(0.0));
        }
    }
    void Send(SDL_Event event) {
        SDL_PushEvent(&event);
        ASSERT_TRUE(m_game->Frame(0.0));
    }
    std::unique_ptr<app::WindowGame> m_game;
};

TEST_P(Background, MidMatchTheTableWaitsBehindItsPauseMenuWithEverythingSaved) {
    Frames(240);  // the deal and the first tricks
    const GameHandler* handler = GameHandler::Instance();
    ASSERT_NE(handler, nullptr);
    ASSERT_FALSE(handler->MatchEnded());
    ASSERT_FALSE(handler->GamePaused);
    // What the player has was saved when the match began; change it in memory only, as between
    // two saves, and lose the preferences file, so only going away can write them.
    SaveData::Instance()->UserCoins = 12345;
    std::filesystem::remove(scratch() / platform::Prefs::kFileName);

    Send(GetParam().away);
    EXPECT_TRUE(m_game->world().InBackground());
    EXPECT_TRUE(handler->GamePaused);
    EXPECT_FLOAT_EQ(m_game->world().timeScale(), 0.0f);
    const std::string saved = ReadFile(scratch() / SaveLoadManager::kFileName);
    EXPECT_NE(saved.find("\"UserCoins\": 12345"), std::string::npos) << saved;
    EXPECT_TRUE(std::filesystem::exists(scratch() / platform::Prefs::kFileName));

    Frames(120);  // a desktop window minimised goes on getting frames
    Send(GetParam().back);
    Frames(60);
    EXPECT_FALSE(m_game->world().InBackground());
    EXPECT_TRUE(handler->GamePaused) << "the player comes back to the pause menu";
    EXPECT_FLOAT_EQ(m_game->world().timeScale(), 0.0f);

    // The back key closes the menu and the match goes on.
    Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
    Frames(60);
    EXPECT_FALSE(handler->GamePaused);
    EXPECT_GT(m_game->world().timeScale(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopWindow, Background,
    ::testing::Values(
        LeaveCase{"phone app events", AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)},
        LeaveCase{"window minimised and restored", WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
                  WindowEvent(SDL_WINDOWEVENT_RESTORED)},
        LeaveCase{"window hidden and shown", WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowEvent(SDL_WINDOWEVENT_SHOWN)}),
    casenames::ByName());

}  // namespace
