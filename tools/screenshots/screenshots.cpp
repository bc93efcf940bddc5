// Writes the screenshots of the README: every screen of the game, reached the way a player
// reaches it (presses on buttons found by name), on the headless clock, drawn at 1280x720.
//
//   screenshots OUT_DIR [SEED]

#include "simulator/autoplay.hpp"
#include "simulator/match_runner.hpp"
#include "simulator/transcript.hpp"
#include "levelkit/orvex_game_controller.hpp"
#include "levels/level_match.hpp"
#include "match/game_handler.hpp"
#include "match/match_keeper.hpp"
#include "adnetworks/panels.hpp"
#include "platform/headless/harness.hpp"
#include "platform/core/input.hpp"
#include "platform/services/device.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/random.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/world.hpp"
#include "players/player_controller.hpp"
#include "profile/statistics.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "state/table_settings.hpp"
#include "table/setup_table.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace {

using platform::GameObject;
using platform::Harness;
using platform::World;

GameObject* Search(GameObject* o, std::string_view name) {
    if (o->name == name) {
        return o;
    }
    for (GameObject* child : o->Children()) {
        if (GameObject* found = Search(child, name)) {
            return found;
        }
    }
    return nullptr;
}

class Shooter {
public:
    Shooter(std::filesystem::path out, std::uint64_t seed) : m_out(std::move(out)), m_seed(seed) {}

    /// A fresh world with `scene` open, on a new clock.
    void Open(const char* scene) {
        m_harness.reset();
        m_world.reset();
        m_world = std::make_unique<World>();
        m_harness = std::make_unique<Harness>(*m_world);
        m_world->LoadSceneNow(scene);
        m_harness->Step(2);
    }

    GameObject* Find(std::string_view name) const {
        for (GameObject* root : m_world->Roots()) {
            if (GameObject* found = Search(root, name)) {
                return found;
            }
        }
        return nullptr;
    }

    /// Presses a button on screen by name; false (and a line) when it is not there.
    bool Click(std::string_view name) {
        GameObject* o = Find(name);
        if (o == nullptr || !o->ActiveInHierarchy()) {
            std::fprintf(stderr, "screenshots: no '%.*s' on screen\n", static_cast<int>(name.size()), name.data());
            m_failed = true;
            return false;
        }
        m_harness->Click(*o);
        return true;
    }

    /// Runs frames, closing any house ad that comes up as soon as it offers its close button.
    void Run(double seconds) {
        const double end = m_harness->elapsed() + seconds;
        while (m_harness->elapsed() < end) {
            Frame();
        }
    }

    /// Runs until `condition` holds (at most `maxSeconds`); false when it never did.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds, const char* what) {
        const double end = m_harness->elapsed() + maxSeconds;
        while (m_harness->elapsed() < end) {
            Frame();
            if (condition()) {
                return true;
            }
        }
        std::fprintf(stderr, "screenshots: gave up waiting for %s\n", what);
        m_failed = true;
        return false;
    }

    void Type(const std::string& text) { m_harness->Type(text); }
    /// A press and release at a canvas point.
    void Tap(platform::Vec2 point) { m_harness->Press(point); }
    /// Closes the open scene (before a whole match is played in a world of its own).
    void Close() {
        m_autoplay.reset();
        m_harness.reset();
        m_world.reset();
    }
    void Key(platform::Key key, bool shift = false) { m_harness->PressKey(key, shift); }

    void Save(const char* file) {
        const std::string path = (m_out / file).string();
        std::string error;
        if (!platform::sdl::RenderToPng(*m_world, path, 1280, 720, &error)) {
            std::fprintf(stderr, "screenshots: %s: %s\n", path.c_str(), error.c_str());
            m_failed = true;
            return;
        }
        std::printf("%s\n", path.c_str());
    }

    void Autoplay(bool on) {
        m_autoplay = on ? std::make_unique<app::AutoPlayer>(m_seed ^ 0x9E3779B97F4A7C15ull, 0.8) : nullptr;
    }

    [[nodiscard]] World& world() { return *m_world; }
    [[nodiscard]] bool failed() const noexcept { return m_failed; }

