/*
 * Keeps one map from reward key to a callback and the id of the object that registered it. Deliver
 * checks that the owner is still live before it calls, and drops the entry if not.
 */
#include "ads/reward_receivers.hpp"

#include <map>
#include <utility>

namespace {

struct Receiver {
    platform::ObjectId owner = 0;
    std::function<void()> receive;
};

std::map<int, Receiver>& Receivers() {
    static std::map<int, Receiver> receivers;
    return receivers;
}

}  // namespace

void RewardReceivers::Register(int rewardKey, const platform::Object& owner, std::function<void()> receive) {
    Receivers()[rewardKey] = Receiver{owner.InstanceId(), std::move(receive)};
}

void RewardReceivers::Unregister(int rewardKey, const platform::Object& owner) {
    auto& receivers = Receivers();
    const auto it = receivers.find(rewardKey);
    // When a new screen registers the key before the old one is destroyed, the old one's late call
    // must not remove the newer receiver.
    if (it != receivers.end() && it->second.owner == owner.InstanceId()) {
        receivers.erase(it);
    }
}

bool RewardReceivers::Deliver(int rewardKey) {
    auto& receivers = Receivers();
    const auto it = receivers.find(rewardKey);
    if (it == receivers.end()) {
        return false;
    }
    if (!platform::Object::IsLive(it->second.owner) || !it->second.receive) {
        receivers.erase(it);
        return false;
    }
    // A copy: the receiver may unregister itself or register another while it runs.
    const std::function<void()> receive = it->second.receive;
    receive();
    return true;
}

bool RewardReceivers::Has(int rewardKey) {
    const auto& receivers = Receivers();
    const auto it = receivers.find(rewardKey);
    // Only looks: a dead owner's entry counts as absent but stays in the map.
    return it != receivers.end() && platform::Object::IsLive(it->second.owner);
}

void RewardReceivers::Clear() { Receivers().clear(); }
