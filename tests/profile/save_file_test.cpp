/*
 * Exercises saving, loading and resetting the game profile through a real file in a per-test data
 * folder, and checks the live record, the file and the captured log after each step. A typical
 * test fills or edits the live profile, saves it, changes the file's JSON or raw text, loads again
 * and then looks for either a kept profile or a reset to defaults. The fixture recomputes the
 * digest on its own, so a matching file is not judged by the code under test alone. Log, live
 * record and file are shared state, so tests clear or replace them between steps to show where a
 * result came from.
 */
#include "match/coins.hpp"
#include "profile/save_data_editor.hpp"
#include "profile_fixture.hpp"
#include "state/game_manager.hpp"
#include "support/case_names.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

using namespace profile_test;
using platform::LogLevel;
using platform::Storage;

using SaveFile = ProfileTest;

namespace {

// Matches the level exactly, so asking for warnings does not also count errors.
int CountLevel(const platform::LogCapture& log, LogLevel level) {
    int n = 0;
    for (const auto& line : log.Lines()) {
        n += line.level == level ? 1 : 0;
    }
    return n;
}

// Keeps the lines in the order they were logged. Comparing the result with a full list therefore
// checks the order and also that nothing else was logged.
std::vector<std::string> Texts(const platform::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines()) {
        out.push_back(line.text);
    }
    return out;
}

}  // namespace

TEST_F(SaveFile, LivesInTheDataFolderUnderItsFixedName) {
    EXPECT_EQ(SaveLoadManager::GetFilePath(), (scratch() / "SaveFile.json").string());
}

TEST_F(SaveFile, FirstLaunchWritesADefaultFileThatVerifiesOnTheNextLoad) {
    SaveLoadManager::LoadGame();
    const std::string path = SaveLoadManager::GetFilePath();
    // The whole log is compared, so this also shows that creating the first file does not report a
    // successful load as well.
    EXPECT_EQ(Texts(m_log), (std::vector<std::string>{"<color=Green>New Save Game File Created</color>" + path,
                                                      "Saving Contents: <color=Green>Successful</color>" + path}));
    ASSERT_TRUE(std::filesystem::exists(scratch() / "SaveFile.json"));
    EXPECT_TRUE(FileVerifies());
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));

    // Dropping the first launch's lines lets the next comparison require the success line alone,
    // which means that the second load neither created nor saved anything.
    m_log.Clear();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(Texts(m_log), (std::vector<std::string>{kLoaded}));
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));
}

TEST_F(SaveFile, RoundTripKeepsEveryField) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    EXPECT_EQ(m_log.Count("Saving Contents: <color=Green>Successful</color>" + SaveLoadManager::GetFilePath()), 1);
    // A load reads over the live record, so without this fresh default the values checked below
    // could simply be the ones still in memory.
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0);
    SaveData expected;
    FillCustom(expected);
    const SaveData& p = *SaveData::Instance();
    EXPECT_EQ(p.userName, expected.userName);
    EXPECT_EQ(p.ProfileImageId, expected.ProfileImageId);
    EXPECT_EQ(p.Level, expected.Level);
    EXPECT_EQ(p.GamePlayed, expected.GamePlayed);
    EXPECT_EQ(p.gameWon, expected.gameWon);
    EXPECT_EQ(p.gameLoses, expected.gameLoses);
    EXPECT_EQ(p.UserCoins, expected.UserCoins);
    EXPECT_EQ(p.LevelUnlocked, expected.LevelUnlocked);
    EXPECT_EQ(p.isPlayerUnlocked, expected.isPlayerUnlocked);
    EXPECT_EQ(p.DoneRating, expected.DoneRating);
    // The digest is worked out from a separately filled record, so it ties the stored digest to
    // the expected values and not to whatever was loaded.
    EXPECT_EQ(p.hashedSaveData, ExpectedDigest(expected, m_key));
}

// The second save starts from a record that already remembers the digest of the first. Equal bytes
// show that this remembered value does not feed into the new digest or the text.
TEST_F(SaveFile, TwoSavesOfAnUnchangedProfileAreByteIdentical) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    const std::string first = FileText();
    SaveLoadManager::SaveGame();
    EXPECT_EQ(FileText(), first);
    EXPECT_FALSE(first.starts_with("\xEF\xBB\xBF")) << "written without a byte-order mark";
}

