#pragma once

#include "platform/core/object.hpp"

#include <functional>

/// Who receives a watched rewarded video, by the "RewardKey" value the video was asked for
/// with. A screen that offers a rewarded video registers its receiver when its scene object
/// wakes and unregisters it when destroyed; a receiver whose owner is gone is never called.
/// One receiver per key: a later registration replaces the earlier one.
class RewardReceivers final {
public:
    /// The lobby's free-coins offer.
    static constexpr int kLobbyFreeCoins = 0;
    /// The match result's double-reward offer.
    static constexpr int kMatchDoubleReward = 1;

    static void Register(int rewardKey, const platform::Object& owner, std::function<void()> receive);
    /// Removes the receiver of `rewardKey` if `owner` registered it.
    static void Unregister(int rewardKey, const platform::Object& owner);
    /// Calls the live receiver of `rewardKey`; false when there is none.
    static bool Deliver(int rewardKey);
    [[nodiscard]] static bool Has(int rewardKey);
    static void Clear();
};
