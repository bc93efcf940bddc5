/*
 * Relays each table event, unchanged and synchronously, to the recorder if one is set and then to
 * the listeners in the order they were added. The event methods all go through `Each`, which alone
 * fixes that order. Listeners are held as plain pointers, so each must remove itself before it is
 * destroyed.
 */
#include "table/table_events.hpp"

#include <algorithm>

// Null and already registered listeners are ignored, so adding one twice does not make it hear an
// event twice.
void TableEventsFanout::Add(TableEvents* listener) {
    if (listener != nullptr && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
        m_listeners.push_back(listener);
    }
}

void TableEventsFanout::Remove(TableEvents* listener) noexcept {
    // A listener that was never added leaves the list as it was.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

template <class Call>
void TableEventsFanout::Each(const Call& call) {
    if (recorder != nullptr) {
        call(*recorder);
    }
    // By index: a listener may remove itself while it is told.
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        call(*m_listeners[i]);
    }
}

void TableEventsFanout::OnDeal(const std::vector<std::vector<const SingleCardInfo*>>& hands) {
    Each([&](TableEvents& e) { e.OnDeal(hands); });
}
void TableEventsFanout::OnTurn(int seat) {
    Each([&](TableEvents& e) { e.OnTurn(seat); });
}
void TableEventsFanout::OnPlay(int seat, const SingleCardInfo& card) {
    Each([&](TableEvents& e) { e.OnPlay(seat, card); });
}
void TableEventsFanout::OnKrosh(int receiverSeat) {
    Each([&](TableEvents& e) { e.OnKrosh(receiverSeat); });
}
void TableEventsFanout::OnPickup(int seat, const std::vector<const SingleCardInfo*>& cards) {
    Each([&](TableEvents& e) { e.OnPickup(seat, cards); });
}
void TableEventsFanout::OnDiscard(const std::vector<const SingleCardInfo*>& cards) {
    Each([&](TableEvents& e) { e.OnDiscard(cards); });
}
void TableEventsFanout::OnOut(int seat) {
    Each([&](TableEvents& e) { e.OnOut(seat); });
}
void TableEventsFanout::OnTrickEnd() {
    Each([&](TableEvents& e) { e.OnTrickEnd(); });
}
void TableEventsFanout::OnResume(const MatchSave& save) {
    Each([&](TableEvents& e) { e.OnResume(save); });
}
