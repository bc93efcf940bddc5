#pragma once

#include "ads/reward_receivers.hpp"
#include "menu/orvex_main_menu.hpp"
#include "adnetworks/driver.hpp"
#include "adnetworks/primary.hpp"
#include "adnetworks/second.hpp"
#include "platform/services/device.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/resources.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "scenes/registry.hpp"
#include "shell/orvex_settings.hpp"
#include "state/game_manager.hpp"
#include "shell/sound/orvex_sound_controller.hpp"
#include "support/process_state.hpp"
#include "support/scene_objects.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <optional>

namespace menu_test {

// Tests count this text in the captured log to learn how many interstitials were asked for, so it
// has to match the logged line.
inline constexpr const char* kInterstitialNotReady = "Interstitial ad not ready at the moment! Please try again later!";

/// The main menu scene in a fresh data folder, on the headless clock. The second ad network
/// never starts, so every interstitial request leaves its "not ready" line and no ad covers
/// the screen.
class MenuScene : public testsupport::FreshTest {
protected:
    MenuScene() : FreshTest("menu", "data") {}
    void SetUp() override {
        platform::Prefs::SetInt("UserConsent", 1);
        PrepareResources();
        scenes::RegisterAll();
        world = std::make_unique<platform::World>();
        harness = std::make_unique<platform::Harness>(*world);
    }

    void TearDown() override {
        harness.reset();
        world.reset();
        platform::Resources::SetResourceDir({});
        Orvex_Settings::ResetForTests();
    }

    /// Writes a profile file that the menu reads when it opens.
    static void WriteProfile(int coins, int played = 0, int won = 0, const std::string& name = "Guest") {
        // Starts from the default profile, so fields without a parameter keep their default
        // values. Call it after SetUp, which sets the data folder, and before Open.
        SaveData* p = SaveData::InstallDefault();
        p->UserCoins = coins;
        p->GamePlayed = played;
        p->gameWon = won;
        p->userName = name;
        SaveLoadManager::SaveGame();
    }

    // Sets `menu` for the scene just loaded. A failed ASSERT here or in Click leaves only the
    // helper, so the calling test carries on with its next line.
    void Open() {
        world->LoadSceneNow("MainMenu");
        harness->Step(2);
        menu = Orvex_MainMenu::Instance();
        ASSERT_NE(menu, nullptr);
    }

    /// Any object of the scene by name, shown or hidden.
    [[nodiscard]] platform::GameObject* Obj(std::string_view name) const {
        return testsupport::FindAnywhere(*world, name);
    }

    // Returns null both when no object has the name and when the object lacks the component.
    template <class T>
    [[nodiscard]] T* Get(std::string_view name) const {
        platform::GameObject* o = Obj(name);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }

    /// Presses the centre of a button on screen, then lets a frame pass.
    void Click(std::string_view name) {
        platform::GameObject* o = Obj(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->ActiveInHierarchy()) << name << " is not on screen";
        harness->Click(*o);
    }

    /// Focuses an input on screen and types into it.
    void TypeInto(std::string_view input, const std::string& text) {
        Click(input);
        harness->Type(text);
    }

    // A name that is not in the scene also gives false, so a check that something is hidden passes
    // for a misspelt name too.
    [[nodiscard]] bool Active(std::string_view name) const {
        platform::GameObject* o = Obj(name);
        return o != nullptr && o->ActiveInHierarchy();
    }

    [[nodiscard]] static platform::AudioSource* Effects() {
        Orvex_SoundController* sound = Orvex_SoundController::Instance();
        return sound != nullptr ? sound->sfxAudioSource.get() : nullptr;
    }
    // Empty when there is no sound controller, no effects source or no clip set on it.
    [[nodiscard]] static std::string LastCue() {
        platform::AudioSource* sfx = Effects();
        return sfx != nullptr && sfx->clip ? sfx->clip->key : std::string();
    }
    // Gives the total so far, so tests take the number before an action and compare it with the
    // number after.
    [[nodiscard]] static int CuesPlayed() {
        platform::AudioSource* sfx = Effects();
        return sfx != nullptr ? sfx->PlayCount() : 0;
    }

    /// The profile as stored in the file.
    [[nodiscard]] static SaveData StoredProfile() {
        // Parses into an object of its own, which lets a test compare the file with the live
        // SaveData::Instance(). The checks are EXPECT because ASSERT cannot be used in a function
        // that returns a value; after a failed read the caller gets a default SaveData.
        SaveData stored;
        const auto text = platform::Storage::Read(SaveLoadManager::kFileName);
        EXPECT_TRUE(text.has_value());
        if (text) {
            EXPECT_TRUE(stored.OverwriteFromJson(*text));
        }
        return stored;
    }

    // Declared before the harness, so on destruction the harness is released first.
    std::unique_ptr<platform::World> world;
    std::unique_ptr<platform::Harness> harness;
    // Not owned. It belongs to the scene last opened, so after the world is replaced it is valid
    // again only once Open has run.
    Orvex_MainMenu* menu = nullptr;

private:
    /// The game's resources, with a second ad network that never finishes starting.
    void PrepareResources() {
        platform::Resources::SetResourceDir({});
        const std::filesystem::path original = std::filesystem::path(platform::Resources::ResourcePath("ads.json")).parent_path();
        const std::filesystem::path copy = scratch() / "resources";
        std::filesystem::remove_all(copy);
        std::filesystem::copy(original, copy, std::filesystem::copy_options::recursive);
        std::ifstream in(copy / "ads.json");
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::string ads = text.str();
        const std::string off = "\"failStart\": false";
        if (const auto at = ads.find(off); at != std::string::npos) {
            ads.replace(at, off.size(), "\"failStart\": true");
        }
        std::ofstream(copy / "ads.json", std::ios::trunc) << ads;
        platform::Resources::SetResourceDir(copy.string());
    }

};

}  // namespace menu_test
