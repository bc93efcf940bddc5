#pragma once

#include "ads/banner_box_pos.hpp"
#include "ads/user_consent.hpp"
#include "adnetworks/events.hpp"
#include "adnetworks/primary.hpp"
#include "adnetworks/second.hpp"
#include "platform/core/object.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

/// The adapter over the two ad networks: starts both, keeps the primary network's banners,
/// interstitial and rewarded video, shows the second network's ads by placement, hands every
/// earned reward to the facade, and keeps the "RemoveAds" switch and the consent answers.
/// Lives on an object that survives scene loads; a later copy removes itself.
class AdmobAds final : public platform::Component, private platform::SecondAdNetwork::Listener {
public:
    /// The live adapter, or null.
    [[nodiscard]] static AdmobAds* Instance() noexcept { return instance.get(); }

    /// The application identifier of the primary network (publisher's; set with the scene).
    std::string GameID = "dk-house-primary-app";
    /// The game identifier of the second network (publisher's; set with the scene).
    std::string VantorAdId = "dk-house-second-game";

private:
    std::string mySurfacingId = "rewardedVideo";
    std::string mySurfacingIdbanner = "banner";

public:
    std::string bannerAdId1 = "dk-house/banner-bottom-left";
    std::string bannerAdId2 = "dk-house/banner-bottom-right";
    std::string bannerAdId3 = "dk-house/banner-top-left";
    std::string bannerAdId4 = "dk-house/banner-top-right";
    std::string bannerAdId5 = "dk-house/banner-box";
    std::string InterstitialAdID = "dk-house/interstitial";
    std::string rewarded_Ad_ID = "dk-house/rewarded";
    BannerBoxPos boxbannerpos = BannerBoxPos::bottomleft;

    std::shared_ptr<platform::BannerView> bannerAdBottomLeft;
    std::shared_ptr<platform::BannerView> bannerAdBottomRight;
    std::shared_ptr<platform::BannerView> bannerAdTopLeft;
    std::shared_ptr<platform::BannerView> bannerAdTopRight;
    std::shared_ptr<platform::BannerView> BannerAdBox;
    std::shared_ptr<platform::InterstitialAd> interstitial;
    std::shared_ptr<platform::RewardBasedVideoAd> rewardedAd;

private:
    static constexpr const char* userConsent = "UserConsent";
    static constexpr const char* ccpaConsent = "CcpaConsent";
    static constexpr const char* removeAds = "RemoveAds";
    static inline bool initialized = false;

public:
    static inline platform::Ref<AdmobAds> instance;

    /// Offered to other objects; the adapter itself raises none of them.
    platform::AdEvent<> OnAdLoaded;
    platform::AdEvent<const platform::AdError&> OnAdFailedToLoad;
    platform::AdEvent<> OnAdOpening;
    platform::AdEvent<> OnAdStarted;
    platform::AdEvent<> OnAdClosed;
    platform::AdEvent<const platform::AdReward&> OnAdRewarded;
    platform::AdEvent<> OnAdLeavingApplication;
    platform::AdEvent<> OnAdCompleted;

    /// How the two simulated networks behave (load times, failures); applied when the adapter wakes.
    platform::PrimaryAdNetworkConfig primaryNetwork;
    platform::SecondAdNetworkConfig secondNetwork;
    /// Where stored consent answers go on their way to the networks.
    platform::AdEvent<UserConsent, UserConsent> OnConsentUpdated;

    /// Claims the single instance and starts both networks; a later copy removes itself.
    void Awake() override;
    /// Registers as the second network's listener, before the first frame.
    void Start() override;
    /// Stops listening, so no network calls into a destroyed adapter.
    void OnDestroy() override;

    [[nodiscard]] bool CanShowAds() const;
    void RemoveAds(bool remove);

    void reqBannerAdBottomLeft();
    void reqBannerAdBottomRight();
    void reqBannerAdTopLeft();
    void reqBannerAdTopRight();
    void reqBannerAdBox();
    void hideBannerBottomLeft();
    void hideBannerBottomRight();
    void hideBannerTopLeft();
    void hideBannerTopRight();
    void hidereqBannerAdBox();

    void requestInterstital();
    void ShowAdmobInterstitialAd();
    void loadRewardVideo();
    void showAdmobRewardedVideoAd();

    void showVantorInterstitialAd();
    void ShowVantorRewardedVideo();
    /// Waits for the second network's start, then shows its banner (when ads are allowed) and
    /// puts the banner at the centre of the screen. Run by the facade on its own object.
    platform::Task ShowBannerWhenInitialized();

    void OnVantorAdsReady(const std::string& surfacingId);
    void OnVantorAdsDidError(const std::string& message);
    void OnVantorAdsDidStart(const std::string& surfacingId);
    void OnVantorAdsDidFinish(const std::string& surfacingId, platform::SecondAdNetwork::ShowResult showResult);

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const platform::AdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const platform::AdError& error);
    void HandleRewardedAdOpening();
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const platform::AdReward& reward);
    void HandleOnRewardAdleavingApp();

    // Consent.
    void SetUserConsent(bool accept);
    void SetCCPAConsent(bool accept);
    /// The hook through which stored answers reach the ad networks (through `OnConsentUpdated`).
    void UpdateConsent(UserConsent consent, UserConsent ccpa);
    [[nodiscard]] UserConsent GetUserConsent() const;
    [[nodiscard]] bool UserConsentWasSet() const;
    [[nodiscard]] bool CCPAConsentWasSet() const;

private:
    void OnAdsReady(const std::string& placementId) override { OnVantorAdsReady(placementId); }
    void OnAdsDidError(const std::string& message) override { OnVantorAdsDidError(message); }
    void OnAdsDidStart(const std::string& placementId) override { OnVantorAdsDidStart(placementId); }
    void OnAdsDidFinish(const std::string& placementId, platform::SecondAdNetwork::ShowResult result) override {
        OnVantorAdsDidFinish(placementId, result);
    }

    [[nodiscard]] static bool AdsAllowed();
    void RequestBanner(std::shared_ptr<platform::BannerView>& handle, const std::string& unitId,
                       platform::AdSize size, platform::AdScreenPosition position);
    static void HideBanner(std::shared_ptr<platform::BannerView>& handle);
    void DetachRewardedHandlers();
    void UpdateUserConsent();
    [[nodiscard]] UserConsent GetConsent(const std::string& fileName) const;
    [[nodiscard]] bool ConsentWasSet(const std::string& fileName) const;

    // Subscriptions on the shared rewarded video, made once per adapter: loaded, closed,
    // opening, failed, rewarded, leaving the application.
    std::array<std::uint64_t, 6> m_rewardedTokens{};
    std::weak_ptr<platform::RewardBasedVideoAd> m_rewardedSubscribed;
    bool m_listening = false;
};
