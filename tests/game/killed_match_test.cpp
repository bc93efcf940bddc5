// A match whose game is killed (SIGKILL) at a random moment and then continued with
// `--continue`: the continued part follows the rules from the table it was put back at, every
// card is accounted for, the coins change exactly once by the entry and the prize, and the
// result is the one the same seed reaches uninterrupted.

#include "rules/table_state.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kStartCoins = 2000;
constexpr int kEntryFee = 50;

std::vector<std::string> GameArgs(const fs::path& dir, std::vector<std::string> more) {
    std::vector<std::string> args = {DORRIK_EXECUTABLE, "--headless", "--autoplay", "--seconds", "900",
                                     "--data-dir", dir.string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

/// Starts the game with its output thrown away.
pid_t Spawn(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<Json> Events(const fs::path& file) {
    std::vector<Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        out.push_back(Json::parse(line));
    }
    return out;
}

/// An event without its time: what must come out the same uninterrupted and continued.
std::string Untimed(Json e) {
    e.erase("t");
    return e.dump();
}

int Coins(const fs::path& dir) {
    std::ifstream in(dir / "SaveFile.json");
    if (!in) {
        return kStartCoins;  // killed before the table opened: nothing saved yet
    }
    return Json::parse(in)["UserCoins"].get<int>();
}

int Played(const fs::path& dir) {
    std::ifstream in(dir / "SaveFile.json");
    return in ? Json::parse(in)["GamePlayed"].get<int>() : 0;
}

rules::CardId Id(const Json& text) { return rules::IdOf(*rules::ParseCard(text.get<std::string>())); }

/// Plays the continued transcript in the rules core from its `resume` event: every card laid
/// by the player to play and allowed, every pickup, discard, leaving and the result as the
/// rules have them. Returns the number of tricks it saw.
int CheckAgainstTheRules(const std::vector<Json>& events) {
    const Json& resume = events.front();
    EXPECT_EQ(resume["ev"], "resume");
    rules::TableState::Setup setup;
    setup.seats = resume["players"].get<int>();
    rules::CardSet all;
    int count = 0;
    for (int s = 0; s < setup.seats; ++s) {
        for (const Json& c : resume["hands"][static_cast<std::size_t>(s)]) {
            setup.hands[static_cast<std::size_t>(s)].Add(Id(c));
            all.Add(Id(c));
            ++count;
        }
        for (const Json& c : resume["pickedUp"][static_cast<std::size_t>(s)]) {
            setup.pickedUp[static_cast<std::size_t>(s)].Add(Id(c));
        }
    }
    for (const Json& c : resume["discarded"]) {
        all.Add(Id(c));
        ++count;
    }
    EXPECT_EQ(count, rules::kDeckSize) << "every card once, in a hand or discarded";
    EXPECT_EQ(all, rules::CardSet::All());
    for (const Json& seat : resume["finished"]) {
        setup.finished.Append(seat.get<int>());
    }
    setup.firstTrick = resume["firstTrick"].get<bool>();
    setup.toPlay = resume["toPlay"].get<int>();
    auto state = rules::TableState::FromSetup(setup);
    if (!state) {
        ADD_FAILURE() << "the resumed table contradicts the rules";
        return 0;
    }
    int tricks = 0;
    rules::PlayOutcome last;
    for (const Json& e : events) {
        if (e["ev"] == "play") {
            const rules::CardId card = Id(e["card"]);
            EXPECT_EQ(e["seat"].get<int>(), state->ToPlay());
            EXPECT_TRUE(state->Legal().Contains(card)) << e.dump();
            last = state->Play(card);
        } else if (e["ev"] == "pickup") {
            ++tricks;
            EXPECT_EQ(last.kind, rules::PlayOutcome::Kind::Cut);
            EXPECT_EQ(e["seat"].get<int>(), last.taker);
        } else if (e["ev"] == "discard") {
            ++tricks;
            EXPECT_EQ(last.kind, rules::PlayOutcome::Kind::Discard);
        } else if (e["ev"] == "result") {
            EXPECT_TRUE(state->Over());
            EXPECT_EQ(e["dorrik"].get<int>(), state->Result().dorrik);
            EXPECT_EQ(e["winners"][0].get<int>(), state->Result().winner1);
        }
    }
    return tricks;
}

struct Reference {
    std::vector<std::string> events;  ///< untimed, from the deal on
    std::vector<std::size_t> trickEnds;  ///< index after each pickup or discard and its leavings
    int coins = 0;
    double realSeconds = 0.0;
};

TEST(KilledMatch, ContinuesToTheResultTheUninterruptedMatchReaches) {
    const fs::path root = fs::temp_directory_path() / ("dk_killed_" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::mt19937 rng(0xC0FFEEu);
    int kills = 0;
    int continued = 0;
    int beforeTheTable = 0;
    int beforeTheDeal = 0;
    int afterTheEnd = 0;
    int tricksContinued = 0;
    for (const auto& [players, seed] : std::vector<std::pair<int, int>>{{3, 301}, {4, 401}, {5, 501}}) {
        Reference ref;
        {
            const fs::path dir = root / ("ref_" + std::to_string(seed));
            fs::create_directories(dir);
            const auto start = std::chrono::steady_clock::now();
            ASSERT_EQ(Wait(Spawn(GameArgs(dir, {"--scene", "GamePlay_", "--players", std::to_string(players), "--seed",
                                                std::to_string(seed), "--transcript", (dir / "t.jsonl").string()}))),
                      0);
            ref.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            for (const Json& e : Events(dir / "t.jsonl")) {
                ref.events.push_back(Untimed(e));
                if (e["ev"] == "pickup" || e["ev"] == "discard") {
                    ref.trickEnds.push_back(ref.events.size());
                } else if (e["ev"] == "out" && !ref.trickEnds.empty() && ref.trickEnds.back() == ref.events.size() - 1) {
                    ref.trickEnds.back() = ref.events.size();  // the leaving check closes the trick
                }
            }
            ASSERT_NE(ref.events.back().find("\"result\""), std::string::npos);
            EXPECT_FALSE(fs::exists(dir / "MatchInProgress.json")) << "the ended match leaves nothing to continue";
            ref.coins = Coins(dir);
        }
        for (int round = 0; round < 16; ++round) {
            const fs::path dir = root / (std::to_string(seed) + "_" + std::to_string(round));
            fs::create_directories(dir);
            const pid_t pid = Spawn(GameArgs(dir, {"--scene", "GamePlay_", "--players", std::to_string(players),
                                                   "--seed", std::to_string(seed)}));
            std::uniform_real_distribution<double> when(0.0, ref.realSeconds * 0.5);
            std::this_thread::sleep_for(std::chrono::duration<double>(when(rng)));
            ::kill(pid, SIGKILL);
            Wait(pid);
            ++kills;
            const int coinsAtKill = Coins(dir);
            if (!fs::exists(dir / "MatchInProgress.json")) {
                // Nothing kept: killed before the deal, or after the match had ended and paid.
                const pid_t again = Spawn(GameArgs(dir, {"--continue"}));
                EXPECT_EQ(Wait(again), 2) << "--continue without a kept match";
                if (coinsAtKill == ref.coins && Played(dir) == 1) {
                    ++afterTheEnd;
                } else {
                    EXPECT_TRUE(coinsAtKill == kStartCoins || coinsAtKill == kStartCoins - kEntryFee) << coinsAtKill;
                    ++(coinsAtKill == kStartCoins ? beforeTheTable : beforeTheDeal);
                }
                continue;
            }
            EXPECT_EQ(coinsAtKill, kStartCoins - kEntryFee) << "the entry is paid once, when the table opened";
            const fs::path transcript = dir / "continued.jsonl";
            ASSERT_EQ(Wait(Spawn(GameArgs(dir, {"--continue", "--transcript", transcript.string()}))), 0);
            ++continued;
            const std::vector<Json> events = Events(transcript);
            ASSERT_FALSE(events.empty());
            tricksContinued += CheckAgainstTheRules(events);
            EXPECT_EQ(Coins(dir), ref.coins) << "coins: the entry and the prize, each once";
            EXPECT_EQ(Played(dir), 1) << "the match is counted once";
            EXPECT_FALSE(fs::exists(dir / "MatchInProgress.json"));

            // From the trick it was put back at, the continued match is the uninterrupted one.
            std::vector<std::string> rest;
            for (std::size_t i = 1; i < events.size(); ++i) {
                rest.push_back(Untimed(events[i]));
            }
            ASSERT_GE(ref.events.size(), rest.size());
            const std::vector<std::string> tail(ref.events.end() - static_cast<std::ptrdiff_t>(rest.size()),
                                                ref.events.end());
            EXPECT_EQ(rest, tail) << "seed " << seed << ", round " << round;
            const std::size_t from = ref.events.size() - rest.size();
            const bool atATrick = from == 2 || std::find(ref.trickEnds.begin(), ref.trickEnds.end(), from) != ref.trickEnds.end();
            EXPECT_TRUE(atATrick) << "continued at event " << from << ", not at the start of a trick";
        }
    }
    std::printf("[ killed ] %d kills: %d continued (%d tricks played on), %d before the table opened, %d before "
                "the deal, %d after the match had ended\n",
                kills, continued, tricksContinued, beforeTheTable, beforeTheDeal, afterTheEnd);
    EXPECT_GT(continued, kills / 3) << "most kills should land in the middle of a match";
    fs::remove_all(root);
}

}  // namespace
