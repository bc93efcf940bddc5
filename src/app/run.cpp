#include "app/run.hpp"

#include "app/autoplay.hpp"
#include "app/bench_report.hpp"
#include "app/match_runner.hpp"
#include "app/transcript.hpp"
#include "match/game_handler.hpp"
#include "match/game_manager.hpp"
#include "match/opponent_level.hpp"
#include "match/table_settings.hpp"
#include "platform/audio.hpp"
#include "platform/device.hpp"
#include "platform/headless/harness.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/storage.hpp"
#include "platform/world.hpp"
#include "scenes/registry.hpp"
#include "table/setup_table.hpp"

#include <chrono>
#include <cstdio>
#include <memory>

namespace app {
namespace {

using platform::World;

constexpr double kWatchedThinkSeconds = 0.8;

/// What runs beside the frame loop: the built-in player and the table recorder.
struct Drivers {
    std::unique_ptr<AutoPlayer> autoplay;
    std::unique_ptr<MatchRecorder> recorder;
    std::uint64_t seed = 0;

    void BeforeFrame(World& world) const {
        if (recorder) {
            recorder->Watch(world, seed);
        }
        if (autoplay) {
            autoplay->BeforeFrame(world);
        }
    }
};

bool MatchOnScreen() {
    const GameHandler* handler = GameHandler::Instance();
    return handler != nullptr && handler->MatchEnded();
}

/// Whether the match's result panel is showing (it has been drawn once the frame is presented).
bool ResultPanelShown() {
    const GameHandler* handler = GameHandler::Instance();
    return MatchOnScreen() && handler->GameCompletePanel && handler->GameCompletePanel->ActiveInHierarchy();
}

/// Tells the bench report where the card table stands, if one is open.
void NoteTable(BenchReport& bench) {
    const setupTable* table = setupTable::Instance();
    if (table == nullptr) {
        return;
    }
    bench.NoteTable(static_cast<int>(table->CurrentPlayersInGame.size()), table->CardsDistributed, MatchOnScreen());
}

/// Game seconds of the frame just run; real seconds while the game is paused, so that
/// `--seconds` always ends.
double FrameGameSeconds(const World& world) {
    return world.timeScale() > 0.0f ? static_cast<double>(world.deltaTime()) : static_cast<double>(world.unscaledDeltaTime());
}

int Screenshot(World& world, const Options& options) {
    if (options.screenshot.empty()) {
        return 0;
    }
    std::string error;
    if (!platform::sdl::RenderToPng(world, options.screenshot, 1280, 720, &error)) {
        std::fprintf(stderr, "dorrik: could not write the screenshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int RunHeadless(World& world, const Options& options, const Drivers& drivers) {
    platform::Harness harness(world);
    double gameSeconds = 0.0;
    const double limit = options.seconds.value_or(10.0);
    while (gameSeconds < limit - 1e-9 && !platform::Device::QuitRequested()) {
        drivers.BeforeFrame(world);
        harness.Step();
        gameSeconds += FrameGameSeconds(world);
    }
    return Screenshot(world, options);
}

int RunWindow(World& world, const Options& options, const Drivers& drivers) {
    BenchReport bench;
    const bool fixedStep = BenchReport::FixedStep();
    const bool exitAfterMatch = BenchReport::ExitAfterMatch();
    std::string error;
    platform::sdl::WindowConfig config;
    config.verbose = options.verbose;
    // A fixed step runs as fast as the CPU allows: no vsync, no frame cap.
    config.vsync = !fixedStep;
    config.capFrameRate = !fixedStep;
    auto window = platform::sdl::Window::Open(config, &error);
    if (!window) {
        std::fprintf(stderr, "dorrik: could not open the game window: %s\n", error.c_str());
        return 1;
    }
    // The sound device opens once the first frame is on screen: opening it (and loading the
    // mixer) would only delay that frame, and sources already playing start when it is there.
    std::unique_ptr<platform::AudioDevice> audio;
    bool audioTried = false;
    double gameSeconds = 0.0;
    window->TakeFrameSeconds();
    while (!platform::Device::QuitRequested()) {
        bench.FrameStart();
        if (!window->PumpEvents(world)) {
            break;
        }
        drivers.BeforeFrame(world);
        const float frameSeconds = window->TakeFrameSeconds();
        world.Frame(fixedStep ? 1.0f / 60.0f : frameSeconds);
        window->Present(world);
        bench.FrameDone(window->Presented());
        if (!audioTried) {
            audioTried = true;
            audio = platform::sdl::OpenAudio(&error);
            if (audio) {
                platform::Audio::SetDevice(audio.get());
            } else {
                platform::Log::Warning("no sound device (" + error + "); the game runs muted");
            }
        }
        if (bench.Enabled()) {
            NoteTable(bench);
        }
        gameSeconds += FrameGameSeconds(world);
        if (options.seconds && gameSeconds >= *options.seconds) {
            break;
        }
        if (exitAfterMatch && ResultPanelShown()) {
            break;
        }
        window->WaitForNextFrame(world);
    }
    bench.SetMatchEnded(MatchOnScreen());
    bench.Write();
    int status = 0;
    if (!options.screenshot.empty() && !window->SaveScreenshot(options.screenshot, &error)) {
        std::fprintf(stderr, "dorrik: could not write the screenshot: %s\n", error.c_str());
        status = 1;
    }
    platform::Audio::SetDevice(nullptr);
    return status;
}

}  // namespace

int Run(const Options& options) {
    platform::Log::SetVerbose(options.verbose);
    platform::Storage::SetDataFolder(options.dataDir.empty() ? platform::Storage::DefaultDataFolder() : options.dataDir);
    const auto seed = options.seed.value_or(static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    platform::Random::Seed(seed);
    scenes::RegisterAll();
    if (options.fast) {
        TableSettings::OverrideTableSpeed(*options.fast ? TableSettings::Speed::Fast : TableSettings::Speed::Normal);
    }
    if (options.matches) {
        return RunMatches(options, seed, stdout);
    }

    const std::string first = options.scene.empty() ? std::string(scenes::kFirstScene) : options.scene;
    if (!World::HasScene(first)) {
        std::fprintf(stderr, "dorrik: unknown scene '%s'\n%s", first.c_str(), Usage());
        return 2;
    }
    Drivers drivers;
    drivers.seed = seed;
    if (!options.transcript.empty()) {
        drivers.recorder = std::make_unique<MatchRecorder>();
        std::string error;
        if (!drivers.recorder->OpenTranscript(options.transcript, &error)) {
            std::fprintf(stderr, "dorrik: %s\n", error.c_str());
            return 1;
        }
    }
    if (options.autoplay) {
        // On a table being watched the built-in player takes a moment over its hand, as a person would.
        drivers.autoplay = std::make_unique<AutoPlayer>(seed ^ 0x9E3779B97F4A7C15ull, kWatchedThinkSeconds,
                                                         options.autoplayLevel);
    }
    if (IsCardTableScene(first)) {
        // A table opened on its own: the profile it charges is the saved one, as after the menu.
        GameManager::Instance()->InitializeGame();
        PrepareTable(options.players.value_or(4));
    }
    if (options.opponents) {
        // For this run only: the kept choice stays as it is.
        GameManager::Instance()->InitializeGame();
        GameManager::Instance()->gamemode = OpponentLevel::FromBots(*options.opponents);
    }

    World world;
    world.LoadSceneNow(first);
    return options.headless ? RunHeadless(world, options, drivers) : RunWindow(world, options, drivers);
}

}  // namespace app
