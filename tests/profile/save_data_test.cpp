/*
 * Tests the profile record itself: its defaults, the seven-field copy that the digest is built on,
 * its JSON text and the reading of that text. Reading is all or nothing: a refused text changes no
 * member, and an accepted one changes only members it holds. Broken UTF-8 in the name is the one
 * softer case, where the name falls back to the default and the rest is still read. Tests that
 * touch the live profile use ProfileTest, which installs a default one around each test; the
 * others work on local records.
 */
#include "profile/save_data.hpp"
#include "profile_fixture.hpp"

#include <gtest/gtest.h>

using namespace profile_test;

TEST(SaveDataRecord, DefaultsMatchAFirstLaunch) {
    const SaveData p;
    EXPECT_EQ(p.userName, "Guest");
    EXPECT_EQ(p.ProfileImageId, 0);
    EXPECT_EQ(p.Level, 1);
    EXPECT_EQ(p.GamePlayed, 0);
    EXPECT_EQ(p.gameWon, 0);
    EXPECT_EQ(p.gameLoses, 0);
    EXPECT_EQ(p.UserCoins, 2000);
    EXPECT_EQ(p.LevelUnlocked, 1);
    EXPECT_EQ(p.isPlayerUnlocked, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(p.DoneRating);
    EXPECT_TRUE(p.hashedSaveData.empty());
    EXPECT_FALSE(p.Password.empty()) << "the digest key comes from the build";
}

TEST(SaveDataRecord, SevenArgumentConstructorMapsEachArgumentToItsField) {
    // The five numbers differ from each other and from the defaults, so swapping two int
    // arguments, such as ProfileImageId 6 and gameWon 11, would fail below.
    const SaveData p(900, 4, {false, true}, 6, 11, 22, true);
    EXPECT_EQ(p.UserCoins, 900);
    EXPECT_EQ(p.LevelUnlocked, 4);
    EXPECT_EQ(p.isPlayerUnlocked, (std::vector<bool>{false, true}));
    EXPECT_EQ(p.ProfileImageId, 6);
    EXPECT_EQ(p.gameWon, 11);
    EXPECT_EQ(p.GamePlayed, 22);
    EXPECT_TRUE(p.DoneRating);
    EXPECT_EQ(p.userName, "Guest");
    EXPECT_EQ(p.Level, 1);
    EXPECT_EQ(p.gameLoses, 0);
}

TEST_F(ProfileTest, ClassObjectCopiesTheLiveProfilesSevenFieldsWhateverRecordItIsCalledOn) {
    FillCustom(*SaveData::Instance());
    SaveData::Instance()->hashedSaveData = "ABC";
    const SaveData other;  // a default record, not the live one
    // ClassObject reads the live profile rather than the record it is called on: the copy must
    // show 123456 coins although this record holds 2000.
    const SaveData copy = other.ClassObject();
    EXPECT_EQ(copy.UserCoins, 123456);
    EXPECT_EQ(copy.LevelUnlocked, 7);
    EXPECT_EQ(copy.isPlayerUnlocked, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(copy.ProfileImageId, 5);
    EXPECT_EQ(copy.gameWon, 17);
    EXPECT_EQ(copy.GamePlayed, 41);
    EXPECT_TRUE(copy.DoneRating);
    // Members outside the seven come from the defaults, not from the live profile, whose Level is
    // 3 and gameLoses 9. The stored digest is left out too, so a new digest never depends on the
    // previous one.
    EXPECT_EQ(copy.userName, "Guest");
    EXPECT_EQ(copy.Level, 1);
    EXPECT_EQ(copy.gameLoses, 0);
    EXPECT_TRUE(copy.hashedSaveData.empty());
    (void)SaveLoadManager::JsonConvertor();
    EXPECT_EQ(SaveData::Instance()->isPlayerUnlocked, (std::vector<bool>{true, false, true}))
        << "serializing the copy leaves the live list alone";
}

TEST(SaveDataRecord, SerializesEveryMemberButTheKeyInDeclaredOrder) {
    SaveData p;
    p.userName = "Ana \"K\"";
    p.UserCoins = -5;
    p.isPlayerUnlocked = {true, false};
    p.hashedSaveData = "1F";
    const std::string text = p.ToJson();
    // The exact text matters because the digest is computed over it: a change in member order,
    // indentation or spacing would give another digest for the same values, and files saved
    // earlier would stop matching.
    EXPECT_EQ(text,
              "{\n"
              "    \"userName\": \"Ana \\\"K\\\"\",\n"
              "    \"ProfileImageId\": 0,\n"
              "    \"Level\": 1,\n"
              "    \"GamePlayed\": 0,\n"
              "    \"gameWon\": 0,\n"
              "    \"gameLoses\": 0,\n"
              "    \"UserCoins\": -5,\n"
              "    \"LevelUnlocked\": 1,\n"
              "    \"isPlayerUnlocked\": [\n"
              "        true,\n"
              "        false\n"
              "    ],\n"
              "    \"DoneRating\": false,\n"
              "    \"hashedSaveData\": \"1F\"\n"
              "}");
    EXPECT_EQ(text.find("Password"), std::string::npos);
    EXPECT_EQ(text.find(p.Password), std::string::npos);
    EXPECT_EQ(p.ToJson(), text) << "deterministic";
}

TEST(SaveDataRecord, NameWithInvalidUtf8StillSerializes) {
    SaveData p;
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte. The output must
    // still parse; only the readable start of the name is checked, so the rendering of the broken
    // bytes is left open.
    p.userName = std::string("Bad\xC3\x28Name");
    const std::string text = p.ToJson();
    SaveData back;
    ASSERT_TRUE(back.OverwriteFromJson(text));
    EXPECT_NE(back.userName.find("Bad"), std::string::npos);
    EXPECT_EQ(back.UserCoins, 2000);
}

TEST(SaveDataRecord, InvalidUtf8InTheNameRefusesTheNameOnly) {
    SaveData p;
    p.userName = "Before";
    // The bytes 0xFF and 0xFE never occur in valid UTF-8. The read succeeds and takes the 12
    // coins, but the name becomes the default instead of staying "Before".
    ASSERT_TRUE(p.OverwriteFromJson("{\"userName\": \"\xFF\xFE\", \"UserCoins\": 12}"));
    EXPECT_EQ(p.userName, SaveData::kDefaultName);
    EXPECT_EQ(p.UserCoins, 12);
}

TEST(SaveDataRecord, ReadingOverwritesOnlyTheMembersPresent) {
    SaveData p;
    p.userName = "Kept";
    p.UserCoins = 77;
    // Unknown members are skipped whatever they contain, and a Password in the text is ignored, so
    // a file cannot replace the digest key.
    ASSERT_TRUE(p.OverwriteFromJson(R"({"UserCoins": 12, "Other": [1, {"x": null}], "Password": "stolen"})"));
    EXPECT_EQ(p.UserCoins, 12);
    EXPECT_EQ(p.userName, "Kept");
    EXPECT_NE(p.Password, "stolen");
}

struct RejectedText {
    const char* name;
    const char* text;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as RejectedText. Reports then show the case name.
void PrintTo(const RejectedText& c, std::ostream* os) { *os << c.name; }

class SaveDataRejects : public ::testing::TestWithParam<RejectedText> {};

// Some texts hold a good member ahead of the bad one, such as userName "X" before the coin string
// "5". The name must still be "Before" afterwards, so no value may reach the record until the
// whole text has been accepted.
TEST_P(SaveDataRejects, AndLeavesTheRecordUntouched) {
    SaveData p;
    p.userName = "Before";
    p.UserCoins = 31;
    EXPECT_FALSE(p.OverwriteFromJson(GetParam().text));
    EXPECT_EQ(p.userName, "Before");
    EXPECT_EQ(p.UserCoins, 31);
}

// An int member takes only a whole number within the 32-bit range: 5.5, 1e3 and 2147483648 are
// refused, not rounded or clamped. 18446744073709551615 is listed because cutting it to 32 bits
// would give -1. Case names become part of the test names, so they must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, SaveDataRejects,
    ::testing::Values(RejectedText{"Empty", ""}, RejectedText{"NotJson", "not json"},
                      RejectedText{"Truncated", R"({"userName": "X", "UserCoins": 5)"},
                      RejectedText{"TrailingGarbage", R"({"UserCoins": 5} x)"}, RejectedText{"TopLevelArray", "[1,2]"},
                      RejectedText{"TopLevelNumber", "42"}, RejectedText{"TopLevelString", R"("text")"},
                      RejectedText{"NameNumber", R"({"userName": 5, "UserCoins": 1})"},
                      RejectedText{"NameNull", R"({"userName": null})"},
                      RejectedText{"CoinsString", R"({"userName": "X", "UserCoins": "5"})"},
                      RejectedText{"CoinsFloat", R"({"UserCoins": 5.5})"},
                      RejectedText{"CoinsExponent", R"({"UserCoins": 1e3})"},
                      RejectedText{"CoinsBool", R"({"UserCoins": true})"},
                      RejectedText{"CoinsAboveInt32", R"({"UserCoins": 2147483648})"},
                      RejectedText{"CoinsBelowInt32", R"({"UserCoins": -2147483649})"},
                      RejectedText{"CoinsAboveUint64", R"({"UserCoins": 18446744073709551616})"},
                      RejectedText{"CoinsMaxUint64", R"({"UserCoins": 18446744073709551615})"},
                      RejectedText{"CoinsHuge", R"({"UserCoins": 99999999999999999999999999999})"},
                      RejectedText{"LevelObject", R"({"Level": {}})"},
                      RejectedText{"RatingNumber", R"({"DoneRating": 1})"},
                      RejectedText{"ListNotArray", R"({"isPlayerUnlocked": true})"},
                      RejectedText{"ListWithNumber", R"({"isPlayerUnlocked": [true, 1]})"},
                      RejectedText{"DigestNumber", R"({"hashedSaveData": 12})"},
                      RejectedText{"InvalidUtf8OutsideTheName", "{\"UserCoins\": \"\xFF\xFE\"}"},
                      RejectedText{"ByteOrderMarkOnly", "\xEF\xBB\xBF"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SaveDataRecord, AcceptsTheInt32LimitsAndAByteOrderMark) {
    SaveData p;
    // A byte order mark in front of an object is skipped, whereas the mark alone is refused by the
    // suite above.
    ASSERT_TRUE(p.OverwriteFromJson("\xEF\xBB\xBF{\"UserCoins\": 2147483647, \"gameWon\": -2147483648}"));
    EXPECT_EQ(p.UserCoins, 2147483647);
    // Written this way because 2147483648 does not fit in an int, so a plain -2147483648 would
    // have a wider type.
    EXPECT_EQ(p.gameWon, -2147483647 - 1);
}

TEST(SaveDataRecord, DeeplyNestedUnknownMemberDoesNotCrash) {
    // Nesting of 100000 arrays could exhaust the stack of a reader that recurses once per level.
    // Level comes after it to show that reading goes on past the skipped value.
    const std::string deep = "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"Level\": 4}";
    SaveData p;
    EXPECT_TRUE(p.OverwriteFromJson(deep));
    EXPECT_EQ(p.Level, 4);
}

TEST_F(ProfileTest, PointerToAReplacedProfileStaysReadable) {
    SaveData* before = SaveData::Instance();
    before->UserCoins = 5;
    SaveData* after = SaveData::InstallDefault();
    EXPECT_NE(before, after);
    // Installing a new profile leaves the old record alive and unchanged, but detached: code that
    // keeps a pointer across InstallDefault no longer sees the live profile and has to call
    // Instance again.
    EXPECT_EQ(before->UserCoins, 5);
    EXPECT_EQ(after->UserCoins, 2000);
    SaveData::SetInstance(nullptr);
    EXPECT_TRUE(IsDefault(*SaveData::Instance())) << "no profile installed: the next use creates a default one";
}
