#include "app/run.hpp"

#include "platform/audio.hpp"
#include "platform/device.hpp"
#include "platform/headless/harness.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/storage.hpp"
#include "platform/world.hpp"
#include "scenes/registry.hpp"

#include <chrono>
#include <cstdio>

namespace app {
namespace {

using platform::World;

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

int RunHeadless(World& world, const Options& options) {
    platform::Harness harness(world);
    double gameSeconds = 0.0;
    const double limit = options.seconds.value_or(10.0);
    while (gameSeconds < limit - 1e-9 && !platform::Device::QuitRequested()) {
        harness.Step();
        gameSeconds += FrameGameSeconds(world);
    }
    return Screenshot(world, options);
}

int RunWindow(World& world, const Options& options) {
    std::string error;
    platform::sdl::WindowConfig config;
    config.verbose = options.verbose;
    auto window = platform::sdl::Window::Open(config, &error);
    if (!window) {
        std::fprintf(stderr, "dorrik: could not open the game window: %s\n", error.c_str());
        return 1;
    }
    auto audio = platform::sdl::OpenAudio(&error);
    if (audio) {
        platform::Audio::SetDevice(audio.get());
    } else {
        platform::Log::Warning("no sound device (" + error + "); the game runs muted");
    }
    double gameSeconds = 0.0;
    window->TakeFrameSeconds();
    while (!platform::Device::QuitRequested()) {
        if (!window->PumpEvents(world)) {
            break;
        }
        world.Frame(window->TakeFrameSeconds());
        window->Present(world);
        gameSeconds += FrameGameSeconds(world);
        if (options.seconds && gameSeconds >= *options.seconds) {
            break;
        }
    }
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

    const std::string first = options.scene.empty() ? std::string(scenes::kFirstScene) : options.scene;
    if (!World::HasScene(first)) {
        std::fprintf(stderr, "dorrik: unknown scene '%s'\n%s", first.c_str(), Usage());
        return 2;
    }
    World world;
    world.LoadSceneNow(first);
    return options.headless ? RunHeadless(world, options) : RunWindow(world, options);
}

}  // namespace app
