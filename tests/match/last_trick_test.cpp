#include "table_help_fixture.hpp"

#include "match/last_trick.hpp"
#include "rules/card.hpp"
#include "table/single_card_info.hpp"

namespace table_help {
namespace {

/// Writes down every trick as the table reports it: the cards laid, and the trick as it was
/// when it went to the heap or was cut.
struct TrickLog final : TableEvents {
    // Grows by one entry per card laid and is kept after the trick closes, until the next card
    // starts a new one.
    std::vector<LastTrick::Laid> current;
    std::vector<LastTrick::Laid> closed;
    // Puts off the clearing of `current` to the next play, so a second closing event before then
    // copies the same cards again and not an empty list. If three cards are laid and the third
    // cuts, `closed` holds three, and the next card leaves `current` with one.
    bool justClosed = false;
    int plays = 0;
    int kroshes = 0;

    void OnPlay(int seat, const SingleCardInfo& card) override {
        if (justClosed) {
            current.clear();
            justClosed = false;
        }
        current.push_back({seat, rules::CardText(RulesCard(card))});
        ++plays;
    }
    void OnKrosh(int) override {
        ++kroshes;
        Close();
    }
    void OnDiscard(const std::vector<const SingleCardInfo*>&) override { Close(); }
    void Close() {
        closed = current;
        justClosed = true;
    }
};

class LastTrickAtTheTable : public TableHelp {
protected:
    void SetUp() override {
        TableHelp::SetUp();
        // The table is given a pointer to `log`, so the log must stay alive until it is removed in
        // `TearDown`.
        setupTable::AddEventListener(&log);
    }
    void TearDown() override {
        // The base class destroys the world first, so the log is still registered and valid while
        // the scene goes down.
        TableHelp::TearDown();
        setupTable::RemoveEventListener(&log);
    }
    TrickLog log;
};

TEST_F(LastTrickAtTheTable, TheHeapShowsTheLastTrickWithItsPlayersUntilTheNextTap) {
    OpenTable(4);
    auto* view = world->FindObjectOfType<LastTrick>();
    ASSERT_NE(view, nullptr);
    GameObject* heap = Obj("PackedPile");
    GameObject* panel = Obj("LastTrickPanel");
    ASSERT_NE(heap, nullptr);

    harness->Click(*heap);
    harness->Step();
    EXPECT_FALSE(panel->ActiveSelf()) << "nothing to show before the first trick ends";

    // Wait for the user's turn after a trick has ended: the table waits while the panel is open.
    ASSERT_TRUE(PlayUntilUsersTurnWhere([&] { return !log.closed.empty(); }));
    harness->Click(*heap);
    harness->Step();
    ASSERT_TRUE(panel->ActiveSelf());
    ASSERT_EQ(view->Last().size(), log.closed.size());
    for (std::size_t i = 0; i < LastTrick::kSlots; ++i) {
        GameObject* slot = Obj("Slot" + std::to_string(i + 1));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->ActiveSelf(), i < log.closed.size());
        if (i >= log.closed.size()) {
            continue;
        }
        EXPECT_EQ(slot->FindChild("Card")->GetComponent<platform::Image>()->sprite, "cards/" + log.closed[i].card);
        const std::string expected =
            GameHandler::SeatName(table->AllPayers[static_cast<std::size_t>(log.closed[i].seat)].get());
        EXPECT_EQ(slot->FindChild("Name")->GetComponent<platform::Text>()->text, expected);
    }
    // The one who laid the highest card of the led suit is marked, and only he.
    const auto led = rules::ParseCard(log.closed.front().card);
    ASSERT_TRUE(led.has_value());
    int highest = -1;
    int power = -1;
    for (std::size_t i = 0; i < log.closed.size(); ++i) {
        const auto card = rules::ParseCard(log.closed[i].card);
        if (card && card->Type == led->Type && card->power > power) {
            highest = static_cast<int>(i);
            power = card->power;
        }
    }
    for (std::size_t i = 0; i < log.closed.size(); ++i) {
        EXPECT_EQ(Obj("Slot" + std::to_string(i + 1))->FindChild("Highest")->ActiveSelf(), static_cast<int>(i) == highest)
            << "slot " << i + 1;
    }

    // The next tap closes it, wherever it lands; a tap on the heap opens it again and the next closes it.
    harness->Click(*Obj("Table"));
    harness->Step();
    EXPECT_FALSE(panel->ActiveSelf());
    harness->Click(*heap);
    harness->Step();
    EXPECT_TRUE(panel->ActiveSelf());
    harness->Click(*heap);
    harness->Step();
    EXPECT_FALSE(panel->ActiveSelf()) << "a second tap on the heap closes it";

    // The next card laid closes it too.
    harness->Click(*heap);
    harness->Step();
    ASSERT_TRUE(panel->ActiveSelf());
    const int plays = log.plays;
    harness->Press(hand->TouchPoint(*hand->PlayableCards().front()));
    ASSERT_TRUE(harness->RunUntil([&] { return log.plays > plays; }, 5.0));
    harness->Step();
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(LastTrickAtTheTable, ACutTrickIsShownWithItsCuttingCard) {
    // The seed fixes the shuffle to a deal in which a Krosh happens; with another seed the wait
    // below could end without one.
    OpenTable(4, 5);
    auto* view = world->FindObjectOfType<LastTrick>();
    ASSERT_TRUE(PlayUntilUsersTurnWhere([&] { return log.kroshes > 0; })) << "this deal has a Krosh";
    ASSERT_FALSE(view->Last().empty());
    ASSERT_EQ(view->Last().size(), log.closed.size());
    EXPECT_EQ(view->Last().back().card, log.closed.back().card);
    EXPECT_EQ(view->Last().back().seat, log.closed.back().seat);
    // The view keeps cards as text in the order laid, so the front is the card led and the back is
    // the cutting card. Both are parsed back to compare suits, and both must parse before they are
    // dereferenced.
    const auto led = rules::ParseCard(view->Last().front().card);
    const auto cut = rules::ParseCard(view->Last().back().card);
    ASSERT_TRUE(led && cut);
    EXPECT_NE(led->Type, cut->Type) << "the last card of a cut trick is of another suit";
}

}  // namespace
}  // namespace table_help