TEST_F(SaveFile, NeitherTheKeyNorAPasswordMemberIsEverWrittenOrLogged) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    SaveLoadManager::ResetSavedGame();
    // The file now holds what the reset wrote, while the log still covers the save, the load and
    // the reset, so the key is looked for in the messages of all three.
    const std::string text = FileText();
    EXPECT_EQ(text.find("Password"), std::string::npos);
    EXPECT_EQ(text.find(m_key), std::string::npos);
    EXPECT_FALSE(m_log.Contains(m_key));
}

TEST_F(SaveFile, ChangedCoinsWithoutAMatchingDigestResetAndTheNewFileVerifies) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    auto json = FileJson();
    // The coins are covered by the digest, and the old digest stays in the file, so the two no
    // longer agree.
    json["UserCoins"] = 999999;
    WriteFile(json.dump(4));
    m_log.Clear();

    SaveLoadManager::LoadGame();
    const std::string path = SaveLoadManager::GetFilePath();
    // The order is part of the check: the mismatch is reported first, then the default profile is
    // saved, and the success line comes last. The saving line appears twice because this path
    // writes the file twice.
    EXPECT_EQ(Texts(m_log),
              (std::vector<std::string>{
                  kChanges, kCreating,
                  "<color=Green>Save File Is Set To Default Values, Saving New Default Contents </color>" + path,
                  "Saving Contents: <color=Green>Successful</color>" + path,
                  "Saving Contents: <color=Green>Successful</color>" + path, kLoaded}));
    EXPECT_EQ(CountLevel(m_log, LogLevel::Warning), 2);
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));
    EXPECT_EQ(FileJson()["UserCoins"], 2000);
    EXPECT_TRUE(FileVerifies());

    // Loading once more lets the production check accept the replacement file, in addition to the
    // fixture's own check above.
    m_log.Clear();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0);
}

TEST_F(SaveFile, EditsOutsideTheDigestAreAccepted) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    auto json = FileJson();
    // These three members are not among the seven values that go into the digest, so the old
    // digest still matches after the edit. The coins checked at the end would be 2000 had a reset
    // taken place.
    json["userName"] = "Renamed";
    json["Level"] = 40;
    json["gameLoses"] = 0;
    WriteFile(json.dump(4));
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0);
    EXPECT_EQ(SaveData::Instance()->userName, "Renamed");
    EXPECT_EQ(SaveData::Instance()->Level, 40);
    EXPECT_EQ(SaveData::Instance()->UserCoins, 123456);
}

// The name is outside the digest, so anyone can edit it: it is kept by the rules of a typed
// name, and a name that breaks them changes nothing else of the profile.
struct StoredName {
    // Label of the case, shown by PrintTo in test output.
    const char* name;
    std::string stored;  ///< the bytes between the quotes of "userName" in the file
    // The name expected in memory after the load, and again in the file after the next save.
    std::string kept;
};

// GoogleTest finds this overload through argument-dependent lookup and prints the label in place
// of the raw bytes of the struct.
void PrintTo(const StoredName& c, std::ostream* os) { *os << c.name; }

class SaveFileStoredNames : public ProfileTest, public ::testing::WithParamInterface<StoredName> {};

TEST_P(SaveFileStoredNames, KeepTheProfileAndObeyTheTypedNameRules) {
    // Writes a valid file with a placeholder name first. Because the name is outside the digest,
    // it can be swapped afterwards without making the digest wrong.
    WriteDigested({{"userName", "@NAME@"}, {"UserCoins", 4321}, {"GamePlayed", 12}});
    std::string text = FileText();
    // The swap works on the raw text because some names are invalid UTF-8 or contain ready-made
    // JSON escapes. Going through the JSON library would refuse the former and escape the
    // backslashes of the latter. The 6 is the length of the placeholder.
    text.replace(text.find("@NAME@"), 6, GetParam().stored);
    WriteFile(text);
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0) << "the profile is not reset";
    EXPECT_EQ(SaveData::Instance()->UserCoins, 4321);
    EXPECT_EQ(SaveData::Instance()->GamePlayed, 12);
    EXPECT_EQ(SaveData::Instance()->userName, GetParam().kept);
    SaveLoadManager::SaveGame();
    EXPECT_EQ(FileJson()["userName"], GetParam().kept) << "the next save keeps the name as shown";
    EXPECT_TRUE(FileVerifies());
}

