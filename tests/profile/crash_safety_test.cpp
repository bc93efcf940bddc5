#include "match/coins.hpp"
#include "profile_fixture.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <random>

using namespace profile_test;

namespace {

/// Progress of the saving child, shared with the parent across fork.
struct Progress {
    std::atomic<int> attempt{0};  ///< coins of the save in flight (or the last one begun)
    std::atomic<int> done{0};     ///< coins of the last save that returned
    std::atomic<int> saves{0};
};
static_assert(std::atomic<int>::is_always_lock_free);

[[noreturn]] void SaveForever(Progress& progress) {
    platform::Log::SetQuiet(true);
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    for (int i = 0; i < 1000000; ++i) {
        SaveData* p = SaveData::Instance();
        p->UserCoins = Coins::Add(p->UserCoins, 7);
        p->GamePlayed = Coins::Add(p->GamePlayed, 1);
        progress.attempt.store(p->UserCoins);
        SaveLoadManager::SaveGame();
        progress.done.store(p->UserCoins);
        progress.saves.fetch_add(1);
    }
    ::_exit(0);
}

/// Busy-waits for `iterations` steps; the compiler may not drop the loop.
void Spin(long iterations) {
    volatile long sink = 0;
    for (long i = 0; i < iterations; ++i) {
        sink = sink + 1;
    }
}

void RemoveTemporaryLeftovers(const std::filesystem::path& dir, int& leftovers) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename() != "SaveFile.json") {
            ++leftovers;
            std::filesystem::remove(entry.path());
        }
    }
}

}  // namespace

using CrashSafety = ProfileTest;

TEST_F(CrashSafety, SaverKilledAtRandomMomentsAlwaysLeavesACompleteVerifiedFile) {
    void* memory = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* progress = new (memory) Progress();

    SaveData::Instance()->UserCoins = 100000;
    SaveLoadManager::SaveGame();
    ASSERT_TRUE(FileVerifies());

    std::mt19937 rng(0x5EEDu);
    long spinPerSave = 0;  // calibrated by the first child: spin steps that one save takes
    int kills = 0;
    int leftovers = 0;
    int previousCoins = 100000;
    int inFlightOld = 0;  // killed during a save, the file still held the previous profile
    int inFlightNew = 0;  // killed during a save, after the new file was in place
    constexpr int kKills = 220;
    for (int round = 0; round < kKills; ++round) {
        progress->attempt.store(previousCoins);
        progress->done.store(previousCoins);
        progress->saves.store(0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveForever(*progress);
        }
        const int savesBefore = static_cast<int>(rng() % 3);
        if (spinPerSave == 0) {
            while (progress->saves.load() < 1) {
            }
            long steps = 0;
            while (progress->saves.load() < 2) {
                Spin(64);
                steps += 64;
            }
            spinPerSave = std::max(steps, 64L);
        } else {
            while (progress->saves.load() < savesBefore) {
            }
            // Land anywhere within about two saves: before, during or after the rename.
            Spin(static_cast<long>(rng() % static_cast<unsigned long>(2 * spinPerSave + 1)));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself in round " << round;
        ++kills;

        const int done = progress->done.load();
        const int attempt = progress->attempt.load();
        ASSERT_TRUE(FileVerifies()) << "round " << round << ":\n" << FileText();
        SaveData stored;
        ASSERT_TRUE(stored.OverwriteFromJson(FileText()));
        ASSERT_TRUE(stored.UserCoins == done || stored.UserCoins == attempt)
            << "round " << round << ": file " << stored.UserCoins << ", done " << done << ", in flight " << attempt;
        if (attempt != done) {
            (stored.UserCoins == attempt ? inFlightNew : inFlightOld) += 1;
        }
        ASSERT_GE(stored.UserCoins, previousCoins) << "a later save can never be older";
        previousCoins = stored.UserCoins;
        RemoveTemporaryLeftovers(scratch(), leftovers);
    }
    EXPECT_EQ(kills, kKills);
    RecordProperty("kills", kills);
    RecordProperty("temporary_leftovers", leftovers);
    std::printf("survived %d kills (%d inside a save with the old file, %d with the new); %d left a temporary file\n",
                kills, inFlightOld, inFlightNew, leftovers);
    EXPECT_GT(inFlightOld + inFlightNew, 0) << "some kills must land inside a save";

    // The game starts from the surviving file without a reset.
    SaveData::InstallDefault();
    m_log.Clear();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0);
    EXPECT_EQ(SaveData::Instance()->UserCoins, previousCoins);
    ::munmap(memory, sizeof(Progress));
}
