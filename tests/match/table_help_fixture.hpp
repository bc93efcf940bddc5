#pragma once

// The real card table on the headless clock, for the help it gives the player: the hint, the
// tips, the last trick and the keyboard.

#include "ads/reward_receivers.hpp"
#include "match/game_handler.hpp"
#include "adnetworks/driver.hpp"
#include "adnetworks/primary.hpp"
#include "adnetworks/second.hpp"
#include "platform/services/device.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/random.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/world.hpp"
#include "players/player_controller.hpp"
#include "profile/save_data.hpp"
#include "profile/statistics.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "table/setup_table.hpp"
#include "support/process_state.hpp"
#include "support/scene_objects.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <optional>

namespace table_help {

using platform::GameObject;

class TableHelp : public testsupport::FreshTest {
protected:
    TableHelp() : FreshTest("help") {}
    void SetUp() override {
        platform::Random::Seed(11);
        platform::Log::SetQuiet(true);
        scenes::RegisterAll();
    }

    void TearDown() override {
        harness.reset();
        world.reset();
        platform::Log::SetQuiet(false);
    }

    /// Opens a table of `seats` at fee 50 and prize 300, as the lobby leaves it.
    void OpenTable(int seats, std::uint64_t seed = 11) {
        platform::Random::Seed(seed);
        GameManager* gm = GameManager::Instance();
        gm->Gameplayers = seats == 3 ? GamePlayers::three : seats == 5 ? GamePlayers::Five : GamePlayers::Four;
        gm->EntryFee = 50;
        gm->PrizeAmount = 300;
        world = std::make_unique<platform::World>();
        harness = std::make_unique<platform::Harness>(*world);
        world->LoadSceneNow("GamePlay_");
        harness->Step(2);
        handler = GameHandler::Instance();
        table = setupTable::Instance();
        hand = world->FindObjectOfType<playerController>();
        ASSERT_NE(handler, nullptr);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(hand, nullptr);
    }

    /// Runs until the user may play a card; false when the match ends first.
    bool RunToUsersTurn(double seconds = 120.0) {
        return harness->RunUntil([&] { return handler->win || (hand->AcceptsTouch() && hand->cardsDecided); },
                                 seconds) &&
               !handler->win;
    }

    /// Plays on, the user laying his first playable card at each turn, until `done` holds at
    /// the user's turn (true) or the match ends (false).
    bool PlayUntilUsersTurnWhere(const std::function<bool()>& done, int maxTurns = 40) {
        for (int turn = 0; turn < maxTurns; ++turn) {
            if (!RunToUsersTurn()) {
                return false;
            }
            if (done()) {
                return true;
            }
            harness->Press(hand->TouchPoint(*hand->PlayableCards().front()));
            if (!harness->RunUntil([&] { return !hand->MyTurn; }, 5.0)) {
                return false;
            }
        }
        return false;
    }

    /// An object by its name anywhere in the scene, shown or hidden.
    [[nodiscard]] GameObject* Obj(const std::string& name) const { return testsupport::FindAnywhere(*world, name); }

    std::unique_ptr<platform::World> world;
    std::unique_ptr<platform::Harness> harness;
    GameHandler* handler = nullptr;
    setupTable* table = nullptr;
    playerController* hand = nullptr;

private:
};

}  // namespace table_help