// The cases pin down the rules: at most 20 characters, control characters dropped, and "Guest"
// when the text is invalid UTF-8 or only spaces. In the control character case the file holds
// backslash escapes, which the parser turns into a tab, a bell, a newline and U+009F; removing
// these leaves "Mira". The last case sits exactly at the limit and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveFileStoredNames,
    ::testing::Values(StoredName{"ten thousand characters", std::string(10000, 'n'), std::string(20, 'n')},
                      StoredName{"two hundred thousand characters", std::string(200000, 'w'), std::string(20, 'w')},
                      StoredName{"long in four byte characters", [] {
                                     std::string s;
                                     for (int i = 0; i < 5000; ++i) {
                                         s += "\xF0\x9F\x82\xA1";
                                     }
                                     return s;
                                 }(),
                                 [] {
                                     std::string s;
                                     // Twenty characters of four bytes each make 80 bytes, so the
                                     // limit has to count characters. Cutting at 20 bytes would
                                     // leave only five of them.
                                     for (int i = 0; i < 20; ++i) {
                                         s += "\xF0\x9F\x82\xA1";
                                     }
                                     return s;
                                 }()},
                      StoredName{"control characters", "Mi\\tra\\u0007\\n\\u009f", "Mira"},
                      StoredName{"invalid UTF-8", "Bad\xC3\x28Name", "Guest"},
                      StoredName{"a lone continuation byte", "\x80", "Guest"},
                      StoredName{"only spaces", "   ", "Guest"},
                      StoredName{"twenty characters", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"}),
    casenames::ByName{});

struct DigestEdit {
    const char* name;
    // Receives the valid digest and returns the text to store in its place. A plain function
    // pointer is enough because the lambdas below capture nothing.
    std::string (*edit)(const std::string& digest);
};

void PrintTo(const DigestEdit& c, std::ostream* os) { *os << c.name; }

class SaveFileDigestEdits : public ProfileTest, public ::testing::WithParamInterface<DigestEdit> {};

TEST_P(SaveFileDigestEdits, ResetTheProfile) {
    // Pick coins whose digest has a byte below 0x10, so the padded rendering differs.
    SaveData* p = SaveData::Instance();
    // A SHA-256 digest has 32 bytes, so its unpadded text has 64 digits only when no byte is below
    // 0x10. The loop raises the live profile's coins from 3000 until the text is shorter. Roughly
    // one digest in eight has the full length, so few steps are needed.
    for (p->UserCoins = 3000; ExpectedDigest(*p, m_key).size() == 64; ++p->UserCoins) {
    }
    const int coins = p->UserCoins;
    SaveLoadManager::SaveGame();
    auto json = FileJson();
    const std::string digest = json["hashedSaveData"];
    ASSERT_LT(digest.size(), 64u);
    json["hashedSaveData"] = GetParam().edit(digest);
    // Guards against an edit that changes nothing, such as lowercasing a digest without letters,
    // which would leave a valid file and make the test meaningless.
    ASSERT_NE(json["hashedSaveData"], digest);
    WriteFile(json.dump(4));
    // Puts the file's coins, at least 3000, into a fresh record. The 2000 expected below can then
    // only come from the reset.
    SaveData::InstallDefault()->UserCoins = coins;
    SaveLoadManager::LoadGame();
    // Exactly one report also means that the load of the replacement file did not find a mismatch
    // again.
    EXPECT_EQ(m_log.Count(kChanges), 1);
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000);
    EXPECT_TRUE(FileVerifies());
}

