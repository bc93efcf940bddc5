/*
 * Passes the game's ad requests on to the live AdmobAds and hands earned rewards back to the
 * screen that asked. Each request looks the adapter up afresh and does nothing when there is none.
 * For rewarded videos, ShowRewardedVideAdGeneric stores the asker's number in a preference, and
 * rewardOfRewardedVideo, called by the adapter once a video pays, reads it to choose the receiver.
 */
#include "ads/admanager.hpp"

#include "ads/admob_ads.hpp"
#include "ads/reward_receivers.hpp"
#include "platform/services/prefs.hpp"
#include "platform/core/world.hpp"

namespace {

constexpr const char* kRewardKey = "RewardKey";

}  // namespace

void admanager::Awake() {
    // The copy leaves before claiming the instance, so the first facade stays the live one.
    if (admanager* live = instance.get(); live != nullptr && live != this) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(&gameObject());
}

void admanager::Start() {
    // Keeps a rejected copy from asking for the same ads a second time, should its Start still
    // run.
    if (instance.get() != this) {
        return;
    }
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->requestInterstital();
        ads->loadRewardVideo();
    }
}

void admanager::ShowGenericVideoAd() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->showVantorInterstitialAd();
    }
}

void admanager::ShowRewardedVideAdGeneric(int i) {
    // Written before the show, because the reward comes back later without saying who asked. It is
    // stored even if no video can be shown.
    platform::Prefs::SetInt(kRewardKey, i);
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->ShowVantorRewardedVideo();
    }
}

void admanager::ShowVantorBannerAd() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        // The coroutine is started on this component, not on the adapter, and so may still be
        // waiting when the adapter is gone.
        StartCoroutine(ads->ShowBannerWhenInitialized());
    }
}

void admanager::showbannerbottomLeft() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->reqBannerAdBottomLeft();
    }
}

void admanager::showbannerbottomRight() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->reqBannerAdBottomRight();
    }
}

void admanager::showbannerTopLeft() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->reqBannerAdTopLeft();
    }
}

void admanager::showbannerTopRight() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->reqBannerAdTopRight();
    }
}

void admanager::showBoxBanner(int i) {
    AdmobAds* ads = AdmobAds::Instance();
    if (ads == nullptr) {
        return;
    }
    // Must be set before the request below, which reads it. The adapter puts CenterLeft and
    // bottomleft in the same corner, so 0 and 4 look alike, as do 1 and 5.
    switch (i) {
        case 0: ads->boxbannerpos = BannerBoxPos::CenterLeft; break;
        case 1: ads->boxbannerpos = BannerBoxPos::CenterRight; break;
        case 2: ads->boxbannerpos = BannerBoxPos::Top; break;
        case 3: ads->boxbannerpos = BannerBoxPos::Bottom; break;
        case 4: ads->boxbannerpos = BannerBoxPos::bottomleft; break;
        case 5: ads->boxbannerpos = BannerBoxPos::bottomRight; break;
        case 6: ads->boxbannerpos = BannerBoxPos::TopLeft; break;
        case 7: ads->boxbannerpos = BannerBoxPos::TopRight; break;
        default: break;  // the box banner comes where it already was
    }
    ads->reqBannerAdBox();
}

void admanager::hideBottomLeftBanner() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->hideBannerBottomLeft();
    }
}

void admanager::hideBottomRightBanner() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->hideBannerBottomRight();
    }
}

void admanager::hideTopLeftBanner() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->hideBannerTopLeft();
    }
}

void admanager::hideTopRightBanner() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->hideBannerTopRight();
    }
}

void admanager::hideBoxBanner() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->hidereqBannerAdBox();
    }
}

void admanager::showVideoAd() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->ShowAdmobInterstitialAd();
    }
}

// Does not write the reward key, so the reward goes to whichever number was stored last.
void admanager::showRewardedVideoAd() {
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->showAdmobRewardedVideoAd();
    }
}

void admanager::rewardOfRewardedVideo() {
    // The key is read afresh for each receiver and kept after the reward: it names the screen
    // that asked last, until the next rewarded video is asked for.
    if (platform::Prefs::GetInt(kRewardKey, 0) == RewardReceivers::kLobbyFreeCoins) {
        RewardReceivers::Deliver(RewardReceivers::kLobbyFreeCoins);
    }
    if (platform::Prefs::GetInt(kRewardKey, 0) == RewardReceivers::kMatchDoubleReward) {
        RewardReceivers::Deliver(RewardReceivers::kMatchDoubleReward);
    }
}