private:
    void Frame() {
        if (platform::AdPanel* ad = platform::AdPanel::Current(); ad != nullptr && ad->CanClose()) {
            ad->Close();
        }
        if (m_autoplay) {
            m_autoplay->BeforeFrame(*m_world);
        }
        m_harness->Step();
    }

    std::filesystem::path m_out;
    std::uint64_t m_seed;
    std::unique_ptr<World> m_world;
    std::unique_ptr<Harness> m_harness;
    std::unique_ptr<app::AutoPlayer> m_autoplay;
    bool m_failed = false;
};

bool UsersTurnWithBothKinds() {
    const setupTable* table = setupTable::Instance();
    const playerController* user = table != nullptr && !table->AllPayers.empty()
                                       ? table->AllPayers.front()->GetComponent<playerController>()
                                       : nullptr;
    if (user == nullptr || !user->AcceptsTouch() || table->FirstPile) {
        return false;
    }
    const std::size_t playable = user->PlayableCards().size();
    return playable > 0 && playable < user->OwnCards.size() && user->OwnCards.size() >= 7;
}

/// A new table of `players` seats, opened straight from the command line as `dorrik --scene` does.
void OpenTable(Shooter& s, int players, std::uint64_t seed) {
    GameManager::Instance()->InitializeGame();
    app::PrepareTable(players);
    platform::Random::Seed(seed);
    s.Open("GamePlay_");
    s.Autoplay(true);
}

/// Plays the open table to its result panel and lets the panel settle (a house ad closed).
void PlayToResult(Shooter& s) {
    s.RunUntil([] { const GameHandler* h = GameHandler::Instance(); return h && h->MatchEnded(); }, 1200.0,
               "the end of the match");
    s.RunUntil([] { return !platform::AdPanel::AnyOpen(); }, 30.0, "the house ad to close");
    s.Run(1.5);
}

/// The result panel as a winner, in 3rd place and as the Dorrik (seeded tables of five tried in
/// turn until each was seen), then the moment a level is reached.
void ShootResults(Shooter& s, std::uint64_t seed) {
    bool win = false;
    bool third = false;
    bool dorrik = false;
    for (std::uint64_t n = 0; n < 16 && !(win && third && dorrik); ++n) {
        Statistics::Live().experiencePoints = 60;
        OpenTable(s, 5, seed + 300 + n);
        PlayToResult(s);
        const GameHandler* h = GameHandler::Instance();
        const bool isDorrik = h->Dorrik && h->Dorrik->CompareTag("Player");
        const int place = h->UserPlaceNumber();
        if (!win && place == 1) {
            s.Save("result_win.png");
            win = true;
        } else if (!third && place == 3 && !isDorrik) {
            s.Save("result_third.png");
            third = true;
        } else if (!dorrik && isDorrik) {
            s.Save("result_dorrik.png");
            dorrik = true;
        }
    }
    Statistics::Live().experiencePoints = 190;
    OpenTable(s, 4, seed + 400);
    PlayToResult(s);
    s.Save("result_level_up.png");
}

