/*
 * Connects the game to two ad networks: the primary one with its banners, interstitial and
 * rewarded video, and SecondAdNetwork with its named placements. Awake starts both, Start
 * registers for the second network's notifications, and OnDestroy undoes the subscriptions.
 * Rewards from either network meet in PayReward, which goes through the admanager facade.
 * Preferences hold the ad switch and the consent answers; the switch holds back banners and
 * interstitials, while rewarded videos play regardless.
 */
#include "ads/admob_ads.hpp"

#include "ads/admanager.hpp"
#include "ads/house_promotion.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/core/world.hpp"

using platform::AdError;
using platform::AdReward;
using platform::AdScreenPosition;
using platform::AdSize;
using platform::BannerView;
using platform::Log;
using platform::Prefs;
using platform::SecondAdNetwork;

namespace {

// The two centre sides share the bottom corners. The return after the switch serves values outside
// the enumeration, such as a cast number.
AdScreenPosition BoxPosition(BannerBoxPos pos) {
    switch (pos) {
        case BannerBoxPos::bottomleft:
        case BannerBoxPos::CenterLeft: return AdScreenPosition::BottomLeft;
        case BannerBoxPos::bottomRight:
        case BannerBoxPos::CenterRight: return AdScreenPosition::BottomRight;
        case BannerBoxPos::TopLeft: return AdScreenPosition::TopLeft;
        case BannerBoxPos::TopRight: return AdScreenPosition::TopRight;
        case BannerBoxPos::Center: return AdScreenPosition::Center;
        case BannerBoxPos::Top: return AdScreenPosition::Top;
        case BannerBoxPos::Bottom: return AdScreenPosition::Bottom;
    }
    return AdScreenPosition::BottomLeft;
}

// Which screen is paid is decided by the facade from its stored key; without a live facade nothing
// is paid.
void PayReward() {
    if (auto* ads = admanager::Instance()) {
        ads->rewardOfRewardedVideo();
    }
}

}  // namespace

// Lifecycle.

void AdmobAds::Awake() {
    // A copy returns before touching the networks, so they are not set up again with its settings.
    if (AdmobAds* live = instance.get(); live != nullptr && live != this) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(&gameObject());
    // The networks show only what the game gives them to promote.
    platform::Promotion::Set(HousePromotion());
    platform::PrimaryAdNetwork::Initialize(GameID, primaryNetwork);
    rewardedAd = platform::RewardBasedVideoAd::Instance();
    // The second network serves the placements this adapter asks for.
    secondNetwork.rewardedPlacement = mySurfacingId;
    secondNetwork.bannerPlacement = mySurfacingIdbanner;
    // The settings are passed by value, so both placement names must be set before this call;
    // later changes to the member do not reach the network.
    SecondAdNetwork::Initialize(VantorAdId, false, secondNetwork);
    // From here on a consent change is announced as well as stored.
    initialized = true;
}

void AdmobAds::Start() {
    if (instance.get() != this) {
        return;
    }
    // Done after Awake has initialized the network, because that call may replace the network's
    // state and its listener list with it.
    SecondAdNetwork::AddListener(this);
    m_listening = true;
}

// The network holds a bare pointer to this object, so it must be taken out before the object goes.
// The flag limits this to an adapter that did register.
void AdmobAds::OnDestroy() {
    if (m_listening) {
        SecondAdNetwork::RemoveListener(this);
        m_listening = false;
    }
    DetachRewardedHandlers();
}

// The ad switch.

bool AdmobAds::AdsAllowed() { return !Prefs::HasKey(removeAds) || Prefs::GetInt(removeAds) == 0; }

// A missing key and a stored 0 both allow ads; any other number turns them off.
bool AdmobAds::CanShowAds() const { return AdsAllowed(); }

void AdmobAds::RemoveAds(bool remove) {
    // Allowing ads again only changes the switch: banners taken down earlier come back when they
    // are next requested.
    if (!remove) {
        Prefs::SetInt(removeAds, 0);
        return;
    }
    // Stored before the banners go, so a request made from now on is refused.
    Prefs::SetInt(removeAds, 1);
    HideBanner(bannerAdBottomLeft);
    HideBanner(bannerAdBottomRight);
    HideBanner(bannerAdTopLeft);
    HideBanner(bannerAdTopRight);
}

// Banners of the primary network.

