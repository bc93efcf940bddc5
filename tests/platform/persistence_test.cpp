#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/random.hpp"
#include "platform/services/storage.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <set>
#include <optional>

using namespace platform;

namespace {

class TempDataFolder : public testsupport::FreshTest {
protected:
    TempDataFolder() : FreshTest("test") {}
};

using PrefsStore = TempDataFolder;
using AtomicWrites = TempDataFolder;

TEST_F(PrefsStore, RoundTripsAcrossARestart) {
    EXPECT_FALSE(Prefs::HasKey("RewardKey"));
    EXPECT_EQ(Prefs::GetInt("RewardKey", 7), 7);
    Prefs::SetInt("RewardKey", 1);
    // The lowest int, spelled as a subtraction because 2147483648 does not fit an int literal.
    Prefs::SetInt("RemoveAds", -2147483647 - 1);
    Prefs::Reload();  // as after a restart
    EXPECT_TRUE(Prefs::HasKey("RewardKey"));
    EXPECT_EQ(Prefs::GetInt("RewardKey"), 1);
    EXPECT_EQ(Prefs::GetInt("RemoveAds"), -2147483647 - 1);
    // The removal has to reach the file too, or the reload would bring the key back.
    Prefs::DeleteKey("RewardKey");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("RewardKey"));
}

TEST_F(PrefsStore, DamagedFileStartsEmptyAndSkipsForeignValues) {
    // Only "a" and "f" are whole numbers that fit an int. "d" is above 2147483647, and "g" is the
    // largest unsigned 64-bit value, which a plain narrowing would turn into -1.
    const auto parsed = Prefs::Parse(R"({"a": 1, "b": "text", "c": 1.5, "d": 99999999999, "e": [1], "f": -3, "g": 18446744073709551615})");
    EXPECT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed.at("a"), 1);
    EXPECT_EQ(parsed.at("f"), -3);
    ASSERT_TRUE(Storage::WriteAtomic(Prefs::kFileName, "{not json"));
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("a"));
    Prefs::SetInt("a", 5);  // and the store is usable and rewritten whole
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("a"), 5);
}

// A store file that is a folder used to abort, a FIFO to block forever in open, and a link to
// an endless device to fill the memory: each now reads as an empty store, with one line.
TEST_F(PrefsStore, WhatIsWrittenBackAlwaysFitsTheReadCap) {
    // A store file just under the cap, written tightly: the game's own indented writing of the
    // same entries would be larger than it reads.
    std::string text = "{";
    for (int i = 0; text.size() < FileReader::MaxBytes(FileKind::Preferences) - 64; ++i) {
        text += (i > 0 ? "," : "") + std::string("\"k") + std::to_string(100000 + i) + "\":1";
    }
    text += "}";
    ASSERT_TRUE(Storage::WriteAtomic(Prefs::kFileName, text));
    Prefs::Reload();
    Prefs::SetInt("RewardKey", 3);
    const auto written = Storage::Load(Prefs::kFileName, FileKind::Preferences);
    ASSERT_TRUE(written.Ok()) << written.Describe();
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("RewardKey"), 3) << "the game's own write is read back";
}

TEST_F(PrefsStore, StoreThatIsNoRegularFileOrTooLargeStartsEmpty) {
    const std::filesystem::path path = scratch() / Prefs::kFileName;
    const std::vector<std::pair<const char*, std::function<void()>>> makers = {
        {"folder", [&] { std::filesystem::create_directories(path); }},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"endless device", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
        {"too large", [&] { std::ofstream(path) << "{\"a\": 1" << std::string(300 * 1024, ' ') << "}"; }},
    };
    for (const auto& [name, make] : makers) {
        std::filesystem::remove_all(scratch());
        std::filesystem::create_directories(scratch());
        make();
        LogCapture log;
        Prefs::Reload();
        EXPECT_FALSE(Prefs::HasKey("a")) << name;
        EXPECT_EQ(Prefs::GetInt("RewardKey", 7), 7) << name;
        EXPECT_EQ(log.Lines().size(), 1u) << name;
    }
}

TEST_F(AtomicWrites, FailedWriteKeepsTheOldFileAndLogsOneError) {
    ASSERT_TRUE(Storage::WriteAtomic("file.txt", "old contents"));
    LogCapture log;
    Storage::SetWriteFault([](std::string_view) { return std::string("No space left on device"); });
    EXPECT_FALSE(Storage::WriteAtomic("file.txt", "new contents"));
    Storage::SetWriteFault({});
    EXPECT_EQ(Storage::Read("file.txt").value(), "old contents");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("No space left on device"));
    // No temporary files are left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(AtomicWrites, UnusableFolderFailsCleanly) {
    // A data folder below a regular file can never be created, whoever runs the test.
    ASSERT_TRUE(Storage::WriteAtomic("blocker", "x"));
    Storage::SetDataFolder((scratch() / "blocker" / "data").string());
    LogCapture log;
    EXPECT_FALSE(Storage::WriteAtomic("file.txt", "new"));
    EXPECT_FALSE(Storage::Read("file.txt").has_value());
    EXPECT_EQ(log.Lines().size(), 1u);
    Storage::SetDataFolder(scratch().string());
}

TEST_F(AtomicWrites, RefusesNamesThatLeaveTheFolder) {
    LogCapture log;
    // Separators, the empty name and the two dot names are refused for reading as well as for
    // writing.
    for (const char* name : {"../escape", "a/b", "", "..", "."}) {
        EXPECT_FALSE(Storage::WriteAtomic(name, "x")) << name;
        EXPECT_FALSE(Storage::Read(name).has_value()) << name;
    }
}

