/*
 * Pins down how a save digest is formed: SHA-256 over the text followed by the live profile's
 * Password, written as uppercase hex without zero padding. Known vectors fix the format, and a
 * second computation from the fixture confirms it over many profiles. The other tests tie the
 * digest to saving and to the fields it covers. The key is read from the live profile at hashing
 * time, so a test that replaces Password changes later digests until a new default profile is
 * installed.
 */
#include "profile_fixture.hpp"

#include <gtest/gtest.h>

using namespace profile_test;

using Digest = ProfileTest;

TEST_F(Digest, KnownVectorUsesUppercaseAndOneDigitForSmallBytes) {
    // SHA-256("abc") = ba7816bf 8f01cfea 414140de 5dae2223 b00361a3 96177a9c b410ff61 f20015ad:
    // 0x01, 0x03 and 0x00 each give one character.
    SaveData::Instance()->Password = "";
    EXPECT_EQ(SaveLoadManager::GetHashedData("abc"), "BA7816BF8F1CFEA414140DE5DAE2223B0361A396177A9CB410FF61F2015AD");
    // The key is appended to the text before hashing.
    SaveData::Instance()->Password = "c";
    EXPECT_EQ(SaveLoadManager::GetHashedData("ab"), "BA7816BF8F1CFEA414140DE5DAE2223B0361A396177A9CB410FF61F2015AD");
}

TEST_F(Digest, EmptyTextKnownVector) {
    // SHA-256("") = e3b0c442 98fc1c14 9afbf4c8 996fb924 27ae41e4 649b934c a495991b 7852b855.
    SaveData::Instance()->Password = "";
    EXPECT_EQ(SaveLoadManager::GetHashedData(""), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
}

TEST_F(Digest, MatchesAnIndependentComputationOverTheRenderedText) {
    // Across many profiles, bytes below 0x10 show up; each one shortens the digest by one.
    int shortened = 0;
    for (int coins = -50; coins < 150; ++coins) {
        SaveData::Instance()->UserCoins = coins;
        const std::string text = SaveLoadManager::JsonConvertor();
        const auto bytes = Sha256(text + m_key);
        const std::string digest = SaveLoadManager::GetHashedData(text);
        ASSERT_EQ(digest, RenderUnpadded(bytes)) << coins;
        std::size_t small = 0;
        for (const unsigned char b : bytes) {
            small += b < 0x10 ? 1 : 0;
        }
        // 32 bytes give 64 hex digits, less one for each byte below 0x10: a hash with two such
        // bytes renders as 62 characters.
        ASSERT_EQ(digest.size(), 64 - small);
        ASSERT_EQ(digest.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        shortened += small > 0 ? 1 : 0;
    }
    // If no profile had produced a small byte, padded and unpadded output would be the same and
    // the loop would say nothing about padding.
    EXPECT_GT(shortened, 0);
}

TEST_F(Digest, SaveStampsTheDigestOfTheSevenFieldCopy) {
    FillCustom(*SaveData::Instance());
    SaveLoadManager::SaveGame();
    const std::string stored = FileJson()["hashedSaveData"];
    // SaveGame also puts the new digest in the live record, so memory and file agree afterwards.
    EXPECT_EQ(stored, SaveData::Instance()->hashedSaveData);
    EXPECT_EQ(stored, RenderUnpadded(Sha256(SaveData::Instance()->ClassObject().ToJson() + m_key)));
}

TEST_F(Digest, CoversExactlyTheSevenFields) {
    SaveData* p = SaveData::Instance();
    const std::string base = SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor());
    // These four members are not carried into the copy that gets hashed, so changing them must
    // leave the digest equal to base.
    p->userName = "Other";
    p->Level = 9;
    p->gameLoses = 4;
    p->hashedSaveData = "X";
    EXPECT_EQ(SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor()), base);
    const std::vector<void (*)(SaveData&)> covered = {
        [](SaveData& s) { s.UserCoins += 1; },        [](SaveData& s) { s.LevelUnlocked += 1; },
        [](SaveData& s) { s.isPlayerUnlocked[0] = false; }, [](SaveData& s) { s.ProfileImageId += 1; },
        [](SaveData& s) { s.gameWon += 1; },          [](SaveData& s) { s.GamePlayed += 1; },
        [](SaveData& s) { s.DoneRating = !s.DoneRating; }};
    for (std::size_t i = 0; i < covered.size(); ++i) {
        // base was taken from a default profile, so each round starts from a new one and differs
        // from it in a single field.
        SaveData::InstallDefault();
        covered[i](*SaveData::Instance());
        EXPECT_NE(SaveLoadManager::GetHashedData(SaveLoadManager::JsonConvertor()), base) << "field " << i;
    }
}