// Together these require an exact match of case, length and content. The labels are used unchanged
// as test name suffixes, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Digests, SaveFileDigestEdits,
    ::testing::Values(DigestEdit{"Lowercase",
                                 [](const std::string& d) {
                                     std::string out = d;
                                     for (char& c : out) {
                                         // The cast to unsigned char is needed because
                                         // std::tolower is undefined for negative values other
                                         // than EOF, and plain char may be signed.
                                         c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                                     }
                                     return out;
                                 }},
                      DigestEdit{"Empty", [](const std::string&) { return std::string(); }},
                      DigestEdit{"Truncated", [](const std::string& d) { return d.substr(0, d.size() - 1); }},
                      DigestEdit{"Extended", [](const std::string& d) { return d + "0"; }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SaveFile, DigestWithTwoDigitsForEveryByteDoesNotMatch) {
    SaveData* p = SaveData::Instance();
    // Searches for coins whose digest contains a byte below 0x10. Without one, the padded and
    // unpadded texts would be the same and the file would still verify.
    for (p->UserCoins = 3000; ExpectedDigest(*p, m_key).size() == 64; ++p->UserCoins) {
    }
    SaveLoadManager::SaveGame();
    // The same bytes rendered the padded way.
    SaveData copy(p->UserCoins, p->LevelUnlocked, p->isPlayerUnlocked, p->ProfileImageId, p->gameWon, p->GamePlayed,
                  p->DoneRating);
    std::string padded;
    // Hashes the same text as ExpectedDigest, the record's JSON followed by the key, so only the
    // rendering differs. A byte 0x0A becomes "0A" here but "A" in the saved file.
    for (const unsigned char b : Sha256(copy.ToJson() + m_key)) {
        // Two hexadecimal digits and the terminating null.
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02X", b);
        padded += buf;
    }
    auto json = FileJson();
    json["hashedSaveData"] = padded;
    WriteFile(json.dump(4));
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 1);
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));
}

TEST_F(SaveFile, EveryTruncationOfAValidFileResetsToAVerifiedDefault) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    const std::string full = FileText();
    // Cuts the file at 0, 3, 6 and so on, which samples the prefixes and keeps the number of file
    // writes down. The full length is left out because that file is valid.
    for (std::size_t length = 0; length < full.size(); length += 3) {
        WriteFile(full.substr(0, length));
        // The odd balance makes the live record differ from the defaults, so a load that failed
        // without resetting would not pass the IsDefault check.
        SaveData::InstallDefault()->UserCoins = 55;
        m_log.Clear();
        SaveLoadManager::LoadGame();
        ASSERT_EQ(m_log.Count(kChanges), 1) << "length " << length;
        ASSERT_TRUE(IsDefault(*SaveData::Instance())) << "length " << length;
        ASSERT_TRUE(FileVerifies()) << "length " << length;
    }
    SaveData::ReleaseReplacedRecords();
}

TEST_F(SaveFile, LoadReadsOverTheLiveProfileAndKeepsAbsentMembers) {
    SaveData* p = SaveData::Instance();
    p->UserCoins = 4321;
    SaveLoadManager::SaveGame();
    // Changes made in memory without a save.
    p->userName = "Unsaved";
    // Unlike the name, the image id goes into the digest. The load keeps it because the file does
    // not mention it, so the merged record no longer matches the digest remembered from the save.
    p->ProfileImageId = 3;
    // A file holding only the coins, without a digest: the in-memory digest of the last save is compared.
    WriteFile(R"({"UserCoins": 4321, "Unknown": "ignored"})");
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 1) << "ProfileImageId is covered and differs from the last save";

    SaveData::InstallDefault();
    // The pointer is fetched again because a new record has been installed since it was taken.
    p = SaveData::Instance();
    p->UserCoins = 4321;
    SaveLoadManager::SaveGame();
    p->userName = "Unsaved";
    // The level is outside the digest and the coins equal the saved ones, so the remembered digest
    // still fits the merged record.
    WriteFile(R"({"UserCoins": 4321, "Level": 9})");
    m_log.Clear();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0);
    // A successful load fills the existing object and does not install another, so a pointer taken
    // before it still refers to the live profile.
    EXPECT_EQ(p, SaveData::Instance());
    EXPECT_EQ(p->userName, "Unsaved");
    EXPECT_EQ(p->Level, 9);
    EXPECT_EQ(p->UserCoins, 4321);

    // A difference of one coin from the saved 4321 is enough.
    WriteFile(R"({"UserCoins": 4322})");
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 1) << "a coin change against the remembered digest";
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));
}

struct BadMember {
    const char* name;
    const char* member;
    // The JSON value that replaces the good one; it has the wrong type or lies outside the range
    // of int.
    nlohmann::ordered_json value;
};

