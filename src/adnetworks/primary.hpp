#pragma once

#include "adnetworks/driver.hpp"
#include "adnetworks/events.hpp"
#include "adnetworks/panels.hpp"

#include <memory>
#include <string>

namespace platform {

/// Settings of the primary house ad network (the simulation of the network that serves
/// banners, an interstitial and a shared rewarded video). Tests set the failure switches to
/// drive every path.
struct PrimaryAdNetworkConfig {
    /// Real seconds a banner, interstitial or rewarded video takes to load.
    float loadSeconds = 1.0f;
    bool failBannerLoads = false;
    bool failInterstitialLoads = false;
    bool failRewardedLoads = false;
    /// The error message of a failed load.
    std::string failMessage = "No fill";
    /// Real seconds until an interstitial can be closed.
    float interstitialCloseSeconds = 2.0f;
    /// Real seconds of a rewarded video.
    float videoSeconds = 5.0f;
    /// Canvas units per banner unit (a 320x50 banner is 640x100 on the canvas at 2).
    float bannerScale = 2.0f;
};

/// Banner sizes in banner units.
struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize Banner() noexcept { return {320, 50}; }
    static constexpr AdSize MediumRectangle() noexcept { return {300, 250}; }
    constexpr bool operator==(const AdSize&) const noexcept = default;
};

/// What a load asks for; the house network needs nothing in it.
struct AdRequest {};

/// Why a load failed.
struct AdError {
    std::string message;
};

/// What a watched rewarded video earned.
struct AdReward {
    std::string type = "coins";
    double amount = 1.0;
};

/// The primary network itself: started once with the application's identifier.
class PrimaryAdNetwork final {
public:
    /// Starts the network (a later call only replaces the settings).
    static void Initialize(std::string applicationId, PrimaryAdNetworkConfig config = {});
    [[nodiscard]] static bool Initialized() noexcept;
    [[nodiscard]] static const std::string& ApplicationId() noexcept;
    /// Replaces the settings; they apply to loads and shows started afterwards.
    static void Configure(PrimaryAdNetworkConfig config);
    [[nodiscard]] static const PrimaryAdNetworkConfig& Config() noexcept;
    /// Forgets everything, the shared rewarded video included (a fresh process, for tests).
    static void Reset();
};

/// Load state shared by the network's ad objects.
class PrimaryAd : public AdNetworkDriver::Timed {
public:
    [[nodiscard]] bool IsLoaded() const noexcept { return m_loaded; }
    [[nodiscard]] bool IsLoading() const noexcept { return m_loading; }
    [[nodiscard]] const std::string& AdUnitId() const noexcept { return m_unitId; }
    [[nodiscard]] int LoadCount() const noexcept { return m_loads; }

    void Advance(float realSeconds) override;
    [[nodiscard]] bool Waiting() const override { return m_loading; }

protected:
    /// Starts a load of `unitId` that ends after the configured time, with `fail` deciding its outcome.
    void StartLoad(std::shared_ptr<PrimaryAd> self, std::string unitId, bool fail);
    virtual void LoadFinished(bool failed, const std::string& message) = 0;

    bool m_loaded = false;

private:
    std::string m_unitId;
    float m_remaining = 0.0f;
    bool m_loading = false;
    bool m_fail = false;
    int m_loads = 0;
};

/// A banner of a size at a screen position. Shown as soon as it has loaded, until hidden.
class BannerView final : public PrimaryAd, public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdScreenPosition position);

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    /// Removes the banner from the screen for good.
    void Destroy();

    [[nodiscard]] bool IsShown() const;
    [[nodiscard]] AdSize Size() const noexcept { return m_size; }
    [[nodiscard]] AdScreenPosition Position() const noexcept { return m_position; }
    /// The banner on the canvas once it has loaded, or null.
    [[nodiscard]] AdBanner* View() const noexcept { return m_view.get(); }

    AdEvent<> OnAdLoaded;
    AdEvent<const AdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

private:
    BannerView(std::string adUnitId, AdSize size, AdScreenPosition position);
    void LoadFinished(bool failed, const std::string& message) override;

    std::string m_unit;
    AdSize m_size;
    AdScreenPosition m_position;
    Ref<AdBanner> m_view;
    bool m_hidden = false;
    bool m_destroyed = false;
};

/// A full-screen interstitial; shown once per load.
class InterstitialAd final : public PrimaryAd, public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);

    void LoadAd(const AdRequest& request);
    /// Shows the loaded interstitial; does nothing when none is loaded or another ad is on screen.
    void Show();
    void Destroy();
    /// Whether its panel is on screen.
    [[nodiscard]] bool IsShowing() const noexcept { return m_showing && m_panel; }

    AdEvent<> OnAdLoaded;
    AdEvent<const AdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

private:
    explicit InterstitialAd(std::string adUnitId);
    void LoadFinished(bool failed, const std::string& message) override;

    std::string m_unit;
    Ref<AdPanel> m_panel;
    bool m_showing = false;
    bool m_destroyed = false;
};

/// The network's single shared rewarded video. Its subscriber lists belong to the one object,
/// so they outlive every load.
class RewardBasedVideoAd final : public PrimaryAd, public std::enable_shared_from_this<RewardBasedVideoAd> {
public:
    [[nodiscard]] static std::shared_ptr<RewardBasedVideoAd> Instance();

    /// Loads a video of `adUnitId`; ignored while a load is running.
    void LoadAd(const AdRequest& request, std::string adUnitId);
    /// Plays the loaded video; does nothing when none is loaded or another ad is on screen.
    void Show();
    /// Whether its panel is on screen.
    [[nodiscard]] bool IsShowing() const noexcept { return m_showing && m_panel; }

    AdEvent<> OnAdLoaded;
    AdEvent<const AdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdStarted;
    AdEvent<> OnAdClosed;
    AdEvent<const AdReward&> OnAdRewarded;
    AdEvent<> OnAdLeavingApplication;
    AdEvent<> OnAdCompleted;

    RewardBasedVideoAd() = default;

private:
    void LoadFinished(bool failed, const std::string& message) override;
    Ref<AdPanel> m_panel;
    bool m_showing = false;
};

}  // namespace platform
