#pragma once

#include "adnetworks/primary.hpp"
#include "adnetworks/second.hpp"
#include "platform/core/world.hpp"

#include <string>

class AdmobAds;

namespace scenes {

/// The publisher's advertising settings (resources/ads.json): identifiers, ad units, the
/// privacy-policy address and how the two house networks behave. Anything missing or of the
/// wrong type keeps its default.
struct AdSettings {
    std::string privacyPolicyUrl = "https://dorrik-krosh.example/privacy";
    std::string applicationId = "dk-house-primary-app";
    std::string gameId = "dk-house-second-game";
    std::string bannerBottomLeftUnit = "dk-house/banner-bottom-left";
    std::string bannerBottomRightUnit = "dk-house/banner-bottom-right";
    std::string bannerTopLeftUnit = "dk-house/banner-top-left";
    std::string bannerTopRightUnit = "dk-house/banner-top-right";
    std::string bannerBoxUnit = "dk-house/banner-box";
    std::string interstitialUnit = "dk-house/interstitial";
    std::string rewardedUnit = "dk-house/rewarded";
    platform::PrimaryAdNetworkConfig primaryNetwork;
    platform::SecondAdNetworkConfig secondNetwork;
};

/// Reads the settings from the text of an ads.json file; bad text logs a warning and gives the defaults.
[[nodiscard]] AdSettings ParseAdSettings(std::string_view text);
/// Reads resources/ads.json (defaults when it is missing).
[[nodiscard]] AdSettings LoadAdSettings();
/// Copies the settings onto an adapter before it wakes.
void ApplyAdSettings(AdmobAds& ads, const AdSettings& settings);

/// Creates the ad facade and the ad-network adapter (objects that survive scene loads) in the
/// scene being built. Later copies remove themselves, so every scene may call it.
void AddAdServices(platform::World& world);

}  // namespace scenes