void PrintTo(const BadMember& c, std::ostream* os) { *os << c.name; }

class SaveFileBadMembers : public ProfileTest, public ::testing::WithParamInterface<BadMember> {};

// The digest of the good save stays in the file. For members outside the digest, such as userName
// or Level, the reset therefore has to come from refusing the value itself.
TEST_P(SaveFileBadMembers, ResetLikeAnEditedFile) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    auto json = FileJson();
    json[GetParam().member] = GetParam().value;
    WriteFile(json.dump(4));
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 1);
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));
    EXPECT_TRUE(FileVerifies());
}

// The number cases sit just past a limit: 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN -
// 1. 18446744073709551615 would turn into -1 if it were narrowed to int before the range check.
// The value 123456.0 equals the saved coins, so it is refused for being a floating-point number
// and not for its amount.
INSTANTIATE_TEST_SUITE_P(
    Members, SaveFileBadMembers,
    ::testing::Values(BadMember{"NameNumber", "userName", 12}, BadMember{"NameNull", "userName", nullptr},
                      BadMember{"CoinsText", "UserCoins", "123456"}, BadMember{"CoinsFloat", "UserCoins", 123456.0},
                      BadMember{"CoinsTooBig", "UserCoins", 2147483648LL},
                      BadMember{"CoinsTooSmall", "UserCoins", -2147483649LL},
                      BadMember{"PlayedHuge", "GamePlayed", 18446744073709551615ULL},
                      BadMember{"LevelBool", "Level", true}, BadMember{"LossesArray", "gameLoses", {1, 2}},
                      BadMember{"RatingText", "DoneRating", "true"},
                      BadMember{"ListOfNumbers", "isPlayerUnlocked", {1, 0, 1}},
                      BadMember{"DigestArray", "hashedSaveData", {"AB"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SaveFile, NotJsonOrEmptyFileResets) {
    // Covers no bytes at all, a byte-order mark alone, text that is not JSON, valid JSON that is
    // not an object, an object followed by a second value, and invalid UTF-8.
    for (const char* text : {"", "\xEF\xBB\xBF", "garbage", "[]", "{\"UserCoins\": 1} {}", "\xC3\x28"}) {
        WriteFile(text);
        SaveData::InstallDefault()->UserCoins = 5;
        m_log.Clear();
        SaveLoadManager::LoadGame();
        EXPECT_EQ(m_log.Count(kChanges), 1) << text;
        EXPECT_TRUE(IsDefault(*SaveData::Instance())) << text;
        EXPECT_TRUE(FileVerifies()) << text;
    }
}

// A file the system will not let the game read may be the player's intact profile: it is
// never written over, and only a file that was read and failed verification is replaced.
struct ReadRefusal {
    const char* name;
    // What the injected fault reports: an errno value goes with a System error, and 0 where no
    // system call failed.
    platform::ReadFailure failure;
};

void PrintTo(const ReadRefusal& c, std::ostream* os) { *os << c.name; }

class SaveFileUnreadable : public ProfileTest, public ::testing::WithParamInterface<ReadRefusal> {};

TEST_P(SaveFileUnreadable, IsLeftUntouchedAndTheProfileLivesInMemory) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    const std::string kept = FileText();
    // The same for the superuser, who could read a file of any permission.
    const platform::ReadFailure failure = GetParam().failure;
    // The fault applies to the save file only; other paths get no failure from it. Capturing by
    // value keeps the stored callback independent of the parameter object.
    platform::FileReader::SetReadFault([failure](std::string_view path) -> std::optional<platform::ReadFailure> {
        return path.ends_with("/SaveFile.json") ? std::optional(failure) : std::nullopt;
    });
    SaveData::InstallDefault();
    m_log.Clear();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0);
    EXPECT_EQ(CountLevel(m_log, LogLevel::Error), 1) << "one line says so";
    EXPECT_TRUE(SaveLoadManager::ProfileInMemoryOnly());
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));

    // Play goes on in memory; nothing is written over the file, not even by a reset.
    SaveData::Instance()->UserCoins = 7;
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    // Neither the file's 123456 coins nor the default 2000 replace the balance, so a repeated load
    // leaves the in-memory profile alone.
    EXPECT_EQ(SaveData::Instance()->UserCoins, 7);
    SaveLoadManager::ResetSavedGame();
    // The count is still one after a further save, load and reset, so the failure is not reported
    // again by each operation.
    EXPECT_EQ(CountLevel(m_log, LogLevel::Error), 1);
    // The fault has to be lifted before the file can be read back for the comparison.
    platform::FileReader::SetReadFault({});
    EXPECT_EQ(FileText(), kept);

    // The next start that can read it finds the profile as it was.
    SaveLoadManager::ResetForTests();
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    // With the manager's state reset, the file is read normally again. The coins below are those
    // of the first save, not the 7 set while playing in memory.
    EXPECT_FALSE(SaveLoadManager::ProfileInMemoryOnly());
    EXPECT_EQ(SaveData::Instance()->UserCoins, 123456);
    EXPECT_EQ(SaveData::Instance()->userName, "Mira");
}

