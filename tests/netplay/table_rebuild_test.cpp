// A seat coming back to an online table: the server's `state` laid out for the card table to
// continue, at many moments of whole matches played by the server's own table.

#include "netplay/table_rebuild.hpp"
#include "online/protocol.hpp"
#include "online/seat_view.hpp"
#include "rules/table_state.hpp"
#include "server/table.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

class TableRebuild : public testsupport::FreshTest {
protected:
    TableRebuild() : FreshTest("rebuild") {}
};

TEST_F(TableRebuild, EveryStateOfAMatchLaysOutAsATableThatPlaysOnAsTheServersDoes) {
    int checked = 0;
    for (const int seats : {3, 4, 5}) {
        server::TableConfig config;
        config.seats = seats;
        config.seed = static_cast<std::uint64_t>(seats) * 7;
        config.pace = 1.0;  // the table's own pauses, so that it is caught at many moments
        config.turnSeconds = 1000.0;
        server::Table table("t", config, 0.0);
        const int me = table.Sit("Ann", 0.0);
        ASSERT_GE(me, 0);
        table.Start(0.0);
        double now = 0.0;
        for (int i = 0; i < 100 && table.State() == nullptr; ++i) {
            table.Advance(now += 0.05);
        }
        ASSERT_NE(table.State(), nullptr) << "dealt";
        table.Away(me, now);  // a computer player plays the seat; it comes back now and then
        for (int step = 0; step < 40000 && table.CurrentPhase() != server::Table::Phase::Over; ++step) {
            now += 0.05;
            table.Advance(now);
            (void)table.TakeDeliveries();
            if (step % 23 != 0 || table.State() == nullptr) {
                continue;
            }
            table.Back(me, now);
            nlohmann::json state;
            for (const server::Delivery& d : table.TakeDeliveries()) {
                const nlohmann::json message = nlohmann::json::parse(d.text);
                if (d.seat == me && message.value("type", "") == "state") {
                    state = message;
                }
            }
            table.Away(me, now);
            ASSERT_TRUE(state.is_object()) << "coming back gives the whole table";
            if (!state.contains("hand") || state.value("over", false)) {
                continue;  // not dealt yet, or over: the result follows
            }
            online::SeatView view;
            ASSERT_TRUE(view.Apply(state));
            if (view.Observation().finished.Contains(me)) {
                continue;  // out of the match: the table is watched to its end, not laid out again
            }
            std::deque<netplay::OnlineTable::Play> trick;
            const std::optional<MatchSave> save = netplay::TableFromState(state, view, &trick);
            ASSERT_TRUE(save) << state.dump();
            // The user's own hand is the server's; the trick goes back into the hands that laid it.
            std::optional<rules::TableState> laidOut = save->Table();
            ASSERT_TRUE(laidOut);
            const rules::TableState& server = *table.State();
            for (const auto& play : trick) {
                ASSERT_EQ(laidOut->ToPlay(), play.seat);
                ASSERT_TRUE(laidOut->Legal().Contains(play.card)) << online::CardWire(play.card);
                laidOut->Play(play.card);
            }
            // Now it stands as the server's table does, seen from the user's seat.
            for (int l = 0; l < seats; ++l) {
                const int s = (me + l) % seats;
                EXPECT_EQ(laidOut->Hand(l).Count(), server.Hand(s).Count()) << "seat " << l;
            }
            EXPECT_EQ(laidOut->Hand(0), server.Hand(me));
            EXPECT_EQ(laidOut->ToPlay(), (server.ToPlay() - me + seats) % seats);
            ++checked;
        }
    }
    EXPECT_GT(checked, 30);
}

}  // namespace
