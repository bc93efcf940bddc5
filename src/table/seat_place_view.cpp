/*
 * Keeps a seat's place badge up to date by registering with setupTable in Awake; each Refresh
 * searches PositionHolders afresh, so no place is cached between events.
 */
#include "table/seat_place_view.hpp"

#include "table/setup_table.hpp"

#include <algorithm>
#include <array>

std::string PlaceText(std::size_t place) {
    static constexpr std::array<const char*, 4> kSuffix = {"ST", "ND", "RD", "TH"};
    // The place is clamped to 1..4 before indexing: 2 takes index 1 and gives "2ND", 7 takes index
    // 3 and gives "7TH". Refresh passes no 0.
    return std::to_string(place) + kSuffix[std::min<std::size_t>(std::max<std::size_t>(place, 1), 4) - 1];
}

void SeatPlaceView::Awake() {
    setupTable::AddEventListener(this);
    m_listening = true;
}

void SeatPlaceView::OnDestroy() {
    if (m_listening) {
        setupTable::RemoveEventListener(this);
        m_listening = false;
    }
}

void SeatPlaceView::Refresh() {
    const setupTable* table = setupTable::Instance();
    std::size_t place = 0;
    if (table != nullptr) {
        for (std::size_t i = 0; i < table->PositionHolders.size(); ++i) {
            if (table->PositionHolders[i].get() == seat.get()) {
                place = i + 1;
                break;
            }
        }
    }
    if (platform::GameObject* b = badge.get(); b != nullptr && b->ActiveSelf() != (place > 0)) {
        b->SetActive(place > 0);
    }
    if (platform::Text* t = label.get(); t != nullptr && place > 0) {
        t->text = PlaceText(place);
    }
}
