// The reference program of the benchmark: the same window and renderer as the game,
// one full-screen texture drawn per frame, then present. Nothing else.
//   baseline [--frames N] [--capped]
// With --capped it paces its frames the way the game does in a window: vsync when the
// renderer grants it and it works, else a timer, at most 60 frames a second.
// Like the game, it writes a bench report when DORRIK_BENCH names a file: the time from
// DORRIK_LAUNCH_NS (wall clock, ns) to the first presented frame and the CPU time of every frame.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
}

/// Milliseconds since DORRIK_LAUNCH_NS (the launcher's wall clock), or -1 when unset.
double SinceLaunchMs() {
    const char* launch = std::getenv("DORRIK_LAUNCH_NS");
    if (launch == nullptr) {
        return -1.0;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double nowNs = static_cast<double>(now.tv_sec) * 1.0e9 + static_cast<double>(now.tv_nsec);
    return (nowNs - std::strtod(launch, nullptr)) / 1.0e6;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1;
    bool capped = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--capped") == 0) {
            capped = true;
        } else {
            std::fprintf(stderr, "usage: baseline [--frames N] [--capped]\n");
            return 2;
        }
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "baseline: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Dorrik Krosh", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = nullptr;
    if (window != nullptr && capped) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    }
    if (window != nullptr && renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "baseline: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            pixels[y * (surface->pitch / 4) + x] =
                SDL_MapRGBA(surface->format, static_cast<Uint8>(x / 5), static_cast<Uint8>(y / 3), 90, 255);
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    bool vsyncWorks = vsync;
    int shortPresents = 0;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 lastPresent = SDL_GetPerformanceCounter();

    double firstPresentMs = -1.0;
    std::vector<double> cpu;
    cpu.reserve(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        const double start = ThreadCpuMs();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        cpu.push_back(ThreadCpuMs() - start);
        if (firstPresentMs < 0.0) {
            firstPresentMs = SinceLaunchMs();
        }
        if (capped) {
            // As the game: some drivers grant vsync and do not wait; the timer paces then.
            const double since = static_cast<double>(SDL_GetPerformanceCounter() - lastPresent) / frequency;
            if (vsyncWorks) {
                shortPresents = since < 0.004 ? shortPresents + 1 : 0;
                vsyncWorks = shortPresents < 10;
            }
            if (!vsyncWorks && since < 1.0 / 60.0) {
                SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - since) * 1000.0));
            }
            lastPresent = SDL_GetPerformanceCounter();
        }
    }
    if (const char* report = std::getenv("DORRIK_BENCH")) {
        if (FILE* out = std::fopen(report, "w")) {
            std::fprintf(out, "{\"first_present_ms\":%.3f,\"frame_cpu_ms\":[", firstPresentMs);
            for (std::size_t i = 0; i < cpu.size(); ++i) {
                std::fprintf(out, "%s%.4f", i == 0 ? "" : ",", cpu[i]);
            }
            std::fprintf(out, "]}\n");
            std::fclose(out);
        }
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