TEST(RandomSource, SeededRunsRepeatAndRangesStayInBounds) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(Random::Range(0, 52));
    }
    Random::Seed(42);
    std::set<int> seen;
    for (int i = 0; i < 50; ++i) {
        const int v = Random::Range(0, 52);
        EXPECT_EQ(v, first[static_cast<std::size_t>(i)]);
        seen.insert(v);
    }
    // Fifty draws from 52 values give about 32 different ones on average, so 20 leaves ample room
    // yet catches a generator that is stuck or has a short cycle.
    EXPECT_GT(seen.size(), 20u);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is excluded: the possible results are -3 to 1.
        const int v = Random::Range(-3, 2);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 2);
    }
    // An empty range and a reversed one both give the lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
    // This range holds 4294967295 values, more than an int can count, so a width computed in int
    // would overflow.
    const int wide = Random::Range(-2147483647 - 1, 2147483647);
    EXPECT_LT(wide, 2147483647);
}

}  // namespace

namespace {

TEST_F(AtomicWrites, LeftoversOfAnInterruptedWriteAreRemoved) {
    // What an earlier run, killed between creating its temporary file and the rename, left.
    std::string error;
    // Only the owner of the folder sweeps leftovers, so the claim comes before the writes.
    ASSERT_TRUE(Storage::ClaimDataFolder(&error)) << error;
    ASSERT_TRUE(Storage::WriteAtomic("file.txt.tmp-AbC123", "partial"));
    ASSERT_TRUE(Storage::WriteAtomic("other.txt", "x"));  // another name's write sweeps only its own
    EXPECT_TRUE(Storage::Exists("file.txt.tmp-AbC123"));
    ASSERT_TRUE(Storage::WriteAtomic("file.txt", "new"));
    EXPECT_FALSE(Storage::Exists("file.txt.tmp-AbC123"));
    EXPECT_EQ(Storage::Read("file.txt").value(), "new");
}

/// Holds the lock of `folder` as another game process would (a lock of its own open file).
class OtherOwner {
public:
    explicit OtherOwner(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        // A flock lock belongs to the open file, not to the process, so a second open here
        // competes with Storage's lock just as another process would.
        m_fd = ::open((folder / Storage::kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // LOCK_NB makes a taken lock fail at once instead of blocking the test.
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    // Closing the only descriptor gives the lock up, which is how the tests let the other owner
    // end.
    ~OtherOwner() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor twice and drop the lock early.
    OtherOwner(const OtherOwner&) = delete;
    OtherOwner& operator=(const OtherOwner&) = delete;
    [[nodiscard]] bool Locked() const noexcept { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};

TEST_F(AtomicWrites, AFolderOwnedByAnotherProcessIsRefusedAndItsTemporariesAreLeftAlone) {
    std::string error;
    {
        const OtherOwner other(scratch());
        ASSERT_TRUE(other.Locked());
        EXPECT_FALSE(Storage::ClaimDataFolder(&error));
        EXPECT_NE(error.find("is in use"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_FALSE(Storage::OwnsDataFolder());
        // The other process's write in progress.
        std::ofstream(scratch() / "file.txt.tmp-Wr1t3s") << "half";
        ASSERT_TRUE(Storage::WriteAtomic("file.txt", "mine"));
        EXPECT_TRUE(std::filesystem::exists(scratch() / "file.txt.tmp-Wr1t3s")) << "only the owner sweeps";
    }
    // Once the other process has ended, the folder is this one's.
    ASSERT_TRUE(Storage::ClaimDataFolder(&error)) << error;
    EXPECT_TRUE(Storage::OwnsDataFolder());
    EXPECT_TRUE(Storage::ClaimDataFolder(&error)) << "a second claim of the same folder";
    const OtherOwner late(scratch());
    EXPECT_FALSE(late.Locked()) << "the lock is held while this process lives";
}

// A save file reached through a symbolic link (kept on another disk, say) stays a link:
// the write replaces the file it points to, beside it.
TEST_F(AtomicWrites, AFileThatIsALinkKeepsTheLinkAndTheTargetIsReplaced) {
    namespace fs = std::filesystem;
    const fs::path elsewhere = scratch().string() + "-elsewhere";
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    ASSERT_TRUE(Storage::WriteAtomic("placeholder", "x"));
    std::ofstream(elsewhere / "real.json") << "old";
    fs::create_symlink(elsewhere / "real.json", scratch() / "file.txt");
    fs::create_symlink("file.txt", scratch() / "second.txt");  // a link to the link, relative
    fs::create_symlink(elsewhere / "new.json", scratch() / "dangling.txt");

    ASSERT_TRUE(Storage::WriteAtomic("file.txt", "first"));
    EXPECT_TRUE(fs::is_symlink(scratch() / "file.txt"));
    EXPECT_EQ(Storage::Read("file.txt").value_or(""), "first");
    ASSERT_TRUE(Storage::WriteAtomic("second.txt", "second"));
    EXPECT_TRUE(fs::is_symlink(scratch() / "second.txt"));
    EXPECT_TRUE(fs::is_symlink(scratch() / "file.txt"));
    EXPECT_EQ(Storage::Read("file.txt").value_or(""), "second");
    ASSERT_TRUE(Storage::WriteAtomic("dangling.txt", "made"));
    EXPECT_TRUE(fs::is_symlink(scratch() / "dangling.txt"));
    EXPECT_EQ(Storage::Read("dangling.txt").value_or(""), "made");

    int files = 0;
    for (const auto& entry : fs::directory_iterator(elsewhere)) {
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 2);
    fs::remove_all(elsewhere);
}

}  // namespace