/// A survival table played until one is survived, and its result panel.
void ShootSurvival(Shooter& s, std::uint64_t seed) {
    GameManager* gm = GameManager::Instance();
    const GameMode before = gm->CurrentGameMode;
    for (std::uint64_t n = 0; n < 12; ++n) {
        gm->CurrentGameMode = GameMode::SurvivalMode;
        gm->SessionStartScene = Scenes::MainMenu;
        LevelMatch::Survival() = {};
        MatchKeeper::Forget();
        platform::Random::Seed(seed + 500 + n);
        s.Open("GamePlay");
        if (auto* controller = s.world().FindObjectOfType<Orvex_GameController>()) {
            controller->HideLevelBrief();
        }
        s.Autoplay(true);
        PlayToResult(s);
        s.Autoplay(false);
        const LevelMatch* match = s.world().FindObjectOfType<LevelMatch>();
        if (match != nullptr && match->recorded && !match->userIsDorrik) {
            s.Save("result_survival.png");
            break;
        }
    }
    gm->CurrentGameMode = before;
    LevelMatch::Survival() = {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshots OUT_DIR [SEED]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 7;
    std::filesystem::create_directories(out);

    // A fresh profile in a folder of its own, with the consent already answered.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "dorrik-screenshots";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    platform::Storage::SetDataFolder(data.string());
    platform::Prefs::Reload();
    platform::Prefs::SetInt("UserConsent", 1);
    platform::Random::Seed(seed);
    scenes::RegisterAll();

    Shooter s(out, seed);

    s.Open("SplashScreen");
    s.Run(1.2);
    s.Save("splash.png");

    s.Open("MainMenu");
    s.Run(1.5);
    s.Save("main_menu.png");

    s.Click("ClassicTableButton");
    s.Run(1.2);
    s.Save("table_setup.png");

    s.Open("MainMenu");
    s.Run(1.0);
    s.Click("GameSettingsButton");
    s.Run(1.0);
    s.Save("settings.png");

    // How to play, from the main menu's info button: the first page, the Krosh, the Dorrik.
    s.Open("MainMenu");
    s.Run(1.0);
    s.Click("InfoButton");
    s.Run(1.0);
    s.Save("how_to_play.png");
    s.Click("NextPage");
    s.Run(0.2);
    s.Click("NextPage");
    s.Run(0.2);
    s.Save("how_to_play_krosh.png");
    for (int page = 0; page < 3; ++page) {
        s.Click("NextPage");
        s.Run(0.2);
    }
    s.Save("how_to_play_dorrik.png");
    for (int page = 0; page < 2; ++page) {
        s.Click("NextPage");
        s.Run(0.2);
    }
    s.Save("how_to_play_modes.png");

    // The main menu reached by keyboard: Tab moves the focus ring from button to button.
    s.Open("MainMenu");
    s.Run(1.0);
    for (int i = 0; i < 4; ++i) {
        s.Key(platform::Key::Tab);
    }
    s.Run(0.2);
    s.Save("main_menu_keyboard.png");

    s.Open("MainMenu");
    s.Run(1.0);
    s.Click("HiLoButton");
    s.Run(0.8);
    s.Click("StakeInput");
    s.Run(0.1);
    s.Type("12.5");
    s.Click("StartHiLoButton");
    s.Run(0.5);
    s.Save("hilo_stake.png");
    s.Click("StakeInput");
    s.Run(0.1);
    s.Type("\b\b\b\b200");
    s.Click("StartHiLoButton");
    s.Run(1.0);
    s.Click("HigherButton");
    s.Run(1.5);
    s.Save("hilo.png");

    s.Open("MainMenu");
    s.Run(1.0);
    s.Click("SpinButton");
    s.Run(1.0);
    s.Click("SpinNowButton");
    s.Run(1.2);
    s.Save("spin_wheel.png");

    s.Open("LoadingScreen");
    s.Run(1.4);
    s.Save("loading.png");

    // A newcomer's first turn: the first-match tip over the table.
    OpenTable(s, 4, seed);
    s.RunUntil([&s] { const GameObject* tip = s.Find("TipBox"); return tip != nullptr && tip->ActiveInHierarchy(); },
               300.0, "the first tip");
    s.Autoplay(false);
    s.Run(0.4);
    s.Save("table_tip.png");
    TableSettings::SetTipsOn(false);

    // A five-seat table: the user's turn in the middle of the match, some cards playable.
    OpenTable(s, 5, seed);
    s.RunUntil(UsersTurnWithBothKinds, 300.0, "the user's turn with a choice");
    s.Autoplay(false);
    s.Run(0.4);
    s.Save("table_5_seats.png");
    s.Click("PauseButton");
    s.Run(1.0);
    s.Save("pause.png");
    s.Click("Home");
    s.Run(0.4);
    s.Save("pause_leave.png");
    s.Click("No");
    s.Run(0.3);
    s.Click("HowToPlay");
    s.Run(0.3);
    s.Click("NextPage");
    s.Run(0.2);
    s.Save("pause_how_to_play.png");

    // The hint on the user's turn, the last trick from the discard heap, a card chosen by keyboard.
    OpenTable(s, 5, seed);
    s.RunUntil(UsersTurnWithBothKinds, 300.0, "the user's turn with a choice");
    s.Autoplay(false);
    s.Run(0.3);
    s.Click("HintButton");
    s.RunUntil([&s] { const GameObject* m = s.Find("HintMark"); return m != nullptr && m->ActiveInHierarchy(); }, 30.0,
               "the hint");
    s.Run(0.4);
    s.Save("table_hint.png");
    s.Click("PackedPile");
    s.Run(0.3);
    s.Save("last_trick.png");
    s.Click("Table");
    s.Key(platform::Key::Right);
    s.Key(platform::Key::Right);
    s.Run(0.3);
    s.Save("table_keyboard.png");

    // The same table with the four-colour deck, lifted playable cards and larger cards.
    TableSettings::SetFourColourDeck(true);
    TableSettings::SetLiftPlayable(true);
    TableSettings::SetLargeCards(true);
    OpenTable(s, 5, seed);
    s.RunUntil(UsersTurnWithBothKinds, 300.0, "the user's turn with a choice");
    s.Autoplay(false);
    s.Run(0.4);
    s.Save("table_accessible.png");
    TableSettings::SetFourColourDeck(false);
    TableSettings::SetLiftPlayable(false);
    TableSettings::SetLargeCards(false);

    OpenTable(s, 5, seed);
    s.RunUntil([] { const GameHandler* h = GameHandler::Instance(); return h && h->KroshImage && h->KroshImage->ActiveSelf(); },
               600.0, "a Krosh");
    s.Run(0.5);
    s.Save("krosh.png");
    s.RunUntil([] { const GameHandler* h = GameHandler::Instance(); return h && h->MatchEnded(); }, 1200.0,
               "the end of the match");
    s.RunUntil([] { return !platform::AdPanel::AnyOpen(); }, 30.0, "the house ad to close");
    s.Run(1.5);
    s.Save("result.png");
    ShootResults(s, seed);

    // Tap to lift: the first tap lifts a playable card and says what it will do.
    TableSettings::SetTapToLift(true);
    OpenTable(s, 5, seed);
    s.RunUntil(UsersTurnWithBothKinds, 300.0, "the user's turn with a choice");
    s.Autoplay(false);
    s.Run(0.3);
    if (playerController* hand = s.world().FindObjectOfType<playerController>()) {
        s.Tap(hand->TouchPoint(*hand->PlayableCards().front()));
    }
    s.Run(0.4);
    s.Save("table_tap_to_lift.png");
    TableSettings::SetTapToLift(false);

    // The daily deal: its tile on the main screen, and its result.
    platform::Device::SetToday("2027-01-04");
    MatchKeeper::Forget();  // the table left above is no match to continue
    s.Open("MainMenu");
    s.Run(1.0);
    s.Save("main_menu_daily.png");
    s.Click("DailyDealButton");
    s.RunUntil([] { return setupTable::Instance() != nullptr && setupTable::Instance()->CardsDistributed; }, 60.0,
               "the daily deal's table");
    s.Autoplay(true);
    PlayToResult(s);
    s.Save("result_daily.png");
    s.Autoplay(false);

    // Statistics after a few more matches of this profile at every table size.
    s.Close();
    for (int match = 0; match < 6; ++match) {
        app::MatchRecorder recorder;
        app::PlayMatch(3 + match % 3, seed + 100 + static_cast<std::uint64_t>(match), recorder);
    }
    s.Open("MainMenu");
    s.Run(1.0);
    s.Click("ProfileButton");
    s.Run(1.0);
    s.Click("StatisticsButton");
    s.Run(0.5);
    s.Save("statistics.png");

    // Survival: the result of a table survived says what Next Table and Replay do.
    ShootSurvival(s, seed);

    std::filesystem::remove_all(data);
    return s.failed() ? 1 : 0;
}
