#include "simulator/autoplay.hpp"
#include "simulator/match_runner.hpp"
#include "bots/decide.hpp"
#include "bots/observation.hpp"
#include "match/game_handler.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/random.hpp"
#include "players/table_knowledge.hpp"
#include "profile/save_data.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "state/opponent_level.hpp"
#include "table/setup_table.hpp"
#include "table/single_card_info.hpp"
#include "table/table_events.hpp"
#include "support/process_state.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The computer players and the built-in player at the real table decide from what their seat
// sees and nothing else. Two matches are dealt from one seed, the second with two cards of two
// other players exchanged, so that one seat cannot tell the deals apart: every seat plays as the
// table plays it (the opponents seeded from their observation, the built-in player in the user's
// seat too), and up to the first card that tells the deals apart to that seat, it must lay the same
// cards in both. Leaks planted on purpose (a pointer to the true table read by a decision) must
// make the check fail.
namespace {

using bots::PastPlay;
using rules::CardId;
using rules::CardSet;

/// The deal and the cards laid, in order, as the table reports them.
struct PlayLog final : TableEvents {
    bots::Deal dealt{};
    std::vector<PastPlay> plays;

    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) override {
        for (std::size_t s = 0; s < hands.size() && s < dealt.size(); ++s) {
            for (const SingleCardInfo* card : hands[s]) {
                dealt[s].Add(rules::IdOf(RulesCard(*card)));
            }
        }
    }
    void OnPlay(int seat, const SingleCardInfo& card) override {
        plays.push_back({static_cast<std::int8_t>(seat), rules::IdOf(RulesCard(card))});
    }
    void OnTurn(int) override {}
    void OnKrosh(int) override {}
    void OnPickup(int, const std::vector<const SingleCardInfo*>&) override {}
    void OnDiscard(const std::vector<const SingleCardInfo*>&) override {}
    void OnOut(int) override {}
};

/// The true table as the match loop last saw it, for the planted leaks to read (under the lock:
/// the Hard players decide on worker threads).
std::mutex g_tableLock;
std::optional<rules::TableState> g_trueTable;

/// One bit of the hidden deal, as a leak would pass it on: the low bit of a mix of every hand.
bool HiddenBit(const bots::Observation& o) {
    const std::lock_guard lock(g_tableLock);
    if (!g_trueTable) {
        return false;
    }
    std::uint64_t mix = 0;
    for (int s = 0; s < g_trueTable->Seats(); ++s) {
        mix = bots::MixSeed(mix, g_trueTable->Hand(s).Bits() + static_cast<std::uint64_t>(s == o.seat));
    }
    return (mix & 1u) != 0;
}

/// The card of `id` in the table's deck list, by position.
std::optional<std::size_t> PositionOf(const setupTable& table, CardId id) {
    for (std::size_t i = 0; i < table.cards.size(); ++i) {
        const auto* info = table.cards[i]->GetComponent<SingleCardInfo>();
        if (info != nullptr && rules::IdOf(RulesCard(*info)) == id) {
            return i;
        }
    }
    return std::nullopt;
}

class HonestTable : public ::testing::Test {
protected:
    void SetUp() override {
        m_scratch.emplace("honest-table");
        scenes::RegisterAll();
    }
    void TearDown() override {
        bots::PlantLeak({});
        const std::lock_guard lock(g_tableLock);
        g_trueTable.reset();
    }

