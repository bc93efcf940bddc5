#pragma once

#include "adnetworks/panels.hpp"

#include <string>
#include <string_view>

namespace platform {

/// Settings of the second house ad network (the simulation of the network that serves ads by
/// placement name). Tests set the failure switches and times to drive every path.
struct SecondAdNetworkConfig {
    /// Real seconds from `Initialize` until the network reports itself initialized.
    float startSeconds = 1.0f;
    /// The network never finishes starting.
    bool failStart = false;
    /// Real seconds a placement takes to load (after the start, and again after each show).
    float loadSeconds = 1.0f;
    bool failInterstitialLoads = false;
    bool failRewardedLoads = false;
    bool failBannerLoads = false;
    /// Real seconds after a failed load before the network tries again; 0 never retries.
    float retrySeconds = 10.0f;
    /// The placements the network serves.
    std::string interstitialPlacement = "video";
    std::string rewardedPlacement = "rewardedVideo";
    std::string bannerPlacement = "banner";
    float interstitialCloseSeconds = 2.0f;
    float videoSeconds = 5.0f;
    /// Canvas units per banner unit.
    float bannerScale = 2.0f;
};

/// The second house ad network: started with a game identifier, it loads its placements,
/// tells whether each is ready, shows them by name and reports to its listeners.
class SecondAdNetwork final {
public:
    enum class ShowResult { Failed, Skipped, Finished };

    /// Receives the network's notifications, always from the frame loop.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnAdsReady(const std::string& placementId) = 0;
        virtual void OnAdsDidError(const std::string& message) = 0;
        virtual void OnAdsDidStart(const std::string& placementId) = 0;
        virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
    };

    /// Starts the network (a later call only replaces the settings).
    static void Initialize(std::string gameId, bool testMode = false, SecondAdNetworkConfig config = {});
    /// True once the start has finished.
    [[nodiscard]] static bool IsInitialized() noexcept;
    [[nodiscard]] static bool IsSupported() noexcept { return true; }
    [[nodiscard]] static const std::string& GameId() noexcept;
    [[nodiscard]] static bool TestMode() noexcept;
    static void Configure(SecondAdNetworkConfig config);
    [[nodiscard]] static const SecondAdNetworkConfig& Config() noexcept;

    /// The placement used when none is named (the interstitial).
    [[nodiscard]] static const std::string& DefaultPlacement() noexcept;
    [[nodiscard]] static bool IsReady() noexcept { return IsReady(DefaultPlacement()); }
    [[nodiscard]] static bool IsReady(std::string_view placementId) noexcept;
    /// Shows a placement. One that is not ready (or any while another ad is on screen) is
    /// reported as an error and a failed finish.
    static void Show() { Show(DefaultPlacement()); }
    static void Show(std::string_view placementId);

    /// Shows the banner of a placement once it has loaded, at the banner position.
    static void ShowBanner(std::string_view placementId);
    static void HideBanner();
    static void SetBannerPosition(AdScreenPosition position);
    [[nodiscard]] static AdScreenPosition BannerPosition() noexcept;
    [[nodiscard]] static bool BannerShown();
    /// Whether a banner was asked for and not hidden since (it may still be loading).
    [[nodiscard]] static bool BannerRequested() noexcept;
    /// The banner on the canvas, or null.
    [[nodiscard]] static AdBanner* BannerView();

    /// Listeners must remove themselves before they go away.
    static void AddListener(Listener* listener);
    static void RemoveListener(Listener* listener);
    [[nodiscard]] static std::size_t ListenerCount() noexcept;

    /// Forgets everything (a fresh process, for tests).
    static void Reset();
};

}  // namespace platform
