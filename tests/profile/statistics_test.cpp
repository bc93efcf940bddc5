/*
 * Checks how matches, coins, survival runs, experience and daily deals are counted, written to the
 * statistics file and read back. The tests record into Statistics::Live() or a local object, write
 * with Save(), then call Reload() so that later expectations see what the file holds and not what
 * memory still holds. The data folder, the write fault and the live statistics are shared behind
 * static calls, so a prepared file must be in place before a test first calls Live(). A
 * parameterized suite at the end feeds in damaged files and expects a fresh start with a single
 * warning.
 */
#include "profile/statistics.hpp"

#include "profile/experience.hpp"

#include "profile_fixture.hpp"
#include "support/case_names.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace profile_test;
using platform::Storage;

namespace {

/// A fresh data folder (from the profile fixture), the live statistics read from it anew.
class StatisticsFile : public ProfileTest {
protected:
    // When Read gives nothing this returns an empty string, so comparing two texts proves
    // something only once a save is known to have worked.
    [[nodiscard]] static std::string StatisticsText() { return Storage::Read(Statistics::kFileName).value_or(""); }
    // Lines of other levels are passed over: zero here does not mean an empty log, so the
    // damaged-file test checks the number of lines as well.
    [[nodiscard]] int Warnings() const {
        int n = 0;
        for (const auto& line : m_log.Lines()) {
            n += line.level == platform::LogLevel::Warning ? 1 : 0;
        }
        return n;
    }
};

/// Some history: three matches at two table sizes and two levels, coins both ways, a survival run.
Statistics SomeHistory() {
    Statistics s;
    s.RecordMatch(4, "hard", Statistics::Place::First);
    // Dorrik comes early so that the run breaks and builds up again; placed last it would leave a
    // current run of 0 and a best of 3.
    s.RecordMatch(4, "hard", Statistics::Place::Dorrik);
    s.RecordMatch(5, "easy", Statistics::Place::Second);
    s.RecordMatch(5, "easy", Statistics::Place::Neither);
    s.AddCoinsWon(600);
    s.AddCoinsLost(200);
    // The longer run comes first: a best that merely kept the latest run would give 2 instead of
    // 3.
    s.RecordSurvivalRun(3);
    s.RecordSurvivalRun(2);
    return s;
}

}  // namespace

TEST_F(StatisticsFile, CountsPlacesBySizeAndLevelAndTheRunsWithoutBeingTheDorrik) {
    const Statistics s = SomeHistory();
    // A Tally reads as matches, first, second, dorrik. Neither raises the match count alone, so
    // the places add up to 3 of 4 matches.
    EXPECT_EQ(s.all, (Statistics::Tally{4, 1, 1, 1}));
    EXPECT_EQ(s.bySeats.at(4), (Statistics::Tally{2, 1, 0, 1}));
    EXPECT_EQ(s.bySeats.at(5), (Statistics::Tally{2, 0, 1, 0}));
    EXPECT_EQ(s.byLevel.at("hard"), (Statistics::Tally{2, 1, 0, 1}));
    // First and second place both count as wins: (1 + 1) / 4 = 0.5.
    EXPECT_DOUBLE_EQ(s.all.WinRate(), 0.5);
    // No matches must give 0; dividing zero by zero in floating point would give NaN.
    EXPECT_DOUBLE_EQ(Statistics::Tally{}.WinRate(), 0.0);
    // First (run 1), Dorrik (run 0), Second, Neither (run 2).
    EXPECT_EQ(s.currentRun, 2);
    EXPECT_EQ(s.bestRun, 2);
    EXPECT_EQ(s.SurvivalBest(), 3);
    EXPECT_EQ(s.survivalRuns, 2);
}