// Two failures of the system call and one path that is not a regular file must all lead to the
// same behaviour.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SaveFileUnreadable,
    ::testing::Values(ReadRefusal{"permission denied", {platform::ReadError::System, EACCES}},
                      ReadRefusal{"input output error", {platform::ReadError::System, EIO}},
                      ReadRefusal{"not a regular file", {platform::ReadError::NotRegular, 0}}),
    casenames::ByName{});

TEST_F(SaveFile, AFileLargerThanASaveFileCanBeIsReplaced) {
    SaveLoadManager::SaveGame();
    // One byte over the limit. Unlike a refused read, an oversized file counts as one that failed
    // verification, so it is replaced and the profile does not become memory-only.
    WriteFile(std::string(platform::FileReader::MaxBytes(platform::FileKind::SaveFile) + 1, ' '));
    SaveData::InstallDefault()->UserCoins = 5;
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 1);
    EXPECT_FALSE(SaveLoadManager::ProfileInMemoryOnly());
    EXPECT_TRUE(FileVerifies());
}

TEST_F(SaveFile, FileWithAByteOrderMarkLoads) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    // Adds the three-byte UTF-8 mark that some text editors put in front. Saves are written
    // without it, but a load has to skip it.
    WriteFile("\xEF\xBB\xBF" + FileText());
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0);
    EXPECT_EQ(SaveData::Instance()->UserCoins, 123456);
}

TEST_F(SaveFile, PasswordMemberInTheFileIsIgnored) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    // A file digested with a key of the editor's choice, offered alongside that key.
    auto json = FileJson();
    json["UserCoins"] = 5000000;
    SaveData edited;
    ASSERT_TRUE(edited.OverwriteFromJson(json.dump()));
    // The file is now consistent under the key it carries. If a load took the key from the
    // Password member, the raised coins would be accepted.
    json["hashedSaveData"] = ExpectedDigest(edited, "aaaaaaaa");
    json["Password"] = "aaaaaaaa";
    WriteFile(json.dump(4));
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 1);
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000);
    EXPECT_EQ(SaveData::Instance()->Password, m_key);
}

TEST_F(SaveFile, HandEditedCoinsNearTheLimitLoadAndFurtherCoinsSaturate) {
    WriteDigested({{"userName", "Rich"}, {"UserCoins", INT_MAX - 10}, {"GamePlayed", 3}});
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0);
    SaveData* p = SaveData::Instance();
    EXPECT_EQ(p->UserCoins, INT_MAX - 10);
    EXPECT_EQ(p->userName, "Rich");
    // The balance is 2147483637, so adding 2500 would overflow int. Coins::Add stops at
    // 2147483647, and the save and load that follow must carry that limit through unchanged.
    p->UserCoins = Coins::Add(p->UserCoins, 2500);
    EXPECT_EQ(p->UserCoins, INT_MAX);
    SaveLoadManager::SaveGame();
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0);
    EXPECT_EQ(SaveData::Instance()->UserCoins, INT_MAX);
    EXPECT_EQ(FileJson()["UserCoins"], 2147483647);
}

