/*
 * Tests the file that keeps an interrupted match, from writing it to what the next start makes of
 * it. MidMatch plays a table three tricks deep, and several tests write that match, or a spoiled
 * form of it, into the fixture's own folder. The KeptResult and KeptTableOwner suites save the
 * profile, throw away what is in memory and read it back, so that what reached the disk is what
 * counts. Where both are called, Peek comes before Load, since Load may pay a result, write a log
 * line or remove the file.
 */
#include "bots/observation.hpp"
#include "state/match_save.hpp"
#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "support/case_names.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>


namespace {

using Json = nlohmann::ordered_json;

/// A match of four seats three tricks in (at least one cut among them), as the table keeps it.
MatchSave MidMatch() {
    std::vector<rules::CardId> deck;
    for (int id = 0; id < rules::kDeckSize; ++id) {
        deck.push_back(static_cast<rules::CardId>(id));
    }
    // The fixed seed gives the same deal on every run with one standard library. The engine's
    // numbers are set by the standard, but how std::shuffle uses them is not, so another library
    // may deal other cards.
    std::mt19937 shuffle(1234);
    std::shuffle(deck.begin(), deck.end(), shuffle);
    std::array<rules::CardSet, 4> hands{};
    for (std::size_t i = 0; i < deck.size(); ++i) {
        hands[i % 4].Add(deck[i]);
    }
    auto record = bots::TableRecord::Dealt(hands);
    EXPECT_TRUE(record.has_value());
    int tricks = 0;
    while (tricks < 3) {
        // The highest legal card: the first tricks then run into cuts soon.
        const auto outcome = record->Play(record->State().Legal().Highest());
        // An outcome other than Next counts as the end of a trick, whichever way it ended.
        if (outcome.kind != rules::PlayOutcome::Kind::Next) {
            ++tricks;
        }
    }
    const rules::TableState& state = record->State();
    MatchSave save;
    save.seats = 4;
    save.online = 1;
    save.entryFee = 50;
    save.prize = 300;
    save.bet = 100;
    save.level = GameDificulty::Medium;
    save.skin = 2;
    save.names = {"Guest", "Emrys", "Ivo", "Orla"};
    save.avatars = {0, 1, 2, 3};
    for (int s = 0; s < 4; ++s) {
        std::vector<rules::CardId> hand(state.Hand(s).begin(), state.Hand(s).end());
        std::reverse(hand.begin(), hand.end());  // a hand's order is its own, not the deck's
        save.hands.push_back(hand);
        save.recentCut.push_back(-1);
    }
    // One entry unlike the -1 of the other seats lets the round trip catch a list that came back
    // reset or shifted.
    save.recentCut[2] = rules::kAceOfSpades;
    save.TakeRecord(*record);
    save.tricks = tricks;
    // The last word has all 64 bits set, and the stream's seed below is above the signed 64-bit
    // range; a reader that went through a double or a signed integer would change them.
    save.random = {1, 2, 3, 0xFFFFFFFFFFFFFFFFull};
    save.userPlayer = MatchSave::Stream{0x9E3779B97F4A7C15ull, 17};
    save.seed = 41;
    return save;
}

class MatchSaveTest : public testsupport::FreshTest {
protected:
    MatchSaveTest() : FreshTest("match-save") {}