void AdmobAds::RequestBanner(std::shared_ptr<BannerView>& handle, const std::string& unitId, AdSize size,
                             AdScreenPosition position) {
    // Checked before the old banner is touched, so a refused request leaves the slot as it was.
    if (!CanShowAds()) {
        return;
    }
    // Each slot holds one banner: the old one is taken down before its handle is overwritten.
    HideBanner(handle);
    handle = BannerView::Create(unitId, size, position);
    // The handlers hold this reference instead of a bare this, since a notification may arrive
    // after the adapter is destroyed; they then do nothing.
    const platform::Ref<AdmobAds> self(this);
    handle->OnAdLoaded.Add([self] {
        if (AdmobAds* a = self.get()) {
            a->HandleOnAdLoaded();
        }
    });
    handle->OnAdFailedToLoad.Add([self](const AdError& error) {
        if (AdmobAds* a = self.get()) {
            a->HandleOnAdFailedToLoad(error);
        }
    });
    // Comes last so that the handlers are in place before a result can arrive.
    handle->LoadAd(platform::AdRequest{});
}

// Takes the handle by reference and empties the caller's member, so a second call for the same
// slot does nothing.
void AdmobAds::HideBanner(std::shared_ptr<BannerView>& handle) {
    if (!handle) {
        return;
    }
    handle->Hide();
    // A hidden banner is never shown again (a new request makes a new one), so it is released.
    handle->Destroy();
    handle.reset();
}

void AdmobAds::reqBannerAdBottomLeft() {
    RequestBanner(bannerAdBottomLeft, bannerAdId1, AdSize::Banner(), AdScreenPosition::BottomLeft);
}
void AdmobAds::reqBannerAdBottomRight() {
    RequestBanner(bannerAdBottomRight, bannerAdId2, AdSize::Banner(), AdScreenPosition::BottomRight);
}
void AdmobAds::reqBannerAdTopLeft() {
    RequestBanner(bannerAdTopLeft, bannerAdId3, AdSize::Banner(), AdScreenPosition::TopLeft);
}
void AdmobAds::reqBannerAdTopRight() {
    RequestBanner(bannerAdTopRight, bannerAdId4, AdSize::Banner(), AdScreenPosition::TopRight);
}
// The place is read at request time; changing boxbannerpos afterwards does not move a banner
// already requested.
void AdmobAds::reqBannerAdBox() {
    RequestBanner(BannerAdBox, bannerAdId5, AdSize::MediumRectangle(), BoxPosition(boxbannerpos));
}

void AdmobAds::hideBannerBottomLeft() { HideBanner(bannerAdBottomLeft); }
void AdmobAds::hideBannerBottomRight() { HideBanner(bannerAdBottomRight); }
void AdmobAds::hideBannerTopLeft() { HideBanner(bannerAdTopLeft); }
void AdmobAds::hideBannerTopRight() { HideBanner(bannerAdTopRight); }
void AdmobAds::hidereqBannerAdBox() { HideBanner(BannerAdBox); }

// Interstitial of the primary network.

void AdmobAds::requestInterstital() {
    // An idle interstitial is destroyed before it is replaced. One still on screen is left open,
    // and only the handle moves on to the new ad.
    if (interstitial && !interstitial->IsShowing()) {
        interstitial->Destroy();
    }
    interstitial = platform::InterstitialAd::Create(InterstitialAdID);
    const platform::Ref<AdmobAds> self(this);
    interstitial->OnAdLoaded.Add([self] {
        if (AdmobAds* a = self.get()) {
            a->HandleOnAdLoaded();
        }
    });
    interstitial->OnAdFailedToLoad.Add([self](const AdError& error) {
        if (AdmobAds* a = self.get()) {
            a->HandleOnAdFailedToLoad(error);
        }
    });
    interstitial->OnAdOpening.Add([self] {
        if (AdmobAds* a = self.get()) {
            a->HandleOnAdOpened();
        }
    });
    interstitial->OnAdClosed.Add([self] {
        if (AdmobAds* a = self.get()) {
            a->HandleOnAdClosed();
        }
    });
    interstitial->OnAdLeavingApplication.Add([self] {
        if (AdmobAds* a = self.get()) {
            a->HandleOnAdLeavingApplication();
        }
    });
    interstitial->LoadAd(platform::AdRequest{});
}

void AdmobAds::ShowAdmobInterstitialAd() {
    // When nothing is loaded the call does nothing; it neither waits nor starts a load.
    if (CanShowAds() && interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
    }
}

// Rewarded video of the primary network.

