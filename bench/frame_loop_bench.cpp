// The cost of one frame of the engine's world over the number of idle components: a few
// components update every frame, and N others sit in the scene with nothing to do each frame
// (labels and pictures without a tick, hidden panels, a view switched off until an event). The
// cost of a frame must stay flat as N grows.
//   frame_loop_bench [--benchmark_* options of Google Benchmark]

#include "platform/core/world.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

/// A component that works every frame.
class Busy final : public platform::Component {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

/// A component with a per-frame tick that it has switched off until something happens.
class Waiting final : public platform::Component {
public:
    void Start() override { SetTicking(false); }
    void Update() override { ++ticks; }
    int ticks = 0;
};

/// A component with no per-frame work at all.
class Still final : public platform::Component {};

constexpr int kBusy = 8;

void FrameOverIdleComponents(benchmark::State& state) {
    const auto idle = static_cast<int>(state.range(0));
    platform::World world;
    Busy* first = nullptr;
    for (int i = 0; i < kBusy; ++i) {
        Busy* busy = world.Create("busy " + std::to_string(i))->AddComponent<Busy>();
        first = first != nullptr ? first : busy;
    }
    platform::GameObject* hidden = world.Create("hidden panel");
    for (int i = 0; i < idle; ++i) {
        // A third each: no tick, a tick switched off, a tick on a hidden object.
        switch (i % 3) {
            case 0: world.Create("still " + std::to_string(i))->AddComponent<Still>(); break;
            case 1: world.Create("waiting " + std::to_string(i))->AddComponent<Waiting>(); break;
            default: world.Create("hidden " + std::to_string(i), hidden)->AddComponent<Busy>(); break;
        }
    }
    hidden->SetActive(false);
    world.Frame(1.0f / 60.0f);  // every component starts
    for (auto _ : state) {
        world.Frame(1.0f / 60.0f);
    }
    if (first->ticks != static_cast<int>(state.iterations()) + 1) {
        state.SkipWithError("the busy components did not update every frame");
    }
    state.counters["idle_components"] = static_cast<double>(idle);
}
BENCHMARK(FrameOverIdleComponents)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
