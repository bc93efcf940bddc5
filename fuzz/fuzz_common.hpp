#pragma once

#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

/// Stops the run with a message; libFuzzer records the input that got here.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

/// A private data folder for the process, preferring memory-backed storage for speed.
inline const std::string& DataFolder() {
    static const std::string folder = [] {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string path = base + "/dorrik-fuzz-XXXXXX";
        if (::mkdtemp(path.data()) == nullptr) {
            Fail("cannot create a data folder");
        }
        platform::Storage::SetDataFolder(path);
        platform::Log::SetQuiet(true);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(platform::Storage::DataFolder(), ec);
        });
        return path;
    }();
    return folder;
}

/// Clears the data folder of everything but the folder itself.
inline void EmptyDataFolder() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(DataFolder(), ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
}

}  // namespace fuzz
