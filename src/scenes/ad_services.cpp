/*
 * Reads ad settings from a JSON text resource and hands them to the AdmobAds component a scene
 * creates. Parsing starts from default settings and overwrites a field only when the text holds a
 * value of the right type, so a missing file, section or key leaves the defaults standing.
 * Loading, parsing and applying are separate steps, which run in that order after the service
 * objects are created, and only while no AdmobAds instance exists.
 */
#include "scenes/ad_services.hpp"

#include "ads/admanager.hpp"
#include "ads/admob_ads.hpp"
#include "platform/services/log.hpp"
#include "platform/services/resources.hpp"
#include "platform/services/json_text.hpp"

#include <nlohmann/json.hpp>

namespace scenes {

namespace {

using nlohmann::json;

// The type of the target field picks the overload. An absent key or a value of another type leaves
// the target as it was, without a message.
void Read(const json& object, const char* key, std::string& into) {
    if (const auto it = object.find(key); it != object.end() && it->is_string()) {
        into = it->get<std::string>();
    }
}

void Read(const json& object, const char* key, float& into) {
    if (const auto it = object.find(key); it != object.end() && it->is_number()) {
        const double value = it->get<double>();
        // Both ends are allowed; a number outside the range is ignored, not clamped, so 601 or -1
        // keeps the default. The bounds hold for every float field, whatever it measures.
        if (value >= 0.0 && value <= 600.0) {
            into = static_cast<float>(value);
        }
    }
}

void Read(const json& object, const char* key, bool& into) {
    // Only true and false count; 1 or "true" is ignored.
    if (const auto it = object.find(key); it != object.end() && it->is_boolean()) {
        into = it->get<bool>();
    }
}

const json& Section(const json& root, const char* key) {
    // Static because a reference to it is returned. A missing section then reads as an object
    // without keys, and callers need no check of their own.
    static const json empty = json::object();
    const auto it = root.find(key);
    return it != root.end() && it->is_object() ? *it : empty;
}

}  // namespace

AdSettings ParseAdSettings(std::string_view text) {
    AdSettings settings;
    const json root = platform::ParseJson<json>(text);
    // Text that fails to parse and valid JSON of another kind, such as an array, end the same way:
    // a warning and untouched defaults.
    if (root.is_discarded() || !root.is_object()) {
        platform::Log::Warning("ads settings are not a JSON object; using the defaults");
        return settings;
    }
    Read(root, "privacyPolicyUrl", settings.privacyPolicyUrl);

    // A reference into the parsed root, which must outlive it. Key names such as loadSeconds occur
    // in both sections, so each read has to name its own section.
    const json& primary = Section(root, "primaryNetwork");
    Read(primary, "applicationId", settings.applicationId);
    Read(primary, "bannerBottomLeftUnit", settings.bannerBottomLeftUnit);
    Read(primary, "bannerBottomRightUnit", settings.bannerBottomRightUnit);
    Read(primary, "bannerTopLeftUnit", settings.bannerTopLeftUnit);
    Read(primary, "bannerTopRightUnit", settings.bannerTopRightUnit);
    Read(primary, "bannerBoxUnit", settings.bannerBoxUnit);
    Read(primary, "interstitialUnit", settings.interstitialUnit);
    Read(primary, "rewardedUnit", settings.rewardedUnit);
    auto& p = settings.primaryNetwork;
    Read(primary, "loadSeconds", p.loadSeconds);
    Read(primary, "failBannerLoads", p.failBannerLoads);
    Read(primary, "failInterstitialLoads", p.failInterstitialLoads);
    Read(primary, "failRewardedLoads", p.failRewardedLoads);
    Read(primary, "failMessage", p.failMessage);
    Read(primary, "interstitialCloseSeconds", p.interstitialCloseSeconds);
    Read(primary, "videoSeconds", p.videoSeconds);
    Read(primary, "bannerScale", p.bannerScale);

    const json& second = Section(root, "secondNetwork");
    Read(second, "gameId", settings.gameId);
    auto& s = settings.secondNetwork;
    Read(second, "startSeconds", s.startSeconds);
    Read(second, "failStart", s.failStart);
    Read(second, "loadSeconds", s.loadSeconds);
    Read(second, "failInterstitialLoads", s.failInterstitialLoads);
    Read(second, "failRewardedLoads", s.failRewardedLoads);
    Read(second, "failBannerLoads", s.failBannerLoads);
    Read(second, "retrySeconds", s.retrySeconds);
    Read(second, "interstitialPlacement", s.interstitialPlacement);
    Read(second, "interstitialCloseSeconds", s.interstitialCloseSeconds);
    Read(second, "videoSeconds", s.videoSeconds);
    Read(second, "bannerScale", s.bannerScale);
    return settings;
}

AdSettings LoadAdSettings() {
    // A resource that cannot be loaded gives the defaults; no warning is logged here, unlike for
    // malformed text.
    if (const auto text = platform::Resources::LoadText("ads")) {
        return ParseAdSettings(*text);
    }
    return AdSettings{};
}

void ApplyAdSettings(AdmobAds& ads, const AdSettings& settings) {
    // Mind the similar names: GameID takes the primary network's application id, while the gameId
    // setting belongs to the second network and goes to the next field.
    ads.GameID = settings.applicationId;
    ads.VantorAdId = settings.gameId;
    ads.bannerAdId1 = settings.bannerBottomLeftUnit;
    ads.bannerAdId2 = settings.bannerBottomRightUnit;
    ads.bannerAdId3 = settings.bannerTopLeftUnit;
    ads.bannerAdId4 = settings.bannerTopRightUnit;
    ads.bannerAdId5 = settings.bannerBoxUnit;
    ads.InterstitialAdID = settings.interstitialUnit;
    ads.rewarded_Ad_ID = settings.rewardedUnit;
    ads.primaryNetwork = settings.primaryNetwork;
    ads.secondNetwork = settings.secondNetwork;
}

void AddAdServices(platform::World& world) {
    // A scene opened after the first one finds the services alive: its copies would only
    // remove themselves, so the settings file is read once per process at most.
    platform::GameObject* facade = world.Create("admanager");
    facade->sizeDelta = {0.0f, 0.0f};
    facade->AddComponent<admanager>();

    platform::GameObject* adapter = world.Create("AdmobAds");
    adapter->sizeDelta = {0.0f, 0.0f};
    auto* ads = adapter->AddComponent<AdmobAds>();
    // Tested after the component is added, so this relies on the new component not being the
    // instance yet. If adding it made it the instance at once, the settings would never be
    // applied.
    if (AdmobAds::Instance() == nullptr) {
        ApplyAdSettings(*ads, LoadAdSettings());
    }
}

}  // namespace scenes
