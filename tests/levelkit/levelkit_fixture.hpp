#pragma once

#include "adnetworks/driver.hpp"
#include "adnetworks/primary.hpp"
#include "adnetworks/second.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/resources.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "scenes/services.hpp"
#include "shell/orvex_settings.hpp"
#include "state/game_manager.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <optional>

namespace levelkit_test {

/// The kit settings a test runs with.
struct KitSettings {
    int playableLevels = 10;
    bool lockLevels = true;
    float fadeDuration = 0.5f;
};

/// A fresh launch for every test: scratch data folder and preferences, shared game state,
/// ad networks and kit settings back to their start; the stand-in scenes that the level
/// screens lead to; and the profile loaded once, as the first scene of a launch would.
class LevelKitFixture : public testsupport::FreshTest {
protected:
    LevelKitFixture() : FreshTest("levelkit", "data") {}
    void SetUp() override {
        UseSettings(KitSettings{});
        for (const char* name : {"MainMenu", "LoadingScreen", "LevelSelection", "GamePlay"}) {
            RegisterStandIn(name);
        }
        GameManager::Instance()->InitializeGame();
    }

    void TearDown() override {
        world.SetTimeScale(1.0f);
        platform::Resources::SetResourceDir("");
        Orvex_Settings::ResetForTests();
    }

    /// Writes a settings asset with these values and makes the kit read it on next use.
    void UseSettings(const KitSettings& kit) {
        const auto resources = scratch() / "resources";
        std::filesystem::create_directories(resources / "QuillmoorKit");
        std::ofstream(resources / "QuillmoorKit" / "QuillmoorMaster.json")
            << "{\"type\": \"Orvex_Settings\", \"fadeDuration\": " << kit.fadeDuration
            << ", \"PlayableLevels\": " << kit.playableLevels
            << ", \"enableLevelLocking\": " << (kit.lockLevels ? "true" : "false") << "}";
        platform::Resources::SetResourceDir(resources.string());
        Orvex_Settings::ResetForTests();
    }

    /// A scene of that name holding only the services and a marker object "StandIn:<name>".
    static void RegisterStandIn(const std::string& name) {
        platform::World::RegisterScene(name, [name](platform::World& w) {
            scenes::AddServices(w);
            w.Create("StandIn:" + name);
        });
    }

    /// Runs until the stand-in of `scene` is open (the fade covers, loads and uncovers).
    bool ReachesStandIn(const std::string& scene, double seconds = 3.0) {
        return harness.RunUntil([&] { return world.Find("StandIn:" + scene) != nullptr; }, seconds);
    }

    platform::World world;
    platform::Harness harness{world};
};

}  // namespace levelkit_test
