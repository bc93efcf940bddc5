#include "app/run.hpp"

#include "app/online_play.hpp"
#include "adnetworks/panels.hpp"
#include "netplay/online_search.hpp"
#include "netplay/online_session.hpp"
#ifndef __EMSCRIPTEN__
#include "platform/net/connections.hpp"
#endif

#include "simulator/autoplay.hpp"
#include "app/bench_report.hpp"
#include "simulator/match_runner.hpp"
#include "simulator/transcript.hpp"
#include "levels/level_match.hpp"
#include "levels/progress.hpp"
#include "levelkit/orvex_game_controller.hpp"
#include "match/game_handler.hpp"
#include "match/match_keeper.hpp"
#include "state/match_save.hpp"
#include "platform/services/audio.hpp"
#include "platform/services/device.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/log.hpp"
#include "platform/services/random.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "scenes/registry.hpp"
#include "shell/orvex_loading_screen.hpp"
#include "state/game_manager.hpp"
#include "state/opponent_level.hpp"
#include "state/table_settings.hpp"
#include "table/setup_table.hpp"
#include "table/table_events.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

namespace app {
namespace {

using platform::World;

/// Whether time stands still for `--seconds`: the level mode's pause slows it almost to a stop
/// instead of stopping it, and counts as standing still too.
bool Paused(const World& world) noexcept { return world.timeScale() < 0.001f; }

constexpr double kWatchedThinkSeconds = 0.8;

/// What runs beside the frame loop: the built-in player and the table recorder.
struct Drivers {
    std::unique_ptr<AutoPlayer> autoplay;
    std::unique_ptr<MatchRecorder> recorder;
    std::uint64_t seed = 0;

    Drivers() = default;
    Drivers(const Drivers&) = delete;
    Drivers& operator=(const Drivers&) = delete;
    ~Drivers() {
        if (autoplay) {
            PendingMatch::SetUserPlayerStream({}, {});
        }
    }

    /// The built-in player's stream goes into the kept match and comes back from it.
    void KeepUserPlayer() {
        AutoPlayer* player = autoplay.get();
        PendingMatch::SetUserPlayerStream([player] { return MatchSave::Stream{player->Seed(), player->Draws()}; },
                                         [player](const MatchSave::Stream& s) { player->Restore(s.seed, s.draws); });
    }

