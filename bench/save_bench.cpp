// Times one profile save (the atomic write included) over many saves.
//   save_bench DATA_DIR [COUNT]   prints "save_ms_p50: X ms" and "save_ms_p99: Y ms"

#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Loads the profile once, then gives the coin balance a new value before each timed save, so
// successive saves carry different data. The samples are sorted afterwards and the two percentiles
// are read from them by rank.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: save_bench DATA_DIR [COUNT]\n");
        return 2;
    }
    // Text that is not a number makes atoi return 0; the floor of 1 keeps the sample list from
    // being empty.
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    platform::Storage::SetDataFolder(argv[1]);
    platform::Log::SetQuiet(true);
    SaveLoadManager::LoadGame();
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SaveData::Instance()->UserCoins = 2000 + i;
        const auto start = std::chrono::steady_clock::now();
        SaveLoadManager::SaveGame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // Rounds the rank down: 1000 samples at 0.99 give 989.01, so index 989.
    auto at = [&](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
    std::printf("save_ms_p50: %.3f ms\nsave_ms_p99: %.3f ms\n", at(0.50), at(0.99));
    return 0;
}