TEST_F(StatisticsFile, RoundTripsThroughTheFileBesideTheSaveFile) {
    Statistics::Live() = SomeHistory();
    // A size and a level the shared history lacks. The place is not Dorrik, so the run grows from
    // 2 to 3.
    Statistics::Live().RecordMatch(3, "medium", Statistics::Place::First);
    ASSERT_TRUE(Statistics::Save());
    const std::string written = StatisticsText();
    ASSERT_FALSE(written.empty());
    EXPECT_FALSE(Storage::Exists(SaveLoadManager::kFileName)) << "the statistics never write the save file";

    // Without the reload the expectations below would look at the object just filled and prove
    // nothing about the file.
    Statistics::Reload();
    const Statistics& read = Statistics::Live();
    EXPECT_EQ(read.all, (Statistics::Tally{5, 2, 1, 1}));
    EXPECT_EQ(read.bySeats.at(3), (Statistics::Tally{1, 1, 0, 0}));
    EXPECT_EQ(read.byLevel.at("medium"), (Statistics::Tally{1, 1, 0, 0}));
    EXPECT_EQ(read.currentRun, 3);
    EXPECT_EQ(read.bestRun, 3);
    EXPECT_EQ(read.coinsWon, 600);
    EXPECT_EQ(read.coinsLost, 200);
    EXPECT_EQ(read.SurvivalBest(), 3);
    EXPECT_EQ(read.ToJson(), written) << "reading and writing again changes nothing";
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(StatisticsFile, ExperienceAndTheDailyDealAreKeptAndAFileWithoutThemReadsTheSame) {
    Statistics::Live() = SomeHistory();
    // The matches above have already earned points; left in place they would be written and break
    // the search for "experience" below.
    Statistics::Live().experiencePoints = 0;  // as a file written before experience was counted
    ASSERT_TRUE(Statistics::Save());
    const std::string before = StatisticsText();
    EXPECT_EQ(before.find("experience"), std::string::npos) << "no section until it holds something";
    EXPECT_EQ(before.find("daily"), std::string::npos);

    Statistics& s = Statistics::Live();
    // Points start from 0 here, so the 140 read back below come from this match alone.
    s.RecordMatch(4, "hard", Statistics::Place::Second);
    // 2027 is no leap year, so 1 March follows 28 February. Three different days give 3 played and
    // a streak of 3; the repeated day changes neither and only improves the best place from 2 to
    // 1.
    s.RecordDailyDeal("2027-02-27", 3);
    s.RecordDailyDeal("2027-02-28", 2);
    s.RecordDailyDeal("2027-03-01", 4);  // the day after the last of February: still in a row
    s.RecordDailyDeal("2027-03-01", 1);  // the same day again: the best place only
    ASSERT_TRUE(Statistics::Save());
    Statistics::Reload();
    const Statistics& read = Statistics::Live();
    EXPECT_EQ(read.experiencePoints, 140);
    EXPECT_EQ(read.dailyPlayed, 3);
    EXPECT_EQ(read.dailyStreak, 3);
    EXPECT_EQ(read.dailyBest, 1);
    EXPECT_EQ(read.dailyLast, "2027-03-01");

    // Skipping 2 March restarts the streak at 1, while the best streak keeps its 3.
    Statistics::Live().RecordDailyDeal("2027-03-03", 2);  // a day missed
    EXPECT_EQ(Statistics::Live().dailyStreak, 1);
    EXPECT_EQ(Statistics::Live().dailyBestStreak, 3);
    EXPECT_EQ(Warnings(), 0);
}

TEST(Experience, LevelsAskALittleMoreEachAndBetterPlacesAndHarderTablesEarnMore) {
    EXPECT_EQ(experience::LevelOf(0), 1);
    EXPECT_EQ(experience::LevelOf(199), 1);
    // Level 2 starts at 200 and level 3 at 600, so the first step is 200 points wide and the next
    // 400.
    EXPECT_EQ(experience::LevelOf(200), 2);
    EXPECT_EQ(experience::LevelOf(600), 3);
    // Levels are capped at 999, even for the largest total the type can hold.
    EXPECT_EQ(experience::LevelOf(std::numeric_limits<std::int64_t>::max()), 999);
    // Progress is the share of the current level: 400 lies in level 2, from 200 to 600, so (400 -
    // 200) / (600 - 200) = 0.5.
    EXPECT_FLOAT_EQ(experience::Progress(400), 0.5f);
    const auto points = [](Statistics::Place p, const char* level) { return experience::ForMatch(p, level); };
    EXPECT_EQ(points(Statistics::Place::First, "easy"), 100);
    EXPECT_EQ(points(Statistics::Place::First, "hard"), 200);
    EXPECT_EQ(points(Statistics::Place::Second, "medium"), 105);
    EXPECT_EQ(points(Statistics::Place::Dorrik, "easy"), 20);
    EXPECT_GT(points(Statistics::Place::Neither, "easy"), points(Statistics::Place::Dorrik, "easy"));
}

TEST_F(StatisticsFile, KeepsOnlyTheSectionsAndLevelsItKnows) {
    const std::string later =
        R"({"version": 2, "all": {"matches": 2, "first": 1}, "streaks": {"longest": [1, 2, 3]},)"
        R"( "opponents": {"hard": {"matches": 2, "first": 1}, "grandmaster": {"matches": 1}}})";
    // Written before the first Live(), which then reads it. A version above 1 is no damage: the
    // known sections still count.
    ASSERT_TRUE(Storage::WriteAtomic(Statistics::kFileName, later));
    Statistics& s = Statistics::Live();
    EXPECT_EQ(s.all, (Statistics::Tally{2, 1, 0, 0}));
    EXPECT_EQ(s.byLevel.count("grandmaster"), 0u);
    // This match is at easy, so the total goes from 2 to 3 while the hard tally must come back as
    // the 2 read from the file.
    s.RecordMatch(4, "easy", Statistics::Place::Neither);
    ASSERT_TRUE(Statistics::Save());
    const auto j = nlohmann::json::parse(StatisticsText());
    EXPECT_FALSE(j.contains("streaks")) << "a section the game does not read is not written back";
    EXPECT_FALSE(j["opponents"].contains("grandmaster"));
    EXPECT_EQ(j["opponents"]["hard"]["matches"], 2);
    EXPECT_EQ(j["all"]["matches"], 3);
}

TEST_F(StatisticsFile, ASectionNestedDeepIsLeftOutAndWhatIsWrittenStaysSmall) {
    // The brackets balance, so this is well-formed JSON and only its depth is unusual; a reader
    // calling itself once per level would need 100000 stack frames.
    const std::string nested = R"({"version": 1, "all": {"matches": 2}, "streaks": )" + std::string(100000, '[') +
                               std::string(100000, ']') + "}";
    ASSERT_TRUE(Storage::WriteAtomic(Statistics::kFileName, nested));
    EXPECT_EQ(Statistics::Live().all.matches, 2);
    Statistics::Live().RecordMatch(4, "easy", Statistics::Place::First);
    ASSERT_TRUE(Statistics::Save());
    // The nested section alone takes 200000 characters, so a size below 4096 shows that it was
    // dropped.
    EXPECT_LT(StatisticsText().size(), 4096u);
    Statistics::Reload();
    EXPECT_EQ(Statistics::Live().all.matches, 3);
}

TEST_F(StatisticsFile, AFailedWriteKeepsTheOldFile) {
    Statistics::Live().RecordMatch(4, "easy", Statistics::Place::First);
    ASSERT_TRUE(Statistics::Save());
    const std::string before = StatisticsText();
    // Writes fail from here until the empty function below takes the fault away.
    Storage::SetWriteFault([](std::string_view) { return std::string("No space left on device"); });
    Statistics::Live().RecordMatch(4, "easy", Statistics::Place::Dorrik);
    EXPECT_FALSE(Statistics::Save());
    Storage::SetWriteFault({});
    EXPECT_EQ(StatisticsText(), before);
    EXPECT_EQ(Statistics::Live().all.matches, 2) << "the statistics in memory are kept for the next save";
}

TEST_F(StatisticsFile, CountsStopAtTheLargestNumberInsteadOfWrapping) {
    Statistics s;
    // Already at the limit, where one more plain signed addition would be undefined behaviour.
    s.all.matches = std::numeric_limits<int>::max();
    s.RecordMatch(4, "easy", Statistics::Place::Neither);
    EXPECT_EQ(s.all.matches, std::numeric_limits<int>::max());
    // One below the limit: 50 more would pass it by 49, so the sum has to stop at the maximum.
    s.coinsWon = std::numeric_limits<std::int64_t>::max() - 1;
    s.AddCoinsWon(50);
    EXPECT_EQ(s.coinsWon, std::numeric_limits<std::int64_t>::max());
    s.AddCoinsLost(-40);
    EXPECT_EQ(s.coinsLost, 0) << "a negative amount is no loss";
}

TEST_F(StatisticsFile, ResetStartsOverAndWritesAtOnce) {
    Statistics::Live() = SomeHistory();
    ASSERT_TRUE(Statistics::Save());
    Statistics::Reset();
    // No Save() comes before this, so the zeros below show that Reset() itself wrote the file;
    // otherwise the 4 saved matches would return.
    Statistics::Reload();
    EXPECT_EQ(Statistics::Live().all.matches, 0);
    EXPECT_EQ(Statistics::Live().SurvivalBest(), 0);
}

TEST_F(StatisticsFile, BelongToTheDataFolderTheyWereReadFrom) {
    Statistics::Live().RecordMatch(4, "easy", Statistics::Place::First);
    ASSERT_TRUE(Statistics::Save());
    const std::filesystem::path other = scratch() / "other";
    // Nothing calls Reload() here: Live() itself has to follow the change of folder, and the saved
    // match is found again after switching back.
    Storage::SetDataFolder(other.string());
    EXPECT_EQ(Statistics::Live().all.matches, 0) << "another folder has statistics of its own";
    Storage::SetDataFolder(scratch().string());
    EXPECT_EQ(Statistics::Live().all.matches, 1);
}

namespace {

struct DamagedCase {
    const char* name;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamagedCase; without it a parameter would be printed as raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface because TestWithParam would bring in a second ::testing::Test base
// beside the one of the fixture.
class DamagedStatistics : public StatisticsFile, public ::testing::WithParamInterface<DamagedCase> {};

}  // namespace

TEST_P(DamagedStatistics, GiveFreshStatisticsAndOneLogLine) {
    ASSERT_TRUE(Storage::WriteAtomic(Statistics::kFileName, GetParam().text));
    // Cleared after the write and before the first Live(), so the counts below cover the reading
    // alone.
    m_log.Clear();
    const Statistics& s = Statistics::Live();
    EXPECT_EQ(s.all.matches, 0);
    EXPECT_TRUE(s.bySeats.empty());
    EXPECT_EQ(s.bestRun, 0);
    EXPECT_EQ(s.SurvivalBest(), 0);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(m_log.Lines().size(), 1u);
    EXPECT_TRUE(m_log.Contains("Statistics.json is damaged"));
    // The fresh statistics replace the damaged file on the next save.
    Statistics::Live().RecordMatch(3, "easy", Statistics::Place::First);
    ASSERT_TRUE(Statistics::Save());
    Statistics::Reload();
    EXPECT_EQ(Statistics::Live().all.matches, 1);
}

// One bad value gives up the whole file, not just its section. For example, 4294967296 is 2 to the
// power 32 and would pass as 0 if cut down to a 32-bit int; a first and a dorrik make two places
// for one match; a current run of 4 cannot stand above a best of 2.
INSTANTIATE_TEST_SUITE_P(
    Statistics, DamagedStatistics,
    ::testing::Values(DamagedCase{"not json", "{\"version\": 1, \"all\": {\"matc"},
                      DamagedCase{"empty", ""},
                      DamagedCase{"a list", "[1, 2]"},
                      DamagedCase{"no version", R"({"all": {"matches": 1}})"},
                      DamagedCase{"version zero", R"({"version": 0})"},
                      DamagedCase{"negative count", R"({"version": 1, "all": {"matches": -1}})"},
                      DamagedCase{"count as text", R"({"version": 1, "all": {"matches": "3"}})"},
                      DamagedCase{"count beyond int", R"({"version": 1, "all": {"matches": 4294967296}})"},
                      DamagedCase{"more places than matches",
                                  R"({"version": 1, "all": {"matches": 1, "first": 1, "dorrik": 1}})"},
                      DamagedCase{"seven seats", R"({"version": 1, "seats": {"7": {"matches": 1}}})"},
                      DamagedCase{"run above best", R"({"version": 1, "runs": {"current": 4, "best": 2}})"},
                      DamagedCase{"negative coins", R"({"version": 1, "coins": {"won": -5}})"},
                      DamagedCase{"survival as number", R"({"version": 1, "survival": 7})"},
                      DamagedCase{"negative experience", R"({"version": 1, "experience": {"points": -1}})"},
                      DamagedCase{"daily deal without a date",
                                  R"({"version": 1, "daily": {"played": 1, "best": 2, "streak": 1, "bestStreak": 1}})"},
                      DamagedCase{"daily deal on no date",
                                  R"({"version": 1, "daily": {"played": 1, "best": 2, "streak": 1, "bestStreak": 1,
                                      "last": "yesterday"}})"}),
    casenames::ByName{});
