#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"
#include "support/process_state.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

/// A data folder of the test's own, with the writer thread running while the test does.
class WriterThread : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::FreshProcessState(m_scratch.path());
        Storage::StartWriter();
    }
    void TearDown() override {
        Storage::StopWriter();
        Storage::SetWriteFault({});
    }
    testsupport::ScratchFolder m_scratch{"writer"};
};

TEST_F(WriterThread, WritesLandInTheOrderGivenAndReadsSeeTheNewestAtOnce) {
    ASSERT_TRUE(Storage::WriterRunning());
    std::vector<WriteTicket> tickets;
    for (int i = 0; i < 50; ++i) {
        tickets.push_back(Storage::Write("match.json", "trick " + std::to_string(i)));
        tickets.push_back(Storage::Write("profile.json", "coins " + std::to_string(i)));
        // Whatever the thread has done so far, a read sees what was handed over last.
        EXPECT_EQ(Storage::Read("match.json").value(), "trick " + std::to_string(i));
    }
    EXPECT_TRUE(Storage::Delete("match.json"));
    EXPECT_FALSE(Storage::Exists("match.json"));  // the delete waits in line, and reads see it
    for (const WriteTicket& t : tickets) {
        EXPECT_TRUE(t.Wait());
        EXPECT_EQ(t.Cause(), "");
    }
    Storage::StopWriter();
    EXPECT_FALSE(std::filesystem::exists(m_scratch / "match.json"));
    EXPECT_EQ(Storage::Read("profile.json").value(), "coins 49");
}

TEST_F(WriterThread, ALaterWriteOfTheSameFileThatReplacesAWaitingOneTellsBothTickets) {
    // However many the thread took in between, every ticket is told, and the last contents win.
    std::vector<WriteTicket> tickets;
    for (int i = 0; i < 200; ++i) {
        tickets.push_back(Storage::Write("match.json", std::string(4096, static_cast<char>('a' + i % 26))));
    }
    Storage::StopWriter();
    for (const WriteTicket& t : tickets) {
        EXPECT_TRUE(t.Done());
        EXPECT_TRUE(t.Wait());
    }
    EXPECT_EQ(Storage::Read("match.json").value(), std::string(4096, static_cast<char>('a' + 199 % 26)));
}

TEST_F(WriterThread, AFailureIsToldOnTheMainThreadAndTheOldFileStays) {
    ASSERT_TRUE(Storage::WriteAtomic("profile.json", "paid"));
    Storage::SetWriteFault([](std::string_view name) { return name == "profile.json" ? "Input/output error" : ""; });
    LogCapture log;
    const WriteTicket failed = Storage::Write("profile.json", "unpaid");
    const WriteTicket other = Storage::Write("stats.json", "counted");
    std::optional<bool> told;
    std::string cause;
    failed.Then([&](bool ok, const std::string& why) {
        told = ok;
        cause = why;
    });
    EXPECT_FALSE(failed.Wait());
    EXPECT_TRUE(other.Wait());
    EXPECT_EQ(failed.Cause(), "Input/output error");
    EXPECT_FALSE(told.has_value());  // never from the writer thread
    Storage::DeliverWrites();
    ASSERT_TRUE(told.has_value());
    EXPECT_FALSE(*told);
    EXPECT_EQ(cause, "Input/output error");
    EXPECT_TRUE(log.Contains("Input/output error"));
    Storage::SetWriteFault({});
    Storage::StopWriter();
    EXPECT_EQ(Storage::Read("profile.json").value(), "paid");
    // A ticket over already calls at once.
    bool atOnce = false;
    Storage::Write("stats.json", "again").Then([&](bool ok, const std::string&) { atOnce = ok; });
    EXPECT_TRUE(atOnce);
}

TEST_F(WriterThread, ASynchronousWriteWaitsForTheOnesBeforeIt) {
    (void)Storage::Write("a.json", "first");
    EXPECT_TRUE(Storage::WriteAtomic("a.json", "second"));
    // Nothing of the file waits any more: the disk holds the newest.
    Storage::StopWriter();
    EXPECT_EQ(Storage::Read("a.json").value(), "second");
}

TEST(MemoryFolder, KeepsItsFilesOffTheDisk) {
    testsupport::ScratchFolder scratch("memory");
    testsupport::FreshProcessState(scratch.path());
    const std::string folder = (scratch / "worker").string();
    Storage::KeepInMemory(folder);
    Storage::SetDataFolder(folder);
    EXPECT_FALSE(Storage::Exists("SaveFile.json"));
    EXPECT_TRUE(Storage::WriteAtomic("SaveFile.json", "profile"));
    EXPECT_TRUE(Storage::Write("Statistics.json", "counts").Wait());
    EXPECT_EQ(Storage::Read("SaveFile.json").value(), "profile");
    EXPECT_TRUE(Storage::Exists("Statistics.json"));
    EXPECT_TRUE(Storage::Delete("Statistics.json"));
    EXPECT_FALSE(Storage::Exists("Statistics.json"));
    EXPECT_FALSE(std::filesystem::exists(folder));  // not even the folder was made
    // A failure the disk would have is still one.
    Storage::SetWriteFault([](std::string_view) { return std::string("No space left on device"); });
    {
        LogCapture log;
        EXPECT_FALSE(Storage::WriteAtomic("SaveFile.json", "lost"));
    }
    Storage::SetWriteFault({});
    EXPECT_EQ(Storage::Read("SaveFile.json").value(), "profile");
    Storage::ForgetMemoryFolder(folder);
    EXPECT_FALSE(Storage::Exists("SaveFile.json"));
    Storage::SetDataFolder(scratch.str());
}

}  // namespace
