#pragma once

#include "platform/core/world.hpp"
#include "platform/widgets/ui.hpp"
#include "table/table_events.hpp"

#include <cstddef>
#include <string>

/// "1ST", "2ND", "3RD", "4TH": a finishing place.
[[nodiscard]] std::string PlaceText(std::size_t place);

/// A badge over a seat's card count (which can only say 0 by then) that shows its finishing
/// place once the seat has left the table (is in the table's finishing order). It changes when
/// the table says a seat went out, a match was dealt or resumed; no frame looks at it otherwise.
class SeatPlaceView final : public platform::Component, public TableEvents {
public:
    platform::Ref<platform::GameObject> seat;
    platform::Ref<platform::GameObject> badge;
    platform::Ref<platform::Text> label;

    void Awake() override;
    /// Shows the place the table holds for the seat now (none: the badge hides).
    void Start() override { Refresh(); }
    void OnDestroy() override;
    void Refresh();

    // What the table tells its listeners; a seat going out, a deal and a resume move the badge.
    void OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) override {
        (void)hands;
        Refresh();
    }
    void OnTurn(int) override {}
    void OnPlay(int, const SingleCardInfo&) override {}
    void OnKrosh(int) override {}
    void OnPickup(int, const std::vector<const SingleCardInfo*>&) override {}
    void OnDiscard(const std::vector<const SingleCardInfo*>&) override {}
    void OnOut(int) override { Refresh(); }
    void OnResume(const MatchSave&) override { Refresh(); }

private:
    bool m_listening = false;
};