TEST_F(SaveFile, ANegativeBalanceLoadsAsNoCoinsAndTheRestIsKept) {
    // Takes the lowest possible int, an ordinary debt and the value just below zero.
    for (const int debt : {INT_MIN, -850, -1}) {
        WriteDigested({{"userName", "Owes"}, {"UserCoins", debt}, {"GamePlayed", 80}});
        SaveData::InstallDefault();
        m_log.Clear();
        SaveLoadManager::LoadGame();
        EXPECT_EQ(m_log.Count(kChanges), 0) << debt;
        EXPECT_EQ(SaveData::Instance()->UserCoins, 0) << debt;
        EXPECT_EQ(SaveData::Instance()->GamePlayed, 80) << debt;
        // The test never calls SaveGame, so the load itself must have written the corrected
        // balance back, together with a digest that matches it.
        EXPECT_EQ(FileJson()["UserCoins"], 0) << debt;
        EXPECT_TRUE(FileVerifies()) << debt;
    }
}

TEST_F(SaveFile, ResetWithoutAFileTouchesNothing) {
    FillCustom(*SaveData::Instance());
    SaveData* before = SaveData::Instance();
    SaveLoadManager::ResetSavedGame();
    // Comparing the pointers shows that the record was not even replaced by an equal one. The
    // empty log below rules out a save attempt.
    EXPECT_EQ(SaveData::Instance(), before);
    EXPECT_EQ(before->UserCoins, 123456);
    EXPECT_FALSE(std::filesystem::exists(scratch() / "SaveFile.json"));
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(SaveFile, ResetWithAFileSavesADefaultProfile) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    m_log.Clear();
    SaveLoadManager::ResetSavedGame();
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));
    EXPECT_EQ(m_log.Count("<color=Green>Save File Is Set To Default Values, Saving New Default Contents </color>" +
                          SaveLoadManager::GetFilePath()),
              1);
    EXPECT_EQ(FileJson()["UserCoins"], 2000);
    EXPECT_TRUE(FileVerifies());
}

TEST_F(SaveFile, MenuResetSequenceLeavesADefaultVerifiedProfile) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    // The reset has to cope with having no live profile at all. A default record is installed
    // again before the load, which reads into the live one.
    SaveData::SetInstance(nullptr);
    SaveLoadManager::ResetSavedGame();
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(m_log.Count(kChanges), 0);
    EXPECT_TRUE(IsDefault(*SaveData::Instance()));
    EXPECT_TRUE(FileVerifies());
}

TEST_F(SaveFile, EditorEntryPointsDriveTheSameOperations) {
    SaveData::Instance()->UserCoins = 808;
    SaveDataEditor::SaveGameData();
    EXPECT_EQ(FileJson()["UserCoins"], 808);
    // Clears the 808 from memory so that the editor's load has to fetch it from the file.
    SaveData::InstallDefault();
    SaveDataEditor::LoadGameData();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 808);
    // Deleting here means resetting: the file still exists afterwards and holds the default
    // profile.
    SaveDataEditor::DeleteGameData();
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000);
    EXPECT_EQ(FileJson()["UserCoins"], 2000);
}

TEST_F(SaveFile, InitializeGameLoadsTheFileOncePerProcess) {
    // The manager outlives single tests within a process, so an earlier initialization would
    // otherwise turn the first call below into one that loads nothing.
    GameManager::ResetForTests();
    SaveData::Instance()->UserCoins = 6100;
    SaveLoadManager::SaveGame();
    SaveData::Instance()->UserCoins = 1;  // replaced by a fresh record before the load
    m_log.Clear();
    GameManager::Instance()->InitializeGame();
    EXPECT_TRUE(GameManager::Instance()->GameInitialized);
    EXPECT_EQ(SaveData::Instance()->UserCoins, 6100);
    EXPECT_EQ(m_log.Count(kLoaded), 1);

    // An unsaved marker: a second load would bring back the 6100 from the file and add another
    // success line to the log.
    SaveData::Instance()->UserCoins = 42;
    GameManager::Instance()->InitializeGame();
    GameManager::Instance()->InitializeGC();
    EXPECT_EQ(m_log.Count(kLoaded), 1);
    EXPECT_EQ(SaveData::Instance()->UserCoins, 42);
    EXPECT_TRUE(GameManager::Instance()->GameInitialized);
    // Leaves the manager uninitialized for whichever test runs next in this process.
    GameManager::ResetForTests();
}