void AdmobAds::loadRewardVideo() {
    if (!rewardedAd) {
        rewardedAd = platform::RewardBasedVideoAd::Instance();
    }
    rewardedAd->LoadAd(platform::AdRequest{}, rewarded_Ad_ID);
    // The video object is shared and keeps its subscribers across loads: subscribing on every
    // load would deliver each notification (the earned reward included) once per load.
    if (m_rewardedSubscribed.lock() == rewardedAd) {
        return;
    }
    DetachRewardedHandlers();
    const platform::Ref<AdmobAds> self(this);
    // The order is fixed: DetachRewardedHandlers removes by index, from 0 for loaded, 1 for
    // closed, 2 for opening, 3 for failed and 4 for rewarded to 5 for leaving. A handler added or
    // moved here must be changed there too.
    m_rewardedTokens = {
        rewardedAd->OnAdLoaded.Add([self] {
            if (AdmobAds* a = self.get()) {
                a->HandleRewardedAdLoaded();
            }
        }),
        rewardedAd->OnAdClosed.Add([self] {
            if (AdmobAds* a = self.get()) {
                a->HandleRewardedAdClosed();
            }
        }),
        rewardedAd->OnAdOpening.Add([self] {
            if (AdmobAds* a = self.get()) {
                a->HandleRewardedAdOpening();
            }
        }),
        rewardedAd->OnAdFailedToLoad.Add([self](const AdError& error) {
            if (AdmobAds* a = self.get()) {
                a->HandleRewardedAdFailedToLoad(error);
            }
        }),
        rewardedAd->OnAdRewarded.Add([self](const AdReward& reward) {
            if (AdmobAds* a = self.get()) {
                a->HandleUserEarnedReward(reward);
            }
        }),
        rewardedAd->OnAdLeavingApplication.Add([self] {
            if (AdmobAds* a = self.get()) {
                a->HandleOnRewardAdleavingApp();
            }
        }),
    };
    // Records which object the tokens belong to, so they are later removed from that one even if
    // rewardedAd has changed.
    m_rewardedSubscribed = rewardedAd;
}

void AdmobAds::DetachRewardedHandlers() {
    // If the video object is gone, its subscribers went with it and only the records are cleared.
    // Calling this without a subscription is harmless.
    if (auto video = m_rewardedSubscribed.lock()) {
        video->OnAdLoaded.Remove(m_rewardedTokens[0]);
        video->OnAdClosed.Remove(m_rewardedTokens[1]);
        video->OnAdOpening.Remove(m_rewardedTokens[2]);
        video->OnAdFailedToLoad.Remove(m_rewardedTokens[3]);
        video->OnAdRewarded.Remove(m_rewardedTokens[4]);
        video->OnAdLeavingApplication.Remove(m_rewardedTokens[5]);
    }
    m_rewardedSubscribed.reset();
    m_rewardedTokens = {};
}

void AdmobAds::showAdmobRewardedVideoAd() {
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    // The request is not remembered: this only starts a load, and the player has to ask again once
    // it is done.
    loadRewardVideo();
    Log::Info("Rewarded Video ad not loaded");
}

// The second network.

void AdmobAds::showVantorInterstitialAd() {
    if (!CanShowAds()) {
        return;
    }
    // Without a name, both calls use the network's default, the interstitial placement of its
    // configuration.
    if (SecondAdNetwork::IsReady()) {
        SecondAdNetwork::Show();
    } else {
        Log::Info("Interstitial ad not ready at the moment! Please try again later!");
    }
}

void AdmobAds::ShowVantorRewardedVideo() {
    // The ad switch is not consulted here. The reward comes later, through OnVantorAdsDidFinish.
    if (SecondAdNetwork::IsReady(mySurfacingId)) {
        SecondAdNetwork::Show(mySurfacingId);
    } else {
        Log::Info("Rewarded video is not ready at the moment! Please try again later!");
    }
}

platform::Task AdmobAds::ShowBannerWhenInitialized() {
    // Runs on the facade's object and may outlive this adapter: nothing below reads `this`
    // after a wait.
    const std::string placement = mySurfacingIdbanner;
    // The network rejects a banner asked for before its start has finished, so this checks every
    // half second. If the start never finishes, the loop goes on as long as its coroutine runs.
    while (!SecondAdNetwork::IsInitialized()) {
        co_await platform::WaitForSeconds(0.5f);
    }
    // Asked after the wait, so ads removed in the meantime are respected. AdsAllowed is used
    // because it needs no live adapter.
    if (AdsAllowed()) {
        SecondAdNetwork::ShowBanner(placement);
    }
    // The banner is usually still loading here; the network stores the position and creates the
    // view with it.
    SecondAdNetwork::SetBannerPosition(AdScreenPosition::Center);
}

