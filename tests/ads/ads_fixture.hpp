#pragma once

#include "ads/admanager.hpp"
#include "ads/admob_ads.hpp"
#include "ads/reward_receivers.hpp"
#include "adnetworks/driver.hpp"
#include "adnetworks/primary.hpp"
#include "adnetworks/second.hpp"
#include "adnetworks/panels.hpp"
#include "platform/services/device.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/storage.hpp"
#include "platform/core/world.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <optional>

namespace ads_test {

/// Stands in for a screen that offers a rewarded video: registers for its key on waking,
/// unregisters when destroyed, and counts what it receives.
class FakeReceiver final : public platform::Component {
public:
    int rewardKey = 0;
    int received = 0;
    void Awake() override {
        RewardReceivers::Register(rewardKey, *this, [this] { ++received; });
    }
    void OnDestroy() override { RewardReceivers::Unregister(rewardKey, *this); }
};

/// A fresh data folder, fresh networks and a world with the ad services built as a scene
/// ("AdsTest"), with short load times so each path is reached in a few seconds.
class AdsFixture : public testsupport::FreshTest {
protected:
    AdsFixture() : FreshTest("ads") {}
    void SetUp() override {
        primary.loadSeconds = 0.5f;
        second.startSeconds = 0.5f;
        second.loadSeconds = 0.5f;
        world = std::make_unique<platform::World>();
        harness = std::make_unique<platform::Harness>(*world);
        platform::World::RegisterScene("AdsTest", [](platform::World& w) { Builder()(w); });
    }

    void TearDown() override {
        harness.reset();
        world.reset();
        Builder() = nullptr;
    }

    static std::function<void(platform::World&)>& Builder() {
        static std::function<void(platform::World&)> builder;
        return builder;
    }

    /// Builds a scene with the facade (when `withFacade`), the adapter and the given receivers.
    void OpenScene(bool withFacade = true, std::initializer_list<int> receiverKeys = {}) {
        const auto primaryConfig = primary;
        const auto secondConfig = second;
        const std::vector<int> keys(receiverKeys);
        Builder() = [withFacade, primaryConfig, secondConfig, keys](platform::World& w) {
            if (withFacade) {
                w.Create("admanager")->AddComponent<admanager>();
            }
            auto* ads = w.Create("AdmobAds")->AddComponent<AdmobAds>();
            ads->primaryNetwork = primaryConfig;
            ads->secondNetwork = secondConfig;
            for (int key : keys) {
                auto* receiver = w.Create("Receiver" + std::to_string(key))->AddComponent<FakeReceiver>();
                receiver->rewardKey = key;
            }
        };
        world->LoadSceneNow("AdsTest");
        harness->Step();
    }

    [[nodiscard]] FakeReceiver* Receiver(int key) const {
        for (auto* r : world->FindObjectsOfType<FakeReceiver>()) {
            if (r->rewardKey == key) {
                return r;
            }
        }
        return nullptr;
    }

    [[nodiscard]] static AdmobAds& Ads() { return *AdmobAds::Instance(); }

    /// Runs until the second network has both placements loaded.
    void WaitForSecondNetwork() {
        ASSERT_TRUE(harness->RunUntil(
            [] {
                return platform::SecondAdNetwork::IsReady("rewardedVideo") && platform::SecondAdNetwork::IsReady("video");
            },
            10.0));
    }

    /// Closes the panel on screen through its close button.
    void CloseAdPanel() {
        platform::AdPanel* panel = platform::AdPanel::Current();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->closeButton->gameObject().ActiveInHierarchy());
        harness->Click(panel->closeButton->gameObject());
        harness->Step(2);
    }

    /// Watches the rewarded video on screen to its end and closes it.
    void WatchVideoToTheEnd() {
        harness->RunFor(5.1);
        CloseAdPanel();
    }

    platform::PrimaryAdNetworkConfig primary;
    platform::SecondAdNetworkConfig second;
    std::unique_ptr<platform::World> world;
    std::unique_ptr<platform::Harness> harness;

private:
};

}  // namespace ads_test
