#pragma once

#include "platform/core/object.hpp"

/// The single entry point through which the game asks for advertisements, and the
/// reward hand-off back to the screen that asked (chosen by the preference "RewardKey").
/// Lives on an object that survives scene loads; a later copy removes itself.
class admanager final : public platform::Component {
public:
    /// The live facade, or null.
    [[nodiscard]] static admanager* Instance() noexcept { return instance.get(); }

    bool AdmobPriorityInter = false;
    bool VantorPriorityInter = true;
    bool AdmobPriorityRewarded = false;
    bool VantorPriorityRewarded = true;

    /// Claims the single instance (the object then survives scene loads); a later copy removes itself.
    void Awake() override;
    /// Preloads the primary network's interstitial and rewarded video, before the first frame.
    void Start() override;

    void ShowGenericVideoAd();
    void ShowRewardedVideAdGeneric(int i);
    void ShowVantorBannerAd();
    void showbannerbottomLeft();
    void showbannerbottomRight();
    void showbannerTopLeft();
    void showbannerTopRight();
    void showBoxBanner(int i);
    void hideBottomLeftBanner();
    void hideBottomRightBanner();
    void hideTopLeftBanner();
    void hideTopRightBanner();
    void hideBoxBanner();
    void showVideoAd();
    void showRewardedVideoAd();
    void rewardOfRewardedVideo();

    static inline platform::Ref<admanager> instance;
};