    [[nodiscard]] std::filesystem::path File() const { return scratch() / MatchSaveFile::kFileName; }
    // Writes the bytes without going through MatchSaveFile, so a test can place text that Write
    // would not produce. The folder is made first because nothing may have been saved there yet.
    void WriteText(const std::string& text) const {
        std::filesystem::create_directories(scratch());
        std::ofstream(File(), std::ios::binary) << text;
    }
    [[nodiscard]] std::string ReadText() const {
        std::ifstream in(File(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(MatchSaveTest, AKeptMatchComesBackAsItWasAndItsTableFollowsTheRules) {
    const MatchSave save = MidMatch();
    // The round trip means little for a match that was not valid before, so the table must follow
    // the rules and be past its opening.
    ASSERT_TRUE(save.Table().has_value());
    ASSERT_FALSE(save.opening);
    ASSERT_TRUE(MatchSaveFile::Write(save));
    const std::string first = ReadText();
    ASSERT_TRUE(MatchSaveFile::Write(save));
    EXPECT_EQ(ReadText(), first) << "the same match must give the same file";

    platform::LogCapture log;
    const auto loaded = MatchSaveFile::Load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, save);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(std::filesystem::exists(File())) << "loading keeps the file until the match ends";
    EXPECT_EQ(loaded->Table()->Hand(1), save.Table()->Hand(1));

    MatchSaveFile::Remove();
    EXPECT_FALSE(std::filesystem::exists(File()));
    MatchSaveFile::Remove();  // nothing left to remove: no harm

    // A match kept between its entry and its deal comes back as it was, without cards.
    MatchSave dealing;
    dealing.dealing = true;
    dealing.seats = 5;
    dealing.entryFee = 100;
    dealing.prize = 600;
    dealing.level = GameDificulty::Hard;
    dealing.seed = 7;
    ASSERT_TRUE(MatchSaveFile::Write(dealing));
    EXPECT_EQ(MatchSaveFile::Load(), dealing);
    // A table still to be dealt has no hands to rebuild, which is why Table gives nothing although
    // the save itself is valid.
    EXPECT_FALSE(dealing.Table().has_value());

    // A survival run's match comes back with its point in the run.
    MatchSave survival = MidMatch();
    // The stakes go to zero because a run's match that carries one is refused on load; the damage
    // cases below check this.
    survival.entryFee = survival.prize = survival.bet = 0;
    survival.ladder = MatchSave::Ladder{0, 4, 3};
    ASSERT_TRUE(MatchSaveFile::Write(survival));
    EXPECT_EQ(MatchSaveFile::Load(), survival);

    // The daily deal's table comes back as that day's deal, dealt or still to be dealt; any
    // other table's file names no day.
    MatchSave daily = MidMatch();
    daily.entryFee = daily.prize = daily.bet = 0;
    daily.daily = "2027-01-04";
    MatchSave dailyDealing = dealing;
    dailyDealing.seats = 4;
    dailyDealing.entryFee = dailyDealing.prize = 0;
    dailyDealing.daily = "2027-01-04";
    for (const MatchSave& kept : {daily, dailyDealing}) {
        ASSERT_TRUE(MatchSaveFile::Write(kept));
        EXPECT_EQ(MatchSaveFile::Load(), kept) << (kept.dealing ? "before the deal" : "dealt");
    }
    EXPECT_EQ(MatchSaveFile::Serialize(MidMatch()).find("daily"), std::string::npos);
}

TEST_F(MatchSaveTest, NoFileMeansNoMatchAndNoComplaint) {
    platform::LogCapture log;
    EXPECT_FALSE(MatchSaveFile::Load().has_value());
    EXPECT_FALSE(MatchSaveFile::Exists());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MatchSaveTest, TheDigestTakesTheSaveFilesKey) {
    // The digest is taken over the document without its digest, written with two spaces of indent
    // and a closing line break. The ordered Json type keeps the keys in file order, without which
    // the dump would differ and so would the digest.
    const std::string text = MatchSaveFile::Serialize(MidMatch());
    Json doc = Json::parse(text);
    const std::string digest = doc["digest"];
    doc.erase("digest");
    EXPECT_EQ(digest, SaveLoadManager::GetHashedData(doc.dump(2) + "\n"));
    EXPECT_EQ(text.find(SaveData::Instance()->Password), std::string::npos) << "the key is never written";
}

/// One way a file can be damaged: the text as written goes through `spoil`.
struct DamageCase {
    const char* name;
    std::function<std::string(const std::string&)> spoil;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

/// Changes the match in the file and signs it again with the right key: the digest matches,
/// so only the checks of the contents can stop it.
std::function<std::string(const std::string&)> Resigned(std::function<void(Json&)> change) {
    return [change = std::move(change)](const std::string& text) {
        Json doc = Json::parse(text);
        // Dropped before the change and the hash, because the digest does not cover itself.
        doc.erase("digest");
        change(doc);
        doc["digest"] = SaveLoadManager::GetHashedData(doc.dump(2) + "\n");
        return doc.dump(2) + "\n";
    };
}

/// Changes the match and leaves the digest as it was.
std::function<std::string(const std::string&)> Edited(std::function<void(Json&)> change) {
    return [change = std::move(change)](const std::string& text) {
        Json doc = Json::parse(text);
        change(doc);
        return doc.dump(2) + "\n";
    };
}

class DamagedMatchFile : public MatchSaveTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedMatchFile, IsDroppedWithOneLogLine) {
    WriteText(GetParam().spoil(MatchSaveFile::Serialize(MidMatch())));
    platform::LogCapture log;
    EXPECT_FALSE(MatchSaveFile::Load().has_value());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("the interrupted match is dropped"), std::string::npos) << log.Lines()[0].text;
    EXPECT_FALSE(std::filesystem::exists(File())) << "a file that does not verify is not offered again";
}

/// A game killed while it paid an ended match's result: what of it had reached the profile and
/// the statistics.
struct SettleCase {
    const char* name;
    Statistics::Place place;
    bool profilePaid;
    bool statisticsPaid;
};

void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class KeptResult : public MatchSaveTest, public ::testing::WithParamInterface<SettleCase> {};

// Cases with the same place must end in the same totals, whatever had been paid before the kill. A
// winner goes from 1950 to 2250 coins and from 4 to 5 wins, whether the table paid that or Load
// had to. The Dorrik goes from 2 to 3 losses and keeps 1950, and a player in neither place keeps
// all three figures.
TEST_P(KeptResult, IsPaidAtTheNextStartWhereItIsMissingAndNeverTwice) {
    const SettleCase& c = GetParam();
    const bool winner = c.place == Statistics::Place::First || c.place == Statistics::Place::Second;
    Statistics::Reload();
    SaveData* profile = SaveData::Instance();
    profile->UserCoins = 1950;
    profile->gameWon = 4;
    profile->gameLoses = 2;
    // The last four values are the coins, wins, losses and matches from before the payment. Set
    // against the next start's figures they show which part had arrived: 2250 coins in the profile
    // against 1950 here means the prize is already in.
    MatchSave::Result result{c.place, 4, "medium", 300, 1950, 4, 2, Statistics::Live().all.matches};
    ASSERT_TRUE(MatchSaveFile::WriteResult(result));
    // What the table had paid when the game was killed.
    if (c.profilePaid) {
        profile->UserCoins += winner ? 300 : 0;
        profile->gameWon += winner ? 1 : 0;
        profile->gameLoses += c.place == Statistics::Place::Dorrik ? 1 : 0;
    }
    SaveLoadManager::SaveGame();
    if (c.statisticsPaid) {
        Statistics::Live().RecordMatch(4, "medium", c.place);
        Statistics::Live().AddCoinsWon(winner ? 300 : 0);
        Statistics::Save();
    }

    // The next start.
    SaveData::InstallDefault();
    // The defaults were put in first so that nothing unsaved lives on; a value missing from the
    // disk would show up as a default here.
    SaveLoadManager::LoadGame();
    Statistics::Reload();
    platform::LogCapture log;
    // A look at the file (the page asks one while it closes) pays nothing and keeps the file.
    const int coinsBefore = SaveData::Instance()->UserCoins;
    EXPECT_FALSE(MatchSaveFile::Peek().has_value()) << "an ended match is no match to continue";
    EXPECT_TRUE(std::filesystem::exists(File()));
    EXPECT_EQ(SaveData::Instance()->UserCoins, coinsBefore);
    EXPECT_TRUE(log.Lines().empty());
    // Load settles the result and drops the file, but still returns nothing, as there is no table
    // to play on.
    EXPECT_FALSE(MatchSaveFile::Load().has_value()) << "an ended match is not continued";
    EXPECT_FALSE(std::filesystem::exists(File()));
    // One line is expected even where both parts had been paid and only the file was left to
    // clear.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const auto& line) { return line.text.find("the ended match's result") != std::string::npos; }),
              1);
    // Taken again because InstallDefault ran since; the earlier pointer may not be the live
    // profile.
    profile = SaveData::Instance();
    EXPECT_EQ(profile->UserCoins, winner ? 2250 : 1950);
    EXPECT_EQ(profile->gameWon, winner ? 5 : 4);
    EXPECT_EQ(profile->gameLoses, c.place == Statistics::Place::Dorrik ? 3 : 2);
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance()->UserCoins, winner ? 2250 : 1950) << "and saved";
    Statistics::Reload();
    // The folder starts without matches, so 1 means that the match was recorded by the table or by
    // Load and not by both.
    EXPECT_EQ(Statistics::Live().all.matches, 1);
    EXPECT_EQ(Statistics::Live().byLevel["medium"].matches, 1);
    EXPECT_EQ(Statistics::Live().coinsWon, winner ? 300 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptResult,
    ::testing::Values(SettleCase{"a winner killed before anything was paid", Statistics::Place::First, false, false},
                      SettleCase{"a winner killed between the profile and the statistics", Statistics::Place::Second, true, false},
                      SettleCase{"a winner killed after both were saved", Statistics::Place::First, true, true},
                      SettleCase{"the Dorrik killed before anything was paid", Statistics::Place::Dorrik, false, false},
                      SettleCase{"the Dorrik killed between the profile and the statistics", Statistics::Place::Dorrik, true, false},
                      SettleCase{"neither killed before anything was paid", Statistics::Place::Neither, false, false}),
    casenames::ByName{});

/// A kept table and what became of its profile before the next start.
struct OwnerCase {
    const char* name;
    bool dealing;
    std::function<void(MatchSave&)> keep;  ///< what the file records of its owner
    std::function<void()> since;           ///< what the profile and the statistics did after
    bool honoured;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class KeptTableOwner : public MatchSaveTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(KeptTableOwner, IsHonouredOnlyForTheProfileThatPaidItsEntry) {
    const OwnerCase& c = GetParam();
    Statistics::Reload();
    SaveData* profile = SaveData::Instance();
    profile->GamePlayed = 6;
    profile->UserCoins = 1950;
    profile->gameWon = 4;
    SaveLoadManager::SaveGame();
    MatchSave save = MidMatch();
    if (c.dealing) {
        save = MatchSave{};
        save.dealing = true;
        save.seats = 4;
        save.entryFee = 50;
        save.prize = 300;
        save.level = GameDificulty::Medium;
    }
    // Taken while the profile still has 6 matches played and 1950 coins. The cases rest on this
    // order: keep may edit the marks, Write fixes them in the file, and since changes the profile
    // after that.
    save.owner = MatchSave::Owner::Now();
    c.keep(save);
    ASSERT_TRUE(MatchSaveFile::Write(save));
    c.since();
    SaveLoadManager::SaveGame();
    Statistics::Save();

    // The next start.
    SaveData::InstallDefault();
    SaveLoadManager::LoadGame();
    Statistics::Reload();
    platform::LogCapture log;
    // Peek runs first and must change nothing, because a refused file is gone once Load has seen
    // it.
    EXPECT_EQ(MatchSaveFile::Peek().has_value(), c.honoured) << "a look judges the file as Load does";
    EXPECT_TRUE(std::filesystem::exists(File())) << "and leaves it where it is";
    EXPECT_TRUE(log.Lines().empty());
    const auto loaded = MatchSaveFile::Load();
    EXPECT_EQ(loaded.has_value(), c.honoured);
    if (!c.honoured) {
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find("the interrupted match is refused"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(File())) << "and not offered again";
        EXPECT_FALSE(MatchSaveFile::Load().has_value());
    }
}

// With Unchanged below, the empty steps for cases that alter nothing. A std::function left empty
// would throw when called.
void Nothing() {}
void Unchanged(MatchSave&) {}

// A table is honoured when the marks in its file agree with the profile and statistics, or when it
// has no marks to compare. The match that paid nothing changes the statistics alone, so comparing
// coins and wins would not be enough to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptTableOwner,
    ::testing::Values(
        OwnerCase{"the profile it was kept for", false, Unchanged, Nothing, true},
        OwnerCase{"a file of an earlier version without its owner", false, [](MatchSave& s) { s.owner.reset(); },
                  [] { SaveData::Instance()->UserCoins += 300; }, true},
        OwnerCase{"put back after its match was won", false, Unchanged,
                  [] {
                      SaveData::Instance()->UserCoins += 300;
                      SaveData::Instance()->gameWon += 1;
                      Statistics::Live().RecordMatch(4, "medium", Statistics::Place::First);
                  },
                  false},
        OwnerCase{"put back after its match paid nothing", false, Unchanged,
                  [] { Statistics::Live().RecordMatch(4, "medium", Statistics::Place::Neither); }, false},
        OwnerCase{"put back after another match was entered", false, Unchanged,
                  [] {
                      SaveData::Instance()->GamePlayed += 1;
                      SaveData::Instance()->UserCoins -= 50;
                  },
                  false},
        OwnerCase{"brought into another data folder", false, Unchanged,
                  [] { SaveData::Instance()->GamePlayed = 40; }, false},
        OwnerCase{"a table being dealt for its own profile", true, Unchanged, Nothing, true},
        OwnerCase{"a table being dealt put back after its match", true, Unchanged,
                  [] { Statistics::Live().RecordMatch(4, "medium", Statistics::Place::Dorrik); }, false},
        OwnerCase{"a table killed before its entry reached the profile", true,
                  [](MatchSave& s) {
                      // Here the file is ahead of the profile: it was written as if the entry were
                      // paid, 7 matches and 1900 coins, while the saved profile still has 6 and
                      // 1950. Continuing would give a table whose entry was never paid.
                      s.owner->played += 1;
                      s.owner->coins -= 50;
                  },
                  Nothing, false}),
    casenames::ByName{});

TEST_F(MatchSaveTest, AnEntryKilledBeforeTheStatisticsSawItIsCountedThereAtTheNextStart) {
    Statistics::Reload();
    Statistics::Live().AddCoinsLost(200);
    Statistics::Save();
    MatchSave save;
    save.dealing = true;
    save.seats = 4;
    save.entryFee = 50;
    save.prize = 300;
    save.owner = MatchSave::Owner::Now();
    // The total of lost coins before this entry. Load finds the statistics still at 200 and adds
    // the 50; on the second Load they stand at 250, so nothing more is added. The file stays
    // between the two, so this mark is what keeps the entry from counting twice.
    save.lostBefore = 200;
    ASSERT_TRUE(MatchSaveFile::Write(save));
    Statistics::Reload();
    ASSERT_TRUE(MatchSaveFile::Load().has_value());
    ASSERT_TRUE(MatchSaveFile::Load().has_value()) << "offered, then continued: read twice";
    Statistics::Reload();
    EXPECT_EQ(Statistics::Live().coinsLost, 250) << "the entry counted once";
}

TEST_F(MatchSaveTest, AKeptResultOfAnotherProfileIsNotPaid) {
    Statistics::Reload();
    SaveData* profile = SaveData::Instance();
    profile->GamePlayed = 3;
    profile->UserCoins = 1950;
    SaveLoadManager::SaveGame();
    // The coins of the result agree with the profile, so they are no ground for refusal. The last
    // value, 9, is the count of matches played, and the profile has 3; paying would have made
    // 2250.
    MatchSave::Result result{Statistics::Place::First, 4, "medium", 300, 1950, 0, 0, 0, 9};
    ASSERT_TRUE(MatchSaveFile::WriteResult(result));
    EXPECT_FALSE(MatchSaveFile::Load().has_value());
    EXPECT_EQ(SaveData::Instance()->UserCoins, 1950) << "kept for a profile that had played nine matches";
}

// The cases come in three kinds. The plain functions break the text itself, the Edited ones must
// fail on the digest, and the Resigned ones carry a fitting digest, so a check of the contents has
// to refuse them. The binary case gives its length because its text begins with a zero byte.
const DamageCase kDamage[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"cut off halfway", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
    {"cut off before its digest", [](const std::string& t) { return t.substr(0, t.rfind("\"digest\"")); }},
    {"not json", [](const std::string&) { return std::string("this is not a match\n"); }},
    {"binary noise", [](const std::string&) { return std::string("\x00\xff\xfe{\x01", 5); }},
    {"a json list", [](const std::string&) { return std::string("[1,2,3]\n"); }},
    {"no digest", Edited([](Json& d) { d.erase("digest"); })},
    {"digest in lowercase", Edited([](Json& d) {
         std::string digest = d["digest"];
         std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::tolower(c); });
         // A digest without letters would come through lowercasing unchanged, so a 0 is appended
         // to it; the case then still damages the file.
         d["digest"] = digest == d["digest"] ? digest + "0" : digest;
     })},
    {"prize raised by hand", Edited([](Json& d) { d["prize"] = 300000; })},
    {"a card moved to the user by hand", Edited([](Json& d) {
         // The card is copied to the user before it is erased from seat 1, so the deck stays
         // complete and a search for missing or doubled cards would find nothing.
         d["hands"][0].push_back(d["hands"][1].back());
         d["hands"][1].erase(d["hands"][1].size() - 1);
     })},
    {"another kind of file signed with the key", Resigned([](Json& d) { d["kind"] = "a settings file"; })},
    {"another version signed with the key", Resigned([](Json& d) { d["version"] = 2; })},
    {"a card held twice", Resigned([](Json& d) { d["hands"][0].push_back(d["hands"][1][0]); })},
    {"a card missing", Resigned([](Json& d) { d["hands"][1].erase(0); })},
    {"a card that is no card", Resigned([](Json& d) { d["hands"][1][0] = "1Z"; })},
    {"a hand too few for the seats", Resigned([](Json& d) { d["hands"].erase(3); })},
    {"five seats of four hands", Resigned([](Json& d) { d["seats"] = 5; })},
    {"the turn with a seat beyond the table", Resigned([](Json& d) { d["toPlay"] = 4; })},
    {"the user among those who left", Resigned([](Json& d) { d["finished"] = Json::array({0}); })},
    {"an opening after tricks were played", Resigned([](Json& d) { d["opening"] = true; })},
    {"a negative entry fee", Resigned([](Json& d) { d["entryFee"] = -50; })},
    {"a stake of the wrong kind", Resigned([](Json& d) { d["prize"] = "300"; })},
    {"a random state of zeros", Resigned([](Json& d) {
         d["random"] = Json::array({"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"});
     })},
    {"a random state cut short", Resigned([](Json& d) { d["random"].erase(3); })},
    {"names missing", Resigned([](Json& d) { d.erase("names"); })},
    {"an unknown level", Resigned([](Json& d) { d["level"] = 9; })},
    {"a level's match with a stake", Resigned([](Json& d) { d["ladder"] = Json{{"level", 1}, {"match", 1}, {"survived", 0}}; })},
    {"a survival run that survived more than it played", Resigned([](Json& d) {
         // The stakes are cleared so that the ladder is refused for itself: 5 matches survived by
         // the second match cannot be.
         d["entryFee"] = 0;
         d["prize"] = 0;
         d["bet"] = 0;
         d["ladder"] = Json{{"level", 0}, {"match", 2}, {"survived", 5}};
     })},
    {"a level that is no record", Resigned([](Json& d) { d["ladder"] = 3; })},
    {"a daily deal with a stake", Resigned([](Json& d) { d["daily"] = "2027-01-04"; })},
    {"a daily deal of no date", Resigned([](Json& d) {
         d["entryFee"] = 0;
         d["prize"] = 0;
         d["bet"] = 0;
         d["daily"] = "the fourth";
     })},
    {"a result without its place", Resigned([](Json& d) {
         // A result takes the place of the whole match. The kind is read from the old document
         // before the assignment replaces it, and the rest is complete, so the missing place is
         // what must stop it.
         d = Json{{"kind", d["kind"]}, {"version", 1},
                  {"result", {{"seats", 4}, {"level", "easy"}, {"prize", 300},
                              {"before", {{"coins", 1}, {"won", 0}, {"lost", 0}, {"matches", 0}}}}}};
     })},
    {"a result of a negative prize", Resigned([](Json& d) {
         d = Json{{"kind", d["kind"]}, {"version", 1},
                  {"result", {{"place", "first"}, {"seats", 4}, {"level", "easy"}, {"prize", -300},
                              {"before", {{"coins", 1}, {"won", 0}, {"lost", 0}, {"matches", 0}}}}}};
     })},
    {"a result raised by hand", Edited([](Json& d) {
         d = Json{{"kind", d["kind"]}, {"version", 1},
                  {"result", {{"place", "first"}, {"seats", 4}, {"level", "easy"}, {"prize", 300000},
                              {"before", {{"coins", 1}, {"won", 0}, {"lost", 0}, {"matches", 0}}}}},
                  {"digest", d["digest"]}};
     })},
    {"a damaged built-in player", Resigned([](Json& d) { d["userPlayer"]["draws"] = -1; })},
    {"a built-in player that drew without end", Resigned([](Json& d) {
         // The largest 64-bit count is still a valid number, so it takes a limit on the draws to
         // refuse it.
         d["userPlayer"]["draws"] = std::numeric_limits<std::uint64_t>::max();
     })},
    {"brackets nested 100000 deep", [](const std::string& t) {
         // The text from the first quote on follows the new member, so the whole remains
         // well-formed JSON. A reader that calls itself once for each bracket could run out of
         // stack on it.
         return "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + ", " + t.substr(t.find('"'));
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedMatchFile, ::testing::ValuesIn(kDamage), casenames::ByName{});

}  // namespace
