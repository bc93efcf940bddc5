// How often a computer player of a given level passes each level of the ladder: every level's
// match played to its end through the real level scene, the user's seat taken by the built-in
// player, one seed per match for the players' own draws (the deal is the level's own).
//   level_bench DATA_FOLDER easy|medium|hard MATCHES [FIRST_SEED]
// prints one JSON line per level.
#include "simulator/autoplay.hpp"
#include "bots/level.hpp"
#include "levels/ladder.hpp"
#include "levels/level_match.hpp"
#include "levelkit/orvex_game_controller.hpp"
#include "state/game_manager.hpp"
#include "adnetworks/panels.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/random.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "scenes/registry.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
    bool ended = false;
    bool passed = false;
};

/// Plays level `level` once.
Outcome PlayOnce(int level, bots::Level player, std::uint64_t seed) {
    GameManager* gm = GameManager::Instance();
    gm->InitializeGame();
    SaveData::Instance()->LevelUnlocked = levels::kLevelCount;
    gm->CurrentGameMode = GameMode::LevelMode;
    gm->CurrentLevel = level;
    gm->SessionStartScene = Scenes::LevelSelection;
    platform::Random::Seed(seed);
    platform::World world;
    platform::Harness harness(world);
    world.LoadSceneNow("GamePlay");
    harness.Step();
    world.FindObjectOfType<Orvex_GameController>()->HideLevelBrief();
    app::AutoPlayer autoplayer(seed ^ 0x9E3779B97F4A7C15ull, 0.0, player);
    const LevelMatch* match = world.FindObjectOfType<LevelMatch>();
    for (int frame = 0; frame < 400000 && !match->recorded; ++frame) {
        if (platform::AdPanel* ad = platform::AdPanel::Current()) {
            ad->Close();
        }
        autoplayer.BeforeFrame(world);
        harness.Step();
    }
    return {match->recorded, match->recorded && match->passed};
}

}  // namespace

int main(int argc, char** argv) {
    const auto player = argc >= 4 ? bots::ParseLevel(argv[2]) : std::nullopt;
    const int matches = argc >= 4 ? std::atoi(argv[3]) : 0;
    if (!player || matches < 1) {
        std::fprintf(stderr, "usage: level_bench DATA_FOLDER easy|medium|hard MATCHES [FIRST_SEED]\n");
        return 2;
    }
    const std::uint64_t firstSeed = argc >= 5 ? std::strtoull(argv[4], nullptr, 10) : 1;
    std::filesystem::remove_all(argv[1]);
    platform::Storage::SetDataFolder(argv[1]);
    platform::Prefs::Reload();
    scenes::RegisterAll();
    for (int level = 1; level <= levels::kLevelCount; ++level) {
        int passed = 0;
        int ended = 0;
        for (int i = 0; i < matches; ++i) {
            const Outcome outcome = PlayOnce(level, *player, firstSeed + static_cast<std::uint64_t>(i));
            ended += outcome.ended ? 1 : 0;
            passed += outcome.passed ? 1 : 0;
        }
        std::printf("{\"level\":%d,\"player\":\"%s\",\"matches\":%d,\"ended\":%d,\"passed\":%d}\n", level, argv[2],
                    matches, ended, passed);
        std::fflush(stdout);
    }
    return 0;
}