    void BeforeFrame(World& world) const {
        if (recorder) {
            recorder->Watch(world, seed);
        }
        if (autoplay) {
            autoplay->BeforeFrame(world);
        }
    }
};

/// Whether a match is open and has ended.
bool MatchEnded() {
    const GameHandler* handler = GameHandler::Instance();
    return handler != nullptr && handler->MatchEnded();
}

/// Whether the match's result panel is showing (it has been drawn once the frame is presented).
bool ResultPanelShown() {
    const GameHandler* handler = GameHandler::Instance();
    return MatchEnded() && handler->GameCompletePanel && handler->GameCompletePanel->ActiveInHierarchy();
}

/// Tells the bench report of every trick's end (when the table's save is handed over).
struct TrickEndsToBench final : TableEvents {
    explicit TrickEndsToBench(BenchReport& report) : bench(report) { setupTable::AddEventListener(this); }
    ~TrickEndsToBench() override { setupTable::RemoveEventListener(this); }
    TrickEndsToBench(const TrickEndsToBench&) = delete;
    TrickEndsToBench& operator=(const TrickEndsToBench&) = delete;
    void OnTrickEnd() override { bench.NoteTrickEnd(); }
    BenchReport& bench;
};

/// Tells the bench report where the card table stands, if one is open.
void NoteTable(BenchReport& bench) {
    const setupTable* table = setupTable::Instance();
    if (table == nullptr) {
        return;
    }
    bench.NoteTable(static_cast<int>(table->CurrentPlayersInGame.size()), table->CardsDistributed, MatchEnded());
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

/// The level's match once its result is recorded, else null.
const LevelMatch* RecordedLevelMatch(const World& world) {
    const LevelMatch* match = world.FindObjectOfType<LevelMatch>();
    return match != nullptr && match->recorded ? match : nullptr;
}

/// How a `--level` run ended, as one JSON line.
void ReportLevel(const World& world, int level) {
    const LevelMatch* match = RecordedLevelMatch(world);
    if (match == nullptr) {
        std::printf("{\"level\":%d,\"ended\":false}\n", level);
    } else {
        std::printf("{\"level\":%d,\"ended\":true,\"passed\":%s,\"place\":%d,\"unlocked\":%d}\n", level,
                    match->passed ? "true" : "false", match->place, SaveData::Instance()->LevelUnlocked);
    }
    std::fflush(stdout);
}

/// Closes the transcript, if one is written: 1 (the message printed) when any of it failed.
int CloseTranscript(const Drivers& drivers) {
    std::string error;
    if (drivers.recorder && !drivers.recorder->CloseTranscript(&error)) {
        std::fprintf(stderr, "dorrik: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

/// 1 (with one line) when a result this run paid is still not saved after a last try, else 0.
int UnsavedResultStatus() {
    if (MatchKeeper::SaveUnsaved()) {
        return 0;
    }
    std::fprintf(stderr, "dorrik: the game could not save the result of a match; it is kept and paid at the next "
                         "start\n");
    return 1;
}

int RunHeadless(World& world, const Options& options, const Drivers& drivers) {
    platform::Harness harness(world);
    double gameSeconds = 0.0;
    // A level (or a continued level's match) runs until its match has ended, unless told otherwise.
    const bool levelTable = options.level || (options.continueMatch && world.FindObjectOfType<LevelMatch>() != nullptr);
    const bool untilLevelEnds = levelTable && !options.seconds;
    const double limit = options.seconds.value_or(untilLevelEnds ? kStuckAfterSeconds : 10.0);
    while (gameSeconds < limit - 1e-9 && !platform::Device::QuitRequested()) {
        drivers.BeforeFrame(world);
        harness.Step();
        gameSeconds += FrameGameSeconds(world);
        if (untilLevelEnds && RecordedLevelMatch(world) != nullptr) {
            break;
        }
    }
    if (options.level) {
        ReportLevel(world, *options.level);
    }
    const int transcript = CloseTranscript(drivers);
    const int unsaved = UnsavedResultStatus();
    return Screenshot(world, options) != 0 || transcript != 0 || unsaved != 0 ? 1 : 0;
}

/// What every run sets up first: the log, the data folder, the random source, the scenes.
std::uint64_t Setup(const Options& options) {
    platform::Log::SetVerbose(options.verbose);
    platform::Storage::SetDataFolder(options.dataDir.empty() ? platform::Storage::DefaultDataFolder() : options.dataDir);
    const auto seed = options.seed.value_or(static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    platform::Random::Seed(seed);
    PendingMatch::SetRunSeed(seed);
    scenes::RegisterAll();
    if (options.fast) {
        TableSettings::OverrideTableSpeed(*options.fast ? TableSettings::Speed::Fast : TableSettings::Speed::Normal);
    }
    if (!options.server.empty()) {
        netplay::OnlineSession::SetServerForRun(options.server);
    }
#ifndef __EMSCRIPTEN__
    platform::UseGameConnections();
#endif
    return seed;
}

/// Makes this process the owner of the data folder; false (the message printed, and shown in
/// a window of its own when the game was to open one) when another process owns it. An ended
/// match's result still kept from an earlier run is paid then, before any match is played.
bool ClaimDataFolder(bool window) {
    std::string error;
    if (platform::Storage::ClaimDataFolder(&error)) {
        if (MatchSaveFile::Exists()) {
            GameManager::Instance()->InitializeGame();
            (void)MatchSaveFile::Load();
        }
        return true;
    }
    std::fprintf(stderr, "dorrik: %s\n", error.c_str());
    if (window) {
        platform::sdl::ShowErrorWindow(error);
    }
    return false;
}

/// False (one line printed) when a file the run writes (the transcript, the screenshot) is a file
/// of the data folder, by whatever path: writing it would replace the profile or another file
/// the game keeps.
bool OutputsOutsideTheDataFolder(const Options& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(platform::Storage::DataFolder(), ec);
    for (const auto& [flag, file] : {std::pair{"--transcript", &options.transcript}, std::pair{"--screenshot", &options.screenshot}}) {
        if (file->empty()) {
            continue;
        }
        const fs::path target = fs::weakly_canonical(*file, ec);
        if (!ec && target.parent_path() == folder && fs::is_regular_file(target, ec)) {
            std::fprintf(stderr, "dorrik: %s %s is in the data folder %s, whose files the game keeps; choose another\n",
                         flag, file->c_str(), folder.c_str());
            return false;
        }
    }
    return true;
}

/// The world with its first scene loaded and the drivers beside it.
struct Game {
    std::unique_ptr<World> world;
    Drivers drivers;
};

/// Opens the first scene the options name; null (the message printed, `*status` set) when it cannot.
std::unique_ptr<Game> OpenFirstScene(const Options& options, std::uint64_t seed, int* status) {
    if (options.level) {
        GameManager* gm = GameManager::Instance();
        gm->InitializeGame();
        if (!levels::IsOpen(*options.level)) {
            std::fprintf(stderr, "dorrik: level %d is locked; levels 1 to %d are open\n", *options.level,
                         std::min(SaveData::Instance()->LevelUnlocked, kLevels));
            *status = 2;
            return nullptr;
        }
        gm->CurrentGameMode = GameMode::LevelMode;
        gm->CurrentLevel = *options.level;
        // As when the level is chosen on the level selection screen.
        gm->SessionStartScene = Scenes::LevelSelection;
    }
    std::string first = options.level          ? std::string(SceneName(Scenes::GamePlay))
                        : options.scene.empty() ? std::string(scenes::kFirstScene)
                                                : options.scene;
    if (!options.online.empty()) {
        // The online table asked for on the command line: the menu's search screen opens with it.
        netplay::OnlineAsk ask;
        ask.kind = options.online == "quick" ? netplay::OnlineAsk::Kind::Quick
                   : options.online == "new" ? netplay::OnlineAsk::Kind::Create
                                             : netplay::OnlineAsk::Kind::Join;
        ask.code = ask.kind == netplay::OnlineAsk::Kind::Join ? options.online : std::string();
        ask.seats = options.players.value_or(4);
        ask.stake = kQuickPlayEntryFee;
        GameManager::Instance()->InitializeGame();
        PrepareTable(ask.seats);
        netplay::OnlineSearch::AskAtStart(std::move(ask));
        first = "MainMenu";
    }
    std::optional<MatchSave> resume;
    if (options.continueMatch) {
        GameManager::Instance()->InitializeGame();
        resume = MatchSaveFile::Load();
        if (!resume) {
            std::fprintf(stderr, "dorrik: there is no interrupted match to continue\n");
            *status = 2;
            return nullptr;
        }
        first = resume->ladder ? std::string(SceneName(Scenes::GamePlay)) : Orvex_LoadingScreen::TableScene(resume->online);
        seed = resume->seed;
        PendingMatch::SetRunSeed(seed);
    }
    if (!World::HasScene(first)) {
        std::fprintf(stderr, "dorrik: unknown scene '%s'\n%s", first.c_str(), Usage());
        *status = 2;
        return nullptr;
    }
    auto game = std::make_unique<Game>();
    game->drivers.seed = seed;
    if (!options.transcript.empty()) {
        game->drivers.recorder = std::make_unique<MatchRecorder>();
        std::string error;
        if (!game->drivers.recorder->OpenTranscript(options.transcript, &error)) {
            std::fprintf(stderr, "dorrik: %s\n", error.c_str());
            *status = 1;
            return nullptr;
        }
    }
    if (options.autoplay) {
        // On a table being watched the built-in player takes a moment over its hand, as a person would.
        game->drivers.autoplay = std::make_unique<AutoPlayer>(seed ^ 0x9E3779B97F4A7C15ull, kWatchedThinkSeconds,
                                                               options.autoplayLevel);
        game->drivers.KeepUserPlayer();
    }
    if (resume) {
        // The interrupted match's own table size, stake and level, whatever the options say.
        PendingMatch::Arm(std::move(*resume));
    } else if (IsCardTableScene(first)) {
        // A table opened on its own: the profile it charges is the saved one, as after the menu.
        GameManager::Instance()->InitializeGame();
        PrepareTable(options.players.value_or(4));
        // A level's match has no entry.
        if (!options.level && !GameHandler::CanPayEntry()) {
            std::fprintf(stderr, "dorrik: %s\n", UnpaidEntryMessage().c_str());
            *status = 1;
            return nullptr;
        }
    }
    if (options.opponents && !PendingMatch::Get()) {
        // For this run only: the kept choice stays as it is.
        GameManager::Instance()->InitializeGame();
        GameManager::Instance()->gamemode = OpponentLevel::FromBots(*options.opponents);
    }
    const bool levelTable = options.level || (PendingMatch::Get() != nullptr && PendingMatch::Get()->ladder);
    game->world = std::make_unique<World>();
    game->world->LoadSceneNow(first);
    if (levelTable && (options.headless || options.autoplay)) {
        // Nobody reads the brief of a level played by the built-in player.
        if (auto* controller = game->world->FindObjectOfType<Orvex_GameController>()) {
            controller->HideLevelBrief();
        }
    }
    return game;
}

}  // namespace

struct WindowGame::State {
    Options options;
    std::unique_ptr<Game> game;
    BenchReport bench;
    std::unique_ptr<TrickEndsToBench> trickEnds;  ///< with the bench report on
    bool fixedStep = BenchReport::FixedStep();
    bool exitAfterMatch = BenchReport::ExitAfterMatch();
    bool playAgain = BenchReport::PlayAgain();
    double resultShownAt = -1.0;  ///< game seconds when the result panel was first seen (play again)
    std::unique_ptr<platform::sdl::Window> window;
    // The sound device opens once the first frame is on screen (as the next one starts: a
    // page shows a frame only when its frame callback has returned). Opening it, and loading
    // the mixer, would only delay that frame; sources already playing start when it is there.
    std::unique_ptr<platform::AudioDevice> audio;
    bool audioTried = false;
    bool presented = false;
    double gameSeconds = 0.0;
    bool finished = false;
};

namespace {

void OpenAudio(WindowGame::State& s) {
    s.audioTried = true;
    std::string error;
    s.audio = platform::sdl::OpenAudio(&error);
    if (s.audio) {
        platform::Audio::SetDevice(s.audio.get());
    } else {
        platform::Log::Warning("no sound device (" + error + "); the game runs muted");
    }
}

/// Seconds the long memory run looks at a result before it plays again.
constexpr double kResultSeconds = 3.0;

/// The long memory run: a while after the result is on screen, Play Again, as a player would;
/// and an advertisement between two matches closed as soon as it can be.
void PressPlayAgain(WindowGame::State& s, World& world) {
    if (platform::AdPanel* ad = platform::AdPanel::Current(); ad != nullptr && ad->CanClose()) {
        ad->Close();
    }
    if (!ResultPanelShown()) {
        s.resultShownAt = -1.0;
        return;
    }
    if (s.resultShownAt < 0.0) {
        s.resultShownAt = s.gameSeconds;
    } else if (s.gameSeconds - s.resultShownAt >= kResultSeconds) {
        s.resultShownAt = std::numeric_limits<double>::infinity();  // pressed once
        GameHandler::Instance()->RestartGame(world.ActiveScene());
    }
}

}  // namespace

WindowGame::WindowGame(std::unique_ptr<State> state) : m_state(std::move(state)) {}

WindowGame::~WindowGame() {
    platform::Storage::StopWriter();
    if (m_state->audio) {
        platform::Audio::SetDevice(nullptr);
    }
}

World& WindowGame::world() { return *m_state->game->world; }

float WindowGame::SmallestTextPoints() const { return m_state->window->SmallestTextPoints(); }
const std::vector<std::string>& WindowGame::OverflowingTexts() const { return m_state->window->OverflowingTexts(); }

std::unique_ptr<WindowGame> WindowGame::Start(const Options& options, int* status) {
    auto state = std::make_unique<State>();
    state->options = options;
    if (state->bench.Enabled()) {
        state->trickEnds = std::make_unique<TrickEndsToBench>(state->bench);
    }
    MatchKeeper::HoldAfterTrick(BenchReport::HoldAfterTrick());
    const std::uint64_t seed = Setup(options);
    if (!OutputsOutsideTheDataFolder(options)) {
        *status = 2;
        return nullptr;
    }
    if (!ClaimDataFolder(true)) {
        *status = 1;
        return nullptr;
    }
    state->game = OpenFirstScene(options, seed, status);
    if (!state->game) {
        return nullptr;
    }
    std::string error;
    platform::sdl::WindowConfig config;
    config.verbose = options.verbose;
    // A fixed step runs as fast as the CPU allows: no vsync, no frame cap.
    config.vsync = !state->fixedStep;
    config.capFrameRate = !state->fixedStep;
    // A frame waits at most a frame's time for pictures still being made, so that a first
    // start shows the menu at once and no frame stalls on a panel shown for the first time;
    // a fixed step (frame figures) waits for them all, frame by frame the same.
    if (!state->fixedStep) {
        config.pictureWaitSeconds = 1.0 / 60.0;
    }
    state->window = platform::sdl::Window::Open(config, &error);
    if (!state->window) {
        std::fprintf(stderr, "dorrik: could not open the game window: %s\n", error.c_str());
        *status = 1;
        return nullptr;
    }
    state->window->TakeFrameSeconds();
    // From here on no frame waits for the disk: saves go to the writer thread, in order.
    platform::Storage::StartWriter();
    return std::unique_ptr<WindowGame>(new WindowGame(std::move(state)));
}

bool WindowGame::Frame(double catchUpSeconds) {
    State& s = *m_state;
    World& world = *s.game->world;
    if (s.finished || platform::Device::QuitRequested()) {
        return false;
    }
    s.bench.FrameStart();
    platform::Storage::DeliverWrites();
    if (s.presented && !s.audioTried) {
        OpenAudio(s);
    }
    if (!s.window->PumpEvents(world)) {
        return false;
    }
    const auto goOn = [&s] {
        const bool timeUp = s.options.seconds && s.gameSeconds >= *s.options.seconds;
        const bool matchShown = s.exitAfterMatch && ResultPanelShown();
        return !timeUp && !matchShown && !platform::Device::QuitRequested();
    };
    const float frameSeconds = s.window->TakeFrameSeconds();
    const auto start = std::chrono::steady_clock::now();
    do {
        s.game->drivers.BeforeFrame(world);
        world.Frame(s.fixedStep ? 1.0f / 60.0f : frameSeconds);
        s.gameSeconds += FrameGameSeconds(world);
    } while (s.fixedStep && goOn() &&
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < catchUpSeconds);
    s.window->Present(world);
    s.bench.FrameDone(s.window->Presented(), !s.window->PicturesPending());
    s.presented = true;
    if (s.bench.Enabled()) {
        NoteTable(s.bench);
    }
    if (s.playAgain) {
        PressPlayAgain(s, world);
    }
    return goOn();
}

void WindowGame::WaitForNextFrame() {
    const State& s = *m_state;
    const World& world = *s.game->world;
    // A run of so many seconds does not sleep past its end: game time runs at the time scale,
    // or at real time while paused (as `FrameGameSeconds` counts it).
    double longest = std::numeric_limits<double>::infinity();
    if (s.options.seconds) {
        const double left = std::max(*s.options.seconds - s.gameSeconds, 0.0);
        longest = Paused(world) ? left : left / static_cast<double>(world.timeScale());
    }
    if (s.playAgain) {
        // A still result or advertisement draws no frame: the window wakes for the press.
        if (s.resultShownAt >= 0.0 && std::isfinite(s.resultShownAt)) {
            longest = std::min(longest, std::max(kResultSeconds - (s.gameSeconds - s.resultShownAt), 0.0));
        }
        if (platform::AdPanel::Current() != nullptr) {
            longest = std::min(longest, 0.25);
        }
    }
    s.window->WaitForNextFrame(world, longest);
}

int WindowGame::Finish() {
    State& s = *m_state;
    if (s.finished) {
        return 0;
    }
    s.finished = true;
    platform::Storage::StopWriter();  // every save handed over is on disk before the game ends
    s.bench.SetMatchEnded(MatchEnded());
    s.bench.Write();
    int status = CloseTranscript(s.game->drivers);
    status = std::max(status, UnsavedResultStatus());
    std::string error;
    if (!s.options.screenshot.empty() && !s.window->SaveScreenshot(s.options.screenshot, &error)) {
        std::fprintf(stderr, "dorrik: could not write the screenshot: %s\n", error.c_str());
        status = 1;
    }
    platform::Audio::SetDevice(nullptr);
    s.audio.reset();
    return status;
}

RunRequest MatchRequest(const Options& options) {
    RunRequest request;
    request.players = options.players.value_or(4);
    request.matches = options.matches.value_or(1);
    request.jobs = options.jobs;
    request.autoplay = options.autoplayLevel;
    request.opponents = options.opponents;
    request.transcript = options.transcript;
    return request;
}

int Run(const Options& options) {
    if (!options.headless && !options.matches) {
        int status = 0;
        const auto game = WindowGame::Start(options, &status);
        if (!game) {
            return status;
        }
        while (game->Frame()) {
            game->WaitForNextFrame();
        }
        return game->Finish();
    }
    const std::uint64_t seed = Setup(options);
    if (!OutputsOutsideTheDataFolder(options)) {
        return 2;
    }
    if (!ClaimDataFolder(false)) {
        return 1;
    }
    if (options.matches) {
        return RunMatches(MatchRequest(options), seed, stdout);
    }
#ifndef __EMSCRIPTEN__
    if (!options.online.empty()) {
        return RunOnline(options);
    }
#endif
    int status = 0;
    const auto game = OpenFirstScene(options, seed, &status);
    if (!game) {
        return status;
    }
    return RunHeadless(*game->world, options, game->drivers);
}

double FrameGameSeconds(const World& world) {
    return Paused(world) ? static_cast<double>(world.unscaledDeltaTime()) : static_cast<double>(world.deltaTime());
}

}  // namespace app