void AdmobAds::OnVantorAdsReady(const std::string& surfacingId) { (void)surfacingId; }

void AdmobAds::OnVantorAdsDidError(const std::string& message) { (void)message; }

void AdmobAds::OnVantorAdsDidStart(const std::string& surfacingId) { (void)surfacingId; }

// Failed also arrives when the network refused to show the ad at all. A skipped video pays
// nothing.
void AdmobAds::OnVantorAdsDidFinish(const std::string& surfacingId, SecondAdNetwork::ShowResult showResult) {
    switch (showResult) {
        case SecondAdNetwork::ShowResult::Failed:
            Log::Warning("The ad did not finish due to an error.");
            break;
        case SecondAdNetwork::ShowResult::Finished:
            // Only the rewarded placement pays: an interstitial watched to its end earns nothing.
            if (surfacingId == mySurfacingId) {
                Log::Info("i got the reward from vantor");
                PayReward();
            }
            break;
        case SecondAdNetwork::ShowResult::Skipped:
            break;
    }
}

// Handlers of the primary network.

void AdmobAds::HandleOnAdLoaded() { Log::Info("Ad Loaded"); }

void AdmobAds::HandleOnAdFailedToLoad(const AdError& error) { Log::Info("couldnt load ad" + error.message); }

void AdmobAds::HandleOnAdOpened() { Log::Info("HandleAdOpened event received"); }

// Loads the next interstitial as soon as one closes, so the following show does not have to wait
// for a request.
void AdmobAds::HandleOnAdClosed() {
    Log::Info("Ad Closed");
    requestInterstital();
}

void AdmobAds::HandleOnAdLeavingApplication() { Log::Info("HandleAdLeavingApplication event received"); }

void AdmobAds::HandleRewardedAdLoaded() { Log::Info("Video Loaded"); }

void AdmobAds::HandleRewardedAdFailedToLoad(const AdError& error) {
    (void)error;
    Log::Info("Video not loaded");
}

void AdmobAds::HandleRewardedAdOpening() { Log::Info("Video Loading"); }

// Pays nothing: closing alone does not earn the reward, which HandleUserEarnedReward handles.
void AdmobAds::HandleRewardedAdClosed() { Log::Info("Video Loading failed"); }

// The network's own reward is ignored; what the player gets depends on the receiver chosen by the
// facade.
void AdmobAds::HandleUserEarnedReward(const AdReward& reward) {
    (void)reward;
    Log::Info("i got the reward from admob");
    PayReward();
}

void AdmobAds::HandleOnRewardAdleavingApp() { Log::Info("when user clicks the video and open a new window"); }

// Consent.

void AdmobAds::SetUserConsent(bool accept) {
    // Stored first, because UpdateUserConsent reads the answers back from the preferences. Before
    // Awake has finished, the answer is only stored and nobody is told.
    Prefs::SetInt(userConsent, accept ? static_cast<int>(UserConsent::Accept) : static_cast<int>(UserConsent::Deny));
    if (initialized) {
        UpdateUserConsent();
    }
}

void AdmobAds::SetCCPAConsent(bool accept) {
    Prefs::SetInt(ccpaConsent, accept ? static_cast<int>(UserConsent::Accept) : static_cast<int>(UserConsent::Deny));
    if (initialized) {
        UpdateUserConsent();
    }
}

// Announces both answers even if one changed; a question not yet answered goes out as Unset.
void AdmobAds::UpdateUserConsent() { UpdateConsent(GetConsent(userConsent), GetConsent(ccpaConsent)); }

void AdmobAds::UpdateConsent(UserConsent consent, UserConsent ccpa) { OnConsentUpdated.Raise(consent, ccpa); }

UserConsent AdmobAds::GetConsent(const std::string& fileName) const {
    if (!ConsentWasSet(fileName)) {
        return UserConsent::Unset;
    }
    // The enumeration's number is what was saved, so renumbering UserConsent would change the
    // meaning of answers already stored.
    return static_cast<UserConsent>(Prefs::GetInt(fileName));
}

bool AdmobAds::ConsentWasSet(const std::string& fileName) const { return Prefs::HasKey(fileName); }

UserConsent AdmobAds::GetUserConsent() const { return GetConsent(userConsent); }

bool AdmobAds::UserConsentWasSet() const { return ConsentWasSet(userConsent); }

bool AdmobAds::CCPAConsentWasSet() const { return ConsentWasSet(ccpaConsent); }