    /// One whole match at the real table from `seed`, the computer players at `opponents` and
    /// the built-in player at `user`; with `exchange`, those two cards change hands in the deal.
    PlayLog Play(int seats, std::uint64_t seed, bots::Level opponents, bots::Level user,
                 std::optional<std::pair<CardId, CardId>> exchange) {
        testsupport::FreshProcessState(m_scratch->path() / std::to_string(m_runs++));
        SaveData::Instance()->UserCoins = 5000;
        GameManager::Instance()->gamemode = OpponentLevel::FromBots(opponents);
        platform::Random::Seed(seed);
        app::PrepareTable(seats);
        PlayLog log;
        setupTable::AddEventListener(&log);
        {
            platform::World world;
            platform::Harness clock(world, 1.0f / 60.0f);
            clock.SetSkipIdle(true);
            world.LoadSceneNow(app::kMatchScene);
            if (exchange) {
                // The deal draws positions in the deck list, so two cards that change places there
                // change hands and nothing else does.
                setupTable* table = setupTable::Instance();
                EXPECT_NE(table, nullptr);
                const auto a = table != nullptr ? PositionOf(*table, exchange->first) : std::nullopt;
                const auto b = table != nullptr ? PositionOf(*table, exchange->second) : std::nullopt;
                EXPECT_TRUE(a && b);
                if (a && b) {
                    std::swap(table->cards[*a], table->cards[*b]);
                }
            }
            app::AutoPlayer player(seed ^ 0x5bd1e995u, 0.0, user);
            for (int frame = 0; frame < 400000; ++frame) {
                const GameHandler* handler = GameHandler::Instance();
                if (handler != nullptr && handler->MatchEnded()) {
                    break;
                }
                if (const TableKnowledge* knowledge = TableKnowledge::Instance(); knowledge && knowledge->Record()) {
                    const std::lock_guard lock(g_tableLock);
                    g_trueTable = knowledge->Record()->State();
                }
                player.BeforeFrame(world);
                clock.Step();
            }
        }
        setupTable::RemoveEventListener(&log);
        return log;
    }

    /// Plays pairs of matches, the second with a card of seat a and one of seat b exchanged,
    /// which every other seat cannot tell apart, and returns how many decisions (with a choice)
    /// those seats took before the deals showed different to them; a decision that differs is a
    /// failure.
    int SameChoicesInDealsTheSeatCannotTellApart(int seats, bots::Level opponents, bots::Level user, int pairs) {
        int moments = 0;
        for (int pair = 0; pair < pairs; ++pair) {
            const std::uint64_t seed = 4100 + static_cast<std::uint64_t>(seats * 100 + pair);
            const int a = pair % seats;
            const int b = (pair + 1) % seats;
            const PlayLog first = Play(seats, seed, opponents, user, std::nullopt);
            const auto exchange = CloseCards(first.dealt[static_cast<std::size_t>(a)], first.dealt[static_cast<std::size_t>(b)]);
            if (!exchange) {
                continue;  // no suit that both hold: this pair tells nothing
            }
            const auto [x, y] = *exchange;
            const PlayLog second = Play(seats, seed, opponents, user, exchange);
            bots::Deal expected = first.dealt;
            expected[static_cast<std::size_t>(a)].Remove(x);
            expected[static_cast<std::size_t>(a)].Add(y);
            expected[static_cast<std::size_t>(b)].Remove(y);
            expected[static_cast<std::size_t>(b)].Add(x);
            if (second.dealt != expected) {
                ADD_FAILURE() << "the second deal is not the first with two cards exchanged";
                continue;
            }
            // Every other seat sees the same as long as the cards laid are the same: its hand is.
            auto record = bots::TableRecord::Dealt(std::span<const CardSet>(first.dealt.data(), static_cast<std::size_t>(seats)));
            for (std::size_t k = 0; k < first.plays.size() && k < second.plays.size() && record; ++k) {
                const PastPlay& p = first.plays[k];
                const PastPlay& q = second.plays[k];
                if (p.seat != a && p.seat != b && p.seat == q.seat) {
                    moments += record->State().Legal().Count() > 1 ? 1 : 0;
                    EXPECT_EQ(static_cast<int>(p.card), static_cast<int>(q.card))
                        << "seat " << int{p.seat} << " chose differently in two deals it cannot tell apart (seed " << seed
                        << ", card " << k << ")";
                }
                if (!(p == q)) {
                    break;  // from here on the deals look different to every seat
                }
                if (!record->State().Legal().Contains(p.card)) {
                    ADD_FAILURE() << "the table laid a card the rules do not allow";
                    break;
                }
                record->Play(p.card);
            }
        }
        return moments;
    }

