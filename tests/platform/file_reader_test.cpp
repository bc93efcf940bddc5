/*
 * Tests reading files through FileReader, and through Storage on top of it, using real files,
 * folders, fifos, links and devices. A test makes its input in its own scratch folder, reads it
 * under a byte cap, then checks the error value and the bytes returned. One parameterized test
 * runs a table of path kinds through both the whole read and the two-part read, and single tests
 * cover splitting, caps, the fault hook and messages. The fault hook is state shared by the whole
 * process, so the fixture clears it after each test.
 */
#include "platform/services/file_reader.hpp"
#include "platform/services/storage.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

using namespace platform;

namespace {

namespace fs = std::filesystem;

class FileReading : public testsupport::FreshTest {
protected:
    FileReading() : FreshTest("read") {}
    // The hook is set through a static call and would outlive the test that set it, failing reads
    // in later ones. An empty function turns it off.
    void TearDown() override { FileReader::SetReadFault({}); }
    [[nodiscard]] std::string Make(const std::string& name, const std::string& contents) const {
        const fs::path path = scratch() / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can read the path. Binary mode keeps the bytes exact.
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }
};

struct Case {
    const char* name;
    ReadError expected;
    // Called from the test body, because the scratch folder isn't known when the table is built.
    // As a plain function pointer it takes only lambdas without captures.
    std::string (*make)(const fs::path& dir);
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FileReadingOfKinds : public FileReading, public ::testing::WithParamInterface<Case> {};

std::string WriteSized(const fs::path& dir, std::size_t bytes) {
    const fs::path path = dir / "file";
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    return path.string();
}

// Any of these used to block forever in open, abort on an exception or fill the memory.
TEST_P(FileReadingOfKinds, GivesTheReasonAsAValueWithoutBlocking) {
    const std::string path = GetParam().make(scratch());
    // The table's sizes depend on this cap: 1000 bytes must pass and 1001 must fail.
    const FileRead read = FileReader::Read(path, std::size_t{1000});
    EXPECT_EQ(read.error, GetParam().expected) << read.Describe();
    EXPECT_EQ(read.Ok(), GetParam().expected == ReadError::None);
    if (!read.Ok()) {
        EXPECT_TRUE(read.contents.empty());
    }
    // Reading in parts checks the same way.
    std::string rest(1000, '\0');
    // With a head of 4 bytes and a cap of 1000, at most 996 bytes are left for the callback's
    // buffer, so 1000 is enough.
    const FileRead split = FileReader::ReadSplit(path, std::size_t{1000}, 4,
                                                 [&rest](std::string_view, std::size_t) { return rest.data(); });
    EXPECT_EQ(split.error, GetParam().expected) << split.Describe();
}

// The last lambda turns each case name into the test's suffix, so names must be unique and hold
// only letters, digits or underscores. A path that runs through a regular file counts as Missing,
// just like an absent folder.
INSTANTIATE_TEST_SUITE_P(
    Files, FileReadingOfKinds,
    ::testing::Values(
        Case{"RegularFile", ReadError::None, [](const fs::path& dir) { return WriteSized(dir, 10); }},
        Case{"EmptyFile", ReadError::None, [](const fs::path& dir) { return WriteSized(dir, 0); }},
        Case{"FileAtTheCap", ReadError::None, [](const fs::path& dir) { return WriteSized(dir, 1000); }},
        Case{"FileOverTheCap", ReadError::TooLarge, [](const fs::path& dir) { return WriteSized(dir, 1001); }},
        Case{"Missing", ReadError::Missing, [](const fs::path& dir) { return (dir / "absent").string(); }},
        Case{"MissingFolderOnTheWay", ReadError::Missing,
             [](const fs::path& dir) { return (dir / "absent" / "file").string(); }},
        Case{"FileUsedAsAFolder", ReadError::Missing,
             [](const fs::path& dir) { return (fs::path(WriteSized(dir, 1)) / "file").string(); }},
        Case{"Folder", ReadError::NotRegular,
             [](const fs::path& dir) {
                 fs::create_directory(dir / "folder");
                 return (dir / "folder").string();
             }},
        Case{"Fifo", ReadError::NotRegular,
             [](const fs::path& dir) {
                 const fs::path path = dir / "fifo";
                 // Nothing opens this fifo for writing, so a plain blocking open for reading would
                 // hang here.
                 EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                 return path.string();
             }},
        Case{"LinkToAFifo", ReadError::NotRegular,
             [](const fs::path& dir) {
                 EXPECT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
                 // The link is judged by what it points to: this one is refused for its fifo,
                 // while a link to a regular file is read.
                 fs::create_symlink(dir / "fifo", dir / "link");
                 return (dir / "link").string();
             }},
        Case{"LinkToAFile", ReadError::None,
             [](const fs::path& dir) {
                 fs::create_symlink(WriteSized(dir, 5), dir / "link");
                 return (dir / "link").string();
             }},
        Case{"EndlessDevice", ReadError::NotRegular, [](const fs::path&) { return std::string("/dev/zero"); }},
        Case{"EmptyDevice", ReadError::NotRegular, [](const fs::path&) { return std::string("/dev/null"); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FileReading, ReadsTheWholeFile) {
    std::string contents(70000, '\0');
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // The pattern repeats every 251 bytes, a prime, so a block of a power-of-two size that was
        // lost, repeated or swapped would not line up again. It also puts zero bytes inside the
        // data.
        contents[i] = static_cast<char>(i * 7 % 251);
    }
    const FileRead read = FileReader::Read(Make("data", contents), FileKind::SaveFile);
    ASSERT_TRUE(read.Ok()) << read.Describe();
    EXPECT_EQ(read.contents, contents);
}

// A large file is read in two parts, the rest straight where the caller wants it: it is never
// held twice.
TEST_F(FileReading, ReadsAFileInTwoPartsWithoutHoldingItWhole) {
    const std::string path = Make("data", "HEADthe rest of it");
    std::string rest(14, '.');
    std::size_t told = 0;
    // The callback gets the size of the whole file, 18, not of the rest. The buffer it returns
    // must hold the size less the head: 18 - 4 = 14 bytes.
    const FileRead split = FileReader::ReadSplit(path, std::size_t{100}, 4, [&](std::string_view head, std::size_t size) {
        EXPECT_EQ(head, "HEAD");
        told = size;
        return rest.data();
    });
    ASSERT_TRUE(split.Ok()) << split.Describe();
    EXPECT_TRUE(split.restRead);
    EXPECT_EQ(split.contents, "HEAD");
    EXPECT_EQ(told, 18u);
    EXPECT_EQ(rest, "the rest of it");

    // Returning null declines the rest. That is no error, so only restRead tells it from a full
    // read.
    const FileRead stopped = FileReader::ReadSplit(path, std::size_t{100}, 4, [](std::string_view, std::size_t) { return nullptr; });
    ASSERT_TRUE(stopped.Ok());
    EXPECT_FALSE(stopped.restRead);
    const FileRead head = FileReader::ReadHead(path, FileKind::SaveFile, 8);
    ASSERT_TRUE(head.Ok());
    EXPECT_EQ(head.contents, "HEADthe ");
    EXPECT_EQ(head.fileSize, 18u);

    bool asked = false;
    const FileRead whole = FileReader::ReadSplit(path, std::size_t{100}, 64, [&asked](std::string_view, std::size_t) {
        asked = true;
        return nullptr;
    });
    ASSERT_TRUE(whole.Ok());
    EXPECT_FALSE(asked) << "a file no longer than the head is all head";
    EXPECT_EQ(whole.contents, "HEADthe rest of it");
    // The cap is held against the whole file: 18 bytes exceed 10, although the head of 4 would
    // fit.
    EXPECT_EQ(FileReader::ReadSplit(path, std::size_t{10}, 4, [](std::string_view, std::size_t) { return nullptr; }).error,
              ReadError::TooLarge);
}

TEST_F(FileReading, FileThatSaysItIsEmptyIsReadToItsEndUnderTheCap) {
    // Files of /proc give a size of 0 and still hold text.
    const FileRead small = FileReader::Read("/proc/self/status", std::size_t{1u << 20});
    ASSERT_TRUE(small.Ok()) << small.Describe();
    EXPECT_NE(small.contents.find("Name:"), std::string::npos);
    // A reported size of 0 passes a check made before reading, so this error has to come from
    // counting the bytes read.
    EXPECT_EQ(FileReader::Read("/proc/self/status", std::size_t{8}).error, ReadError::TooLarge);
}

TEST_F(FileReading, EachKindHasACap) {
    // One byte over the Preferences cap. The same file must pass as a SaveFile, so that kind's cap
    // has to stay larger.
    const std::string path = Make("prefs", std::string(FileReader::MaxBytes(FileKind::Preferences) + 1, ' '));
    EXPECT_EQ(FileReader::Read(path, FileKind::Preferences).error, ReadError::TooLarge);
    EXPECT_TRUE(FileReader::Read(path, FileKind::SaveFile).Ok());
    // The kinds are listed by hand; a new one is checked only once it is added here.
    for (FileKind kind : {FileKind::SaveFile, FileKind::Preferences, FileKind::ResourceJson, FileKind::Picture,
                          FileKind::Sound, FileKind::Font}) {
        EXPECT_GT(FileReader::MaxBytes(kind), 0u);
        EXPECT_LE(FileReader::MaxBytes(kind), std::size_t{64} << 20);
    }
}

TEST_F(FileReading, FaultHookFailsReadsOfTheFilesItNames) {
    const std::string path = Make("SaveFile.json", "{}");
    const std::string other = Make("other", "text");
    FileReader::SetReadFault([](std::string_view p) -> std::optional<ReadFailure> {
        // Paths arrive with their folder in front, hence the match on the ending. Returning
        // nullopt lets the read go ahead.
        if (p.ends_with("SaveFile.json")) {
            return ReadFailure{ReadError::System, EACCES};
        }
        return std::nullopt;
    });
    const FileRead denied = FileReader::Read(path, FileKind::SaveFile);
    EXPECT_EQ(denied.error, ReadError::System);
    EXPECT_EQ(denied.systemError, EACCES);
    EXPECT_EQ(denied.Describe(), "Permission denied");
    EXPECT_TRUE(FileReader::Read(other, FileKind::SaveFile).Ok());
    // Storage reads go through the same hook.
    Storage::SetDataFolder(scratch().string());
    // Load keeps the reason for the failure, while Read reduces it to an empty optional.
    EXPECT_EQ(Storage::Load("SaveFile.json", FileKind::SaveFile).error, ReadError::System);
    EXPECT_FALSE(Storage::Read("SaveFile.json").has_value());
    EXPECT_EQ(Storage::Read("other").value_or(""), "text");
    FileReader::SetReadFault({});
    // The same file now reads well, which shows the earlier failure came from the hook alone.
    EXPECT_TRUE(FileReader::Read(path, FileKind::SaveFile).Ok());
}

TEST_F(FileReading, DescribesEachFailure) {
    // Filled in by hand, since Describe works from the fields alone: maxBytes supplies the 10 in
    // the TooLarge text, and systemError picks the system's message for a System error.
    FileRead read;
    read.maxBytes = 10;
    for (const auto& [error, text] : {std::pair{ReadError::Missing, "no such file"},
                                      std::pair{ReadError::NotRegular, "not a regular file"},
                                      std::pair{ReadError::TooLarge, "larger than 10 bytes"}}) {
        read.error = error;
        EXPECT_EQ(read.Describe(), text);
    }
    read.error = ReadError::System;
    read.systemError = EIO;
    EXPECT_EQ(read.Describe(), "Input/output error");
}

}  // namespace