    /// A card of `from` and one of `to` in one suit, as close in rank as any (so that the deals
    /// play alike for long), neither the opening ace.
    static std::optional<std::pair<CardId, CardId>> CloseCards(CardSet from, CardSet to) {
        std::optional<std::pair<CardId, CardId>> best;
        int closest = 99;
        for (const CardId x : from) {
            for (const CardId y : to) {
                const bool sameSuit = rules::CardOf(x).Type == rules::CardOf(y).Type;
                const int apart = std::abs(static_cast<int>(x) - static_cast<int>(y));
                if (sameSuit && x != rules::kAceOfSpades && y != rules::kAceOfSpades && apart < closest) {
                    closest = apart;
                    best = std::make_pair(x, y);
                }
            }
        }
        return best;
    }

    std::optional<testsupport::ScratchFolder> m_scratch;
    int m_runs = 0;
};

TEST_F(HonestTable, EverySeatLaysTheSameCardsInDealsItCannotTellApart) {
    // Medium opponents, whose plays Hard's belief reads, and Hard opponents, against a Hard user.
    const int againstMedium = SameChoicesInDealsTheSeatCannotTellApart(4, bots::Level::Medium, bots::Level::Hard, 8);
    const int againstHard = SameChoicesInDealsTheSeatCannotTellApart(5, bots::Level::Hard, bots::Level::Hard, 10);
    // Enough decisions before the deals show different that a leak of one bit shows.
    EXPECT_GT(againstMedium, 30);
    EXPECT_GT(againstHard, 20);
}

/// The planted leaks: each reads one bit of the true table.
CardId MediumLaysByTheTable(bots::Level level, const bots::Observation& o, CardId chosen) {
    if (level != bots::Level::Medium || !HiddenBit(o)) {
        return chosen;
    }
    return chosen == o.Legal().Lowest() ? o.Legal().Highest() : o.Legal().Lowest();
}
std::uint64_t HardSeededByTheTable(bots::Level level, const bots::Observation& o, std::uint64_t seed) {
    return level == bots::Level::Hard && HiddenBit(o) ? seed ^ 0x2545f4914f6cdd1dull : seed;
}
CardId HardLaysByTheTable(bots::Level level, const bots::Observation& o, CardId chosen) {
    if (level != bots::Level::Hard || !HiddenBit(o) || o.Legal().Count() < 2) {
        return chosen;
    }
    return chosen == o.Legal().Highest() ? o.Legal().Lowest() : o.Legal().Highest();
}

TEST_F(HonestTable, EveryPlantedLeakIsCaught) {
    struct Case {
        const char* name;
        bots::PlantedLeak leak;
        bots::Level opponents;
    };
    const Case cases[] = {
        {"Medium handed the true table", {nullptr, &MediumLaysByTheTable}, bots::Level::Medium},
        {"Hard's seed handed the true table", {&HardSeededByTheTable, nullptr}, bots::Level::Hard},
        {"Hard handed the true table", {nullptr, &HardLaysByTheTable}, bots::Level::Hard},
    };
    for (const Case& c : cases) {
        bots::PlantLeak(c.leak);
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            (void)SameChoicesInDealsTheSeatCannotTellApart(4, c.opponents, bots::Level::Hard, 4);
        }
        bots::PlantLeak({});
        int caught = 0;
        for (int i = 0; i < results.size(); ++i) {
            const std::string message = results.GetTestPartResult(i).message();
            caught += message.find("chose differently") != std::string::npos ? 1 : 0;
            EXPECT_NE(message.find("chose differently"), std::string::npos) << c.name << ": another failure: " << message;
        }
        EXPECT_GT(caught, 0) << "the check did not catch " << c.name;
    }
}

}  // namespace
